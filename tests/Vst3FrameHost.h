#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

/** A host of one plug-in view, written against the VST3 interfaces alone, the way small hosts
    such as the VST3 SDK's EditorHost are: it loads a bundle's module, creates the plug-in's
    component and edit controller, connects them and shows the controller's view in an X window
    of its own. Its IComponentHandler records the edits the plug-in reports.

    It embeds the view in one of two ways:
    - ownWindow: the view is attached to the host's top-level window. Its IPlugFrame follows the
      resize sequence iplugview.h documents: inside resizeView it asks the view's getSize, does
      nothing when that already is the wanted size, otherwise resizes its window, asks again and
      calls onSize only when the sizes still differ.
    - likeArdour: as Ardour's plug-in window does, the view is attached to a child window (a GTK
      socket there) below a toolbar strip of the top-level window, and the host keeps the X focus
      on its top-level window, on an input-only child of it as GTK does: whenever the focus has
      moved into the view, the host takes it back on the next turn of its loop, and it passes the
      keys that reach that child on to the plug-in's window, as a GTK socket does.
      The socket adopts the plug-in's window: it maps it, keeps it at the socket's size and
      overrides the plug-in's own attempts to resize it. resizeView only notes the size; the next
      turn of the host's loop resizes the window, the socket and the plug-in's window to it, and
      onSize is never called, as for a view that cannot be resized.

    Its IRunLoop serves the plug-in's file descriptors and timers while runFor runs, so the
    plug-in's messages, painting, mouse and keyboard handling happen on the calling thread.

    Main thread only. Needs an X display.
*/
class Vst3FrameHost final
{
public:
    enum class Embedding { ownWindow, likeArdour };

    /** Loads the bundle, creates its first audio effect with its edit controller and shows the
        view at the top left of the screen, the view's area filled with backdrop where the view
        does not paint. Returns nullptr and fills error when any step fails.
    */
    static std::unique_ptr<Vst3FrameHost> open (const juce::File& bundle, juce::Colour backdrop, juce::String& error,
                                                Embedding embedding = Embedding::ownWindow);

    /** Removes and releases the view (unless removeView did), then the controller and the
        component; closes the window unless destroyWindow did.
    */
    ~Vst3FrameHost();

    /** Serves the plug-in's file descriptors and timers for a while, as a host's run loop does. */
    void runFor (int milliseconds);

    /** The host's top-level window on the screen. */
    juce::Rectangle<int> getWindowBounds() const;

    /** The area on the screen given to the view: the whole window, or the socket below the
        toolbar strip when embedded like Ardour.
    */
    juce::Rectangle<int> getViewArea() const;

    /** The size the view reports (IPlugView::getSize). */
    juce::Rectangle<int> getViewSize() const;

    /** The plug-in's own X window inside the view's area; empty when it has none. */
    juce::Rectangle<int> getPluginWindowBounds() const;

    /** Gives the view a size of the host's own choosing, as some hosts do: the window takes it
        and the view is told with onSize, without checkSizeConstraint being asked first.
    */
    void setSizeFromHost (int width, int height);

    /** Every size the plug-in asked for through IPlugFrame::resizeView, in order. */
    const std::vector<juce::Rectangle<int>>& getRequestedSizes() const;

    /** Whether the X input focus is on the host's top-level window or its focus child. */
    bool hostWindowHasFocus() const;

    /** The X focus goes to another top-level window of the host, as when the user clicks into
        a host's main window.
    */
    void focusAnotherHostWindow();

    /** Whether a host like Ardour's takes the X focus back when the view took it; it does from
        the start. Ardour does not always: at times the view keeps the focus it asked for.
    */
    void setTakesFocusBackFromView (bool shouldTakeFocusBack);

    /** The view's area on the screen as it shows, the plug-in's window included (an off-screen
        copy where the X server has the Composite extension). Returns an invalid image and fills
        error on failure.
    */
    juce::Image captureViewArea (juce::String& error);

    //==============================================================================
    /** The ID under which the controller lists the parameter of this title; -1 when none. */
    juce::int64 findParameterId (const juce::String& title) const;

    /** The edits the plug-in reported for one parameter since the last clearEdits, as a short
        text, e.g. "begin value end".
    */
    juce::String describeEdits (juce::int64 parameterId) const;

    /** The values of the edits reported for one parameter, in the controller's value text. */
    juce::StringArray editedValueTexts (juce::int64 parameterId) const;

    void clearEdits();

    /** The controller's value text of a parameter's current value. */
    juce::String getParameterText (juce::int64 parameterId) const;

    //==============================================================================
    // Steps of closing, for tests of the orders in which hosts close a plug-in's window.

    /** Destroys the host's top-level window, and with it the view's parent and the plug-in's
        own window, without telling the view.
    */
    void destroyWindow();

    /** What GTK does to a foreign window inside a socket that it destroys: unmaps the plug-in's
        window, moves it to the root window and asks it to close (WM_DELETE_WINDOW).
    */
    void releasePluginWindowLikeGtk();

    /** Sends the plug-in's window the XEmbed message that it lost the focus, as a socket does
        when its top-level window loses it.
    */
    void sendXEmbedFocusOut();

    /** Shows, moves and closes a top-level window of another client: every client that listens
        on the root window hears of it.
    */
    void moveAnotherWindow();

    /** Tells the view it is removed (IPlugView::removed) and releases it. */
    void removeView();

    struct Impl;

private:
    explicit Vst3FrameHost (std::unique_ptr<Impl>);

    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vst3FrameHost)
};
