/*
 * Builds and lays out the editor's content and runs its periodic work. The constructor creates
 * every child and listens to mouse events from all descendants, so mouseEnter can show hover help
 * and mouseDoubleClick can reset the size. Each timer tick reads four limiter activity values from
 * the processor, asks it to decay them, and tints three knobs. On one tick it checks the stored
 * answer and the clock to decide whether to show the invitation. The invitation's two callbacks
 * either hide it or record the answer and destroy it.
 */
#include "MainUI.h"

#include "InvitationClock.h"
#include "PanelImageCache.h"
#include "lookandfeel/StylePalette.h"
#include "lookandfeel/ZelkComponentKeys.h"
#include "presets/ZelkPresetSystem.h"
#include "processor/QuorvaneAudioProcessor.h"
#include "support/PluginSettings.h"

namespace
{
const juce::String versionSuffix;

const juce::Colour rmsActivityColour = juce::Colours::orangered;
const juce::Colour peakActivityColour = juce::Colours::red;

// 432000 s is five days: the data directory must be at least this old before the invitation is
// offered.
constexpr double leastInstallationAgeSeconds = 432000.0;
// 86400 s, one day, must pass after a "Later" answer.
constexpr double leastSecondsSinceLater = 86400.0;

// Indexed like the algorithm buttons: entry i belongs to getButton (i), and buttons beyond this
// list get no hover text.
const juce::StringArray algorithmHelpTexts {
    "Clean random: Random early reflections with clear echoes. Each delay Grain has a delay of Fixed + Variable delay. Left and Right channels select new grains at the same time. ",
    "Smooth Random: Random early reflections with tamed feedback. Each delay Grain has a delay of Fixed + Variable delay. Delays are affected by a subtle but dirty modulation. ",
    "Marching Random: Evolving random. Grains inch forward by a random amount. ",
    "Flangoid: Short delays creating an effect similar to flanging. Use low variable Delay settings (1-20ms) for best results. ",
    "Phasoid: Short delays creating an effect similar to phasing. Use low variable Delay settings (1-20ms) for best results. "
};

const char* const logoHelpText = "ZelkDSP: New horizons for sound designers and musicians. Please support us by trying the demos of our commercial plugins. ";

// Negative when the later time is actually earlier, which then fails both age tests.
double secondsBetween (juce::int64 laterMillis, juce::int64 earlierMillis)
{
    return (double) (laterMillis - earlierMillis) * 0.001;
}
} // namespace

const juce::String MainUI::title { "Quorvane" };
const juce::String MainUI::versionText { "V" + juce::String ("1.0.2") + versionSuffix };
const juce::String MainUI::defaultHelpText { "Quorvane 1 - Granular Delay Effect" };

