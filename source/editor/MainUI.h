#pragma once

#include "lookandfeel/ZelkLookAndFeel.h"
#include "mailinglist/MailingListInvite.h"
#include "widgets/ZelkLabeledParamSlider.h"
#include "widgets/ZelkLogo.h"
#include "widgets/ZelkParameterButtonGroup.h"
#include "widgets/ZelkPresetGroupComponent.h"
#include "widgets/ZelkSectionComponentAlt.h"

class QuorvaneAudioProcessor;
class PluginSettings;

/** The editor's content: header, preset row, the four sections with their controls and the help
    area, always 520 x 600 in its own coordinates (the editor scales it).

    Every 33 ms it tints the limiter knobs with the processor's limiter activity and, once, on its
    24th tick, decides whether to offer the mailing-list invitation. Message thread only.
*/
class MainUI final : public juce::Component,
                     public juce::Timer
{
public:
    MainUI (QuorvaneAudioProcessor& processor, ZelkLookAndFeel& lookAndFeel, PluginSettings* settings);
    ~MainUI() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The text the help area shows when the mouse enters the given component; empty for a
        component that leaves the text unchanged. */
    juce::String helpTextFor (const juce::Component* component) const;

    static constexpr int designWidth = 520;
    static constexpr int designHeight = 600;
    static constexpr int timerPeriodMs = 33;
    static constexpr int invitationTick = 24;

    static const juce::String title;
    static const juce::String versionText;
    static const juce::String defaultHelpText;

    /** The glow colour of a limiter knob for an activity value read before it is halved. */
    static juce::Colour activityColour (juce::Colour base, float activity);

    /** True when a stored answer still lets the invitation be offered at the given time. */
    static bool answerAllowsAsking (const juce::String& storedAnswer, juce::int64 nowMillis);

    /** One 33 ms tick: the activity tint, then the tick count and the invitation check. */
    void timerCallback() override;

private:
    void tintLimiterKnobs();
    void maybeShowMailingListInvite();
    void onInviteHide();
    void onInviteDone (bool doNotShowAgain);
    std::unique_ptr<ZelkLabeledParamSlider> makeKnob (juce::AudioProcessorParameterWithID* parameter);

    QuorvaneAudioProcessor& processorRef;
    ZelkLookAndFeel& lookAndFeel;
    PluginSettings* settings;
    int timerTicks = 0;
    std::unique_ptr<MailingListInvite> invite;

    ZelkSectionComponentAlt grainSection;
    ZelkSectionComponentAlt feedbackSection;
    ZelkSectionComponentAlt feedbackEqSection;
    ZelkSectionComponentAlt outputSection;

    std::unique_ptr<ZelkPresetGroupComponent> presetRow;
    std::unique_ptr<juce::GroupComponent> helpGroup;
    std::unique_ptr<juce::Label> helpLabel;
    std::unique_ptr<ZelkLogo> headerLogo;
    std::unique_ptr<ZelkParameterButtonGroup> algorithmButtons;

public:
    // The knobs, in creation order; read by tests and the hover help.
    std::unique_ptr<ZelkLabeledParamSlider> grainRateKnob, densityKnob, fixDelayKnob, varDelayKnob,
        gainKnob, crosstalkKnob, lowCutKnob, highCutKnob, peakLimitKnob, rmsLimitKnob,
        freqKnob, eqCutKnob, widthKnob, wetDryKnob, thresholdKnob, releaseKnob;

    ZelkParameterButtonGroup& getAlgorithmButtons() const noexcept { return *algorithmButtons; }
    ZelkPresetGroupComponent& getPresetRow() const noexcept { return *presetRow; }
    juce::GroupComponent& getHelpGroup() const noexcept { return *helpGroup; }
    juce::Label& getHelpLabel() const noexcept { return *helpLabel; }
    ZelkLogo& getHeaderLogo() const noexcept { return *headerLogo; }
    MailingListInvite* getInvite() const noexcept { return invite.get(); }
    ZelkSectionComponentAlt& getGrainSection() noexcept { return grainSection; }
    ZelkSectionComponentAlt& getFeedbackSection() noexcept { return feedbackSection; }
    ZelkSectionComponentAlt& getFeedbackEqSection() noexcept { return feedbackEqSection; }
    ZelkSectionComponentAlt& getOutputSection() noexcept { return outputSection; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainUI)
};
