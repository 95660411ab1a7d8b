// The icon table and the drawable-button painter: faces chosen by ZelkButtonColour, icons chosen by
// ZelkButtonType, and the icon's placement inside the button.

#include "RecordingGraphicsContext.h"
#include "lookandfeel/StylePalette.h"
#include "lookandfeel/ZelkComponentKeys.h"
#include "lookandfeel/ZelkLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct IconCase
{
    int number;
    std::vector<std::vector<juce::Point<float>>> polygons;
};

std::ostream& operator<< (std::ostream& os, const IconCase& c) { return os << "icon " << c.number; }

class IconTable : public ::testing::TestWithParam<IconCase>
{
};

// Checks an icon exactly: non-zero winding, the same count of sub-paths, each sub-path closed, and
// every point equal with no tolerance, so moving any vertex in the table breaks this test.
TEST_P (IconTable, IconIsItsClosedPolygons)
{
    ZelkIcons icons;
    const auto icon = icons.getIcon (GetParam().number);
    const auto polygons = polygonsOf (icon);
    const auto& expected = GetParam().polygons;

    EXPECT_TRUE (icon.isUsingNonZeroWinding());
    // ASSERT rather than EXPECT because the loop below indexes polygons by the expected count and
    // must not run past a shorter result.
    ASSERT_EQ (polygons.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_TRUE (polygons[i].closed) << "sub-path " << i;
        ASSERT_EQ (polygons[i].points.size(), expected[i].size()) << "sub-path " << i;

        for (size_t p = 0; p < expected[i].size(); ++p)
            EXPECT_EQ (polygons[i].points[p], expected[i][p]) << "sub-path " << i << " point " << p;
    }
}

// Icons 1 and 2 mirror each other about x = 20 (x becomes 40 − x), icon 3 has two sub-paths, and
// icon 5 is a 60 × 60 square; number 4 has no row because it is not in the table.
INSTANTIATE_TEST_SUITE_P (
    LookAndFeel,
    IconTable,
    ::testing::Values (
        IconCase { 1, { { { 0, 50 }, { 30, 100 }, { 40, 100 }, { 20, 50 }, { 40, 0 }, { 30, 0 } } } },
        IconCase { 2, { { { 40, 50 }, { 10, 100 }, { 0, 100 }, { 20, 50 }, { 0, 0 }, { 10, 0 } } } },
        IconCase { 3, { { { 0, 35 }, { 10, 40 }, { 10, 55 }, { 50, 55 }, { 50, 40 }, { 60, 35 }, { 60, 65 }, { 0, 65 } },
                        { { 30, 45 }, { 10, 20 }, { 25, 25 }, { 25, 0 }, { 35, 0 }, { 35, 25 }, { 50, 20 } } } },
        IconCase { 5, { { { 0, 0 }, { 60, 0 }, { 60, 60 }, { 0, 60 } } } },
        IconCase { 6, { { { 10, 160 }, { 30, 130 }, { 50, 130 }, { 160, 20 }, { 170, 20 }, { 180, 30 }, { 180, 40 }, { 70, 150 },
                          { 70, 170 }, { 40, 190 }, { 40, 180 }, { 50, 170 }, { 50, 150 }, { 30, 150 }, { 20, 160 } } } },
        IconCase { 7, { { { 10, 160 }, { 30, 130 }, { 50, 130 }, { 130, 50 }, { 130, 30 }, { 160, 10 }, { 160, 20 }, { 150, 30 },
                          { 150, 50 }, { 170, 50 }, { 180, 40 }, { 190, 40 }, { 170, 70 }, { 150, 70 }, { 70, 150 }, { 70, 170 },
                          { 40, 190 }, { 40, 180 }, { 50, 170 }, { 50, 150 }, { 30, 150 }, { 20, 160 } } } },
        IconCase { 8, { { { 10, 130 }, { 50, 70 }, { 90, 70 }, { 150, 10 }, { 160, 30 }, { 180, 30 }, { 190, 50 }, { 130, 110 },
                          { 130, 150 }, { 70, 190 }, { 70, 170 }, { 90, 150 }, { 90, 110 }, { 50, 110 }, { 30, 130 } } } }));

