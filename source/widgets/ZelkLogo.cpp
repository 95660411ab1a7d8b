/*
 * Draws the embedded SVG logo, scaled to fit and centred, and passes the page URL to a replaceable
 * opener when the logo is clicked. The drawable is parsed once in the constructor and may be null,
 * in which case paint skips it. fitTransform is recomputed from the drawable's bounds at every
 * paint, so resizing needs no work.
 */
#include "ZelkLogo.h"

#include "CreateDrawableFromSvgText.h"
#include "QuorvaneBinaryData.h"

ZelkLogo::ZelkLogo()
    : webPage ("https://zelkdsp.example")
{
    logoDrawable = createDrawableFromSvgText (juce::String::fromUTF8 (QuorvaneBinary::ZelkLogo_svg,
                                                                      QuorvaneBinary::ZelkLogo_svgSize));
}

ZelkLogo::~ZelkLogo() = default;

juce::AffineTransform ZelkLogo::fitTransform (juce::Rectangle<float> bounds, float width, float height)
{
    // The test is written in negated form so that NaN sizes, as well as zero or negative ones,
    // give the identity.
    if (! (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f))
        return {};

    const auto scale = juce::jmin (height / bounds.getHeight(), width / bounds.getWidth());

    // Example: bounds 200 x 100 drawn into a 100 x 100 area give scale 0.5 and an offset of (0,
    // 25), which centres the artwork vertically.
    return juce::AffineTransform::scale (scale)
        .translated ((width - bounds.getWidth() * scale) * 0.5f - scale * bounds.getX(),
                     (height - bounds.getHeight() * scale) * 0.5f - scale * bounds.getY());
}

void ZelkLogo::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent == this && openWebPage != nullptr)
        openWebPage (webPage);
}

void ZelkLogo::paint (juce::Graphics& g)
{
    if (logoDrawable == nullptr)
        return;

    const auto transform = fitTransform (logoDrawable->getDrawableBounds(), (float) getWidth(), (float) getHeight());
    logoDrawable->draw (g, 1.0f, transform);
}

void ZelkLogo::resized()
{
    // The artwork is fitted at every paint, so nothing needs recomputing here.
}
