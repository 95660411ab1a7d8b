// The parameter knob: what reaches the parameter and what reaches the host, for refreshes,
// drags, typed values, double-click resets and Alt-clicks, driven through JUCE's own mouse
// handling on a real processor.

#include "PresetTestSupport.h"
#include "DataDirectoryTestHelpers.h"
#include "WidgetTestSupport.h"

#include "lookandfeel/StylePalette.h"
#include "widgets/ZelkLabeledParamSlider.h"

using namespace widgettest;

namespace
{
/** A knob on the processor's "Wet/Dry" parameter in a headless window, with the preset system's
    UI access seen through a recorder.
*/
class ParameterKnob : public presettest::ProcessorPresetFixture
{
protected:
    // The fixture places the knob in the window so that JUCE can attach its label in the same
    // parent and mouse events can reach it.
    ParameterKnob()
    {
        window.addAndMakeVisible (knob);
        // The knob is 80 by 96 pixels at (100, 100). The label test expects the label to sit
        // directly above this rectangle.
        knob.setBounds (juce::Rectangle<int> (100, 100, 80, 96));
    }

    juce::AudioProcessorParameter& parameter() { return *processor.mixParam; }

    // The point is horizontally centred, and y = 30 lies well above the 16-pixel text box at the
    // bottom of the 96-pixel knob, so presses hit the rotary area.
    juce::Point<int> knobCentre() { return { knob.getWidth() / 2, 30 }; }

    // Returns the knob's first Label child, which is its text box. It throws instead of returning
    // null, so a missing box fails the test with a clear message.
    juce::Label& textBox()
    {
        for (auto* child : knob.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                return *box;

        throw std::runtime_error ("the knob has no text box");
    }

    /** Sets the parameter as the host's automation does: the value only. */
    void automate (float value) { parameter().setValue (value); }

    // Gives the parameter's own display text, which is what saved states and the preset checks
    // compare.
    juce::String parameterText() { return parameter().getCurrentValueAsText(); }

    // Members are built in declaration order: the processor first, then the access and the knob
    // that refer to it, and the window before the knob that the constructor adds to it.
    QuorvaneAudioProcessor processor;
    // Wraps the processor's preset system. Tests read presetValueRequests from it to see whether
    // the knob asked for a preset value.
    RecordingPresetAccess access { *processor.getPresetSystem() };
    HeadlessWindow window { 300, 300 };
    // The third argument asks for an attached label; the bare knob built with false has none.
    ZelkLabeledParamSlider knob { processor.mixParam, &access, true };
};
} // namespace

TEST_F (ParameterKnob, IsARotaryKnobOnTheNormalisedValueWithAnEditableBoxAndALabelAbove)
{
    EXPECT_EQ (knob.getName(), "Wet/Dry");
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.0);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.isTextBoxEditable());
    EXPECT_EQ (knob.getTextBoxWidth(), 50);
    EXPECT_EQ (knob.getTextBoxHeight(), 16);
    // Double-click return starts disabled, with its value already at the parameter's default. A
    // real double-click on an enabled knob enables it.
    EXPECT_FALSE (knob.isDoubleClickReturnEnabled());
    EXPECT_FLOAT_EQ ((float) knob.getDoubleClickReturnValue(), parameter().getDefaultValue());
    // The knob polls its parameter every 33 ms, and the tests often call timerCallback directly in
    // place of waiting.
    EXPECT_EQ (knob.getTimerInterval(), 33);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), parameter().getValue());

    auto* label = knob.getLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Wet/Dry");
    EXPECT_EQ (label->getName(), "");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredBottom);
    EXPECT_EQ (label->getAttachedComponent(), &knob);
    EXPECT_FALSE (label->isAttachedOnLeft());
    EXPECT_EQ (label->findColour (juce::Label::textColourId), StylePalette::textLight);
    // JUCE's attached label sits in the knob's parent, directly above the knob and as wide.
    EXPECT_EQ (label->getParentComponent(), &window);
    // The label's bottom edge touches the knob's top edge.
    EXPECT_EQ (label->getBottom(), knob.getY());
    EXPECT_EQ (label->getX(), knob.getX());
    EXPECT_EQ (label->getWidth(), knob.getWidth());
}

