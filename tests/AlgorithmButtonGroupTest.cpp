// The algorithm buttons: colours, radio grouping, layout, and what a click or a refresh tells
// the host, on the processor's real "Algorithm" parameter.

#include "DataDirectoryTestHelpers.h"
#include "PresetTestSupport.h"
#include "WidgetTestSupport.h"

#include "lookandfeel/ZelkComponentKeys.h"
#include "widgets/ZelkParameterButtonGroup.h"

using namespace widgettest;

namespace
{
// Each test builds a fresh processor and puts the group, at 115 x 144, into a small headless
// window.
class AlgorithmButtons : public presettest::ProcessorPresetFixture
{
protected:
    AlgorithmButtons()
    {
        window.addAndMakeVisible (group);
        group.setBounds (10, 10, 115, 144);
    }

    juce::AudioProcessorParameter& parameter() { return *processor.algorithmParam; }

    juce::ToggleButton& button (int index)
    {
        auto* b = group.getButton (index);
        EXPECT_NE (b, nullptr);
        return *b;
    }

    /** The indices of the buttons that are on. */
    std::vector<int> onButtons()
    {
        std::vector<int> on;
        for (int i = 0; i < 5; ++i)
            if (button (i).getToggleState())
                on.push_back (i);
        return on;
    }

    void clickButton (int index)
    {
        auto& b = button (index);
        window.pause();
        window.click (b, b.getLocalBounds().getCentre());
    }

    // Declared before the group, which binds to this processor's parameter when it is constructed
    // and is destroyed first.
    QuorvaneAudioProcessor processor;
    HeadlessWindow window { 200, 200 };
    ZelkParameterButtonGroup group { *processor.algorithmParam, "Algorithm" };
};

struct ButtonRow
{
    const char* text;
    juce::uint32 tickColour;
    juce::Rectangle<int> bounds;
};

// The rows follow from the 115 x 144 bounds. Insetting by 5, plus 5 more off the top, leaves 129
// pixels, or 25 per row after truncation. Rows are cut upwards from y 139, so choice 0 lands at
// 114 and choice 4 at 14.
const ButtonRow buttonTable[] {
    { "Clean Rand", 0xffff0000, { 5, 114, 105, 25 } },
    { "Smooth Rand", 0xffffbf00, { 5, 89, 105, 25 } },
    { "Marching Rand", 0xff7fff00, { 5, 64, 105, 25 } },
    { "Flangoid", 0xff00ff40, { 5, 39, 105, 25 } },
    { "Phasoid", 0xff00ffff, { 5, 14, 105, 25 } },
};
} // namespace

TEST_F (AlgorithmButtons, OneButtonPerChoiceWithItsTickColourAndRowFromTheBottomUp)
{
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        auto& b = button (i);
        EXPECT_EQ (b.getName(), buttonTable[i].text);
        EXPECT_EQ (b.getButtonText(), buttonTable[i].text);
        EXPECT_EQ (b.findColour (juce::ToggleButton::tickColourId).getARGB(), buttonTable[i].tickColour);
        EXPECT_EQ (b.getBounds(), buttonTable[i].bounds);
        EXPECT_EQ (b.getParentComponent(), &group);
        EXPECT_TRUE (b.isVisible());
        EXPECT_TRUE (b.getClickingTogglesState());
        EXPECT_EQ (b.getRadioGroupId(), 49631);
    }

    EXPECT_EQ (group.getButton (-1), nullptr);
    EXPECT_EQ (group.getButton (5), nullptr);

    savePng (paintToImage (group), "AlgorithmButtons");
}

TEST_F (AlgorithmButtons, RadioGroupIdIsTheHashModulo65535)
{
    // The expected ID is a fixed value and must match the one the buttons were given in the first
    // test.
    EXPECT_EQ (ZelkParameterButtonGroup::radioGroupIdFor ("algorithm"), 49631);
    // 65535 divides the unsigned hash, not 65536: the two differ for this ID.
    const auto hash = (juce::uint32) juce::String ("algorithm").hashCode();
    EXPECT_NE ((int) (hash % 65536u), 49631);
}

TEST_F (AlgorithmButtons, FrameIsStyleOneWithTitleAndParameterNameAndPassesClicksThrough)
{
    EXPECT_EQ (group.getText(), "Algorithm");
    EXPECT_EQ (group.getName(), "Algorithm");
    EXPECT_EQ (group.getTextLabelPosition().getFlags(), juce::Justification::left);
    EXPECT_TRUE (group.getProperties()[ZelkGroupStyle].isInt());
    EXPECT_EQ ((int) group.getProperties()[ZelkGroupStyle], 1);
    EXPECT_EQ (group.getTimerInterval(), 33);

    // Both flags are preset to the opposite of the expected values, so the check shows the call
    // really wrote both.
    bool selfClicks = true, childClicks = false;
    group.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_TRUE (childClicks);

    ZelkParameterButtonGroup titledByName (*processor.algorithmParam);
    EXPECT_EQ (titledByName.getText(), "Algorithm");
}

