/*
 * Captures a window's pixels through its own X connection, preferring an off-screen copy kept by
 * the Composite extension. When the server offers Composite 0.2 or later, the constructor
 * redirects the window so the server renders its whole tree into off-screen storage and still
 * shows it; the destructor undoes that and closes the connection. capture and captureWindow only
 * turn a component or the whole window into a rectangle in window pixels. captureArea then reads
 * either the redirected window itself or the root window over the window's place on screen, and
 * converts the result to a JUCE image.
 */
#include "XWindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace
{
struct ImageDestroyer
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};

/** Position of the lowest set bit and the width of a contiguous channel mask. */
struct ChannelMask
{
    // A 10-bit mask 0x3FF00000 gives shift 20 and bits 10, and extract then drops the two lowest
    // bits.
    explicit ChannelMask (unsigned long mask)
    {
        if (mask == 0)
            return;

        while ((mask & 1) == 0) { mask >>= 1; ++shift; }
        while ((mask & 1) != 0) { mask >>= 1; ++bits; }
    }

    juce::uint8 extract (unsigned long pixel) const noexcept
    {
        if (bits == 0)
            return 0;

        // Channels narrower than 8 bits are scaled so that full scale stays full: with 6 bits, 63
        // gives 255 and 32 gives 32 * 255 / 63 = 129.
        const auto value = (pixel >> shift) & ((1ul << bits) - 1);
        // Widens narrower channels (16-bit visuals) to the full 0..255 range.
        return (juce::uint8) (bits >= 8 ? value >> (bits - 8) : (value * 255) / ((1ul << bits) - 1));
    }

    int shift = 0;
    int bits = 0;
};

juce::Image toJuceImage (XImage& image, const Visual& visual)
{
    const ChannelMask red (visual.red_mask), green (visual.green_mask), blue (visual.blue_mask);
    juce::Image result (juce::Image::RGB, image.width, image.height, false);
    juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Going through XGetPixel pixel by pixel means the XImage's depth and byte order need
            // no handling here.
            const auto pixel = XGetPixel (&image, x, y);
            pixels.setPixelColour (x, y, juce::Colour (red.extract (pixel), green.extract (pixel), blue.extract (pixel)));
        }

    return result;
}
} // namespace

//==============================================================================
struct XWindowCapture::Connection
{
    // Stays null when no display could be opened; every capture then fails, and the destructor
    // returns at once.
    Display* display = nullptr;
    Window window = 0;
    // Set only after the redirection was requested and synced. It decides whether captures read
    // the window or the root, and whether the destructor unredirects.
    bool redirected = false;
};

// On X11, the peer's native handle carries the X window ID, which is passed through as an integer.
XWindowCapture::XWindowCapture (juce::ComponentPeer& peer)
    : XWindowCapture ((unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle())
{
}

XWindowCapture::XWindowCapture (unsigned long windowId)
    : connection (std::make_unique<Connection>())
{
    JUCE_ASSERT_MESSAGE_THREAD

    connection->display = XOpenDisplay (nullptr);
    connection->window = (Window) windowId;

    // With no display or no window ID the object does nothing further: redirected stays false, and
    // an opened display is still closed by the destructor.
    if (connection->display == nullptr || connection->window == 0)
        return;

    // major and minor go in as the version this client asks for (0.2) and come back as the
    // server's version. The check needs at least 0.2.
    int eventBase = 0, errorBase = 0, major = 0, minor = 2;
    if (XCompositeQueryExtension (connection->display, &eventBase, &errorBase)
        && XCompositeQueryVersion (connection->display, &major, &minor)
        && (major > 0 || minor >= 2))
    {
        // Automatic: the server itself keeps putting the copy on the screen, so the window
        // looks and behaves as before.
        XCompositeRedirectWindow (connection->display, connection->window, CompositeRedirectAutomatic);
        // The round trip puts the redirection in place before the window is painted, so no early
        // drawing misses the copy.
        XSync (connection->display, False);
        connection->redirected = true;
    }
}

XWindowCapture::~XWindowCapture()
{
    if (connection->display == nullptr)
        return;

    // A window that is already gone ends its redirection itself; the error that the request
    // then brings is ignored by the process's X error handler.
    if (connection->redirected)
        XCompositeUnredirectWindow (connection->display, connection->window, CompositeRedirectAutomatic);

    XCloseDisplay (connection->display);
}

bool XWindowCapture::keepsOffscreenCopy() const noexcept
{
    return connection->redirected;
}

juce::Image XWindowCapture::capture (juce::Component& component, juce::String& error)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* peer = component.getPeer();

    // Only components inside the window this object was built for can be read, because the
    // coordinates below are relative to that window.
    if (peer == nullptr || (Window) (juce::pointer_sized_uint) peer->getNativeHandle() != connection->window)
    {
        error = "The component is not in the captured window";
        return {};
    }

    // The component's area inside its window, in the window's physical pixels.
    const auto scale = peer->getPlatformScaleFactor();
    const auto local = peer->getComponent().getLocalArea (&component, component.getLocalBounds()).toDouble();
    // At scale 2, a component at 10,10 sized 50 x 20 is read at 20,20 sized 100 x 40.
    return captureArea ((local * scale).getSmallestIntegerContainer(), error);
}

