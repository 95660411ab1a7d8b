/*
 * Draws the plug-in's controls in its own style. Embedded typefaces are resolved by name. A knob
 * is built from discs, grooves, facets and a pointer in a 400-unit square scaled to the slider.
 * Toggle ticks glow, and drawable buttons get a light or dark face with a numbered icon. There are
 * four group-frame styles and a header over a ridge silhouette. Components pick variants through
 * int properties read at every paint. The fonts are made from the typeface members, and the facet
 * and silhouette paths are built once when the object is constructed.
 */
#include "ZelkLookAndFeel.h"

#include "StylePalette.h"
#include "ZelkComponentKeys.h"

#include <QuorvaneBinaryData.h>

namespace
{
constexpr float pi = 3.1415926f;

/** The header's background silhouette, a ridge of peaks, as written by Path::writePathToStream:
    non-zero winding and one closed polygon of 36 points within x 221.05..708.65, y 385.9..685.8.
*/
const unsigned char backgroundShapeData[] = {
    0x6e, 0x6d, 0xcd, 0x0c, 0x5d, 0x43, 0x33, 0x73, 0x2b, 0x44, 0x6c, 0x33,
    0xb3, 0x6e, 0x43, 0x66, 0x06, 0x27, 0x44, 0x6c, 0x66, 0xe6, 0x79, 0x43,
    0x66, 0x26, 0x28, 0x44, 0x6c, 0x9a, 0x19, 0x85, 0x43, 0x33, 0x93, 0x22,
    0x44, 0x6c, 0x33, 0xb3, 0x8b, 0x43, 0x9a, 0xf9, 0x23, 0x44, 0x6c, 0x66,
    0xe6, 0x96, 0x43, 0xcd, 0x8c, 0x1a, 0x44, 0x6c, 0xcd, 0x0c, 0x9d, 0x43,
    0xcd, 0xac, 0x1c, 0x44, 0x6c, 0x00, 0xc0, 0xa4, 0x43, 0x9a, 0x19, 0x15,
    0x44, 0x6c, 0x9a, 0x99, 0xab, 0x43, 0x33, 0xb3, 0x18, 0x44, 0x6c, 0x9a,
    0x59, 0xb2, 0x43, 0x00, 0xe0, 0x16, 0x44, 0x6c, 0x00, 0x80, 0xb9, 0x43,
    0xcd, 0x4c, 0x1c, 0x44, 0x6c, 0xcd, 0x4c, 0xc4, 0x43, 0x33, 0x73, 0x0e,
    0x44, 0x6c, 0x66, 0xa6, 0xca, 0x43, 0x66, 0xc6, 0x10, 0x44, 0x6c, 0x33,
    0xf3, 0xd6, 0x43, 0xcd, 0x4c, 0xfb, 0x43, 0x6c, 0x9a, 0x19, 0xdd, 0x43,
    0x9a, 0x39, 0x00, 0x44, 0x6c, 0xcd, 0x0c, 0xe1, 0x43, 0x33, 0x33, 0xea,
    0x43, 0x6c, 0xcd, 0xcc, 0xe3, 0x43, 0x33, 0x73, 0xec, 0x43, 0x6c, 0x33,
    0x33, 0xe7, 0x43, 0x33, 0xf3, 0xc0, 0x43, 0x6c, 0xcd, 0x8c, 0xed, 0x43,
    0x9a, 0xd9, 0xd2, 0x43, 0x6c, 0x00, 0x80, 0xf3, 0x43, 0x9a, 0x99, 0xce,
    0x43, 0x6c, 0x66, 0xa6, 0xfb, 0x43, 0x66, 0xe6, 0xe7, 0x43, 0x6c, 0x33,
    0x33, 0x01, 0x44, 0x00, 0x80, 0xe3, 0x43, 0x6c, 0xcd, 0xcc, 0x05, 0x44,
    0xcd, 0x4c, 0xfe, 0x43, 0x6c, 0x66, 0x46, 0x0a, 0x44, 0x33, 0x73, 0xef,
    0x43, 0x6c, 0x9a, 0x99, 0x0d, 0x44, 0x00, 0xc0, 0xf3, 0x43, 0x6c, 0x00,
    0x00, 0x12, 0x44, 0x9a, 0x99, 0xdc, 0x43, 0x6c, 0xcd, 0x8c, 0x15, 0x44,
    0x33, 0x33, 0xea, 0x43, 0x6c, 0xcd, 0x2c, 0x19, 0x44, 0xcd, 0xcc, 0xe5,
    0x43, 0x6c, 0x66, 0x86, 0x1d, 0x44, 0x00, 0x00, 0x00, 0x44, 0x6c, 0x33,
    0x73, 0x21, 0x44, 0x00, 0xc0, 0xf8, 0x43, 0x6c, 0x33, 0x93, 0x25, 0x44,
    0x66, 0x06, 0x05, 0x44, 0x6c, 0x9a, 0x79, 0x29, 0x44, 0x00, 0xc0, 0x00,
    0x44, 0x6c, 0x9a, 0x59, 0x2d, 0x44, 0x33, 0x53, 0x09, 0x44, 0x6c, 0x9a,
    0x39, 0x2f, 0x44, 0x66, 0x66, 0x06, 0x44, 0x6c, 0x9a, 0x29, 0x31, 0x44,
    0xcd, 0x2c, 0x04, 0x44, 0x6c, 0x9a, 0x29, 0x31, 0x44, 0x33, 0x73, 0x2b,
    0x44, 0x63, 0x65,
};

/** The knob's seven grooves in design units: there is none straight up, where the pointer lies. */
struct Groove
{
    juce::Line<float> line;
    float thickness;
    // The width of the faint stroke drawn around each groove at 10% opacity, four times its
    // thickness (16 for 4, 20 for 5).
    float softThickness;
};

// The grooves lie at 45 degree steps. The diagonal ones run from radius 127.3 to 169.7, which
// matches the straight ones' end at 170 inside the 170-unit body disc.
const Groove grooves[] = {
    { { 90.0f, -90.0f, 120.0f, -120.0f }, 4.0f, 16.0f },
    { { 120.0f, 0.0f, 170.0f, 0.0f }, 5.0f, 20.0f },
    { { 90.0f, 90.0f, 120.0f, 120.0f }, 4.0f, 16.0f },
    { { 0.0f, 120.0f, 0.0f, 170.0f }, 5.0f, 20.0f },
    { { -90.0f, 90.0f, -120.0f, 120.0f }, 4.0f, 16.0f },
    { { -120.0f, 0.0f, -170.0f, 0.0f }, 5.0f, 20.0f },
    { { -90.0f, -90.0f, -120.0f, -120.0f }, 4.0f, 16.0f },
};

juce::Typeface::Ptr makeTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

/** Reads an int component property into value; false, with value untouched, when the key is
    absent (a void var, which is not the same as 0).
*/
bool readIntProperty (const juce::Component& component, const juce::Identifier& key, int& value)
{
    // operator[] on the property set gives a void var for a key that was never set.
    const auto& property = component.getProperties()[key];

    if (property.isVoid())
        return false;

    value = (int) property;
    return true;
}
} // namespace