TEST_F (ParameterKnob, WithoutLabelThereIsNoneAndTheKnobStillFollowsItsParameter)
{
    ZelkLabeledParamSlider bare (processor.densityParam, &access, false);
    EXPECT_EQ (bare.getLabel(), nullptr);

    processor.densityParam->setValueNotifyingHost (0.25f);
    // One direct tick is enough for the knob to read the new value.
    bare.timerCallback();
    // The cast reaches the base class's normalised getValue, which is the same domain as the
    // knob's 0 to 1 value.
    EXPECT_FLOAT_EQ ((float) bare.getValue(), static_cast<juce::AudioProcessorParameter&> (*processor.densityParam).getValue());
}

TEST_F (ParameterKnob, AutomationMovesTheKnobAtTheNextTickAndIsNeverEchoedToTheHost)
{
    // HostView records what the host is told about the parameter; an empty describe() means
    // nothing at all.
    HostView host (processor, parameter());

    automate (0.75f);
    knob.timerCallback();
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.75f);
    // A normalised 0.75 on "Wet/Dry" shows as "75.00", which matches the 0 to 100 range checked in
    // the text tests.
    EXPECT_EQ (textBox().getText(), "75.00");

    automate (0.1f);
    // This time the knob's own timer must pick the value up. The 100 extra ticks give any echo
    // back to the host a chance to appear before the check.
    ASSERT_GE (testhelpers::pumpUntil ([&] { return (float) knob.getValue() == 0.1f; }), 0.0);
    runTicks (100);

    EXPECT_FLOAT_EQ (parameter().getValue(), 0.1f);
    EXPECT_EQ (host.describe(), "");
}

TEST_F (ParameterKnob, DragNotifiesTheHostOfEveryChangeInsideOneGesture)
{
    HostView host (processor, parameter());
    const auto start = knobCentre();
    const auto valueBefore = (float) knob.getValue();

    window.press (knob, start);
    std::vector<float> knobValues;

    for (int step = 1; step <= 3; ++step)
    {
        // Each step drags 10 pixels further up, which raises the value; the check at the end
        // confirms it.
        window.dragTo (knob, start.translated (0, -10 * step));
        knobValues.push_back ((float) knob.getValue());
    }

    window.release();

    // The host should see one gesture: a begin, one value for each drag step, then an end.
    ASSERT_EQ (host.describe(), "begin value value value end");
    for (size_t i = 0; i < knobValues.size(); ++i)
        EXPECT_FLOAT_EQ (host.events[i + 1].newValue, knobValues[i]);

    EXPECT_GT (knobValues.back(), valueBefore);
    // The parameter, which the audio thread reads, holds the dragged value too.
    EXPECT_NEAR (parameter().getValue(), knobValues.back(), 0.0001f);
}

TEST_F (ParameterKnob, AutomationWaitsWhileTheButtonIsHeldOnTheKnobAndCatchesUpAfterTheRelease)
{
    const auto start = knobCentre();
    window.press (knob, start);
    window.dragTo (knob, start.translated (0, -20));
    ASSERT_TRUE (knob.isMouseButtonDown());
    const auto draggedValue = (float) knob.getValue();

    // The host view is created after the drag has started, so the earlier begin and values are not
    // in it and only the release's end can appear.
    HostView host (processor, parameter());
    automate (0.9f);
    // While the button is held on the knob, a tick leaves the dragged value in place instead of
    // taking the automated one.
    knob.timerCallback();
    EXPECT_FLOAT_EQ ((float) knob.getValue(), draggedValue);

    window.release();
    // The first tick after the release brings the knob up to the automated 0.9.
    knob.timerCallback();

    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.9f);
    EXPECT_FLOAT_EQ (parameter().getValue(), 0.9f);
    // Only the gesture end of the drag reaches the host; the catch-up is not sent back.
    EXPECT_EQ (host.describe(), "end");
}

