#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps an opaque panel's rendering in an image, so that a repaint redraws only what changed (a
    knob, a glow) and blits the rest, like JUCE's buffering of a component to an image.

    JUCE's own buffer rounds the panel's scaled size to whole pixels and paints the panel at the
    exact scale, so at scales where the panel ends inside a pixel the image's last row or column
    is left partly unpainted; the image of an opaque panel starts black, and that pixel line then
    shows as a dark seam along the panel's edge. Here the image has the whole pixels that cover
    the panel as drawn, and the panel is painted stretched by the fraction of a pixel that fills
    them. At scales where the panel ends on a pixel boundary the two are the same.

    Message thread only, as painting is.
*/
class PanelImageCache final : public juce::CachedComponentImage
{
public:
    explicit PanelImageCache (juce::Component& panelToCache);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Component& panel;
    juce::Image image;
    juce::RectangleList<int> validArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelImageCache)
};