//==============================================================================
ZelkLookAndFeel::ZelkLookAndFeel()
    : facetLightAngleLeft (2.6875f * pi),
      facetLightAngleRight (1.8125f * pi),
      semiBoldTypeface (makeTypeface (QuorvaneBinary::Exo2SemiBold_ttf, QuorvaneBinary::Exo2SemiBold_ttfSize)),
      lightTypeface (makeTypeface (QuorvaneBinary::Exo2Light_ttf, QuorvaneBinary::Exo2Light_ttfSize)),
      headingTypeface (makeTypeface (QuorvaneBinary::MacondoRegular_ttf, QuorvaneBinary::MacondoRegular_ttfSize)),
      headingFont (makeHeadingFont()),
      labelFont (makeBodyFont (13.0f)),
      smallLabelFont (makeBodyFont (11.0f))
{
    // This also builds the paths, so the facets and silhouette exist before the first paint.
    setupColours();
}

ZelkLookAndFeel::~ZelkLookAndFeel() = default;

void ZelkLookAndFeel::setupColours()
{
    // The outline colour is also the title colour of the plain group style.
    setColour (juce::GroupComponent::outlineColourId, juce::Colour (0x40101010));
    setColour (juce::GroupComponent::textColourId, StylePalette::textLight);
    setColour (juce::Label::textColourId, StylePalette::textLight);
    setColour (juce::TextEditor::focusedOutlineColourId, StylePalette::textLight);
    setColour (juce::ToggleButton::textColourId, StylePalette::textLight);
    // drawToggleTick uses only this colour's hue; saturation and brightness there are fixed.
    setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffff0000));
    setColour (juce::Slider::textBoxBackgroundColourId, StylePalette::accentRed.withAlpha (0.4f));
    setColour (juce::Slider::textBoxOutlineColourId, StylePalette::accentRed.withAlpha (0.5f));
    setColour (juce::Slider::textBoxTextColourId, StylePalette::textLight);
    setColour (juce::Slider::textBoxHighlightColourId, StylePalette::textLight.withAlpha (0.9f));

    buildPaths();
}

