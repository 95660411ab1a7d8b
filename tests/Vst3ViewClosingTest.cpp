// Closing the plug-in's window in the orders hosts close it, under an X error handler that ends
// the process on any error, as GTK's does (Ardour's among them). A host may destroy its window
// around the view before it tells the view it is removed, or while events about the window are
// still on their way to the plug-in; none of this may end the host. Needs an X display: CI runs
// the suite under xvfb-run; without DISPLAY these tests are skipped.

#include "LenientXErrorHandler.h"
#include "ScreenLock.h"
#include "Vst3BoundaryTestSupport.h"
#include "Vst3FrameHost.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace
{
const bool lenientXErrorsInstalled = (LenientXErrorHandler::install(), true);

/** What GTK's handler does with any X error, whichever connection it came from. */
int endTheProcessLikeGtk (Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::fprintf (stderr, "The program received an X Window System error: %s (request %d.%d, resource 0x%lx); ending it as GTK does\n",
                  text, (int) event->request_code, (int) event->minor_code, (unsigned long) event->resourceid);
    std::_Exit (1);
}

/** The atoms a window manager brings, which JUCE uses only when they exist: on a bare X server
    JUCE's windows set properties named by none, and each of those fails with BadAtom. Made here
    as a desktop has them, so that only closing can raise an error. The connection that makes
    them stays open: an X server with no clients left starts afresh, without them.
*/
class WindowManagerAtoms final
{
public:
    WindowManagerAtoms() : display (XOpenDisplay (nullptr))
    {
        const char* names[] { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS" };
        Atom atoms[std::size (names)] {};
        made = display != nullptr && XInternAtoms (display, const_cast<char**> (names), (int) std::size (names), False, atoms) != 0;
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool made = false;

private:
    Display* display;
};

enum class Step
{
    destroyWindow,       // the host destroys its window, and with it the view's parent and window
    releaseLikeGtk,      // GTK lets go of the foreign window in a socket it destroys
    focusOut,            // the socket tells the view it lost the focus
    otherWindowMoves,    // a window of another client moves: every listener on the root hears it
    removeView           // IPlugView::removed
};

struct ClosingOrder
{
    const char* name;
    std::vector<Step> steps;
};

const ClosingOrder closingOrders[] {
    { "ViewRemovedThenWindowDestroyed", { Step::removeView, Step::destroyWindow } },
    { "WindowDestroyedBeforeTheViewIsRemoved", { Step::destroyWindow, Step::removeView } },
    { "FocusLostAsTheWindowIsDestroyed", { Step::focusOut, Step::destroyWindow, Step::removeView } },
    { "AnotherWindowMovesAfterTheWindowIsDestroyed", { Step::destroyWindow, Step::otherWindowMoves, Step::removeView } },
    { "GtkLetsGoOfTheViewsWindowThenDestroysItsOwn", { Step::releaseLikeGtk, Step::focusOut, Step::destroyWindow,
                                                      Step::otherWindowMoves, Step::removeView } },
};

class Vst3ViewClosing : public ::testing::TestWithParam<ClosingOrder>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (lenientXErrorsInstalled);

        if (const auto reason = whyThereAreNoRealWindows(); reason.isNotEmpty())
            GTEST_SKIP() << reason;

        screen = std::make_unique<ScreenLock>();
        atoms = std::make_unique<WindowManagerAtoms>();
        ASSERT_TRUE (atoms->made);
    }

    void TearDown() override
    {
        if (previousHandler != nullptr)
            XSetErrorHandler (previousHandler);
    }

    void perform (Vst3FrameHost& host, Step step)
    {
        switch (step)
        {
            case Step::destroyWindow:    host.destroyWindow(); break;
            case Step::releaseLikeGtk:   host.releasePluginWindowLikeGtk(); break;
            case Step::focusOut:         host.sendXEmbedFocusOut(); break;
            case Step::otherWindowMoves: host.moveAnotherWindow(); break;
            case Step::removeView:       host.removeView(); break;
        }
    }

    std::unique_ptr<ScreenLock> screen;
    std::unique_ptr<WindowManagerAtoms> atoms;
    XErrorHandler previousHandler = nullptr;
};

std::string nameOf (const ::testing::TestParamInfo<ClosingOrder>& info)
{
    return info.param.name;
}
} // namespace

TEST_P (Vst3ViewClosing, TheHostLives)
{
    // From before the plug-in connects to the display to after its module is released.
    previousHandler = XSetErrorHandler (endTheProcessLikeGtk);

    juce::String error;
    auto host = Vst3FrameHost::open (vst3boundary::bundle(), juce::Colour (0xffff00ff), error, Vst3FrameHost::Embedding::likeArdour);
    ASSERT_NE (host, nullptr) << error;
    host->runFor (1000);

    for (const auto step : GetParam().steps)
    {
        perform (*host, step);
        host->runFor (300);
    }

    host.reset();
    SUCCEED() << "an X error would have ended the process";
}

INSTANTIATE_TEST_SUITE_P (Orders, Vst3ViewClosing, ::testing::ValuesIn (closingOrders), nameOf);