MainUI::MainUI (QuorvaneAudioProcessor& processor, ZelkLookAndFeel& lookAndFeelToUse, PluginSettings* settingsToUse)
    : processorRef (processor),
      lookAndFeel (lookAndFeelToUse),
      settings (settingsToUse),
      grainSection ("Grain", juce::Justification::right, StylePalette::grainSectionColour),
      feedbackSection ("Feedback", juce::Justification::left, StylePalette::feedbackSectionColour),
      feedbackEqSection ("Feedback EQ", juce::Justification::left, StylePalette::feedbackSectionColour),
      outputSection ("Output", juce::Justification::right, StylePalette::outputSectionColour)
{
    // The sections are added first so that the knobs and other children added afterwards sit above
    // them in z-order.
    for (auto* section : { &grainSection, &feedbackSection, &outputSection, &feedbackEqSection })
        addAndMakeVisible (section);

    helpGroup = std::make_unique<juce::GroupComponent> ("helpGroup", "Help");
    addAndMakeVisible (helpGroup.get());
    helpGroup->getProperties().set (ZelkGroupStyle, 4);

    // The row keeps the old presets folder's path as it always has; the preset system does the work.
    presetRow = std::make_unique<ZelkPresetGroupComponent> (
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName() + "/Zelk/Quorvane/Presets",
        processorRef.getPresetSystem());
    addAndMakeVisible (presetRow.get());

    headerLogo = std::make_unique<ZelkLogo>();
    addAndMakeVisible (headerLogo.get());

    helpLabel = std::make_unique<juce::Label>();
    addAndMakeVisible (helpLabel.get());
    helpLabel->getProperties().set (ZelkLabelTextSize, 1);
    helpLabel->setMinimumHorizontalScale (1.0f);
    helpLabel->setColour (juce::Label::textColourId, StylePalette::helpText);

    // Hover help and the size reset see every child, also ones added later (the invitation).
    addMouseListener (this, true);

    // getName (16) asks for a name of at most 16 characters for the group's label.
    algorithmButtons = std::make_unique<ZelkParameterButtonGroup> (*processorRef.algorithmParam,
                                                                   processorRef.algorithmParam->getName (16));
    addAndMakeVisible (algorithmButtons.get());

    grainRateKnob = makeKnob (processorRef.morphRateParam);
    densityKnob = makeKnob (processorRef.densityParam);
    fixDelayKnob = makeKnob (processorRef.preDelayParam);
    varDelayKnob = makeKnob (processorRef.sizeParam);
    gainKnob = makeKnob (processorRef.amountParam);
    crosstalkKnob = makeKnob (processorRef.xTalkParam);
    lowCutKnob = makeKnob (processorRef.lowCutParam);
    // Puts the value 0.2 at the middle of the knob's travel; the other cut and frequency knobs do
    // the same, and the EQ amount uses 0.8.
    lowCutKnob->setSkewFactorFromMidPoint (0.2);
    highCutKnob = makeKnob (processorRef.highCutParam);
    highCutKnob->setSkewFactorFromMidPoint (0.2);
    peakLimitKnob = makeKnob (processorRef.peakLimitParam);
    rmsLimitKnob = makeKnob (processorRef.rmsLimitParam);
    freqKnob = makeKnob (processorRef.fbEqFreqParam);
    freqKnob->setSkewFactorFromMidPoint (0.2);
    eqCutKnob = makeKnob (processorRef.fbEqCutParam);
    eqCutKnob->setSkewFactorFromMidPoint (0.8);
    widthKnob = makeKnob (processorRef.fbEqWidthParam);
    wetDryKnob = makeKnob (processorRef.mixParam);
    thresholdKnob = makeKnob (processorRef.thresholdParam);
    releaseKnob = makeKnob (processorRef.releaseParam);

    helpLabel->setText (defaultHelpText, juce::dontSendNotification);

    // The header's gradient fills the whole panel. Keeping the rendered panel in an image lets a
    // repaint redraw only what changed (a knob, a glow) and blit the rest.
    setOpaque (true);
    setCachedComponentImage (new PanelImageCache (*this));

    startTimer (timerPeriodMs);
}

MainUI::~MainUI()
{
    // Menus of the preset row would otherwise outlive the components they belong to.
    juce::PopupMenu::dismissAllActiveMenus();

    // Children are destroyed with the knobs first, in reverse creation order, then the other owned
    // controls; the sections and the invitation are destroyed afterwards as members.
    releaseKnob.reset();
    thresholdKnob.reset();
    wetDryKnob.reset();
    widthKnob.reset();
    eqCutKnob.reset();
    freqKnob.reset();
    rmsLimitKnob.reset();
    peakLimitKnob.reset();
    highCutKnob.reset();
    lowCutKnob.reset();
    crosstalkKnob.reset();
    gainKnob.reset();
    varDelayKnob.reset();
    fixDelayKnob.reset();
    densityKnob.reset();
    grainRateKnob.reset();
    algorithmButtons.reset();
    headerLogo.reset();
    helpLabel.reset();
    helpGroup.reset();
    presetRow.reset();
}