// Numbers outside the table, zero and negatives included, give an empty path; setIcon both adds a
// new number (4) and overwrites an existing one (1), which is checked through the path bounds.
TEST (IconTableEntries, UnknownNumbersGiveEmptyPathsAndSetIconReplaces)
{
    ZelkIcons icons;

    for (const auto number : { 0, 4, 9, -1 })
        EXPECT_TRUE (icons.getIcon (number).isEmpty()) << "icon " << number;

    juce::Path triangle;
    triangle.addTriangle (0, 0, 10, 0, 5, 8);
    icons.setIcon (4, triangle);
    icons.setIcon (1, triangle);
    EXPECT_EQ (icons.getIcon (4).getBounds(), triangle.getBounds());
    EXPECT_EQ (icons.getIcon (1).getBounds(), triangle.getBounds());
}

//==============================================================================
class IconButtonPainter : public ::testing::Test
{
protected:
    // A 30 × 30 button leaves a 20 × 20 icon area once the five-pixel margin is taken off each
    // side.
    IconButtonPainter()
    {
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (30, 30);
    }

    // The look-and-feel is detached in the destructor body, before either member is destroyed.
    ~IconButtonPainter() override { button.setLookAndFeel (nullptr); }

    // Both keys are removed first so that a loop calling this repeatedly never keeps a key from
    // its previous pass; a void var leaves that key absent, which the painter treats differently
    // from any value.
    void setKeys (const juce::var& colour, const juce::var& type)
    {
        auto& properties = button.getProperties();
        properties.remove (ZelkButtonColour);
        properties.remove (ZelkButtonType);

        if (! colour.isVoid())
            properties.set (ZelkButtonColour, colour);

        if (! type.isVoid())
            properties.set (ZelkButtonType, type);
    }

    // Draws through a recording context rather than pixels, so tests can check each filled shape's
    // colour, gradient and bounds in paint order; down selects the pressed state while the
    // highlighted flag stays false.
    std::vector<RecordedFill> record (bool down = false)
    {
        RecordingGraphicsContext context;
        juce::Graphics g (context);
        lookAndFeel.drawDrawableButton (g, button, false, down);
        return context.shapes();
    }

    // Rasterises the same drawing into a transparent image of the button's size and reads one
    // pixel, for checks that depend on blending rather than on the recorded fills.
    juce::Colour pixelAt (int x, int y, bool down)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        lookAndFeel.drawDrawableButton (g, button, false, down);
        return image.getPixelAt (x, y);
    }

    ZelkLookAndFeel lookAndFeel;
    juce::DrawableButton button { "button", juce::DrawableButton::ImageFitted };
};

// Compares rectangles field by field within 0.001, since fitted icon bounds are computed in float.
void expectRectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const char* what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f) << what;
}

// Colour 0 selects the light face: four face layers (the outer face inset 1, a second layer, the
// inner face inset 3 and one more gradient), then icon 1 as the fifth shape.
TEST_F (IconButtonPainter, LightFaceCarriesTheIconInIconDark)
{
    setKeys (0, 1);
    const auto shapes = record();
    ASSERT_EQ (shapes.size(), 5u);

    EXPECT_EQ (shapes[0].colour().getARGB(), 0xff1d1b18u);
    expectRectNear (shapes[0].bounds(), { 1, 1, 28, 28 }, "outer face");
    EXPECT_EQ (shapes[1].colour().getARGB(), 0x471f1c12u);
    EXPECT_EQ (shapes[2].colour().getARGB(), 0xfff5f5dcu);
    expectRectNear (shapes[2].bounds(), { 3, 3, 24, 24 }, "inner face");
    // The gradients run between fixed pixels, whatever the button's size.
    EXPECT_EQ (shapes[2].fill.gradient->point1, juce::Point<float> (60, 4));
    EXPECT_EQ (shapes[2].fill.gradient->point2, juce::Point<float> (17, 90));
    EXPECT_EQ (shapes[2].fill.gradient->getColour (1).getARGB(), 0xcdb2a593u);
    EXPECT_EQ (shapes[3].colour().getARGB(), 0xbefef4c5u);
    EXPECT_EQ (shapes[3].fill.gradient->point1, juce::Point<float> (80, 15));

    EXPECT_EQ (shapes[4].colour(), StylePalette::iconDark);
    // Icon 1 is 40 × 100; fitted into the 20 × 20 area it scales by 0.2 to 8 × 20 and is centred
    // at x = 5 + (20 − 8) / 2 = 11.
    expectRectNear (shapes[4].bounds(), { 11, 5, 8, 20 }, "chevron");
}

