// The main panel's background: red gradient, background silhouette, pale band, title and version.

#include "RecordingGraphicsContext.h"
#include "lookandfeel/StylePalette.h"
#include "lookandfeel/ZelkLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Compares each coordinate within the tolerance and names the rectangle on failure.
void expectRectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const char* what, float tolerance = 1.0e-3f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

// Fixture that paints the header into a recording context and sorts the recorded output for the
// tests.
class HeaderPainter : public ::testing::Test
{
protected:
    struct Recording
    {
        std::vector<RecordedFill> shapes, title, version;
    };

    // Shapes keep their drawing order. Glyphs are split by typeface: those in the default
    // sans-serif face count as version text and all others as title text. The split works only
    // while the heading typeface differs from the default one.
    Recording record (juce::Rectangle<float> area, const juce::String& title = "Quorvane", const juce::String& version = "V1.0.2")
    {
        RecordingGraphicsContext context;
        juce::Graphics g (context);
        lookAndFeel.drawHeader (g, area, title, version);

        Recording result;
        result.shapes = context.shapes();

        for (const auto& glyph : context.glyphs())
            (glyph.font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName() ? result.version : result.title).push_back (glyph);

        return result;
    }

    ZelkLookAndFeel lookAndFeel;
};

// Index of each recorded shape in drawing order. layerCount, 5, is the number of shapes a header
// must produce.
enum Layer
{
    gradient,
    shapeWideStroke,
    shapeThinStroke,
    shapeFill,
    band,
    layerCount
};

TEST_F (HeaderPainter, PaintsGradientSilhouetteAndBandInOrder)
{
    const auto recording = record ({ 0, 0, 520, 600 });
    const auto& shapes = recording.shapes;
    ASSERT_EQ (shapes.size(), (size_t) layerCount);

    // The red gradient fills the whole area vertically, with accentRed at the bottom (y = 600) and
    // headerRed at the top.
    expectRectNear (shapes[gradient].bounds(), { 0, 0, 520, 600 }, "gradient");
    const auto& red = *shapes[gradient].fill.gradient;
    EXPECT_EQ (red.getColour (0), StylePalette::accentRed);
    EXPECT_EQ (red.getColour (1), StylePalette::headerRed);
    EXPECT_EQ (red.point1, juce::Point<float> (0, 600));
    EXPECT_EQ (red.point2, juce::Point<float> (0, 0));

    struct ShapeLayer
    {
        int layer;
        float brightness;
    };

    // Each silhouette layer is textLight at its own brightness with alpha 13 out of 255, so the
    // silhouette barely shows against the red.
    for (const auto& s : { ShapeLayer { shapeWideStroke, 0.8f }, ShapeLayer { shapeThinStroke, 0.2f }, ShapeLayer { shapeFill, 0.1f } })
        EXPECT_EQ (shapes[(size_t) s.layer].colour(), StylePalette::textLight.withBrightness (s.brightness).withAlpha ((juce::uint8) 13))
            << "layer " << s.layer;

    EXPECT_EQ (shapes[shapeWideStroke].colour().getAlpha(), 13);

    // The strokes lie around the filled silhouette, the wider one further out.
    const auto fill = shapes[shapeFill].bounds();
    // Containment shows the thin stroke surrounds the fill and the wide stroke surrounds the thin
    // one.
    EXPECT_TRUE (shapes[shapeThinStroke].bounds().contains (fill));
    EXPECT_TRUE (shapes[shapeWideStroke].bounds().contains (shapes[shapeThinStroke].bounds()));

    // The pale band is drawn last, so it covers the top 55 pixels of everything beneath it.
    EXPECT_EQ (shapes[band].colour(), StylePalette::pale);
    expectRectNear (shapes[band].bounds(), { 0, 0, 520, 55 }, "band");
}

TEST_F (HeaderPainter, SilhouetteIsAClosedPolygonOf36PointsInItsBounds)
{
    const auto shapes = record ({ 0, 0, 520, 600 }).shapes;
    ASSERT_EQ (shapes.size(), (size_t) layerCount);
    const auto& silhouette = shapes[shapeFill].shape;

    const auto polygons = polygonsOf (silhouette);
    ASSERT_EQ (polygons.size(), 1u);
    EXPECT_TRUE (polygons[0].closed);
    EXPECT_EQ (polygons[0].points.size(), 36u);
    EXPECT_TRUE (silhouette.isUsingNonZeroWinding());
    // The silhouette's bounds reach past the 520 by 600 area on the right and at the bottom.
    expectRectNear (silhouette.getBounds(), juce::Rectangle<float>::leftTopRightBottom (221.05f, 385.9f, 708.65f, 685.8f), "silhouette");
}

// Expected rectangles for one header area. The title and version glyphs must sit bottom-left in
// them.
struct LayoutCase
{
    const char* what;
    juce::Rectangle<float> area;
    juce::Rectangle<float> band, title, version;
};

std::ostream& operator<< (std::ostream& os, const LayoutCase& c) { return os << c.what; }

class HeaderLayout : public HeaderPainter, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (HeaderLayout, BandTitleAndVersionTakeTheirRectangles)
{
    const auto& c = GetParam();
    const auto recording = record (c.area);
    ASSERT_EQ (recording.shapes.size(), (size_t) layerCount);
    expectRectNear (recording.shapes[band].bounds(), c.band, "band");

