/*
 * Turns characters into X keysyms and sends each one as a fake key press and release over a
 * private display connection, which the constructor opens and checks for the XTEST extension and
 * the destructor closes. Each tap looks up the keycode, fakes the down and up events, then syncs
 * before returning. Every call other than isAvailable needs that connection, so callers check
 * isAvailable first.
 */
#include "FakeXKeyboard.h"

// Xlib's macros (None, Bool, Status...) stay inside this file.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace
{
Display* asDisplay (void* display) { return static_cast<Display*> (display); }

KeySym keysymFor (juce::juce_wchar character)
{
    switch (character)
    {
        case '.': return XK_period;
        case '-': return XK_minus;
        case ' ': return XK_space;
        // Digits and lower-case ASCII letters have keysyms equal to their character codes, so the
        // plain cast covers them.
        default:  return (KeySym) character; // digits and lower-case letters are their own keysyms
    }
}
} // namespace

FakeXKeyboard::FakeXKeyboard()
    : display (XOpenDisplay (nullptr))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The extension query runs only once the display has opened; its four out values are not kept.
    available = display != nullptr && XTestQueryExtension (asDisplay (display), &eventBase, &errorBase, &major, &minor);
}

FakeXKeyboard::~FakeXKeyboard()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void FakeXKeyboard::type (const juce::String& text)
{
    for (auto character : text)
        tap (keysymFor (character));
}

void FakeXKeyboard::pressReturn()
{
    tap (XK_Return);
}

void FakeXKeyboard::pressEscape()
{
    tap (XK_Escape);
}

void FakeXKeyboard::tap (unsigned long keysym)
{
    const auto keycode = XKeysymToKeycode (asDisplay (display), (KeySym) keysym);
    XTestFakeKeyEvent (asDisplay (display), keycode, True, CurrentTime);
    XTestFakeKeyEvent (asDisplay (display), keycode, False, CurrentTime);
    // XSync flushes the requests and waits until the server has handled them, so the key events
    // are queued before the test checks their effect.
    XSync (asDisplay (display), False);
}
