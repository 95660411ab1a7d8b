// The knob painter: design space scaled into the slider area, the order and colours of its layers,
// the glow ring, the pointer of a disabled knob, facet brightness and groove geometry.

#include "RecordingGraphicsContext.h"
#include "lookandfeel/ZelkLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
constexpr float pi = 3.1415926f;
constexpr float defaultStart = 1.2f * pi; // JUCE's default rotary arc
constexpr float defaultEnd = 2.8f * pi;
// The angles at which the left and right facets are brightest, as the facet tests below show.
const float lightAngleLeft = 2.6875f * pi;
const float lightAngleRight = 1.8125f * pi;

void expectRectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance, const char* what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

// The slider has no text box; its look-and-feel is detached in the destructor.
class KnobPainter : public ::testing::Test
{
protected:
    KnobPainter() { slider.setLookAndFeel (&lookAndFeel); }
    ~KnobPainter() override { slider.setLookAndFeel (nullptr); }

    // Records each fill drawRotarySlider makes for an area at the origin; start and end default to
    // JUCE's arc.
    std::vector<RecordedFill> record (int width, int height, float position,
                                      float start = defaultStart, float end = defaultEnd)
    {
        RecordingGraphicsContext context;
        juce::Graphics g (context);
        lookAndFeel.drawRotarySlider (g, 0, 0, width, height, position, start, end, slider);
        return context.fills;
    }

    /** A knob drawn at scale 1: pixels are design units offset by (200, 200). */
    juce::Image paint (float position)
    {
        // 400 × 400 is the size at which design units map one to one.
        juce::Image image (juce::Image::ARGB, 400, 400, true);
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, 400, 400, position, defaultStart, defaultEnd, slider);
        return image;
    }

    ZelkLookAndFeel lookAndFeel;
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
};

// Indices of the layers in the order they are painted, with a glow ring.
enum Layer
{
    // With a ring there are 26 layers; without one, glowDisc and glowRim are left out and every
    // later index drops by 2, which is why tests without a ring subtract 2.
    shadow,
    glowDisc,
    glowRim,
    body,
    bodySheen,
    cap,
    // Seven grooves, followed by seven softer copies of them.
    firstGroove,
    firstSoftGroove = firstGroove + 7,
    facetLeft = firstSoftGroove + 7,
    facetRight,
    pointerGradient,
    pointerTint,
    pointerOutline,
    highlight,
    layerCount
};

// A background colour turns the ring on: the disc takes it opaque and the rim at alpha 0x59 (89);
// the seven grooves share one colour and the soft grooves use it at a tenth of its opacity; the
// facets are expected at angle 2π, where position 0.5 points on the default arc.
TEST_F (KnobPainter, PaintsItsLayersInOrderWithTheirColours)
{
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff00ff00));
    const auto fills = record (100, 100, 0.5f);
    ASSERT_EQ ((int) fills.size(), (int) layerCount);

    std::vector<juce::uint32> expected = { 0x470e0e0e, 0xff00ff00, 0x5900ff00, 0xff1e1e1e, 0xa6ffffff, 0xff1d1d1d };
    expected.insert (expected.end(), 7, 0x80000000u);
    expected.insert (expected.end(), 7, 0x1a000000u); // the groove colour at opacity 0.1
    const auto facetAtTop = [] (float light) { return juce::Colour::fromHSV (0.0f, 0.0f, ZelkLookAndFeel::facetBrightness (light, 2.0f * pi), 1.0f).getARGB(); };
    expected.push_back (facetAtTop (lightAngleLeft));
    expected.push_back (facetAtTop (lightAngleRight));
    expected.insert (expected.end(), { 0xffffffeb, 0x54ffffeb, 0x757b7b72, 0x2dffffff });

    for (size_t i = 0; i < fills.size(); ++i)
        EXPECT_EQ (fills[i].colour().getARGB(), expected[i]) << "layer " << i << " is " << fills[i].colour().toDisplayString (true);

    EXPECT_TRUE (fills[bodySheen].fill.isGradient());
    EXPECT_TRUE (fills[pointerGradient].fill.isGradient());
    EXPECT_TRUE (fills[highlight].fill.isGradient());
    EXPECT_EQ (fills[pointerGradient].fill.gradient->getColour (1).getARGB(), 0xffb9b99cu);
    EXPECT_EQ (fills[highlight].fill.gradient->getColour (1).getARGB(), 0x0d3c3c3cu);
}