std::unique_ptr<ZelkLabeledParamSlider> MainUI::makeKnob (juce::AudioProcessorParameterWithID* parameter)
{
    // The panel only adds the knob as a child; ownership passes to the returned pointer, which the
    // constructor stores in a member.
    auto knob = std::make_unique<ZelkLabeledParamSlider> (parameter, processorRef.getPresetSystem()->getUIAccess(), true);
    addAndMakeVisible (knob.get());
    return knob;
}

//==============================================================================
void MainUI::paint (juce::Graphics& g)
{
    lookAndFeel.drawHeader (g, getLocalBounds().toFloat(), title, versionText);
}

void MainUI::resized()
{
    // The invitation covers the whole panel; maybeShowMailingListInvite calls resized() right
    // after creating it so that it gets these bounds.
    if (invite != nullptr)
        invite->setBounds (getLocalBounds());

    // At design size the panel is 516 x 596 inside a 2-pixel margin; the header (55), presets
    // (50), help (40), grain (160) and two rows of 145 use 595 of the 596 rows.
    auto area = getLocalBounds().reduced (2);

    auto header = area.removeFromTop (55);
    header.removeFromRight (10);
    headerLogo->setBounds (header.removeFromRight (140).withTrimmedBottom (1));

    presetRow->setBounds (area.removeFromTop (50));

    auto help = area.removeFromBottom (40);
    helpGroup->setBounds (help);
    helpLabel->setBounds (help.reduced (4));

    auto grain = area.removeFromTop (160);
    grainSection.setBounds (grain);
    auto grainInner = grain.reduced (8);
    // The inner row is 500 wide: 115 for the buttons and a 10-pixel gap leave 375, exactly four
    // 90-pixel knobs with three 5-pixel gaps, so the last gap takes nothing.
    algorithmButtons->setBounds (grainInner.removeFromLeft (115));
    grainInner.removeFromTop (36);
    grainInner.removeFromLeft (10);

    for (auto* knob : { grainRateKnob.get(), densityKnob.get(), fixDelayKnob.get(), varDelayKnob.get() })
    {
        knob->setBounds (grainInner.removeFromLeft (90));
        grainInner.removeFromLeft (5);
    }

    auto feedback = area.removeFromTop (145);
    feedbackSection.setBounds (feedback);
    // The inner row is 500 wide less 5 on the left, 495; six 75-pixel knobs with 8-pixel gaps
    // between them need 490.
    auto feedbackInner = feedback.reduced (8).withTrimmedTop (36).withTrimmedBottom (5).withTrimmedLeft (5);

    for (auto* knob : { gainKnob.get(), crosstalkKnob.get(), lowCutKnob.get(), highCutKnob.get(), peakLimitKnob.get(), rmsLimitKnob.get() })
    {
        knob->setBounds (feedbackInner.removeFromLeft (75));
        feedbackInner.removeFromLeft (8);
    }

    auto lastRow = area.removeFromTop (145);
    // The output section takes 260 pixels of the 516-pixel row on the right; the EQ section gets
    // the remaining 256.
    outputSection.setBounds (lastRow.removeFromRight (260));
    feedbackEqSection.setBounds (lastRow);

    auto output = outputSection.getBounds().reduced (8).withTrimmedTop (36).withTrimmedLeft (2);
    releaseKnob->setBounds (output.removeFromLeft (75));
    thresholdKnob->setBounds (output.removeFromLeft (75));
    output.removeFromLeft (11);
    wetDryKnob->setBounds (output.removeFromLeft (75));

    auto eq = feedbackEqSection.getBounds().reduced (8).withTrimmedTop (36).withTrimmedLeft (2);
    freqKnob->setBounds (eq.removeFromLeft (75));
    eq.removeFromLeft (5);
    widthKnob->setBounds (eq.removeFromLeft (75));
    eq.removeFromLeft (5);
    eqCutKnob->setBounds (eq.removeFromLeft (75));
}

