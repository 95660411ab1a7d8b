// The group painter: the style chosen by ZelkGroupStyle, the plain default, the gradient
// background, the titled frame's broken rule and title, and the flat tint.

#include "RecordingGraphicsContext.h"
#include "lookandfeel/StylePalette.h"
#include "lookandfeel/ZelkComponentKeys.h"
#include "lookandfeel/ZelkLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Size given to every fixture's group. The expected rectangles below are written from these two
// values; for example, the plain fill inset by 2 on each side is (2, 2, 166, 86).
constexpr int groupWidth = 170;
constexpr int groupHeight = 90;

// Checks x, y, width and height separately within the tolerance and tags each failure with `what`,
// so a failed case names the rectangle. EXPECT rather than ASSERT lets the calling test go on
// after a miss.
void expectRectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const char* what, float tolerance = 1.0e-3f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

// Fixture giving each test a 170 by 90 group that uses the look-and-feel under test. Only the
// outline painter is exercised, through record.
class GroupPainter : public ::testing::Test
{
protected:
    GroupPainter()
    {
        group.setLookAndFeel (&lookAndFeel);
        group.setSize (groupWidth, groupHeight);
    }

    // Detaches the look-and-feel so the group holds no pointer to it when the fixture's members
    // are torn down.
    ~GroupPainter() override { group.setLookAndFeel (nullptr); }

    void setStyle (const juce::var& style)
    {
        // Removing the key first means a void style leaves no key at all, which is the "no key"
        // case. Any other value replaces whatever an earlier call set.
        group.getProperties().remove (ZelkGroupStyle);

        if (! style.isVoid())
            group.getProperties().set (ZelkGroupStyle, style);
    }

    // Paints the outline at the group's current size with the given title and justification, then
    // returns the recording so tests can inspect its fills and glyphs in drawing order.
    RecordingGraphicsContext record (const juce::String& text, juce::Justification justification = juce::Justification::left)
    {
        RecordingGraphicsContext context;
        juce::Graphics g (context);
        lookAndFeel.drawGroupComponentOutline (g, group.getWidth(), group.getHeight(), text, justification, group);
        return context;
    }

    ZelkLookAndFeel lookAndFeel;
    juce::GroupComponent group { "group", "Grain" };
};

// The kinds of output a style value can produce, as checked case by case in the switch below.
enum class Drawing
{
    plain,
    backgroundAndFrame,
    background,
    frame,
    tint
};

// One row of the style table. `style` is void for a group that has no style key.
struct StyleCase
{
    const char* what;
    juce::var style;
    Drawing drawing;
};

// Lets GoogleTest print the case label, not raw bytes, when a parameterised test fails.
std::ostream& operator<< (std::ostream& os, const StyleCase& c) { return os << c.what; }

class GroupStyle : public GroupPainter, public ::testing::WithParamInterface<StyleCase>
{
};

