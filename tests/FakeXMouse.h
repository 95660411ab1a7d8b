#pragma once

#include <juce_graphics/juce_graphics.h>

/** Moves the real X pointer and presses its first button through the XTEST extension, as a
    user's mouse does: the events reach whichever window lies under the pointer, the plug-in's
    own embedded window included. Uses its own connection to the display named by DISPLAY.
*/
class FakeXMouse
{
public:
    FakeXMouse();
    ~FakeXMouse();

    /** False without a display or without the XTEST extension. */
    bool isAvailable() const noexcept { return available; }

    void moveTo (juce::Point<int> screenPosition);
    void setButtonDown (bool down);

    /** A click of the first button where the pointer is. */
    void click();

    /** One step of the wheel where the pointer is: away from the user (up) or towards. */
    void scrollWheel (bool up);

private:
    void* display = nullptr;
    bool available = false;

    JUCE_DECLARE_NON_COPYABLE (FakeXMouse)
};