void MainUI::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Double-clicks on children also arrive here through the recursive mouse listener; only one on
    // the panel's own background resets the size.
    if (event.eventComponent != this)
        return;

    // Setting the parent back to 520 x 600 restores the design size after any user resizing.
    if (auto* editor = getParentComponent())
        editor->setBounds (0, 0, designWidth, designHeight);
}

//==============================================================================
juce::String MainUI::helpTextFor (const juce::Component* component) const
{
    if (component == nullptr)
        return {};

    if (component == this || component == helpLabel.get())
        return defaultHelpText;

    // Built on each call from the current knob pointers; lookup is by pointer identity, so a
    // component that is not listed gets no text.
    const std::pair<const juce::Component*, const char*> knobTexts[] {
        { grainRateKnob.get(), "Grain rate: Controls grain length and how frequently new grains start. " },
        { densityKnob.get(), "Density: The amount of overlap between the delay grains. " },
        { fixDelayKnob.get(), "Fixed delay: The minimum delay. " },
        { varDelayKnob.get(), "Variable delay: An additional random amount of delay. " },
        { gainKnob.get(), "Feedback amount: Delay feedback leading into self-oscillation. Don't worry, the limiters will save your speakers. " },
        { crosstalkKnob.get(), "Crosstalk amount: The amount the two stereo channels cross talk. This only has an effect if the feedback is set > 0. " },
        { lowCutKnob.get(), "Low cut: A low cut (high pass) filter in the feedback loop & prior to output. " },
        { highCutKnob.get(), "High cut: A high cut (low pass) filter in the feedback loop & prior to output. " },
        { peakLimitKnob.get(), "Peak limiter (dB): Threshold for a peak limiter on the FB loop. " },
        { rmsLimitKnob.get(), "RMS limiter (dB): Threshold for an RMS limiter on the FB loop. " },
        { wetDryKnob.get(), "Wet / Dry: The wet dry mix of the output. This is placed after the side-chain limiter. " },
        { freqKnob.get(), "Band EQ frequency: The centre frequency for an EQ in the FB path. This EQ shapes the feedback and output in series with the low and high cut filters." },
        { eqCutKnob.get(), "Band EQ cut / boost amount: The change in dB. This EQ shapes the feedback and output in series with the low and high cut filters." },
        { widthKnob.get(), "Band EQ width: The width of the cut/ boost in Octaves. This EQ shapes the feedback and output in series with the low and high cut filters." },
        { thresholdKnob.get(), "Sidechain limiter threshold (dB): Automatically reduces wet output. Reduces the wet output based on the dry input to the plugin." },
        { releaseKnob.get(), "Sidechain limiter release (ms): Automatically reduces wet output." },
    };

    for (const auto& [knob, text] : knobTexts)
        if (component == knob)
            return text;

    for (int index = 0; index < algorithmHelpTexts.size(); ++index)
        if (auto* button = algorithmButtons->getButton (index); button != nullptr && component == button)
            return algorithmHelpTexts[index];

    if (component == headerLogo.get())
        return logoHelpText;

    // Empty means the label keeps its last text, for example when the mouse moves onto a section
    // frame or the preset row.
    return {};
}

void MainUI::mouseEnter (const juce::MouseEvent& event)
{
    // Called for every descendant the mouse enters, because of the recursive listener added in the
    // constructor.
    const auto text = helpTextFor (event.eventComponent);

    if (text.isNotEmpty())
        helpLabel->setText (text, juce::dontSendNotification);
}

//==============================================================================
juce::Colour MainUI::activityColour (juce::Colour base, float activity)
{
    return base.withAlpha (activity);
}

