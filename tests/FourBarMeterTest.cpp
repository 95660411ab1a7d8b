// The four-bar meter: bar areas in both orientations, bar lengths on the scale, threshold
// colours and the message mode.

#include "widgets/ZelkFourBarMeter.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// Paints the whole component into a transparent ARGB image of its size, so the tests can read the
// pixels it draws.
juce::Image paintMeter (zelk::ZelkFourBarMeter& meter)
{
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g (image);
    meter.paintEntireComponent (g, true);
    return image;
}

/** The pixels of the image that differ from the background colour. */
int countNonBackground (const juce::Image& image, juce::Colour background, Rect area)
{
    // The image starts transparent and the background is opaque black, so unpainted pixels count
    // as well. A count of zero therefore means the meter filled the area with exactly the
    // background colour.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) != background ? 1 : 0;
    return count;
}

const juce::Colour background { 0xff000000 }, low { 0xff00ff00 }, mid { 0xffffff00 }, high { 0xffff0000 };

class FourBarMeter : public ::testing::Test
{
protected:
    // The range is -60 to 0 dB, with separate low, mid and high thresholds for the wide and thin
    // bars.
    FourBarMeter()
    {
        meter.setColours (background, low, mid, high);
        meter.setRange (-60.0f, 0.0f);
        meter.setWideThresholds (-18.0f, -6.0f, -3.0f);
        meter.setThinThresholds (-12.0f, -6.0f, -1.0f);
    }

    zelk::ZelkFourBarMeter meter;
};
} // namespace

TEST_F (FourBarMeter, VerticalLayoutSplitsTheInnerAreaIntoTwoWideBarsWithThinBarsAtTheirInnerEdges)
{
    meter.setSize (22, 102);

    // 22 × 102 leaves a 20 × 100 inner area inside a one-pixel border. It splits into 10 pixels, a
    // one-pixel gap and 9 pixels, with a 4-pixel thin bar inside each half.
    EXPECT_EQ (meter.getWideBar1Area(), Rect (1, 1, 10, 100));
    EXPECT_EQ (meter.getWideBar2Area(), Rect (12, 1, 9, 100));
    EXPECT_EQ (meter.getThinBar1Area(), Rect (4, 1, 4, 100));
    EXPECT_EQ (meter.getThinBar2Area(), Rect (15, 1, 4, 100));
    // 100 pixels of bar length span the 60 dB range.
    EXPECT_FLOAT_EQ (meter.getPixelsPerUnit(), 100.0f / 60.0f);
}

TEST_F (FourBarMeter, HorizontalLayoutIsTheSameWithRowsForColumns)
{
    meter.setVertical (false);
    meter.setSize (102, 22);

    EXPECT_EQ (meter.getWideBar1Area(), Rect (1, 1, 100, 10));
    EXPECT_EQ (meter.getWideBar2Area(), Rect (1, 12, 100, 9));
    EXPECT_EQ (meter.getThinBar1Area(), Rect (1, 4, 100, 4));
    EXPECT_EQ (meter.getThinBar2Area(), Rect (1, 15, 100, 4));
    EXPECT_FLOAT_EQ (meter.getPixelsPerUnit(), 100.0f / 60.0f);
}

TEST_F (FourBarMeter, NarrowMeterTakesOnlyWhatIsLeft)
{
    meter.setSize (9, 50);

    // At width 9 the 7-pixel inner area splits into 3 + 1 + 3. The thin bars, 4 pixels wide
    // elsewhere, take the whole 3-pixel halves.
    EXPECT_EQ (meter.getWideBar1Area(), Rect (1, 1, 3, 48));
    EXPECT_EQ (meter.getWideBar2Area(), Rect (5, 1, 3, 48));
    EXPECT_EQ (meter.getThinBar1Area(), Rect (1, 1, 3, 48));
    EXPECT_EQ (meter.getThinBar2Area(), Rect (5, 1, 3, 48));

    // A 1 × 1 meter has no inner area left after the border.
    meter.setSize (1, 1);
    EXPECT_TRUE (meter.getWideBar1Area().isEmpty());
    EXPECT_TRUE (meter.getWideBar2Area().isEmpty());
}

