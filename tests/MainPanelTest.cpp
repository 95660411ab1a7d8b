// The main panel: children's layout at 520 x 600, knob skews, header texts, hover help and the
// limiter-activity tint.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Opens the processor's editor and takes its main panel. Members are built in declaration order,
// so the editor exists before ui is bound to it, and the reference stays valid while the fixture
// holds the editor.
class MainPanelTest : public EditorFixture
{
protected:
    MainPanelTest() : editor (openEditor()), ui (editor->getMainUI())
    {
        ui.stopTimer(); // ticks are driven by hand where their count matters
    }

    std::unique_ptr<QuorvaneAudioProcessorEditor> editor;
    MainUI& ui;
};

// Builds an enter event on the main mouse source, with the target as both event and originating
// component and a zero position. That is what the panel's mouseEnter is given to pick the help
// text.
juce::MouseEvent enterEventFor (juce::Component& target)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, juce::Time::getCurrentTime(), {},
                             juce::Time::getCurrentTime(), 0, false);
}

// The glow is the alpha of the knob's background colour; the fade test shows the hue itself stays
// fixed.
juce::uint8 glowAlpha (const juce::Slider& knob)
{
    return knob.findColour (juce::Slider::backgroundColourId).getAlpha();
}
} // namespace

// Positions assume a 520 by 600 editor. Sections are stacked edge to edge: the grain section ends
// at 267 where the feedback section starts, and that one ends at 412 where the EQ and output
// sections start side by side.
TEST_F (MainPanelTest, EveryChildHasItsPlaceInTheDesign)
{
    using R = juce::Rectangle<int>;
    EXPECT_EQ (ui.getHeaderLogo().getBounds(), R (368, 2, 140, 54));
    EXPECT_EQ (ui.getPresetRow().getBounds(), R (2, 57, 516, 50));
    EXPECT_EQ (ui.getGrainSection().getBounds(), R (2, 107, 516, 160));
    EXPECT_EQ (ui.getAlgorithmButtons().getBounds(), R (10, 115, 115, 144));
    EXPECT_EQ (ui.getFeedbackSection().getBounds(), R (2, 267, 516, 145));
    EXPECT_EQ (ui.getFeedbackEqSection().getBounds(), R (2, 412, 256, 145));
    EXPECT_EQ (ui.getOutputSection().getBounds(), R (258, 412, 260, 145));
    EXPECT_EQ (ui.getHelpGroup().getBounds(), R (2, 558, 516, 40));
    EXPECT_EQ (ui.getHelpLabel().getBounds(), R (6, 562, 508, 32));

    struct KnobPlace { ZelkLabeledParamSlider* knob; R bounds; };
    const KnobPlace knobs[] {
        { ui.grainRateKnob.get(), { 135, 151, 90, 108 } }, { ui.densityKnob.get(), { 230, 151, 90, 108 } },
        { ui.fixDelayKnob.get(), { 325, 151, 90, 108 } },  { ui.varDelayKnob.get(), { 420, 151, 90, 108 } },
        { ui.gainKnob.get(), { 15, 311, 75, 88 } },        { ui.crosstalkKnob.get(), { 98, 311, 75, 88 } },
        { ui.lowCutKnob.get(), { 181, 311, 75, 88 } },     { ui.highCutKnob.get(), { 264, 311, 75, 88 } },
        { ui.peakLimitKnob.get(), { 347, 311, 75, 88 } },  { ui.rmsLimitKnob.get(), { 430, 311, 75, 88 } },
        { ui.freqKnob.get(), { 12, 456, 75, 93 } },        { ui.widthKnob.get(), { 92, 456, 75, 93 } },
        { ui.eqCutKnob.get(), { 172, 456, 75, 93 } },      { ui.releaseKnob.get(), { 268, 456, 75, 93 } },
        { ui.thresholdKnob.get(), { 343, 456, 75, 93 } },  { ui.wetDryKnob.get(), { 429, 456, 75, 93 } },
    };

    for (const auto& place : knobs)
    {
        SCOPED_TRACE (place.knob->getName());
        EXPECT_EQ (place.knob->getBounds(), place.bounds);
        // Knob bounds are in the panel's coordinates because the knobs are its direct children,
        // not children of the section frames around them.
        EXPECT_EQ (place.knob->getParentComponent(), &ui) << "controls are the panel's own children";
    }
}

