// The toggle-button painter: text size and position from the button height, the LED box, its lit
// colours in the hue of the tick colour, its off colours, and the dimmed text of a disabled button.

#include "RecordingGraphicsContext.h"
#include "lookandfeel/StylePalette.h"
#include "lookandfeel/ZelkLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// A 150 by 20 button that uses the look-and-feel under test; the destructor detaches it before the
// members are destroyed.
class ToggleButtonPainter : public ::testing::Test
{
protected:
    ToggleButtonPainter()
    {
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (150, 20);
    }

    ~ToggleButtonPainter() override { button.setLookAndFeel (nullptr); }

    // Draws the button as neither highlighted nor down into a recording context, and returns the
    // recorded glyphs and shapes.
    RecordingGraphicsContext record()
    {
        RecordingGraphicsContext context;
        juce::Graphics g (context);
        lookAndFeel.drawToggleButton (g, button, false, false);
        return context;
    }

    ZelkLookAndFeel lookAndFeel;
    juce::ToggleButton button { "Clean Rand" };
};

// The expected values for one button height: text size in points, x of the first glyph, and the
// LED's square side.
struct SizeCase
{
    int height;
    float textPoints;
    float textLeft;
    float tick;
};

class ToggleButtonSize : public ToggleButtonPainter, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P (ToggleButtonSize, TextSizeAndLedBoxFollowTheHeight)
{
    const auto& c = GetParam();
    button.setSize (150, c.height);
    button.setToggleState (true, juce::dontSendNotification);
    const auto context = record();

    const auto glyphs = context.glyphs();
    ASSERT_FALSE (glyphs.empty());
    EXPECT_NEAR (glyphs.front().glyphOrigin.x, c.textLeft, 1.0e-3f);
    EXPECT_NEAR (glyphs.front().font.getHeightInPoints(), c.textPoints, 1.0e-3f);
    EXPECT_EQ (glyphs.front().font.getTypefacePtr(), lookAndFeel.makeBodyFont (13.0f).getTypefacePtr());
    EXPECT_EQ (glyphs.front().colour(), StylePalette::textLight);

    const auto shapes = context.shapes();
    ASSERT_FALSE (shapes.empty());
    const auto led = shapes.front().bounds();
    EXPECT_NEAR (led.getX(), 4.0f, 1.0e-4f);
    // The LED is vertically centred: at height 20 this gives (20 - 14.3) / 2 = 2.85.
    EXPECT_NEAR (led.getY(), ((float) c.height - c.tick) * 0.5f, 1.0e-4f);
    EXPECT_NEAR (led.getWidth(), c.tick, 1.0e-4f);
    EXPECT_NEAR (led.getHeight(), c.tick, 1.0e-4f);
}

// In these cases the text is 0.75 times the height, capped at 13 points (16 gives 12, 10 gives
// 7.5, 20 and 30 give 13). The LED side is 1.1 times the text size: 13 gives 14.3, 12 gives 13.2,
// 7.5 gives 8.25.
INSTANTIATE_TEST_SUITE_P (LookAndFeel, ToggleButtonSize,
                          ::testing::Values (SizeCase { 20, 13.0f, 19.0f, 14.3f }, // LED box (4, 2.85, 14.3, 14.3)
                                             SizeCase { 16, 12.0f, 18.0f, 13.2f },
                                             SizeCase { 30, 13.0f, 19.0f, 14.3f },
                                             SizeCase { 10, 7.5f, 13.0f, 8.25f }));

// ownColour false keeps the look-and-feel's default tick colour; hue is the expected hue of the
// lit layers.
struct HueCase
{
    const char* what;
    bool ownColour;
    juce::uint32 tickColour;
    float hue;
};

class ToggleLedHue : public ToggleButtonPainter, public ::testing::WithParamInterface<HueCase>
{
};

