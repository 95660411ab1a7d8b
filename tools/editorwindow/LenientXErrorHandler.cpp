#include "LenientXErrorHandler.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace
{
std::atomic<int> errorCount { 0 };
std::atomic<bool> installed { false };
std::mutex seenLock;

/** True the first time an error code comes back for a request code. */
bool isFirstOfItsKind (const XErrorEvent& event)
{
    // Built on first use: install() may run from another file's static initialiser.
    static std::set<std::pair<int, int>> seenErrors;

    const std::lock_guard<std::mutex> lock (seenLock);
    return seenErrors.emplace ((int) event.error_code, (int) event.request_code).second;
}

int logAndIgnore (Display* display, XErrorEvent* event)
{
    ++errorCount;

    // Without a window manager the same request fails for every window: once is enough.
    if (! isFirstOfItsKind (*event))
        return 0;

    char text[128] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));

    // Printed straight away with stdio: this runs inside Xlib, on whichever thread read the reply.
    std::fprintf (stderr, "X error ignored: %s (request %d.%d, resource 0x%lx); more of this kind are ignored silently\n",
                  text, (int) event->request_code, (int) event->minor_code, (unsigned long) event->resourceid);
    return 0;
}
} // namespace

void LenientXErrorHandler::install()
{
    if (installed.exchange (true))
        return;

    // Both JUCE copies (the host's and the plug-in's) touch their displays from more than one
    // thread; libX11 1.8 does this by itself, older ones need it before the first connection.
    XInitThreads();
    XSetErrorHandler (logAndIgnore);
}

int LenientXErrorHandler::getErrorCount() noexcept
{
    return errorCount.load();
}
