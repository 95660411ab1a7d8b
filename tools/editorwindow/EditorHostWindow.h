#pragma once

#include "XWindowCapture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A top-level desktop window that shows a hosted plug-in's editor, as a host's plug-in
    window does.

    For a VST3 plug-in the editor is JUCE's wrapper around the plug-in's IPlugView: the plug-in
    draws into its own X window, embedded in this one. The window follows every size the
    editor takes, including the sizes the plug-in asks for itself through
    IPlugFrame::resizeView. All operations run on the message thread.
*/
class EditorHostWindow final : public juce::DocumentWindow
{
public:
    /** Creates the plug-in's editor (AudioProcessor::createEditorIfNeeded) and shows it in a
        new window on the main display. Returns nullptr and fills error when the plug-in has no
        editor, its editor is open already, or there is no display to show it on.
    */
    static std::unique_ptr<EditorHostWindow> open (juce::AudioProcessor& plugin, juce::String& error);

    /** Deletes the editor (the view is detached and released) before the window goes. */
    ~EditorHostWindow() override;

    /** The hosted editor. */
    juce::AudioProcessorEditor& getEditor() const;

    /** The area the plug-in's own window covers inside the editor. */
    juce::Rectangle<int> getPluginViewBounds() const;

    /** Asks the plug-in's view for a new editor size, as a host does when the user drags its
        frame: JUCE's VST3 hosting hands the size to the view only when the view says it can be
        resized (checkSizeConstraint, then onSize). The editor then takes whatever size the view
        ended at. Returns that size.
    */
    juce::Rectangle<int> requestEditorSize (int width, int height);

    /** Hands the view a content scale factor (IPlugViewContentScaleSupport). A JUCE plug-in
        scales its editor and asks for the matching size through IPlugFrame::resizeView; the
        editor and this window follow.
    */
    void setEditorScale (float scale);

    /** The editor's pixels as the X server holds them, the plug-in's own drawing included
        (see XWindowCapture). Let the message loop run first so the plug-in has painted.
        Returns an invalid image and fills error when nothing can be read.
    */
    juce::Image captureEditor (juce::String& error);

    /** True when captures come from an off-screen copy of the window, unaffected by other
        windows and the screen's edges.
    */
    bool capturesOffscreen() const noexcept;

    /** Does nothing: the owner decides when the window closes. */
    void closeButtonPressed() override;

    /** Moves a window that has grown past the main display back onto it, as far as it fits. */
    void resized() override;

private:
    EditorHostWindow (const juce::String& title, juce::AudioProcessorEditor* editor);

    void keepOnScreen();

    std::unique_ptr<XWindowCapture> capture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorHostWindow)
};
