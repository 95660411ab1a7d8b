#pragma once

#include <juce_core/juce_core.h>

/** Types on the real X keyboard through the XTEST extension, as a user does: the keys reach
    whichever window has the X input focus, the plug-in's own embedded window included. Uses
    its own connection to the display named by DISPLAY.
*/
class FakeXKeyboard
{
public:
    FakeXKeyboard();
    ~FakeXKeyboard();

    /** False without a display or without the XTEST extension. */
    bool isAvailable() const noexcept { return available; }

    /** Presses and releases the key of every character: digits, letters, '.', '-' and ' '. */
    void type (const juce::String& text);

    /** Presses and releases Return. */
    void pressReturn();

    /** Presses and releases Escape. */
    void pressEscape();

private:
    void tap (unsigned long keysym);

    void* display = nullptr;
    bool available = false;

    JUCE_DECLARE_NON_COPYABLE (FakeXKeyboard)
};
