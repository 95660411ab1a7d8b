#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

/** A host of one plug-in view, written against the VST3 interfaces alone, the way small hosts
    such as the VST3 SDK's EditorHost are: it loads a bundle's module, creates the plug-in's
    component and edit controller, connects them and shows the controller's view in an X window
    of its own.

    Its IPlugFrame follows the resize sequence iplugview.h documents: inside resizeView it asks
    the view's getSize, does nothing when that already is the wanted size, otherwise resizes its
    window, asks again and calls onSize only when the sizes still differ. Its IRunLoop serves the
    plug-in's file descriptors and timers while runFor runs, so the plug-in's messages, painting
    and mouse handling happen on the calling thread.

    Main thread only. Needs an X display; the process's X error handler must not end the process
    (LenientXErrorHandler).
*/
class Vst3FrameHost final
{
public:
    /** Loads the bundle, creates its first audio effect with its edit controller and shows the
        view in a new window at the top left of the screen, filled with backdrop where the view
        does not paint. Returns nullptr and fills error when any step fails.
    */
    static std::unique_ptr<Vst3FrameHost> open (const juce::File& bundle, juce::Colour backdrop, juce::String& error);

    /** Detaches and releases the view, then the controller and the component; closes the window. */
    ~Vst3FrameHost();

    /** Serves the plug-in's file descriptors and timers for a while, as a host's run loop does. */
    void runFor (int milliseconds);

    /** The host's window on the screen. */
    juce::Rectangle<int> getWindowBounds() const;

    /** The size the view reports (IPlugView::getSize). */
    juce::Rectangle<int> getViewSize() const;

    /** The plug-in's own X window inside the host's window; empty when it has none. */
    juce::Rectangle<int> getPluginWindowBounds() const;

    /** Gives the view a size of the host's own choosing, as some hosts do: the window takes it
        and the view is told with onSize, without checkSizeConstraint being asked first.
    */
    void setSizeFromHost (int width, int height);

    /** Every size the plug-in asked for through IPlugFrame::resizeView, in order. */
    const std::vector<juce::Rectangle<int>>& getRequestedSizes() const;

    /** The window's pixels, the plug-in's window included (off-screen copy where the X server
        has the Composite extension). Returns an invalid image and fills error on failure.
    */
    juce::Image capture (juce::String& error);

    struct Impl;

private:
    explicit Vst3FrameHost (std::unique_ptr<Impl>);

    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vst3FrameHost)
};