TEST_F (AlgorithmButtons, ConstructionShowsTheParametersCurrentChoiceOnly)
{
    parameter().setValue (0.75f);
    // 0.75 over five choices is index 3. The fixture's group had no timer tick in between, so it
    // still shows choice 0.
    ZelkParameterButtonGroup fresh (*processor.algorithmParam, "Algorithm");

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (fresh.getButton (i)->getToggleState(), i == 3) << i;

    EXPECT_EQ (onButtons(), std::vector<int> { 0 });
}

TEST_F (AlgorithmButtons, ClickOnANewChoiceSetsIndexOverFourWithOneNotificationInsideAGesture)
{
    for (int index : { 2, 4, 1, 0, 3 })
    {
        SCOPED_TRACE (index);
        // A new host view is made for each click, so each pass sees only that click's events.
        HostView host (processor, parameter());
        clickButton (index);

        EXPECT_EQ (processor.algorithmParam->getIndex(), index);
        EXPECT_EQ (onButtons(), std::vector<int> { index });
        ASSERT_EQ (host.describe(), "begin value end");
        // The value sent is the index over four, which is the number of choices less one.
        EXPECT_FLOAT_EQ (host.events[1].newValue, (float) index / 4.0f);
    }
}

TEST_F (AlgorithmButtons, ClickOnTheCurrentChoiceSendsTheSameValueOnceMore)
{
    clickButton (3);
    HostView host (processor, parameter());

    // The button that is already on is clicked again; buttonClicked sends whichever button is on,
    // so the same value goes out once more.
    clickButton (3);

    EXPECT_EQ (onButtons(), std::vector<int> { 3 });
    ASSERT_EQ (host.describe(), "begin value end");
    EXPECT_FLOAT_EQ (host.events[1].newValue, 0.75f);
}

TEST_F (AlgorithmButtons, AutomationSwitchesTheButtonsAtTheNextTickWithoutTellingTheHost)
{
    HostView host (processor, parameter());

    parameter().setValue (1.0f);
    // First a direct tick, then the real timer: pumpUntil waits for the switch to happen.
    group.timerCallback();
    EXPECT_EQ (onButtons(), std::vector<int> { 4 });

    parameter().setValue (0.25f);
    ASSERT_GE (testhelpers::pumpUntil ([&] { return button (1).getToggleState(); }), 0.0);
    // The extra ticks show that nothing is sent to the host afterwards either.
    runTicks (100);

    EXPECT_EQ (onButtons(), std::vector<int> { 1 });
    EXPECT_EQ (host.describe(), "");
}

TEST_F (AlgorithmButtons, RefreshActsOnlyWhenTheIndexChanges)
{
    // A button switched on by other code stays on while the parameter's index is unchanged.
    button (2).setToggleState (true, juce::dontSendNotification);
    group.timerCallback();
    EXPECT_EQ (onButtons(), std::vector<int> { 2 });
}

TEST_F (AlgorithmButtons, SelectingAButtonSwitchesOffOnlyTheButtonsOfItsOwnGroup)
{
    // Both groups share the same radio group ID, but radio grouping links only buttons under one
    // parent, so a click in this group leaves the other group alone.
    ZelkParameterButtonGroup other (*processor.algorithmParam, "Other");
    window.addAndMakeVisible (other);
    other.setBounds (130, 10, 60, 144);
    ASSERT_TRUE (other.getButton (0)->getToggleState());

    clickButton (3);

    EXPECT_TRUE (other.getButton (0)->getToggleState());
    EXPECT_EQ (onButtons(), std::vector<int> { 3 });
}

TEST_F (AlgorithmButtons, RowsTruncateAndLeaveTheSparePixelsUnderTheTitle)
{
    struct Case { int width, height, rowHeight, firstY, lastY; };
    // At 150 high the rows get 135 pixels, 27 each, cut upwards from 145. At 8 x 12 the inset
    // leaves a zero-height area at y 7.
    const Case cases[] {
        { 115, 144, 25, 114, 14 },
        { 115, 150, 27, 118, 10 },
        { 8, 12, 0, 7, 7 }, // the top strip takes what is left of the height
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // setSize triggers resized, so the new rows can be read at once.
        group.setSize (c.width, c.height);
        EXPECT_EQ (button (0).getY(), c.firstY);
        EXPECT_EQ (button (4).getY(), c.lastY);
        EXPECT_EQ (button (0).getHeight(), c.rowHeight);
        EXPECT_EQ (button (0).getWidth(), juce::jmax (0, c.width - 10));
        EXPECT_EQ (button (0).getX(), 5);
    }
}

TEST (AlgorithmButtonColours, HueRunsFromRedToCyanWithJucesBrightness)
{
    // Shares the table with the layout test, so the colours are checked without building a group.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (ZelkParameterButtonGroup::tickColourFor (i, 5).getARGB(), buttonTable[i].tickColour) << i;
}