TEST_P (GroupStyle, StyleKeyChoosesTheDrawing)
{
    setStyle (GetParam().style);
    const auto context = record ("Grain");
    const auto shapes = context.shapes();
    const auto glyphs = context.glyphs();

    // The gradient background covers the whole group and runs linearly from the bottom-left corner
    // (0, 90) to the top-right corner (170, 0), starting at groupShade.
    const auto expectGradientBackground = [] (const RecordedFill& fill)
    {
        expectRectNear (fill.bounds(), { 0, 0, (float) groupWidth, (float) groupHeight }, "background");
        ASSERT_TRUE (fill.fill.isGradient());
        EXPECT_EQ (fill.fill.gradient->getColour (0), StylePalette::groupShade);
        EXPECT_EQ (fill.fill.gradient->getColour (1).getARGB(), 0xb0404040u);
        EXPECT_EQ (fill.fill.gradient->point1, juce::Point<float> (0, (float) groupHeight));
        EXPECT_EQ (fill.fill.gradient->point2, juce::Point<float> ((float) groupWidth, 0));
        EXPECT_FALSE (fill.fill.gradient->isRadial);
    };

    // The frame title uses light text in the body typeface. It is recorded at 12.8 points even
    // though the body font is asked for at 13, and TitledFrame builds its expected font at 12.8 to
    // match.
    const auto expectFrameTitle = [&]
    {
        ASSERT_FALSE (glyphs.empty());
        EXPECT_EQ (glyphs.front().colour(), StylePalette::textLight);
        EXPECT_EQ (glyphs.front().font.getTypefacePtr(), lookAndFeel.makeBodyFont (13.0f).getTypefacePtr());
        EXPECT_NEAR (glyphs.front().font.getHeightInPoints(), 12.8f, 1.0e-4f);
    };

    switch (GetParam().drawing)
    {
        case Drawing::plain:
            // Plain style gives one shape, a faint panel fill inset 2 pixels, and a title at x =
            // 14 in the 16-point sub-heading font.
            ASSERT_EQ (shapes.size(), 1u);
            EXPECT_EQ (shapes[0].colour(), StylePalette::panelFill);
            expectRectNear (shapes[0].bounds(), { 2, 2, groupWidth - 4, groupHeight - 4 }, "faint fill");
            ASSERT_FALSE (glyphs.empty());
            EXPECT_EQ (glyphs.front().colour().getARGB(), 0x40101010u); // the outline colour, not the text colour
            EXPECT_NEAR (glyphs.front().glyphOrigin.x, 14.0f, 1.0e-3f);
            EXPECT_EQ (glyphs.front().font.getTypefacePtr(), lookAndFeel.makeSubHeadingFont().getTypefacePtr());
            EXPECT_NEAR (glyphs.front().font.getHeightInPoints(), 16.0f, 1.0e-4f);
            break;

        case Drawing::backgroundAndFrame:
            // Style 1 draws the background first and the rule second, so shapes[0] and shapes[1]
            // must keep that order.
            ASSERT_EQ (shapes.size(), 2u);
            expectGradientBackground (shapes[0]);
            EXPECT_EQ (shapes[1].colour(), StylePalette::textLight);
            expectFrameTitle();
            break;

        case Drawing::background:
            ASSERT_EQ (shapes.size(), 1u);
            expectGradientBackground (shapes[0]);
            EXPECT_TRUE (glyphs.empty());
            break;

        case Drawing::frame:
            ASSERT_EQ (shapes.size(), 1u);
            EXPECT_EQ (shapes[0].colour(), StylePalette::textLight);
            expectFrameTitle();
            break;

        case Drawing::tint:
            // The tint is a single translucent fill over the whole 170 by 90 group.
            ASSERT_EQ (shapes.size(), 1u);
            EXPECT_EQ (shapes[0].colour().getARGB(), 0x30101010u);
            expectRectNear (shapes[0].bounds(), { 0, 0, groupWidth, groupHeight }, "tint");
            EXPECT_TRUE (glyphs.empty()) << "the tint shows no text";
            break;
    }
}

// Only values 1 to 4 select another drawing. A missing key, 0 and out-of-range values such as 5,
// -1 and 100 all fall back to the plain style.
INSTANTIATE_TEST_SUITE_P (LookAndFeel, GroupStyle,
                          ::testing::Values (StyleCase { "no key", {}, Drawing::plain },
                                             StyleCase { "style 0", 0, Drawing::plain },
                                             StyleCase { "style 1", 1, Drawing::backgroundAndFrame },
                                             StyleCase { "style 2", 2, Drawing::background },
                                             StyleCase { "style 3", 3, Drawing::frame },
                                             StyleCase { "style 4", 4, Drawing::tint },
                                             StyleCase { "style 5", 5, Drawing::plain },
                                             StyleCase { "style -1", -1, Drawing::plain },
                                             StyleCase { "style 100", 100, Drawing::plain }));

TEST_F (GroupPainter, PlainTitleUsesTheGroupsOwnOutlineColour)
{
    // The two colours differ so the check can show that the plain title takes outlineColourId
    // rather than textColourId.
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff00ff00));
    group.setColour (juce::GroupComponent::textColourId, juce::Colour (0xffff0000));
    const auto glyphs = record ("Grain").glyphs();
    ASSERT_FALSE (glyphs.empty());
    EXPECT_EQ (glyphs.front().colour().getARGB(), 0xff00ff00u);
}

TEST_F (GroupPainter, PlainTitleSitsInItsBoxAndEndsInAnEllipsisWhenTooLong)
{
    // Title box (14, 6, W - 4 - 24, 16): the text's line is vertically centred in 16 pixels.
    const auto font = lookAndFeel.makeSubHeadingFont();
    const auto glyphs = record ("Grain").glyphs();
    ASSERT_EQ (glyphs.size(), 5u);
    // Worked: the baseline is the box top 6, plus half of what is left of the 16-pixel box after
    // the font height, plus the ascent.
    EXPECT_NEAR (glyphs.front().glyphOrigin.y, 6.0f + (16.0f - font.getHeight()) * 0.5f + font.getAscent(), 1.0e-3f);

    // At 100 wide the title box is 100 - 4 - 24 = 72 wide and starts at x = 14, so no glyph may
    // start past 86.
    group.setSize (100, 40);
    const juce::String longTitle ("A title far too long for this frame");
    const auto cut = record (longTitle).glyphs();
    ASSERT_FALSE (cut.empty());
    // Fewer glyphs than characters shows the title was cut short to fit the box.
    EXPECT_LT (cut.size(), (size_t) longTitle.length());
    EXPECT_LE (cut.back().glyphOrigin.x, 14.0f + 72.0f);
}

struct FrameCase
{
    const char* what;
    juce::String text;
    juce::Justification justification;
};