void ZelkLookAndFeel::buildPaths()
{
    // A narrow strip beside the pointer, its outer edge curving in towards the cap.
    facetPathLeft.clear();
    // The left facet is a strip from x -35 to -10 reaching up to y -190 beside the pointer. Its
    // outer edge curves in to x -23 near the cap at radius 100.
    facetPathLeft.startNewSubPath (-35.0f, -168.0f);
    facetPathLeft.quadraticTo (-23.0f, -150.0f, -23.0f, -98.0f);
    facetPathLeft.lineTo (-15.0f, -99.0f);
    facetPathLeft.lineTo (-10.0f, -100.0f);
    facetPathLeft.lineTo (-10.0f, -168.0f);
    facetPathLeft.lineTo (-10.0f, -190.0f);
    facetPathLeft.lineTo (-35.0f, -190.0f);
    facetPathLeft.closeSubPath();

    facetPathRight.clear();
    // The right facet is the left one mirrored in x.
    facetPathRight.startNewSubPath (35.0f, -168.0f);
    facetPathRight.quadraticTo (23.0f, -150.0f, 23.0f, -98.0f);
    facetPathRight.lineTo (15.0f, -99.0f);
    facetPathRight.lineTo (10.0f, -100.0f);
    facetPathRight.lineTo (10.0f, -168.0f);
    facetPathRight.lineTo (10.0f, -190.0f);
    facetPathRight.lineTo (35.0f, -190.0f);
    facetPathRight.closeSubPath();

    backgroundShape.clear();
    // Decodes the serialized path bytes into the silhouette that drawBackgroundShape strokes and
    // fills.
    backgroundShape.loadPathFromData (backgroundShapeData, sizeof (backgroundShapeData));
}

//==============================================================================
juce::Typeface::Ptr ZelkLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    if (name == StylePalette::exo)
        return font.getTypefaceStyle().containsWholeWord ("Bold") ? semiBoldTypeface : lightTypeface;

    if (name == StylePalette::body)
        return semiBoldTypeface;

    if (name == StylePalette::subHeading)
        return lightTypeface;

    if (name == StylePalette::heading)
        return headingTypeface;

    // Any other name, including the plain default font, goes through JUCE's usual resolution.
    return juce::LookAndFeel::getTypefaceForFont (font);
}

juce::Font ZelkLookAndFeel::getLabelFont (juce::Label& label)
{
    int size = 0;
    readIntProperty (label, ZelkLabelTextSize, size);
    // Any stored value other than 1, like an absent key, gives the 13-point font.
    return size == 1 ? smallLabelFont : labelFont;
}

