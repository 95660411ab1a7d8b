#pragma once

/** The process-wide Xlib error handler of the editor-window host: ignores X protocol errors,
    counts them and logs the first of each kind (error code and request) to stderr.

    Xlib's default handler ends the process on any protocol error. A plug-in host outside a
    JUCEApplication gets no handler from JUCE, and on a bare X server (Xvfb without a window
    manager) JUCE's top-level windows ask for window-manager properties that fail. Xlib keeps
    one handler for the whole process, so this one covers JUCE's display connection, the
    plug-in's own copy of JUCE and the screen capture alike.
*/
class LenientXErrorHandler final
{
public:
    /** Makes Xlib thread-safe and installs the handler. Call on the main thread before JUCE
        or the plug-in open an X connection; later calls do nothing. Safe without a display.
    */
    static void install();

    /** How many X errors were ignored since install(). Any thread. */
    static int getErrorCount() noexcept;

private:
    LenientXErrorHandler() = delete;
};