TEST_F (ParameterKnob, AButtonHeldOnTheTextBoxDoesNotCountAsHeldOnTheKnob)
{
    HostView host (processor, parameter());
    window.press (textBox(), { 10, 5 });
    // isMouseButtonDown(true) also counts the knob's children, so it sees the press on the text
    // box. The plain form does not.
    ASSERT_TRUE (knob.isMouseButtonDown (true));
    ASSERT_FALSE (knob.isMouseButtonDown());

    automate (0.6f);
    knob.timerCallback();
    window.release();

    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.6f);
    // No value notifications are sent; the knob only followed the automation.
    EXPECT_EQ (host.valueCount(), 0);
}

TEST_F (ParameterKnob, TypedValueReachesTheHostOnceInsideAGesture)
{
    HostView host (processor, parameter());
    auto& box = textBox();

    box.showEditor();
    auto* editor = box.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The text is set without notification. hideEditor(false) then keeps the edited text and
    // commits it.
    editor->setText ("55.5", juce::dontSendNotification);
    box.hideEditor (false);

    // The typed "55.5" is stored and shown with the parameter's two decimals.
    EXPECT_EQ (parameterText(), "55.50");
    EXPECT_EQ (box.getText(), "55.50");
    ASSERT_EQ (host.describe(), "begin value end");
    // The single value the host received is the normalised value whose text is "55.50".
    EXPECT_EQ (parameter().getText (host.events[1].newValue, 64), "55.50");
}

TEST_F (ParameterKnob, WheelStepReachesTheHostOnceInsideAGesture)
{
    // The starting value is set and synced before the host view exists, so the setup is not
    // recorded.
    automate (0.5f);
    knob.timerCallback();
    HostView host (processor, parameter());

    window.wheel (knob, knobCentre(), 0.1f);

    EXPECT_GT ((float) knob.getValue(), 0.5f);
    EXPECT_FLOAT_EQ (parameter().getValue(), (float) knob.getValue());
    ASSERT_EQ (host.describe(), "begin value end");
    EXPECT_FLOAT_EQ (host.events[1].newValue, (float) knob.getValue());
}

TEST_F (ParameterKnob, DoubleClickReturnsToTheCurrentPresetsValueAndTellsTheHostInsideTheResetsGesture)
{
    access.loadPreset ("Factory", "Grotto");
    // Grotto's stored mix reads "24.40".
    ASSERT_EQ (parameterText(), "24.40");
    // The parameter is moved away from the preset's value, so the reset has something to change.
    automate (0.8f);
    knob.timerCallback();

    HostView host (processor, parameter());
    window.doubleClick (knob, knobCentre());

    EXPECT_EQ (parameterText(), "24.40");
    EXPECT_EQ (textBox().getText(), "24.40");
    // Each press of the two clicks is a gesture of its own (no change), and the reset is one more.
    ASSERT_EQ (host.describe(), "begin end begin end begin value end");
    // events[5] is the value sent inside the third gesture, which belongs to the reset.
    EXPECT_FLOAT_EQ (host.events[5].newValue, parameter().getValueForText ("24.40"));
    EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
}

TEST_F (ParameterKnob, DoubleClickReturnsToTheDefaultWhenTheCurrentPresetHasNoValue)
{
    const auto userFolder = presetsFolder().getChildFile ("User");
    // Writes a preset file holding only algorithm and density, so the preset has no mix value.
    ASSERT_TRUE (userFolder.getChildFile ("No Mix.zpf")
                     .replaceWithText ("<ZelkQuorvaneV1c><paramValues algorithm=\"Phasoid\" density=\"1.10\"/></ZelkQuorvaneV1c>"));
    access.loadPreset ("User", "No Mix");
    // An empty string is how the access reports that the preset lacks this parameter.
    ASSERT_EQ (access.getPresetValue ("mix"), "");

    automate (0.9f);
    knob.timerCallback();
    window.doubleClick (knob, knobCentre());

    EXPECT_FLOAT_EQ (parameter().getValue(), parameter().getDefaultValue());
    // "32.00" is the mix default listed in the parameter text tests.
    EXPECT_EQ (parameterText(), "32.00");
}