juce::Font ZelkLookAndFeel::getHeadingFont() const
{
    return headingFont;
}

juce::Font ZelkLookAndFeel::makeBodyFont (float pointSize) const
{
    // Made on the typeface object, so the font never goes through the typeface-name lookup.
    return juce::Font (semiBoldTypeface).withPointHeight (pointSize);
}

juce::Font ZelkLookAndFeel::makeSubHeadingFont() const
{
    return juce::Font (lightTypeface).withPointHeight (16.0f);
}

juce::Font ZelkLookAndFeel::makeHeadingFont() const
{
    return juce::Font (headingTypeface).withPointHeight (32.0f);
}

//==============================================================================
float ZelkLookAndFeel::facetBrightness (float lightAngle, float angle) noexcept
{
    // Brightness falls linearly by 0.15 per radian between the knob's angle and the light angle.
    // At no difference it is 0.3 + 0.0769 = 0.377, and at one radian it is 0.227.
    return 0.3f * juce::jmin (1.0f, 1.0f - std::abs (lightAngle - angle) * 0.5f) + 0.07692308f;
}

void ZelkLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The angle interpolates the rotary range. With a start of -2.5, an end of 2.5 and a position
    // of 0.5, it is 0, so the pointer points straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // The design square is 400 units. An 80-pixel knob gets a scale of 0.2, so the outer glow's
    // radius of 195 units becomes 39 pixels and fits inside.
    const auto scale = (float) juce::jmin (width, height) * 0.0025f;

    // A zero scale draws nothing; a singular transform is kept away from the renderer.
    if (scale <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState scaled (g);
    // Scaling first and translating second puts the design origin at the slider's centre pixel.
    g.addTransform (juce::AffineTransform::scale (scale).translated ((float) width * 0.5f, (float) height * 0.5f));

    g.setColour (juce::Colour (0x470e0e0e));
    // The shadow disc is centred at (-9.5, 10.5), so it shows left of and below the body.
    g.fillEllipse (-182.0f, -162.0f, 345.0f, 345.0f);

    // A fully transparent background colour switches the glow off.
    const auto glow = slider.findColour (juce::Slider::backgroundColourId);

    if (glow.getAlpha() != 0)
    {
        g.setColour (glow);
        g.fillEllipse (-185.0f, -185.0f, 370.0f, 370.0f);

        // The larger faint disc covers the first, so only the faint colour shows on the rim.
        g.setColour (glow.withAlpha ((juce::uint8) ((float) glow.getAlpha() * 0.35f)));
        g.fillEllipse (-195.0f, -195.0f, 390.0f, 390.0f);
    }

    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillEllipse (-170.0f, -170.0f, 340.0f, 340.0f);
    // The highlight runs from the top-right edge of the body towards just left of and below the
    // centre.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xa6ffffff), 170.0f, -170.0f,
                                             juce::Colour (0x20c0c0c0), -20.0f, 20.0f, false));
    g.fillEllipse (-170.0f, -170.0f, 340.0f, 340.0f);

    g.setColour (juce::Colour (0xff1d1d1d));
    g.fillEllipse (-100.0f, -100.0f, 200.0f, 200.0f);

    {
        juce::Graphics::ScopedSaveState rotated (g);
        // The rotation is about the design origin, which is already the knob centre, so grooves,
        // facets and pointer turn with the value.
        g.addTransform (juce::AffineTransform::rotation (angle));

        g.setColour (juce::Colour (0x80000000));

        for (const auto& groove : grooves)
            g.drawLine (groove.line, groove.thickness);

        // The opacity replaces the groove colour's alpha, giving wide faint shadows around them.
        g.setOpacity (0.1f);

        for (const auto& groove : grooves)
            g.drawLine (groove.line, groove.softThickness);

        // The light angles stay fixed while the knob turns. The left facet is brightest at an
        // angle of 2.6875 pi and the right one at 1.8125 pi.
        g.setColour (juce::Colour::fromHSV (0.0f, 0.0f, facetBrightness (facetLightAngleLeft, angle), 1.0f));
        g.fillPath (facetPathLeft);
        g.setColour (juce::Colour::fromHSV (0.0f, 0.0f, facetBrightness (facetLightAngleRight, angle), 1.0f));
        g.fillPath (facetPathRight);

        // The pointer runs from the cap edge at y -10 up to y -190, which is straight up at angle
        // zero.
        const auto pointer = juce::Rectangle<int> (-10, -190, 20, 180).toFloat();
        // A disabled knob draws its pointer at about a quarter of full alpha.
        const auto pointerAlpha = (juce::uint8) (slider.isEnabled() ? 0xff : 0x3f);
        // The radial gradient is centred at y -80 and reaches to y -190, a radius of 110 units.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffffeb).withAlpha (pointerAlpha), 0.0f, -80.0f,
                                                 juce::Colour (0xffb9b99c).withAlpha (pointerAlpha), 0.0f, -190.0f, true));
        g.fillRect (pointer);
        g.setColour (juce::Colour (0x54ffffeb));
        g.fillRect (pointer);
        g.setColour (juce::Colour (0x757b7b72));
        g.drawRect (pointer, 3.0f);
    }

    // This sheen is drawn after the rotation is undone, so its light stays put as the knob turns.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x2dffffff), -20.0f, 0.0f,
                                             juce::Colour (0x0d3c3c3c), 80.0f, -60.0f, true));
    g.fillEllipse (-100.0f, -100.0f, 200.0f, 200.0f);
}