TEST_F (IconButtonPainter, PressedLightFaceGlowsGreen)
{
    setKeys (0, 4); // no icon, so the face shows in the middle
    const auto shapes = record (true);
    ASSERT_EQ (shapes.size(), 5u);

    // With no icon, the fifth shape is the pressed glow: a radial gradient from the button centre
    // (15, 15) out to (6, 6), fading to transparent and filling the 20 × 20 icon area.
    const auto& glow = *shapes[4].fill.gradient;
    EXPECT_EQ (glow.getColour (0).getARGB(), 0xb073ff28u);
    EXPECT_EQ (glow.getColour (1).getAlpha(), 0);
    EXPECT_TRUE (glow.isRadial);
    EXPECT_EQ (glow.point1, juce::Point<float> (15, 15));
    EXPECT_EQ (glow.point2, juce::Point<float> (6, 6));
    expectRectNear (shapes[4].bounds(), { 5, 5, 20, 20 }, "glow");

    // The centre pixel is compared up and down: up it is not greener than red, down its green
    // beats both red and blue by more than 30.
    const auto up = pixelAt (15, 15, false);
    const auto down = pixelAt (15, 15, true);
    EXPECT_GE (up.getRed(), up.getGreen());
    EXPECT_GT (down.getGreen(), down.getRed() + 30);
    EXPECT_GT (down.getGreen(), down.getBlue() + 30);
}

// An absent colour key and colour 1 both give the dark face, whose inner face is inset 2 rather
// than 3 and whose icon is drawn in textLight.
TEST_F (IconButtonPainter, DarkFaceWithoutColourKeyOrWithOneCarriesALightIcon)
{
    for (const auto& colour : { juce::var(), juce::var (1) })
    {
        setKeys (colour, 2);
        const auto shapes = record (true);
        ASSERT_EQ (shapes.size(), 5u) << "the dark face shows no down state";

        EXPECT_EQ (shapes[0].colour().getARGB(), 0xff000000u);
        expectRectNear (shapes[0].bounds(), { 1, 1, 28, 28 }, "outer face");
        EXPECT_EQ (shapes[1].colour().getARGB(), 0x701f1f1du);
        EXPECT_EQ (shapes[2].colour().getARGB(), 0x82616161u);
        expectRectNear (shapes[2].bounds(), { 2, 2, 26, 26 }, "inner face");
        EXPECT_EQ (shapes[2].fill.gradient->point1, juce::Point<float> (56, 24));
        EXPECT_EQ (shapes[3].colour().getARGB(), 0xbec1c1c1u);
        EXPECT_EQ (shapes[4].colour(), StylePalette::textLight);
        expectRectNear (shapes[4].bounds(), { 11, 5, 8, 20 }, "chevron");
    }
}

// Colour values other than 0, 1 or absent skip the face altogether, so the only recorded shape is
// the icon, in iconDark.
TEST_F (IconButtonPainter, OtherColourValuesDrawNoFaceAndADarkIcon)
{
    for (const auto colour : { 2, 7, -1 })
    {
        setKeys (colour, 3);
        const auto shapes = record();
        ASSERT_EQ (shapes.size(), 1u) << "colour " << colour;
        EXPECT_EQ (shapes[0].colour(), StylePalette::iconDark);
    }
}