TEST_F (ParameterKnob, DoubleClickOnADisabledKnobAsksNothingAndChangesNothing)
{
    for (const bool disableParent : { false, true })
    {
        SCOPED_TRACE (disableParent ? "parent disabled" : "knob disabled");
        automate (0.9f);
        knob.timerCallback();
        // The request count is cleared on each pass, so each case is checked on its own.
        access.presetValueRequests = 0;
        HostView host (processor, parameter());

        (disableParent ? static_cast<juce::Component&> (window) : knob).setEnabled (false);
        // The double-click arrives while the knob, or its parent window, is disabled.
        window.doubleClick (knob, knobCentre());
        (disableParent ? static_cast<juce::Component&> (window) : knob).setEnabled (true);

        EXPECT_EQ (access.presetValueRequests, 0);
        EXPECT_FLOAT_EQ (parameter().getValue(), 0.9f);
        EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.9f);
        // A fresh fixture never had an accepted double-click, so return stays disabled.
        EXPECT_FALSE (knob.isDoubleClickReturnEnabled());
        EXPECT_EQ (host.describe(), "");
    }
}

TEST_F (ParameterKnob, AltClickIsAnOrdinaryClickUntilTheFirstDoubleClick)
{
    automate (0.9f);
    knob.timerCallback();
    HostView host (processor, parameter());

    window.click (knob, knobCentre(), juce::ModifierKeys::altModifier);

    EXPECT_FLOAT_EQ (parameter().getValue(), 0.9f);
    // The Alt-click is an ordinary press and release: a begin and an end with no value in between.
    EXPECT_EQ (host.describe(), "begin end");
}

TEST_F (ParameterKnob, AltClickSetsTheValueArmedAtTheLastDoubleClickAndTellsTheHost)
{
    access.loadPreset ("Factory", "Grotto");
    // This double-click both resets to Grotto's "24.40" and arms that value for later Alt-clicks.
    window.doubleClick (knob, knobCentre());
    ASSERT_EQ (parameterText(), "24.40");

    access.loadPreset ("Factory", "Wumphus");
    // After loading another preset, a tick brings the knob to the new value, so the Alt-click has
    // to move it back.
    knob.timerCallback();
    ASSERT_NE (parameterText(), "24.40");

    HostView host (processor, parameter());
    window.click (knob, knobCentre(), juce::ModifierKeys::altModifier);

    // The armed value comes from the last double-click, not from the preset that is loaded now.
    EXPECT_EQ (parameterText(), "24.40");
    // The reset happens during the press, so the host is told, inside a gesture.
    ASSERT_EQ (host.describe(), "begin value end");
    EXPECT_FLOAT_EQ (host.events[1].newValue, parameter().getValueForText ("24.40"));
}

TEST_F (ParameterKnob, TextBoxShowsEachParametersOwnText)
{
    // The parameters have different types, so they are cast to the common base that has paramID
    // and the text conversions.
    for (auto* parameterWithId : { static_cast<juce::AudioProcessorParameterWithID*> (processor.morphRateParam),
                                   static_cast<juce::AudioProcessorParameterWithID*> (processor.densityParam),
                                   static_cast<juce::AudioProcessorParameterWithID*> (processor.lowCutParam),
                                   static_cast<juce::AudioProcessorParameterWithID*> (processor.peakLimitParam),
                                   static_cast<juce::AudioProcessorParameterWithID*> (processor.releaseParam) })
    {
        ZelkLabeledParamSlider other (parameterWithId, &access, false);
        juce::String shown;

        // The last Label child's text is taken as what the box shows.
        for (auto* child : other.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                shown = box->getText();

        juce::String expected;
        for (auto& [id, text] : presettest::defaultTexts())
            if (id == parameterWithId->paramID)
                expected = text;

        EXPECT_EQ (shown, expected) << parameterWithId->paramID;
        // Normalised 0 gives the same text from the knob as from the parameter, so the knob works
        // in the parameter's normalised domain.
        EXPECT_EQ (other.getTextFromValue (0.0), parameterWithId->getText (0.0f, 1024)) << parameterWithId->paramID;
        EXPECT_FLOAT_EQ ((float) other.getValueFromText (expected), parameterWithId->getValueForText (expected));
    }
}
