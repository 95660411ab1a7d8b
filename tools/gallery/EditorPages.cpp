// The whole plug-in window, painted as a host would show it: at rest, with the limiter knobs
// glowing, and with the mailing-list invitation over it.

#include "GalleryPage.h"

#include "editor/InvitationClock.h"
#include "editor/QuorvaneAudioProcessorEditor.h"
#include "processor/QuorvaneAudioProcessor.h"


namespace
{
/** The data folder counts as old, so the invitation is due on the 24th tick. */
struct OldInstallationClock final : public InvitationClock
{
    juce::int64 creationTimeMillis (const juce::File&) override { return 0; }
};

enum class EditorState { atRest, limiting, invitation };

void paintEditor (juce::Graphics& g, ZelkLookAndFeel& galleryLookAndFeel, EditorState state)
{
    gallery::TemporaryHome home;
    OldInstallationClock clock;
    InvitationClock::ScopedOverride clockOverride (clock);

    {
        QuorvaneAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& ui = static_cast<QuorvaneAudioProcessorEditor&> (*editor).getMainUI();
        ui.stopTimer();

        if (state == EditorState::limiting)
        {
            processor.feedbackRmsActivity = 0.9f;
            processor.feedbackPeakActivity = 0.5f;
            processor.outputPeakActivity = 1.0f;
        }

        const int ticks = state == EditorState::invitation ? MainUI::invitationTick : 1;

        for (int tick = 0; tick < ticks; ++tick)
            ui.timerCallback();

        editor->paintEntireComponent (g, true);
    }

    // Closing the editor clears JUCE's default look and feel; the remaining pages need it back.
    juce::LookAndFeel::setDefaultLookAndFeel (&galleryLookAndFeel);
}
} // namespace

std::vector<GalleryPage> editorPages()
{
    return {
        { "editor", 520, 600, [] (juce::Graphics& g, ZelkLookAndFeel& laf) { paintEditor (g, laf, EditorState::atRest); } },
        { "editor-limiting", 520, 600, [] (juce::Graphics& g, ZelkLookAndFeel& laf) { paintEditor (g, laf, EditorState::limiting); } },
        { "editor-invitation", 520, 600, [] (juce::Graphics& g, ZelkLookAndFeel& laf) { paintEditor (g, laf, EditorState::invitation); } },
    };
}