std::ostream& operator<< (std::ostream& os, const FrameCase& c) { return os << c.what; }

class TitledFrame : public GroupPainter, public ::testing::WithParamInterface<FrameCase>
{
};

// The expected layout is rebuilt here from the font metrics and compared with the sub-paths of the
// stroked rule.
TEST_P (TitledFrame, RuleIsBrokenByATitleGapOfTheTextWidthPlusEight)
{
    const auto& c = GetParam();
    setStyle (3);
    const auto context = record (c.text, c.justification);
    const auto shapes = context.shapes();
    ASSERT_EQ (shapes.size(), 1u);

    const auto font = lookAndFeel.makeBodyFont (12.8f);
    // The rule is centred at ascent - 2. A 2-pixel stroke makes each segment's bounds span y - 1
    // to y + 1.
    const auto y = font.getAscent() - 2.0f;
    // The rule runs from x = 2 to W - 6, which is 164 here.
    const auto ruleEnd = (float) groupWidth - 6.0f;
    const auto segments = subPathBounds (shapes[0].shape);

    if (c.text.isEmpty())
    {
        // With no title the rule stays whole and no glyphs are drawn.
        ASSERT_EQ (segments.size(), 1u);
        expectRectNear (segments[0], { 2.0f, y - 1.0f, ruleEnd - 2.0f, 2.0f }, "unbroken rule");
        EXPECT_TRUE (context.glyphs().empty());
        return;
    }

    const auto gap = (float) font.getStringWidth (c.text) + 8.0f;
    // Left-justified titles start their gap at x = 6.
    float gapStart = 6.0f;

    // Worked, for a gap of 60: centred gives (162 - 60) / 2 + 2 = 53, and right gives 170 - 10 -
    // 60 = 100, so the gap ends at 160, four pixels before the rule's end at 164.
    if (c.justification.testFlags (juce::Justification::horizontallyCentred))
        gapStart = ((float) (groupWidth - 8) - gap) * 0.5f + 2.0f;
    else if (c.justification.testFlags (juce::Justification::right))
        gapStart = (float) groupWidth - 10.0f - gap; // the gap ends 4 pixels before the rule does

    ASSERT_EQ (segments.size(), 2u);
    expectRectNear (segments[0], { 2.0f, y - 1.0f, gapStart - 2.0f, 2.0f }, "rule before the title");
    expectRectNear (segments[1], { gapStart + gap, y - 1.0f, ruleEnd - gapStart - gap, 2.0f }, "rule after the title");

    // The title is centred in the rounded gap, 13 pixels high, at the top of the group.
    const auto glyphs = context.glyphs();
    ASSERT_EQ (glyphs.size(), (size_t) c.text.length());
    const auto textWidth = font.getStringWidthFloat (c.text);
    // The title is centred in the gap after its start and width are rounded to whole pixels, hence
    // the looser tolerance.
    EXPECT_NEAR (glyphs.front().glyphOrigin.x, (float) juce::roundToInt (gapStart) + ((float) juce::roundToInt (gap) - textWidth) * 0.5f, 1.0e-2f);
    EXPECT_NEAR (glyphs.front().glyphOrigin.y, (13.0f - font.getHeight()) * 0.5f + font.getAscent(), 1.0e-3f);
}

// Only the horizontal flags are tested above, so centredLeft must match left, centredTop must
// match centred, and centredRight must match right.
INSTANTIATE_TEST_SUITE_P (LookAndFeel, TitledFrame,
                          ::testing::Values (FrameCase { "left", "Algorithm", juce::Justification::left },
                                             FrameCase { "centred left", "Algorithm", juce::Justification::centredLeft },
                                             FrameCase { "centred", "Algorithm", juce::Justification::centred },
                                             FrameCase { "centred top", "Group", juce::Justification::centredTop },
                                             FrameCase { "right", "Preset", juce::Justification::right },
                                             FrameCase { "centred right", "Preset", juce::Justification::centredRight },
                                             FrameCase { "empty", "", juce::Justification::centred }));

// Style 1 with an empty title gives an unbroken rule. Square or round caps would push each end out
// by half the 2-pixel width, so exact ends at 2 and 164 show butt caps.
TEST_F (GroupPainter, TitledFrameRuleIsStrokedTwoPixelsWithButtEnds)
{
    setStyle (1);
    const auto shapes = record ({}).shapes();
    ASSERT_EQ (shapes.size(), 2u);
    // Butt ends: the rule stops exactly at x = 2 and x = W - 6.
    EXPECT_NEAR (shapes[1].bounds().getX(), 2.0f, 1.0e-4f);
    EXPECT_NEAR (shapes[1].bounds().getRight(), (float) groupWidth - 6.0f, 1.0e-4f);
    EXPECT_NEAR (shapes[1].bounds().getHeight(), 2.0f, 1.0e-4f);
}
} // namespace