TEST_F (FourBarMeter, BarLengthFollowsTheScaleInBothOrientations)
{
    struct Case { bool vertical; float value; Rect expected; };
    // For -30 dB the length is (−30 + 60) × 100/60 = 50 pixels, measured up from the bottom at y
    // 101, so it starts at y 51. For +6 dB the length is 110, starting at y -9. Horizontally, -45
    // dB gives 15 × 100/60 = 25 pixels from the left.
    const Case cases[] {
        { true, 0.0f, Rect (1, 1, 10, 100) },        // the top of the scale fills the area
        { true, -30.0f, Rect (1, 51, 10, 50) },
        { true, -60.0f, Rect() },                    // the bottom draws nothing
        { true, -70.0f, Rect() },
        { true, 6.0f, Rect (1, -9, 10, 110) },       // not clamped: runs past the area
        { false, 0.0f, Rect (1, 1, 100, 10) },
        { false, -45.0f, Rect (1, 1, 25, 10) },
        { false, -60.0f, Rect() },
    };

    for (auto& c : cases)
    {
        meter.setVertical (c.vertical);
        meter.setSize (c.vertical ? 22 : 102, c.vertical ? 102 : 22);
        EXPECT_EQ (meter.getBarRectangle (c.value, meter.getWideBar1Area()), c.expected)
            << (c.vertical ? "vertical " : "horizontal ") << c.value;
    }
}

TEST_F (FourBarMeter, ThresholdColoursBlendBetweenLowMidAndHigh)
{
    struct Case { float value; juce::Colour expected; };
    const Case cases[] {
        { -40.0f, low },
        { -18.0f, low },
        { -12.0f, low.interpolatedWith (mid, 0.5f) },
        { -6.0f, mid },
        { -4.5f, mid.interpolatedWith (high, 0.5f) },
        { -3.0f, high },
        { 3.0f, high },
    };

    // Below the first threshold the colour is low, at the second it is mid, and at or above the
    // third it is high. In between it blends linearly: -12 is halfway from -18 to -6, and -4.5 is
    // halfway from -6 to -3.
    for (auto& c : cases)
        EXPECT_EQ (meter.getThresholdColour (c.value, -18.0f, -6.0f, -3.0f), c.expected) << c.value;
}

TEST_F (FourBarMeter, FullBarsFillTheirAreasAndBarsAtTheBottomDrawNothing)
{
    meter.setSize (22, 102);

    // The first and last values drive the wide bars and the middle two the thin bars, as the
    // counts show. Full wide bars cover their 10 × 100 and 9 × 100 areas.
    meter.setValues (0.0f, -60.0f, -60.0f, 0.0f);
    auto image = paintMeter (meter);
    EXPECT_EQ (countNonBackground (image, background, meter.getWideBar1Area()), 10 * 100);
    EXPECT_EQ (countNonBackground (image, background, meter.getWideBar2Area()), 9 * 100);
    EXPECT_EQ (image.getPixelAt (11, 50), background); // the column between the halves
    // At the outer edge the wide bars are brighter than at the inner edge.
    EXPECT_GT (image.getPixelAt (1, 50).getBrightness(), image.getPixelAt (10, 50).getBrightness());
    EXPECT_GT (image.getPixelAt (20, 50).getBrightness(), image.getPixelAt (12, 50).getBrightness());
    // 0 dB is above the -3 dB wide threshold, so the outer edge has the hue of the high colour.
    EXPECT_EQ (image.getPixelAt (1, 50).getHue(), high.getHue());

    meter.setValues (-60.0f, 0.0f, 0.0f, -60.0f);
    image = paintMeter (meter);
    // Only the two 4 × 100 thin bars differ from the background anywhere in the meter. So wide
    // bars at -60 draw nothing, and the border and gap are painted in the background colour.
    EXPECT_EQ (countNonBackground (image, background, meter.getLocalBounds()), 2 * 4 * 100);
    EXPECT_EQ (image.getPixelAt (5, 1), high);   // thin bars are flat in their threshold colour
    EXPECT_EQ (image.getPixelAt (16, 100), high);
}

TEST_F (FourBarMeter, MessageReplacesTheBarsWhateverTheValues)
{
    meter.setSize (60, 102);
    meter.setValues (0.0f, 0.0f, 0.0f, 0.0f);

    meter.setMessage ({}, true);
    // With an empty message and the flag set, the full-scale values still draw nothing.
    EXPECT_EQ (countNonBackground (paintMeter (meter), background, meter.getLocalBounds()), 0);

    meter.setMessage ("no signal", true);
    const auto image = paintMeter (meter);
    EXPECT_GT (countNonBackground (image, background, meter.getLocalBounds()), 0);
    // Nothing is drawn in the two-pixel margin, where full bars would have reached.
    EXPECT_EQ (countNonBackground (image, background, { 0, 0, 60, 2 }), 0);
    EXPECT_EQ (countNonBackground (image, background, { 0, 100, 60, 2 }), 0);

    meter.setMessage ("no signal", false);
    // With the flag cleared, the full bars come back and reach into the top rows.
    EXPECT_GT (countNonBackground (paintMeter (meter), background, { 0, 0, 60, 2 }), 0);
}