TEST_F (KnobPainter, FitsTheSmallerSideAndCentresOnTheArea)
{
    // 100 x 60: s = 0.15, centre (50, 30).
    const auto fills = record (100, 60, 0.5f);
    // No background colour is set, so the two ring layers are absent.
    ASSERT_EQ ((int) fills.size(), (int) layerCount - 2);

    // The shadow square spans 345 design units from (−182, −162), scaled by 0.15 and moved to the
    // area's centre.
    expectRectNear (fills[0].bounds(), { -182.0f * 0.15f + 50.0f, -162.0f * 0.15f + 30.0f, 345.0f * 0.15f, 345.0f * 0.15f }, 1.0e-3f, "shadow");
    // Body radius 170 gives 51 across at scale 0.15; the cap and highlight have radius 100, giving
    // 30.
    expectRectNear (fills[1].bounds(), { 24.5f, 4.5f, 51.0f, 51.0f }, 1.0e-3f, "body");
    expectRectNear (fills[3].bounds(), { 35.0f, 15.0f, 30.0f, 30.0f }, 1.0e-3f, "cap");
    expectRectNear (fills.back().bounds(), { 35.0f, 15.0f, 30.0f, 30.0f }, 1.0e-3f, "highlight");
}

// Position maps linearly onto the arc from 216° to 504°, so 0.25 gives 288°, 0.5 gives 360° and
// 1.0 gives 504°, that is 144°.
TEST_F (KnobPainter, PointsAlongTheRotaryArc)
{
    struct Case
    {
        float position;
        float degreesClockwiseFromUp;
    };

    for (const auto c : { Case { 0.0f, 216.0f }, Case { 0.25f, 288.0f }, Case { 0.5f, 360.0f }, Case { 1.0f, 144.0f } })
    {
        const auto fills = record (400, 400, c.position);
        // The index is offset by 2 because no ring is drawn here.
        const auto pointerCentre = fills[pointerTint - 2].bounds().getCentre();
        const auto radians = juce::degreesToRadians (c.degreesClockwiseFromUp);

        // The pointer's centre lies 100 units from the knob centre in the pointer's direction.
        EXPECT_NEAR (pointerCentre.x, 200.0f + 100.0f * std::sin (radians), 1.0e-2f) << "position " << c.position;
        EXPECT_NEAR (pointerCentre.y, 200.0f - 100.0f * std::cos (radians), 1.0e-2f) << "position " << c.position;
    }
}

struct GlowCase
{
    juce::uint32 colour;
    int rimAlpha;
};

std::ostream& operator<< (std::ostream& os, const GlowCase& c)
{
    return os << "colour " << juce::Colour (c.colour).toDisplayString (true) << ", rim alpha " << c.rimAlpha;
}

class KnobGlow : public KnobPainter, public ::testing::WithParamInterface<GlowCase>
{
};

TEST_P (KnobGlow, RimShowsTheColourAtThirtyFivePercentAlphaOnlyWhenTheColourIsNotTransparent)
{
    const juce::Colour glow (GetParam().colour);
    slider.setColour (juce::Slider::backgroundColourId, glow);

    // Radius 190 lies on the rim (185..195), outside the body and the shadow.
    const auto rim = paint (0.5f).getPixelAt (390, 200);
    EXPECT_EQ (rim.getAlpha(), GetParam().rimAlpha);

    if (GetParam().rimAlpha > 0)
    {
        EXPECT_NEAR (rim.getRed(), glow.getRed(), 3);
        EXPECT_NEAR (rim.getGreen(), glow.getGreen(), 3);
        EXPECT_NEAR (rim.getBlue(), glow.getBlue(), 3);
    }
    else
    {
        EXPECT_EQ ((int) record (400, 400, 0.5f).size(), (int) layerCount - 2) << "no ring layers for a transparent colour";
    }
}

