#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Reads back the pixels of a desktop window as the X server holds them, child windows of
    other connections (an embedded plug-in's own window) included.

    Where the server has the Composite extension, the window's whole tree is drawn into an
    off-screen copy that the server puts on the screen by itself; reading the window then
    gives its own pixels even where other windows lie over it or where it reaches past the
    screen's edge. Without the extension the screen is read over the window's area instead,
    which shows overlapping windows too and is clipped to the screen.

    Opens its own X connection, which holds the off-screen copy for as long as this object
    lives. Message thread only.
*/
class XWindowCapture final
{
public:
    /** Starts keeping the off-screen copy of the peer's window. Create it before the window
        is first shown, so the first painting already goes into the copy; a window that was
        already showing keeps only what is repainted afterwards. Without a display nothing is
        kept and every capture fails.
    */
    explicit XWindowCapture (juce::ComponentPeer& peer);

    /** The same for any X window, named by its ID (a host's own window, for instance). */
    explicit XWindowCapture (unsigned long windowId);

    /** Ends the off-screen copy (the window goes back to drawing on screen) and closes the
        connection. The window may be gone already.
    */
    ~XWindowCapture();

    /** True when the window's pixels are read from the off-screen copy. */
    bool keepsOffscreenCopy() const noexcept;

    /** The pixels of a component inside the window, at the window's physical resolution.
        Limited to the window's area (and to the screen without the off-screen copy); a
        limited capture is smaller than the component. Returns an invalid image and fills
        error when nothing can be read.
    */
    juce::Image capture (juce::Component& component, juce::String& error);

    /** The pixels of the whole window, its child windows included, as capture() reads them. */
    juce::Image captureWindow (juce::String& error);

private:
    juce::Image captureArea (juce::Rectangle<int> windowArea, juce::String& error);

    struct Connection;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XWindowCapture)
};