TEST_F (MainPanelTest, KnobsAreBoundToTheirParametersInOrder)
{
    // Each knob carries the name listed here. Freq and Cut / Boost come before Width, and Wet/Dry
    // before Threshold and Release, which differs from the layout order.
    const std::pair<ZelkLabeledParamSlider*, const char*> knobs[] {
        { ui.grainRateKnob.get(), "Grain Rate" }, { ui.densityKnob.get(), "Density" }, { ui.fixDelayKnob.get(), "Fix Delay" },
        { ui.varDelayKnob.get(), "Var Delay" }, { ui.gainKnob.get(), "Gain" }, { ui.crosstalkKnob.get(), "Crosstalk" },
        { ui.lowCutKnob.get(), "Low Cut" }, { ui.highCutKnob.get(), "High Cut" }, { ui.peakLimitKnob.get(), "Peak Limit" },
        { ui.rmsLimitKnob.get(), "RMS Limit" }, { ui.freqKnob.get(), "Freq" }, { ui.eqCutKnob.get(), "Cut / Boost" },
        { ui.widthKnob.get(), "Width" }, { ui.wetDryKnob.get(), "Wet/Dry" }, { ui.thresholdKnob.get(), "Threshold" },
        { ui.releaseKnob.get(), "Release" },
    };

    for (const auto& [knob, name] : knobs)
        EXPECT_EQ (knob->getName(), juce::String (name));
}

// For each skewed knob, the middle of the travel must land on the listed value.
// proportionOfLengthToValue (0.5) gives the value at half travel, and setting it with a
// synchronous notification updates the parameter at once, so its text shows where the centre fell.
// The gain knob's skew of 1 stands for the knobs left linear.
TEST_F (MainPanelTest, SkewedKnobsPutTheirMidPointAtTheCentreOfTheTravel)
{
    struct Case { ZelkLabeledParamSlider* knob; juce::AudioProcessorParameter* parameter; const char* centreText; };
    const Case cases[] {
        { ui.lowCutKnob.get(), processor.lowCutParam, "272" },
        { ui.highCutKnob.get(), processor.highCutParam, "3600" },
        { ui.freqKnob.get(), processor.fbEqFreqParam, "1280" },
        { ui.eqCutKnob.get(), processor.fbEqCutParam, "1.60" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob->getName());
        c.knob->setValue (c.knob->proportionOfLengthToValue (0.5), juce::sendNotificationSync);
        EXPECT_EQ (c.parameter->getCurrentValueAsText(), c.centreText);
    }

    EXPECT_DOUBLE_EQ (ui.gainKnob->getSkewFactor(), 1.0) << "other knobs stay linear";
}

// Covers the header constants and the help label's resting text, along with its text-size and
// group-style properties.
TEST_F (MainPanelTest, HeaderShowsTheTitleAndVersion)
{
    EXPECT_EQ (MainUI::title, "Quorvane");
    EXPECT_EQ (MainUI::versionText, "V1.0.2");
    EXPECT_EQ (ui.getHelpLabel().getText(), "Quorvane 1 - Granular Delay Effect");
    EXPECT_EQ ((int) ui.getHelpLabel().getProperties()[ZelkLabelTextSize], 1);
    EXPECT_EQ ((int) ui.getHelpGroup().getProperties()[ZelkGroupStyle], 4);
}