TEST_P (ToggleLedHue, LitLedTakesTheHueOfTheTickColour)
{
    const auto& c = GetParam();

    if (c.ownColour)
        button.setColour (juce::ToggleButton::tickColourId, juce::Colour (c.tickColour));

    button.setToggleState (true, juce::dontSendNotification);
    const auto shapes = record().shapes();
    // A lit LED is five layers: glow, ring, core, ring and halo.
    ASSERT_EQ (shapes.size(), 5u);

    const auto w = 14.3f;
    const auto y = 2.85f;
    // A radial gradient from the LED centre to its top-left corner, with hue from the tick colour
    // and fixed saturations and alphas.
    const auto& glow = *shapes[0].fill.gradient;
    EXPECT_EQ (glow.getColour (0), juce::Colour (c.hue, 213.0f / 255.0f, 1.0f, (juce::uint8) 255)) << c.what;
    EXPECT_EQ (glow.getColour (1), juce::Colour (c.hue, 144.0f / 255.0f, 1.0f, (juce::uint8) 0)) << c.what;
    EXPECT_EQ (glow.point1, juce::Point<float> (4.0f + w * 0.5f, y + w * 0.5f));
    EXPECT_EQ (glow.point2, juce::Point<float> (4.0f, y));
    EXPECT_TRUE (glow.isRadial);

    // Both rings use fixed greys whatever the tick colour.
    EXPECT_EQ (shapes[1].colour().getARGB(), 0x0d878787u);
    const auto& core = *shapes[2].fill.gradient;
    EXPECT_EQ (core.getColour (0), juce::Colour (c.hue, 56.0f / 255.0f, 1.0f, (juce::uint8) 255)) << c.what;
    EXPECT_EQ (core.getColour (1), juce::Colour (c.hue, 146.0f / 255.0f, 1.0f, (juce::uint8) 164)) << c.what;
    // The core is inset by 0.2 of the LED on each side, leaving 0.6 of its width.
    EXPECT_NEAR (shapes[2].bounds().getX(), 4.0f + 0.2f * w, 1.0e-4f);
    EXPECT_NEAR (shapes[2].bounds().getWidth(), 0.6f * w, 1.0e-4f);
    EXPECT_EQ (shapes[3].colour().getARGB(), 0x3d565656u);
    EXPECT_EQ (shapes[4].colour(), juce::Colour (c.hue, 1.0f, 1.0f, (juce::uint8) 22)) << c.what;
    // The halo reaches 0.2 of the LED beyond each side, so its width is 1.4 of the LED.
    EXPECT_NEAR (shapes[4].bounds().getX(), 4.0f - 0.2f * w, 1.0e-4f);
    EXPECT_NEAR (shapes[4].bounds().getWidth(), 1.4f * w, 1.0e-4f);
}

// Grey and white have no saturation, so their hue reads as 0, the same as red.
INSTANTIATE_TEST_SUITE_P (LookAndFeel, ToggleLedHue,
                          ::testing::Values (HueCase { "default tick colour (pure red)", false, 0, 0.0f },
                                             HueCase { "green", true, 0xff00ff00, 1.0f / 3.0f },
                                             HueCase { "blue", true, 0xff0000ff, 2.0f / 3.0f },
                                             HueCase { "grey", true, 0xff808080, 0.0f },
                                             HueCase { "white", true, 0xffffffff, 0.0f }));

TEST_F (ToggleButtonPainter, OffLedIsADarkWellWithAGreyCore)
{
    // A green tick colour is set to show that an unlit LED ignores it.
    button.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xff00ff00));
    const auto shapes = record().shapes();
    // An unlit LED is four layers with no halo.
    ASSERT_EQ (shapes.size(), 4u);

    const auto w = 14.3f;
    const auto y = 2.85f;
    const auto& well = *shapes[0].fill.gradient;
    EXPECT_EQ (well.getColour (0).getARGB(), 0x80000000u);
    EXPECT_EQ (well.getColour (1).getARGB(), 0x4c000000u);
    EXPECT_NEAR (shapes[0].bounds().getX(), 4.0f + 0.05f * w, 1.0e-4f);
    EXPECT_NEAR (shapes[0].bounds().getY(), y + 0.05f * w, 1.0e-4f);
    EXPECT_NEAR (shapes[0].bounds().getWidth(), 0.9f * w, 1.0e-4f);
    EXPECT_EQ (shapes[1].colour().getARGB(), 0x166f6f6fu);

    const auto& core = *shapes[2].fill.gradient;
    EXPECT_EQ (core.getColour (0).getARGB(), 0xe99c9c9cu);
    EXPECT_EQ (core.getColour (1).getARGB(), 0x23aaaaaau);
    // The core's highlight is offset up and to the right of the centre by 0.05 of the LED.
    EXPECT_EQ (core.point1, juce::Point<float> (4.0f + w * 0.5f + 0.05f * w, y + w * 0.5f - 0.05f * w));
    EXPECT_EQ (core.point2, juce::Point<float> (4.0f + 0.25f * w, y + w * 0.5f));
    EXPECT_EQ (shapes[3].colour().getARGB(), 0x3da5a5a5u);
}

