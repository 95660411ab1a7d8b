/*
 * Caches a panel's drawing in an image of whole device pixels. Each paint sizes the image to the
 * panel at the context's pixel scale and repaints only the areas outside validArea. It then draws
 * the image back onto the panel's bounds. invalidate and invalidateAll shrink validArea, and
 * releaseResources drops the image; either makes the next paint repaint into it.
 */
#include "PanelImageCache.h"

#include <cmath>

namespace
{
/** The whole pixels that cover a length drawn at a scale; a length that ends within rounding
    noise of a pixel boundary ends there. */
int coveringPixels (int length, float scale)
{
    // A product that float arithmetic leaves at 750.0001 gives 750 pixels, not 751; jmax keeps an
    // empty panel at one pixel.
    constexpr float roundingNoise = 0.001f;
    return juce::jmax (1, (int) std::ceil ((float) length * scale - roundingNoise));
}
} // namespace

PanelImageCache::PanelImageCache (juce::Component& panelToCache)
    : panel (panelToCache)
{
}

void PanelImageCache::paint (juce::Graphics& g)
{
    const auto bounds = panel.getLocalBounds();
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = coveringPixels (bounds.getWidth(), pixelScale);
    const auto height = coveringPixels (bounds.getHeight(), pixelScale);

    // A new image makes every earlier valid area meaningless, so the whole panel is repainted into
    // it.
    if (image.isNull() || image.getWidth() != width || image.getHeight() != height)
    {
        image = juce::Image (panel.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, width, height, ! panel.isOpaque());
        validArea.clear();
    }

    // Example: width 520 at pixel scale 1.2501 gives 651 pixels, so scaleX is 651 / 520 = 1.25192,
    // and the panel is stretched to fill the last pixel.
    const auto scaleX = (float) width / (float) bounds.getWidth();
    const auto scaleY = (float) height / (float) bounds.getHeight();

    if (! validArea.containsRectangle (bounds))
    {
        juce::Graphics imageGraphics (image);
        auto& context = imageGraphics.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scaleX, scaleY));

        for (const auto& valid : validArea)
            context.excludeClipRectangle (valid);

        if (! panel.isOpaque())
        {
            context.setFill (juce::Colours::transparentBlack);
            // The true flag replaces the stale pixels with transparency rather than blending over
            // them.
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }

        // The panel's alpha is ignored here and applied once, through the colour's alpha, when the
        // image is drawn.
        panel.paintEntireComponent (imageGraphics, true);
    }

    validArea = bounds;

    g.setColour (juce::Colours::black.withAlpha (panel.getAlpha()));
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) width,
                                                                 (float) bounds.getHeight() / (float) height), false);
}

bool PanelImageCache::invalidateAll()
{
    validArea.clear();
    return true;
}

bool PanelImageCache::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void PanelImageCache::releaseResources()
{
    // The image becomes null, so the next paint reallocates it and repaints it whole.
    image = {};
}
