#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Reads back what the X server shows on screen, so the pixels drawn by other windows and
    other connections (an embedded plug-in's own window) are included.

    It reads the root window over the requested area: without a compositing manager that is
    exactly what is visible there, child windows included.
*/
class XScreenCapture final
{
public:
    /** The on-screen pixels of a component that sits in a window on the desktop, at the
        physical resolution of its screen. The area is clipped to the screen; a clipped
        capture is smaller than the component. Message thread. Opens and closes its own X
        connection. Returns an invalid image and fills error when there is no display, the
        component is not on the desktop or nothing of it lies on the screen.
    */
    static juce::Image captureComponent (juce::Component& component, juce::String& error);

private:
    XScreenCapture() = delete;
};