juce::Image XWindowCapture::captureWindow (juce::String& error)
{
    JUCE_ASSERT_MESSAGE_THREAD

    XWindowAttributes attributes {};
    // Without a display the attributes stay zero and the area is empty, but captureArea reports
    // the missing display before it looks at the area.
    if (connection->display != nullptr)
        XGetWindowAttributes (connection->display, connection->window, &attributes);

    return captureArea ({ attributes.width, attributes.height }, error);
}

juce::Image XWindowCapture::captureArea (juce::Rectangle<int> windowArea, juce::String& error)
{
    auto* display = connection->display;

    if (display == nullptr)
    {
        error = "No X display could be opened";
        return {};
    }

    XWindowAttributes attributes {};
    // IsViewable needs the window and all its ancestors to be mapped; an unmapped window has
    // nothing to read in either mode.
    if (! XGetWindowAttributes (display, connection->window, &attributes) || attributes.map_state != IsViewable)
    {
        error = "The window is not showing";
        return {};
    }

    // Clips to the window, so a component that reaches past the window's edge is read only over
    // the part inside it.
    auto area = windowArea.getIntersection ({ attributes.width, attributes.height });

    Drawable source = connection->window;

    // Without the copy, the screen is the only source. The area moves to root coordinates and is
    // clipped to the screen: a window at y = 1000 on a screen 1080 high leaves at most 80 rows.
    if (! connection->redirected)
    {
        const auto root = attributes.root;
        int windowX = 0, windowY = 0;
        Window child = 0;
        XTranslateCoordinates (display, connection->window, root, 0, 0, &windowX, &windowY, &child);
        area = area.translated (windowX, windowY)
                   .getIntersection ({ WidthOfScreen (attributes.screen), HeightOfScreen (attributes.screen) });
        source = root;
    }

    // The area is empty when the component lies wholly outside the window or, without the copy,
    // wholly off the screen.
    if (area.isEmpty())
    {
        error = "No part of the area can be read";
        return {};
    }

    // The plug-in's connection has sent its drawing by now (the caller let the message loop
    // run); the round trip makes sure the server has handled everything before it.
    XSync (display, False);

    // From the redirected window the server returns the off-screen copy; from the root it returns
    // what the screen shows, overlapping windows included.
    std::unique_ptr<XImage, ImageDestroyer> image (XGetImage (display, source, area.getX(), area.getY(),
                                                              (unsigned int) area.getWidth(),
                                                              (unsigned int) area.getHeight(),
                                                              AllPlanes, ZPixmap));
    if (image == nullptr)
    {
        error = "The X server returned no image";
        return {};
    }

    error.clear();
    // The channel masks come from the window's visual, as reported with the attributes above.
    return toJuceImage (*image, *attributes.visual);
}