// 35% of 255 is 89.25 and of 128 (0x80) is 44.8, giving 89 and 44; a colour with zero alpha gives
// no rim whatever its RGB.
INSTANTIATE_TEST_SUITE_P (LookAndFeel, KnobGlow,
                          ::testing::Values (GlowCase { 0xff00ff00, 89 }, GlowCase { 0x80ffb000, 44 },
                                             GlowCase { 0x00ff0000, 0 }, GlowCase { 0x00000000, 0 }));

// Without backgroundColourId set on the slider the ring layers are skipped and the rim pixel stays
// transparent.
TEST_F (KnobPainter, WithoutOwnBackgroundColourShowsNoRing)
{
    EXPECT_EQ ((int) record (400, 400, 0.5f).size(), (int) layerCount - 2);
    EXPECT_EQ (paint (0.5f).getPixelAt (390, 200).getAlpha(), 0);
}

TEST_F (KnobPainter, DisabledKnobDrawsOnlyItsPointerFaint)
{
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xffff3030));
    const auto enabled = record (100, 100, 0.3f);

    // Disabled through the parent: isEnabled looks at the parents too.
    juce::Component parent;
    parent.addAndMakeVisible (slider);
    parent.setEnabled (false);
    const auto disabled = record (100, 100, 0.3f);
    // The slider is a fixture member that outlives this local parent, so it is removed before the
    // parent is destroyed.
    parent.removeChildComponent (&slider);

    ASSERT_EQ (enabled.size(), disabled.size());

    for (size_t i = 0; i < enabled.size(); ++i)
    {
        // Only the pointer gradient may differ between the two drawings.
        if ((int) i == pointerGradient)
            continue;

        EXPECT_EQ (enabled[i].colour(), disabled[i].colour()) << "layer " << i;
        EXPECT_EQ (enabled[i].bounds(), disabled[i].bounds()) << "layer " << i;
    }

    // Disabled keeps the pointer gradient's colours but sets alpha 0x3f on both stops.
    const auto& faint = *disabled[pointerGradient].fill.gradient;
    EXPECT_EQ (faint.getColour (0).getARGB(), 0x3fffffebu);
    EXPECT_EQ (faint.getColour (1).getARGB(), 0x3fb9b99cu);
    EXPECT_EQ (enabled[pointerGradient].fill.gradient->getColour (0).getARGB(), 0xffffffebu);
}

// The checks fix: 0.3 + 1/13 when the two angles agree, 0.15 + 1/13 at a difference of 1 on either
// side, 1/13 at 2 and below zero at 3; (5, 5) equals (1, 1), so here only the difference counts.
TEST (KnobFacets, BrightnessPeaksAtTheLightAngleAndFallsToZeroOrBelow)
{
    EXPECT_FLOAT_EQ (ZelkLookAndFeel::facetBrightness (1.0f, 1.0f), 0.3f + 0.07692308f);
    EXPECT_FLOAT_EQ (ZelkLookAndFeel::facetBrightness (1.0f, 2.0f), 0.15f + 0.07692308f);
    EXPECT_FLOAT_EQ (ZelkLookAndFeel::facetBrightness (1.0f, 0.0f), 0.15f + 0.07692308f);
    EXPECT_FLOAT_EQ (ZelkLookAndFeel::facetBrightness (0.0f, 2.0f), 0.07692308f);
    EXPECT_LT (ZelkLookAndFeel::facetBrightness (0.0f, 3.0f), 0.0f);
    // Never brighter than at the light angle, however the angle is reached.
    EXPECT_FLOAT_EQ (ZelkLookAndFeel::facetBrightness (1.0f, 1.0f), ZelkLookAndFeel::facetBrightness (5.0f, 5.0f));
}