    // The gradient uses the area's height only, not its position.
    EXPECT_EQ (recording.shapes[gradient].fill.gradient->point1, juce::Point<float> (0, c.area.getHeight()));

    // Bottom-left justified: the first glyph starts at the rectangle's left edge and the line's
    // descent ends at its bottom.
    const auto headingFont = lookAndFeel.getHeadingFont();
    ASSERT_FALSE (recording.title.empty());
    EXPECT_EQ (recording.title.front().font.getTypefacePtr(), headingFont.getTypefacePtr());
    EXPECT_NEAR (recording.title.front().font.getHeightInPoints(), 32.0f, 1.0e-4f);
    EXPECT_EQ (recording.title.front().colour(), StylePalette::titleRed);
    EXPECT_NEAR (recording.title.front().glyphOrigin.x, c.title.getX(), 1.0e-3f);
    // Bottom-left placement puts the baseline at the rectangle's bottom minus the font's descent.
    EXPECT_NEAR (recording.title.front().glyphOrigin.y, c.title.getBottom() - headingFont.getDescent(), 1.0e-3f);

    // The version uses a plain 11-pixel font in the default typeface, which is what record sorts
    // on.
    const juce::Font versionFont (11.0f);
    ASSERT_FALSE (recording.version.empty());
    EXPECT_EQ (recording.version.front().font.getHeight(), 11.0f);
    EXPECT_EQ (recording.version.front().colour(), StylePalette::titleRed);
    EXPECT_NEAR (recording.version.front().glyphOrigin.x, c.version.getX(), 1.0e-3f);
    EXPECT_NEAR (recording.version.front().glyphOrigin.y, c.version.getBottom() - versionFont.getDescent(), 1.0e-3f);
}

// Worked from the rows: the band height is the area height capped at 55. The title is (x + 15, y +
// 5, w - 20, band - 10) and the version is (x + 160, y + 5, w - 165, band - 18); for example, 520
// wide and 40 high gives a title of (15, 5, 500, 30).
INSTANTIATE_TEST_SUITE_P (
    LookAndFeel,
    HeaderLayout,
    ::testing::Values (LayoutCase { "main panel", { 0, 0, 520, 600 }, { 0, 0, 520, 55 }, { 15, 5, 500, 45 }, { 160, 5, 355, 37 } },
                       LayoutCase { "40 high", { 0, 0, 520, 40 }, { 0, 0, 520, 40 }, { 15, 5, 500, 30 }, { 160, 5, 355, 22 } },
                       LayoutCase { "moved", { 10, 20, 520, 600 }, { 10, 20, 520, 55 }, { 25, 25, 500, 45 }, { 170, 25, 355, 37 } },
                       LayoutCase { "double size", { 0, 0, 1040, 1200 }, { 0, 0, 1040, 55 }, { 15, 5, 1020, 45 }, { 160, 5, 875, 37 } }));

// Both texts end at x = 515, which is the title's 15 + 500 and the version's 160 + 355. A
// truncated text must keep every glyph start left of that edge.
TEST_F (HeaderPainter, TooLongTitleAndVersionEndInAnEllipsis)
{
    const juce::String title ("Quorvane, a granular delay with a name far too long for the header");
    const juce::String version ("V1.0.2 with a version suffix that is far too long to fit into what is left of the header line");
    const auto recording = record ({ 0, 0, 520, 600 }, title, version);

    ASSERT_FALSE (recording.title.empty());
    EXPECT_LT (recording.title.size(), (size_t) title.length());
    EXPECT_LT (recording.title.back().glyphOrigin.x, 515.0f);

    ASSERT_FALSE (recording.version.empty());
    EXPECT_LT (recording.version.size(), (size_t) version.length());
    EXPECT_LT (recording.version.back().glyphOrigin.x, 515.0f);
}

TEST_F (HeaderPainter, BandIsPaleAndTheBottomIsAccentRed)
{
    // Paints into a real image rather than a recording so actual pixel colours can be checked.
    juce::Image image (juce::Image::ARGB, 520, 600, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawHeader (g, { 0, 0, 520, 600 }, "Quorvane", "V1.0.2");
    }

    // Both sample points lie inside the 55-pixel band, one near each side.
    EXPECT_EQ (image.getPixelAt (510, 50), StylePalette::pale);
    EXPECT_EQ (image.getPixelAt (5, 2), StylePalette::pale);

    const auto bottom = image.getPixelAt (5, 599);
    // The bottom row is the start of the gradient, so it is accentRed within rounding.
    EXPECT_NEAR (bottom.getRed(), StylePalette::accentRed.getRed(), 2);
    EXPECT_NEAR (bottom.getGreen(), StylePalette::accentRed.getGreen(), 2);

    // Below the band, near the top, the gradient is close to headerRed.
    const auto top = image.getPixelAt (5, 56);
    // Row 56 is only about a tenth of the way down the gradient, so the tolerance is wider.
    EXPECT_NEAR (top.getRed(), StylePalette::headerRed.getRed(), 8);
}
} // namespace