TEST_F (ToggleButtonPainter, LedRingsAreOutlinesOfTheirThickness)
{
    button.setToggleState (true, juce::dontSendNotification);
    const auto shapes = record().shapes();
    ASSERT_EQ (shapes.size(), 5u);

    // An outline of thickness t reaches t / 2 outside its ellipse.
    const auto w = 14.3f;
    // A width of w + 8.3 on the first ring and 0.6w + 2 on the second follows from the rule stated
    // above.
    EXPECT_NEAR (shapes[1].bounds().getWidth(), w + 8.3f, 1.0e-3f);
    EXPECT_NEAR (shapes[3].bounds().getWidth(), 0.6f * w + 2.0f, 1.0e-3f);
}

TEST_F (ToggleButtonPainter, DisabledButtonDimsItsTextButNotItsLed)
{
    button.setToggleState (true, juce::dontSendNotification);
    const auto enabled = record();
    button.setEnabled (false);
    // The same button is drawn enabled and disabled, so only the enabled state differs.
    const auto disabled = record();

    for (const auto& glyph : disabled.glyphs())
        EXPECT_EQ (glyph.colour(), StylePalette::textLight.withAlpha (0.5f));

    const auto enabledShapes = enabled.shapes();
    const auto disabledShapes = disabled.shapes();
    ASSERT_EQ (enabledShapes.size(), disabledShapes.size());

    for (size_t i = 0; i < enabledShapes.size(); ++i)
        EXPECT_EQ (disabledShapes[i].colour(), enabledShapes[i].colour()) << "LED layer " << i;
}

TEST_F (ToggleButtonPainter, HighlightAndDownDoNotChangeTheDrawing)
{
    const auto plain = record().shapes();
    RecordingGraphicsContext context;
    juce::Graphics g (context);
    // Highlighted and down, to compare against the plain drawing.
    lookAndFeel.drawToggleButton (g, button, true, true);
    const auto pressed = context.shapes();

    ASSERT_EQ (plain.size(), pressed.size());

    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ (plain[i].bounds(), pressed[i].bounds());
}

TEST_F (ToggleButtonPainter, LitRedLedGlowsRedAndOffLedIsGrey)
{
    // Rasterises into a real 150 by 20 image, so the test checks pixels rather than recorded
    // calls.
    const auto centreOfLed = [this] (bool lit)
    {
        button.setToggleState (lit, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 150, 20, true);
        juce::Graphics g (image);
        lookAndFeel.drawToggleButton (g, button, false, false);
        // The centre follows from the LED box (4, 2.85, 14.3, 14.3): 4 + 7.15 = 11.15 and 2.85 +
        // 7.15 = 10.
        return image.getPixelAt (11, 10); // the LED centre is (11.15, 10)
    };

    const auto lit = centreOfLed (true);
    // The default tick colour is pure red, so red must dominate green at the centre.
    EXPECT_GT (lit.getRed(), 200);
    EXPECT_LT (lit.getGreen(), lit.getRed() - 40);

    const auto off = centreOfLed (false);
    // Red, green and blue within 2 of each other means the unlit core reads as grey.
    EXPECT_NEAR (off.getRed(), off.getGreen(), 2);
    EXPECT_NEAR (off.getGreen(), off.getBlue(), 2);
}
} // namespace