//==============================================================================
void ZelkLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto height = (float) button.getHeight();
    // Example: a 20-pixel button gives a size of min(15, 13) = 13 and a tick of 14.3. A 12-pixel
    // button gives 9 and 9.9.
    const auto size = juce::jmin (0.75f * height, 13.0f);
    const auto tick = size * 1.1f;

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (makeBodyFont (size));

    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // With a 14.3 tick the text starts at pixel 19, clear of the tick drawn from x 4.
    const auto textLeft = (int) tick + 5;
    g.drawFittedText (button.getButtonText(), textLeft, 0, button.getWidth() - textLeft - 2, button.getHeight(),
                      juce::Justification::centredLeft, 10);

    // The tick is centred vertically. For a 20-pixel button it starts at (20 - 14.3) / 2 = 2.85.
    drawToggleTick (g, (height - tick) * 0.5f, tick, tick, button.getToggleState(),
                    button.findColour (juce::ToggleButton::tickColourId));
}

void ZelkLookAndFeel::drawToggleTick (juce::Graphics& g, float y, float w, float h, bool lit, juce::Colour tickColour) const
{
    constexpr float x = 4.0f;
    // The tick takes only the hue from the colour; each gradient sets its own saturation,
    // brightness and alpha.
    const auto hue = tickColour.getHue();
    const auto cx = x + w * 0.5f;
    const auto cy = y + h * 0.5f;
    const juce::Rectangle<float> outer (x, y, w, h);
    const juce::Rectangle<float> inner (x + 0.2f * w, y + 0.2f * h, 0.6f * w, 0.6f * h);

    if (lit)
    {
        // The glow's radius reaches from the centre to the corner (x, y), so it fades out at the
        // outer box's corners.
        g.setGradientFill (juce::ColourGradient (juce::Colour (hue, 213.0f / 255.0f, 1.0f, (juce::uint8) 255), cx, cy,
                                                 juce::Colour (hue, 144.0f / 255.0f, 1.0f, (juce::uint8) 0), x, y, true));
        g.fillEllipse (outer);
        g.setColour (juce::Colour (0x0d878787));
        g.drawEllipse (outer, 8.3f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (hue, 56.0f / 255.0f, 1.0f, (juce::uint8) 255), cx, cy,
                                                 juce::Colour (hue, 146.0f / 255.0f, 1.0f, (juce::uint8) 164), inner.getX(), cy, true));
        g.fillEllipse (inner);
        g.setColour (juce::Colour (0x3d565656));
        g.drawEllipse (inner, 2.0f);

        g.setColour (juce::Colour (hue, 1.0f, 1.0f, (juce::uint8) 22));
        // A faint halo 1.4 times the tick's size, reaching 0.2 of its width beyond each side.
        g.fillEllipse (x - 0.2f * w, y - 0.2f * h, 1.4f * w, 1.4f * h);
    }
    else
    {
        // The unlit well is inset by 5% on each side.
        const juce::Rectangle<float> well (x + 0.05f * w, y + 0.05f * h, 0.9f * w, 0.9f * h);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x80000000), cx, cy, juce::Colour (0x4c000000), x, y, true));
        g.fillEllipse (well);
        g.setColour (juce::Colour (0x166f6f6f));
        g.drawEllipse (well, 8.3f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xe99c9c9c), cx + 0.05f * w, cy - 0.05f * h,
                                                 juce::Colour (0x23aaaaaa), x + 0.25f * w, cy, true));
        g.fillEllipse (inner);
        g.setColour (juce::Colour (0x3da5a5a5));
        g.drawEllipse (inner, 2.0f);
    }
}

void ZelkLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    int colourVariant = 1; // a button without the key gets the dark face
    readIntProperty (button, ZelkButtonColour, colourVariant);

    // Only variant 0 shows the pressed state. A variant other than 0 or 1 draws no face.
    if (colourVariant == 0)
        drawButtonBackgroundLight (g, button.getLocalBounds(), shouldDrawButtonAsDown);
    else if (colourVariant == 1)
        drawButtonBackgroundDark (g, button.getLocalBounds());

    int iconNumber = 0;

    // A button without ZelkButtonType gets JUCE's V2 drawable-button drawing. The icon call below
    // still runs for it, with number 0.
    if (! readIntProperty (button, ZelkButtonType, iconNumber))
        juce::LookAndFeel_V2::drawDrawableButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // The icon colour follows the face: the dark face gets a light icon, and every other variant a
    // dark one.
    drawButtonIcon (g, button, colourVariant, iconNumber);
}

void ZelkLookAndFeel::drawButtonBackgroundLight (juce::Graphics& g, juce::Rectangle<int> bounds, bool isDown) const
{
    const auto w = (float) bounds.getWidth();
    const auto h = (float) bounds.getHeight();

    g.setColour (juce::Colour (0xff1d1b18));
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 6.0f);
    g.setColour (juce::Colour (0x471f1c12));
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 6.0f, 3.0f);

    // The gradient end points are fixed pixels, whatever the size of the button.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff5f5dc), 60.0f, 4.0f, juce::Colour (0xcdb2a593), 17.0f, 90.0f, false));
    // The inner face is inset 3 pixels inside the 1-pixel outer rim.
    g.fillRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xbefef4c5), 80.0f, 15.0f, juce::Colour (0x66736f43), 55.0f, 52.0f, false));
    g.drawRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 4.0f, 3.0f);

    if (isDown)
    {
        // The pressed glow spreads from the face's centre out to the (6, 6) corner.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xb073ff28), w * 0.5f, h * 0.5f,
                                                 juce::Colours::transparentBlack, 6.0f, 6.0f, true));
        g.fillRect (5.0f, 5.0f, w - 10.0f, h - 10.0f);
    }
}

void ZelkLookAndFeel::drawButtonBackgroundDark (juce::Graphics& g, juce::Rectangle<int> bounds) const
{
    const auto w = (float) bounds.getWidth();
    const auto h = (float) bounds.getHeight();

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 6.0f);
    g.setColour (juce::Colour (0x701f1f1d));
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 6.0f, 2.5f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x82616161), 56.0f, 24.0f, juce::Colours::black, 17.0f, 90.0f, false));
    g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 5.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xbec1c1c1), 76.0f, 16.0f, juce::Colour (0x1e191919), 52.0f, 56.0f, false));
    g.drawRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 5.0f, 1.0f);
}

