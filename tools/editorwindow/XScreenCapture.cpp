/*
 * Grabs the on-screen pixels under a JUCE component through a separate X connection. It finds the
 * component's native window and maps the component's bounds to physical pixels, then to
 * root-window coordinates. It clips that area to the screen and reads it from the root window.
 * Each X pixel is split into a JUCE RGB colour with the default visual's channel masks, and
 * unique_ptr deleters free the connection and the XImage on every return path.
 */
#include "XScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

struct ImageDestroyer
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};

/** Position of the lowest set bit and the width of a contiguous channel mask. */
struct ChannelMask
{
    // A 16-bit red mask 0xF800 gives shift 11 and bits 5, and 0xFF0000 gives shift 16 and bits 8.
    // A zero mask leaves both at 0, and extract then returns 0 for that channel.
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

        // With 5 bits, 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131. With 10 bits the two
        // lowest bits are dropped.
        const auto value = (pixel >> shift) & ((1ul << bits) - 1);
        // Widen narrower channels (16-bit visuals) to the full 0..255 range.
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
            // XGetPixel decodes one pixel per call, so the XImage's depth and byte order need no
            // handling here.
            const auto pixel = XGetPixel (&image, x, y);
            pixels.setPixelColour (x, y, juce::Colour (red.extract (pixel), green.extract (pixel), blue.extract (pixel)));
        }

    return result;
}
} // namespace

juce::Image XScreenCapture::captureComponent (juce::Component& component, juce::String& error)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* peer = component.getPeer();
    if (peer == nullptr)
    {
        error = "The component is not on the desktop";
        return {};
    }

    // The unique_ptr closes this connection on every return. The image below is declared later, so
    // it is destroyed first, while the display is still open.
    std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
    if (display == nullptr)
    {
        error = "No X display could be opened";
        return {};
    }

    const auto screen = DefaultScreen (display.get());
    const auto root = RootWindow (display.get(), screen);
    const auto window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    int windowX = 0, windowY = 0;
    Window child = 0;
    // Gives the window's top-left corner in root coordinates. Xlib returns false when the window
    // is on a different screen from the root used here.
    if (! XTranslateCoordinates (display.get(), window, root, 0, 0, &windowX, &windowY, &child))
    {
        error = "The window is not on the capture's screen";
        return {};
    }

    // The component's area inside its window, in the window's physical pixels.
    const auto scale = peer->getPlatformScaleFactor();
    const auto local = peer->getComponent().getLocalArea (&component, component.getLocalBounds()).toDouble();
    // The area is rounded outwards so fractional edges are kept: at scale 1.5, an area 101 wide
    // becomes 151.5 and is captured 152 wide.
    const auto physical = (local * scale).getSmallestIntegerContainer();
    // Screen clip example: a 400 x 300 area in a window at x = -100 on a 1920 x 1080 screen keeps
    // only x 0 to 300, so the image is 300 wide.
    const auto onScreen = physical.translated (windowX, windowY)
                              .getIntersection ({ DisplayWidth (display.get(), screen), DisplayHeight (display.get(), screen) });

    if (onScreen.isEmpty())
    {
        error = "No part of the component lies on the screen";
        return {};
    }

    // Requests from the plug-in's connection are handled in order with ours only after they
    // reached the server; the caller has let the message loop run so they have.
    XSync (display.get(), False);

    // AllPlanes with ZPixmap asks for every bit of each pixel in packed form, which is the layout
    // XGetPixel and the channel masks read.
    std::unique_ptr<XImage, ImageDestroyer> image (XGetImage (display.get(), root,
                                                              onScreen.getX(), onScreen.getY(),
                                                              (unsigned int) onScreen.getWidth(),
                                                              (unsigned int) onScreen.getHeight(),
                                                              AllPlanes, ZPixmap));
    if (image == nullptr)
    {
        error = "The X server returned no image";
        return {};
    }

    // error is cleared only on success, so the caller sees no message left over from an earlier
    // call.
    error.clear();
    // The default visual is the root window's, and the root is the drawable read here.
    return toJuceImage (*image, *DefaultVisual (display.get(), screen));
}