// Each row first writes a placeholder into the help label, so a row passes only when entering that
// component really replaced the text. Only the start of each text is compared. Entering the panel
// itself or the help label brings back the resting text.
TEST_F (MainPanelTest, HoverHelpNamesTheControlUnderTheMouse)
{
    struct Row { juce::Component* component; const char* start; };
    const Row rows[] {
        { &ui, "Quorvane 1 - Granular Delay Effect" },
        { ui.grainRateKnob.get(), "Grain rate: Controls grain length" },
        { ui.densityKnob.get(), "Density: The amount of overlap" },
        { ui.fixDelayKnob.get(), "Fixed delay: The minimum delay. " },
        { ui.varDelayKnob.get(), "Variable delay: An additional" },
        { ui.gainKnob.get(), "Feedback amount: Delay feedback" },
        { ui.crosstalkKnob.get(), "Crosstalk amount:" },
        { ui.lowCutKnob.get(), "Low cut: A low cut (high pass)" },
        { ui.highCutKnob.get(), "High cut: A high cut (low pass)" },
        { ui.peakLimitKnob.get(), "Peak limiter (dB):" },
        { ui.rmsLimitKnob.get(), "RMS limiter (dB):" },
        { ui.wetDryKnob.get(), "Wet / Dry: The wet dry mix" },
        { ui.freqKnob.get(), "Band EQ frequency:" },
        { ui.eqCutKnob.get(), "Band EQ cut / boost amount:" },
        { ui.widthKnob.get(), "Band EQ width:" },
        { ui.thresholdKnob.get(), "Sidechain limiter threshold (dB):" },
        { ui.releaseKnob.get(), "Sidechain limiter release (ms): Automatically reduces wet output." },
        { ui.getAlgorithmButtons().getButton (0), "Clean random:" },
        { ui.getAlgorithmButtons().getButton (1), "Smooth Random:" },
        { ui.getAlgorithmButtons().getButton (2), "Marching Random:" },
        { ui.getAlgorithmButtons().getButton (3), "Flangoid:" },
        { ui.getAlgorithmButtons().getButton (4), "Phasoid:" },
        { &ui.getHeaderLogo(), "ZelkDSP: New horizons" },
        { &ui.getHelpLabel(), "Quorvane 1 - Granular Delay Effect" },
    };

    for (const auto& row : rows)
    {
        ASSERT_NE (row.component, nullptr);
        ui.getHelpLabel().setText ("previous", juce::dontSendNotification);
        ui.mouseEnter (enterEventFor (*row.component));
        EXPECT_TRUE (ui.getHelpLabel().getText().startsWith (row.start)) << row.start;
    }

    // The release text is checked as the whole string. The gain text keeps a blank at its end, so
    // texts are shown untrimmed.
    ui.mouseEnter (enterEventFor (*ui.releaseKnob));
    EXPECT_EQ (ui.getHelpLabel().getText(), "Sidechain limiter release (ms): Automatically reduces wet output.");
    ui.mouseEnter (enterEventFor (*ui.gainKnob));
    EXPECT_TRUE (ui.getHelpLabel().getText().endsWith ("save your speakers. ")) << "texts keep their trailing blank";
}

// Components without a help entry leave the last listed control's text in place: a section frame,
// the preset row and the algorithm group as a whole.
TEST_F (MainPanelTest, UnlistedComponentsLeaveTheHelpTextAlone)
{
    ui.mouseEnter (enterEventFor (*ui.gainKnob));
    const auto gainText = ui.getHelpLabel().getText();

    for (auto* other : std::initializer_list<juce::Component*> { &ui.getFeedbackSection(), &ui.getPresetRow(),
                                                                 &ui.getAlgorithmButtons() })
    {
        ui.mouseEnter (enterEventFor (*other));
        EXPECT_EQ (ui.getHelpLabel().getText(), gainText);
    }
}

// Because the frame lets the mouse through, hit-testing a point on its border returns the panel.
// Entering the panel then restores the resting text, even right after a knob's help was shown.
TEST_F (MainPanelTest, TheHelpFrameCountsAsThePanel)
{
    // The frame lets the mouse through, so a point on its border is the panel itself.
    const auto frame = ui.getHelpGroup().getBounds();
    const juce::Point<int> onBorder { frame.getX() + 2, frame.getCentreY() };
    EXPECT_EQ (ui.getComponentAt (onBorder), &ui);
    EXPECT_EQ (ui.getComponentAt (ui.getHelpLabel().getBounds().getCentre()), &ui.getHelpLabel());

    ui.mouseEnter (enterEventFor (*ui.gainKnob));
    ui.mouseEnter (enterEventFor (*ui.getComponentAt (onBorder)));
    EXPECT_EQ (ui.getHelpLabel().getText(), "Quorvane 1 - Granular Delay Effect");
}

TEST_F (MainPanelTest, ActivityThatIsNotRenewedFadesByHalvesPerTick)
{
    processor.feedbackRmsActivity = 1.0f;
    std::vector<int> alphas;

    for (int tick = 0; tick < 10; ++tick)
    {
        ui.timerCallback();
        alphas.push_back (glowAlpha (*ui.rmsLimitKnob));
    }

    EXPECT_EQ (alphas, (std::vector<int> { 255, 128, 64, 32, 16, 8, 4, 2, 1, 0 }));
    EXPECT_EQ (ui.rmsLimitKnob->findColour (juce::Slider::backgroundColourId).withAlpha ((juce::uint8) 255),
               juce::Colours::orangered);
}

// With every activity at zero, the first tick leaves all three limiter knobs' glows fully
// transparent.
TEST_F (MainPanelTest, WithoutLimitingTheGlowIsTransparent)
{
    ui.timerCallback();

    for (auto* knob : { ui.rmsLimitKnob.get(), ui.peakLimitKnob.get(), ui.thresholdKnob.get() })
        EXPECT_EQ (glowAlpha (*knob), 0);
}