void ZelkLookAndFeel::drawButtonIcon (juce::Graphics& g, juce::Button& button, int colourVariant, int iconNumber)
{
    const auto icon = getIcon (iconNumber);
    // Example: a 30-pixel square button leaves a 20-pixel square for the icon.
    const auto area = button.getLocalBounds().reduced (5).toFloat();
    const auto iconBounds = icon.getBounds();

    juce::AffineTransform placement;

    // A zero-width or zero-height icon or area is kept out of the fit, and the path is then filled
    // untransformed.
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f && iconBounds.getWidth() > 0.0f && iconBounds.getHeight() > 0.0f)
        placement = icon.getTransformToScaleToFit (area, true, juce::Justification::centred);

    // Restores the caller's colour once the icon is drawn.
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (colourVariant == 1 ? StylePalette::textLight : StylePalette::iconDark);
    g.fillPath (icon, placement);
}

//==============================================================================
void ZelkLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                                 const juce::Justification& justification, juce::GroupComponent& group)
{
    int style = 0;
    // An absent key leaves 0, which like any value outside 1 to 4 takes the default branch.
    readIntProperty (group, ZelkGroupStyle, style);

    switch (style)
    {
        case 1:
            drawGroupBackground (g, width, height);
            drawTitledFrame (g, width, text, justification);
            break;
        case 2:
            drawGroupBackground (g, width, height);
            break;
        case 3:
            drawTitledFrame (g, width, text, justification);
            break;
        case 4:
            fillGroupTint (g, width, height);
            break;
        default:
            drawPlainGroup (g, width, height, text, justification, group);
            break;
    }
}

void ZelkLookAndFeel::drawPlainGroup (juce::Graphics& g, int width, int height, const juce::String& text,
                                      const juce::Justification& justification, juce::GroupComponent& group) const
{
    g.setFont (makeSubHeadingFont());

    // jmax keeps groups smaller than 4 pixels from producing negative sizes.
    const auto innerWidth = juce::jmax (0, width - 4);
    const auto innerHeight = juce::jmax (0, height - 4);
    g.setColour (StylePalette::panelFill);
    g.fillRect (2, 2, innerWidth, innerHeight);

    // The title is drawn in the outline colour, not in the group's text colour.
    g.setColour (group.findColour (juce::GroupComponent::outlineColourId));
    // Example: a 200 by 100 group has a 196 by 96 inner area, so the title box is 172 by 16 at
    // (14, 6).
    g.drawText (text, 14, 6, juce::jmax (0, innerWidth - 24), juce::jmin (16, juce::jmax (0, innerHeight - 8)), justification, true);
}

void ZelkLookAndFeel::drawGroupBackground (juce::Graphics& g, int width, int height) const
{
    // The gradient runs diagonally from the bottom-left corner to the top-right one.
    g.setGradientFill (juce::ColourGradient (StylePalette::groupShade, 0.0f, (float) height,
                                             juce::Colour (0xb0404040), (float) width, 0.0f, false));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 2.0f);
}