// With no type key the painter falls back to JUCE's DrawableButton drawing, which fills with the
// button's backgroundColourId; with no colour key the dark face is painted first.
TEST_F (IconButtonPainter, WithoutTypeDrawsJucesDrawableButtonAndNoIcon)
{
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0xff123456));
    setKeys ({}, {});
    const auto shapes = record();

    // Dark face, then JUCE's background fill, and nothing after it.
    ASSERT_EQ (shapes.size(), 5u);
    EXPECT_EQ (shapes[0].colour().getARGB(), 0xff000000u);
    EXPECT_EQ (shapes[4].colour().getARGB(), 0xff123456u);
}

// Types missing from the icon table leave only the four light-face layers: no icon shape, and, not
// being pressed, no glow.
TEST_F (IconButtonPainter, IconNumbersNotInTheTableDrawNothing)
{
    for (const auto type : { 0, 4, 42 })
    {
        setKeys (0, type);
        EXPECT_EQ (record().size(), 4u) << "type " << type;
    }
}

struct PlacementCase
{
    int width, height, icon;
    juce::Rectangle<float> expected;
};

std::ostream& operator<< (std::ostream& os, const PlacementCase& c)
{
    return os << "icon " << c.icon << " in " << c.width << " x " << c.height;
}

// Adds a parameter to the painter fixture; colour 2 is used so the icon is the only recorded
// shape.
class IconPlacement : public IconButtonPainter, public ::testing::WithParamInterface<PlacementCase>
{
};

// The icon is scaled by the smaller of the two area-to-icon ratios and centred in the button less
// five pixels on each side.
TEST_P (IconPlacement, IconKeepsItsProportionsCentredInTheButtonLessFive)
{
    const auto& c = GetParam();
    button.setSize (c.width, c.height);
    setKeys (2, c.icon);
    const auto shapes = record();
    ASSERT_EQ (shapes.size(), 1u);
    expectRectNear (shapes[0].bounds(), c.expected, "icon");
}

// Traced: 60 × 30 leaves 50 × 20, so the chevron stays 8 × 20 at x = 5 + (50 − 8) / 2 = 26; 30 ×
// 60 leaves 20 × 50, where both ratios are 0.5, giving 20 × 50; 11 × 40 leaves 1 × 30, so scale
// 0.025 gives 1 × 2.5 at y = 5 + (30 − 2.5) / 2 = 18.75; icon 3 is 60 × 65, so its height decides;
// icon 6 spans 170 × 170 and fills 20 × 20; an 8-wide button leaves a negative area, so icon 5
// keeps its own bounds.
INSTANTIATE_TEST_SUITE_P (
    LookAndFeel,
    IconPlacement,
    ::testing::Values (PlacementCase { 30, 30, 1, { 11, 5, 8, 20 } }, // chevron 40 : 100 in a 20 x 20 area
                       PlacementCase { 30, 30, 2, { 11, 5, 8, 20 } },
                       PlacementCase { 60, 30, 1, { 26, 5, 8, 20 } },
                       PlacementCase { 30, 60, 1, { 5, 5, 20, 50 } },
                       PlacementCase { 30, 30, 3, { 5.0f + (20.0f - 60.0f * 20.0f / 65.0f) * 0.5f, 5, 60.0f * 20.0f / 65.0f, 20 } },
                       PlacementCase { 30, 30, 6, { 5, 5, 20, 20 } },
                       PlacementCase { 11, 40, 1, { 5, 18.75f, 1, 2.5f } },
                       PlacementCase { 10, 10, 1, { 0, 0, 40, 100 } }, // no area left: the icon stays as it is
                       PlacementCase { 8, 30, 5, { 0, 0, 60, 60 } }));
} // namespace