void MainUI::tintLimiterKnobs()
{
    // Each value is read before its decay call, so the tint shows the level reached since the last
    // tick rather than the already decayed one.
    const auto feedbackRms = processorRef.feedbackRmsActivity.load();
    processorRef.decayFeedbackRmsActivity();
    rmsLimitKnob->setColour (juce::Slider::backgroundColourId, activityColour (rmsActivityColour, feedbackRms));

    const auto feedbackPeak = processorRef.feedbackPeakActivity.load();
    processorRef.decayFeedbackPeakActivity();
    peakLimitKnob->setColour (juce::Slider::backgroundColourId, activityColour (peakActivityColour, feedbackPeak));

    const auto outputPeak = processorRef.outputPeakActivity.load();
    const auto outputRms = processorRef.outputRmsActivity.load();
    processorRef.decayOutputPeakActivity();
    processorRef.decayOutputRmsActivity();
    // The threshold knob shows whichever output limiter is more active; equal values show the RMS
    // colour.
    thresholdKnob->setColour (juce::Slider::backgroundColourId,
                              outputPeak > outputRms ? activityColour (peakActivityColour, outputPeak)
                                                     : activityColour (rmsActivityColour, outputRms));
}

void MainUI::timerCallback()
{
    tintLimiterKnobs();

    // timerTicks stops growing at invitationTick, so the check runs once per panel, about 24 × 33
    // = 792 ms after it opens, and the counter cannot overflow.
    if (timerTicks < invitationTick && ++timerTicks == invitationTick)
        maybeShowMailingListInvite();
}

//==============================================================================
bool MainUI::answerAllowsAsking (const juce::String& storedAnswer, juce::int64 nowMillis)
{
    // No stored answer means the user was never asked.
    if (storedAnswer.isEmpty())
        return true;

    // "yes" in any letter case means never ask again.
    if (storedAnswer.equalsIgnoreCase ("yes"))
        return false;

    // Anything else is the time of the last "Later"; text that is no time reads as 1970.
    const auto lastLater = juce::Time::fromISO8601 (storedAnswer).toMilliseconds();
    // The gap must be strictly more than a day: a Later stored 12 hours ago gives 43200 s and
    // still blocks the invitation.
    return secondsBetween (nowMillis, lastLater) > leastSecondsSinceLater;
}

void MainUI::maybeShowMailingListInvite()
{
    // Without settings there is nowhere to read or store the answer, so the invitation is never
    // offered.
    if (settings == nullptr)
        return;

    auto& clock = InvitationClock::getInstance();
    // A missing key gives the empty default, which allows asking.
    const auto storedAnswer = settings->propertiesFile.getValue (settings->mailSignUpDismissedKey, {});
    const auto allowed = answerAllowsAsking (storedAnswer, clock.currentTimeMillis());
    // A creation time of 0 gives an age of decades, so an unreadable folder counts as old enough.
    const auto created = clock.creationTimeMillis (settings->dataDirectory);

    if (! (secondsBetween (clock.currentTimeMillis(), created) >= leastInstallationAgeSeconds && allowed))
        return;

    // The invitation takes the settings by reference, so the PluginSettings object must outlive
    // it.
    invite = std::make_unique<MailingListInvite> ([this] { onInviteHide(); },
                                                  [this] (bool doNotShowAgain) { onInviteDone (doNotShowAgain); },
                                                  *settings);
    addAndMakeVisible (invite.get());
    // It is added last so it lies above every other child; resized() is called because the last
    // layout ran while invite was null.
    resized();
}

void MainUI::onInviteHide()
{
    // This only hides the invitation; the object stays until onInviteDone, and the tick count
    // keeps it from being offered again while this panel exists.
    if (invite != nullptr)
        invite->setVisible (false);
}

void MainUI::onInviteDone (bool doNotShowAgain)
{
    if (settings != nullptr)
    {
        // A permanent refusal is written straight to the properties file; a Later stores the
        // current time as ISO 8601 with milliseconds, which answerAllowsAsking parses back.
        if (doNotShowAgain)
            settings->propertiesFile.setValue (settings->mailSignUpDismissedKey, "yes");
        else
            settings->setMailSignUpDismissed (juce::Time (InvitationClock::getInstance().currentTimeMillis()).toISO8601 (true));
    }

    // The invitation calls this from its own completion and touches nothing of itself afterwards.
    invite.reset();
}