void ZelkLookAndFeel::drawTitledFrame (juce::Graphics& g, int width, const juce::String& text, const juce::Justification& justification) const
{
    const auto font = makeBodyFont (12.8f);
    // The rule sits 2 units above the title font's ascent line.
    const auto y = font.getAscent() - 2.0f;
    const auto ruleEnd = (float) width - 6.0f;

    juce::Path rule;
    float gapStart = 0.0f;
    float gap = 0.0f;

    if (text.isEmpty())
    {
        rule.startNewSubPath (2.0f, y);
        rule.lineTo (ruleEnd, y);
    }
    else
    {
        // The gap is the text width plus 8, so the centred text clears the rule by 4 on each side.
        gap = (float) font.getStringWidth (text) + 8.0f;

        // Example with width 200 and gap 60: centred gives (192 - 60) / 2 + 2 = 68, right gives
        // 130, and left always gives 6.
        if (justification.testFlags (juce::Justification::horizontallyCentred))
            gapStart = ((float) (width - 8) - gap) * 0.5f + 2.0f;
        else if (justification.testFlags (juce::Justification::right))
            gapStart = (float) width - 10.0f - gap;
        else
            gapStart = 6.0f;

        rule.startNewSubPath (2.0f, y);
        rule.lineTo (gapStart, y);
        rule.startNewSubPath (gapStart + gap, y);
        rule.lineTo (ruleEnd, y);
    }

    g.setColour (StylePalette::textLight);
    g.strokePath (rule, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (text.isNotEmpty())
    {
        g.setFont (font);
        // The title is drawn in a 13-pixel box at the top, centred within the gap.
        g.drawText (text, juce::roundToInt (gapStart), 0, juce::roundToInt (gap), 13, juce::Justification::centred, true);
    }
}

void ZelkLookAndFeel::fillGroupTint (juce::Graphics& g, int width, int height) const
{
    g.setColour (StylePalette::groupTint);
    g.fillRect (0, 0, width, height);
}

//==============================================================================
void ZelkLookAndFeel::drawHeader (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title,
                                  const juce::String& version) const
{
    // The gradient follows the area's height only, not its position.
    g.setGradientFill (juce::ColourGradient (StylePalette::accentRed, 0.0f, area.getHeight(),
                                             StylePalette::headerRed, 0.0f, 0.0f, false));
    g.fillRect (area);

    // The silhouette is drawn at its stored coordinates, whatever the area's position or size.
    drawBackgroundShape (g);

    g.setColour (StylePalette::pale);
    // The top band is pale and at most 55 high, over the red, so the silhouette shows only below
    // it.
    g.fillRect (area.withHeight (juce::jmin (area.getHeight(), 55.0f)));

    const auto insetWidth = juce::jmax (0.0f, area.getWidth() - 10.0f);
    const auto insetHeight = juce::jmax (0.0f, area.getHeight() - 10.0f);
    const auto titleHeight = juce::jmin (insetHeight, 45.0f);
    const auto titleIndent = juce::jmin (insetWidth, 10.0f);
    // Example: a 520 by 80 area gives an inset of 510 by 70, a title height of 45 and an indent of
    // 10. The title box is then 500 by 45 at (x + 15, y + 5).
    const juce::Rectangle<float> titleArea (area.getX() + 5.0f + titleIndent, area.getY() + 5.0f,
                                            insetWidth - titleIndent, titleHeight);

    g.setColour (StylePalette::titleRed);
    g.setFont (getHeadingFont());
    g.drawText (title, titleArea, juce::Justification::bottomLeft, true);

    auto versionArea = titleArea;
    versionArea.removeFromLeft (juce::jmin (versionArea.getWidth(), 145.0f));
    // In that example the version box becomes 355 by 37, beside the title and ending 8 above its
    // baseline area.
    versionArea.removeFromBottom (juce::jmin (titleHeight, 8.0f));

    // A plain font by height, not points, with the default name: the system's sans-serif draws it.
    g.setFont (juce::Font (11.0f));
    g.drawText (version, versionArea, juce::Justification::bottomLeft, true);
}

void ZelkLookAndFeel::drawBackgroundShape (juce::Graphics& g) const
{
    // The three passes layer a wide stroke, a narrow stroke and a fill. Each uses alpha 13 of 255
    // at brightness 0.8, 0.2 and 0.1.
    const auto stroke = [] (float thickness)
    { return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt); };
    const auto tone = [] (float brightness)
    { return StylePalette::textLight.withBrightness (brightness).withAlpha ((juce::uint8) 13); };

    g.setColour (tone (0.8f));
    g.strokePath (backgroundShape, stroke (5.0f));
    g.setColour (tone (0.2f));
    g.strokePath (backgroundShape, stroke (2.0f));
    g.setColour (tone (0.1f));
    g.fillPath (backgroundShape);
}