// Each facet must be the grey that fromHSV gives for its brightness at the pointer's angle, and
// those greys are pinned to exact bytes.
TEST_F (KnobPainter, FacetsTakeTheGreyOfTheirBrightness)
{
    struct Case
    {
        float angle;
        juce::uint32 left, right;
    };

    const Case cases[] = {
        { lightAngleLeft, 0xff606060, 0xff000000 },       // 1/13 + 0.3 = 96/255; the right facet is far away
        { lightAngleRight, 0xff000000, 0xff606060 },
        { lightAngleLeft - 1.0f, 0xff3a3a3a, 0xff1d1d1d }, // 0.15 + 1/13 -> 58; 0.3 x (1 - 0.8745) + 1/13 -> 29
    };

    for (const auto& c : cases)
    {
        // A zero-length arc puts the pointer exactly at the angle.
        const auto fills = record (400, 400, 0.0f, c.angle, c.angle);
        const auto expectedLeft = juce::Colour::fromHSV (0.0f, 0.0f, ZelkLookAndFeel::facetBrightness (lightAngleLeft, c.angle), 1.0f);
        const auto expectedRight = juce::Colour::fromHSV (0.0f, 0.0f, ZelkLookAndFeel::facetBrightness (lightAngleRight, c.angle), 1.0f);
        EXPECT_EQ (fills[facetLeft - 2].colour(), expectedLeft) << "angle " << c.angle;
        EXPECT_EQ (fills[facetRight - 2].colour(), expectedRight) << "angle " << c.angle;
        EXPECT_EQ (fills[facetLeft - 2].colour().getARGB(), c.left) << "angle " << c.angle;
        EXPECT_EQ (fills[facetRight - 2].colour().getARGB(), c.right) << "angle " << c.angle;
    }
}

TEST_F (KnobPainter, FacetsGroovesAndPointerHaveTheirDesignGeometry)
{
    // Angle 0 (pointer straight up) at scale 1: design units plus (200, 200).
    const auto fills = record (400, 400, 0.0f, 0.0f, 0.0f);

    // In design units the facets span x −35..−10 and 10..35, and y −190..−98.
    expectRectNear (fills[facetLeft - 2].bounds(), { 165.0f, 10.0f, 25.0f, 92.0f }, 1.0e-3f, "left facet");
    expectRectNear (fills[facetRight - 2].bounds(), { 210.0f, 10.0f, 25.0f, 92.0f }, 1.0e-3f, "right facet");

    // Groove 2 runs from (120, 0) to (170, 0) and groove 4 from (0, 120) to (0, 170).
    expectRectNear (fills[firstGroove - 2 + 1].bounds(), { 320.0f, 197.5f, 50.0f, 5.0f }, 1.0e-3f, "groove 2");
    expectRectNear (fills[firstGroove - 2 + 3].bounds(), { 197.5f, 320.0f, 5.0f, 50.0f }, 1.0e-3f, "groove 4");
    // Grooves are 5 thick, 2.5 on each side of their axis; the soft copy of the same groove is 20
    // thick.
    expectRectNear (fills[firstSoftGroove - 2 + 1].bounds(), { 320.0f, 190.0f, 50.0f, 20.0f }, 1.0e-3f, "soft groove 2");

    // A diagonal groove 4 units thick from (90, -90) to (120, -120).
    const auto diagonal = fills[firstGroove - 2].bounds();
    // A band 4 thick on a 45° line puts its corners 2 off the line, that is 2/√2 along each axis.
    const auto halfWidth = 2.0f / std::sqrt (2.0f);
    expectRectNear (diagonal, { 290.0f - halfWidth, 80.0f - halfWidth, 30.0f + 2.0f * halfWidth, 30.0f + 2.0f * halfWidth }, 1.0e-3f, "groove 1");
    const auto softDiagonal = fills[firstSoftGroove - 2].bounds();
    // The soft diagonal is 16 thick, adding 8/√2 on each side.
    EXPECT_NEAR (softDiagonal.getWidth(), 30.0f + 16.0f / std::sqrt (2.0f), 1.0e-3f);

    // The pointer spans x −10..10 and y −190..−10, so its centre is 100 units from the knob
    // centre, as the arc test relies on.
    expectRectNear (fills[pointerGradient - 2].bounds(), { 190.0f, 10.0f, 20.0f, 180.0f }, 1.0e-3f, "pointer");
    expectRectNear (fills[pointerOutline - 2].bounds(), { 190.0f, 10.0f, 20.0f, 180.0f }, 1.0e-3f, "pointer outline");
    // The outline is four 3-unit bands along the inside of the edges.
    EXPECT_EQ (subPathBounds (fills[pointerOutline - 2].shape).size(), 4u);
}

// An area with no width or no height paints no layer at all.
TEST_F (KnobPainter, ZeroWidthOrHeightDrawsNothing)
{
    EXPECT_TRUE (record (0, 60, 0.5f).empty());
    EXPECT_TRUE (record (60, 0, 0.5f).empty());
}
} // namespace
