/*
 * Drives the X pointer with fake XTEST events over a private display connection, which the
 * constructor opens and checks and the destructor closes. Moves, button changes and wheel steps
 * each end with XSync, so the server has handled them before the test looks for a result. A click
 * is a press followed by a release, wherever the pointer already is.
 */
#include "FakeXMouse.h"

// Xlib's macros (None, Bool, Status...) stay inside this file.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
Display* asDisplay (void* display) { return static_cast<Display*> (display); }
} // namespace

FakeXMouse::FakeXMouse()
    : display (XOpenDisplay (nullptr))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    available = display != nullptr && XTestQueryExtension (asDisplay (display), &eventBase, &errorBase, &major, &minor);
}

FakeXMouse::~FakeXMouse()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void FakeXMouse::moveTo (juce::Point<int> screenPosition)
{
    // Screen number -1 targets the screen the pointer is on, so the coordinates are taken as
    // absolute on that screen.
    XTestFakeMotionEvent (asDisplay (display), -1, screenPosition.x, screenPosition.y, CurrentTime);
    XSync (asDisplay (display), False);
}

void FakeXMouse::setButtonDown (bool down)
{
    // X button 1 is the first pointer button.
    XTestFakeButtonEvent (asDisplay (display), 1, down ? True : False, CurrentTime);
    XSync (asDisplay (display), False);
}

void FakeXMouse::click()
{
    setButtonDown (true);
    setButtonDown (false);
}

void FakeXMouse::scrollWheel (bool up)
{
    // X reports wheel steps as presses and releases of buttons 4 (up) and 5 (down).
    const auto button = up ? 4u : 5u;
    XTestFakeButtonEvent (asDisplay (display), button, True, CurrentTime);
    XTestFakeButtonEvent (asDisplay (display), button, False, CurrentTime);
    XSync (asDisplay (display), False);
}