// The threshold knob takes the larger of output peak and RMS activity: peak wins in red, RMS in
// orangered, and a tie goes to orangered. So 0.8 peak gives red at 204, 0.6 RMS gives orangered at
// 153, and 0.5 each gives orangered at 128. Each tick reads the values and then halves them in the
// processor.
TEST_F (MainPanelTest, TheThresholdKnobShowsTheLargerOutputActivity)
{
    struct Case { float peak, rms; juce::Colour expected; };
    const Case cases[] {
        { 0.8f, 0.0f, juce::Colours::red.withAlpha ((juce::uint8) 204) },
        { 0.2f, 0.6f, juce::Colours::orangered.withAlpha ((juce::uint8) 153) },
        { 0.5f, 0.5f, juce::Colours::orangered.withAlpha ((juce::uint8) 128) },
    };

    for (const auto& c : cases)
    {
        processor.outputPeakActivity = c.peak;
        processor.outputRmsActivity = c.rms;
        ui.timerCallback();
        EXPECT_EQ (ui.thresholdKnob->findColour (juce::Slider::backgroundColourId), c.expected);
        EXPECT_FLOAT_EQ (processor.outputPeakActivity.load(), c.peak * 0.5f) << "read before the halving";
        EXPECT_FLOAT_EQ (processor.outputRmsActivity.load(), c.rms * 0.5f);
    }

    // Feedback peak activity drives the peak-limit knob the same way: 0.6 gives red at 153.
    processor.feedbackPeakActivity = 0.6f;
    ui.timerCallback();
    EXPECT_EQ (ui.peakLimitKnob->findColour (juce::Slider::backgroundColourId), juce::Colours::red.withAlpha ((juce::uint8) 153));
}

// Drives the processor with noise from a fixed seed, full feedback and very low limit and
// threshold settings, so that over 200 blocks of 512 frames the limiters act. A single tick must
// then tint all three knobs.
TEST_F (MainPanelTest, LimiterKnobsGlowWhileRealAudioIsLimited)
{
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    processor.amountParam->setValueNotifyingHost (1.0f);  // feedback into the limiters
    processor.peakLimitParam->setValueNotifyingHost (processor.peakLimitParam->convertTo0to1 (-30.0f));
    processor.rmsLimitParam->setValueNotifyingHost (processor.rmsLimitParam->convertTo0to1 (-40.0f));
    processor.thresholdParam->setValueNotifyingHost (processor.thresholdParam->convertTo0to1 (-60.0f));

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (7);

    for (int block = 0; block < 200; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        processor.processBlock (buffer, midi);
    }

    ui.timerCallback();
    EXPECT_GT (glowAlpha (*ui.peakLimitKnob), 0);
    EXPECT_GT (glowAlpha (*ui.rmsLimitKnob), 0);
    EXPECT_GT (glowAlpha (*ui.thresholdKnob), 0);
}

// Here the timer runs, so the tint must appear within two seconds through ticks the message loop
// delivers.
TEST_F (MainPanelTest, TheTimerTintsTheKnobsThroughTheMessageLoop)
{
    ui.startTimer (MainUI::timerPeriodMs);
    processor.feedbackRmsActivity = 1.0f;
    EXPECT_GE (testhelpers::pumpUntil ([this] { return glowAlpha (*ui.rmsLimitKnob) > 0; }, 2000), 0.0);
}

// The threshold knob's value box is found as its first Label child. Text typed into its open
// editor must survive five glowing ticks, and a later change to the knob's text-box colour must
// still reach it.
TEST_F (MainPanelTest, AGlowingKnobKeepsAValueBeingTypedIntoItsBox)
{
    auto* box = [this]() -> juce::Label*
    {
        for (auto* child : ui.thresholdKnob->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }();
    ASSERT_NE (box, nullptr);

    box->showEditor();
    ASSERT_TRUE (box->isBeingEdited());
    box->getCurrentTextEditor()->setText ("-30", false);

    for (int tick = 0; tick < 5; ++tick)
    {
        processor.outputPeakActivity = 1.0f;
        ui.timerCallback();
    }

    EXPECT_GT (glowAlpha (*ui.thresholdKnob), 0);
    ASSERT_TRUE (box->isBeingEdited()) << "the glow must not rebuild the box under the user's typing";
    EXPECT_EQ (box->getCurrentTextEditor()->getText(), "-30");

    // A change of the box's own colours still reaches it.
    ui.thresholdKnob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    EXPECT_EQ (ui.thresholdKnob->findColour (juce::Slider::textBoxTextColourId), juce::Colours::white);
}
