// The main panel's image buffer: at any scale, every pixel the scaled panel covers shows the
// panel, also where the panel's scaled size ends inside a pixel.

#include "editor/PanelImageCache.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour panelColour (0xff702727);
const juce::Colour beneath (0xff00ff00);

class SolidPanel final : public juce::Component
{
public:
    explicit SolidPanel (bool buffered)
    {
        setOpaque (true);
        setSize (520, 600);

        if (buffered)
            setCachedComponentImage (new PanelImageCache (*this));
    }

    // As the main panel does: its own bounds, which end inside a pixel at most scales (fillAll
    // would fill the whole clip, the pixel rounding included).
    void paint (juce::Graphics& g) override
    {
        g.setColour (panelColour);
        g.fillRect (getLocalBounds().toFloat());
    }
};

bool isPanelColour (juce::Colour c)
{
    return std::abs (c.getRed() - panelColour.getRed()) <= 2 && std::abs (c.getGreen() - panelColour.getGreen()) <= 2
        && std::abs (c.getBlue() - panelColour.getBlue()) <= 2;
}

/** The panel drawn at a scale in a parent over another colour, as the editor draws it; counts the
    pixels it covers whole that do not show it. */
int countWrongPixels (juce::Component& panel, float scaleX, float scaleY)
{
    const auto coveredWidth = (int) std::floor (520.0f * scaleX), coveredHeight = (int) std::floor (600.0f * scaleY);

    // A component's buffer is used when its parent draws it.
    juce::Component parent;
    parent.setSize (coveredWidth + 1, coveredHeight + 1);
    parent.addAndMakeVisible (panel);
    panel.setTransform (juce::AffineTransform::scale (scaleX, scaleY));

    juce::Image image (juce::Image::RGB, parent.getWidth(), parent.getHeight(), false);
    {
        juce::Graphics g (image);
        g.fillAll (beneath);
        parent.paintEntireComponent (g, true);
    }

    parent.removeChildComponent (&panel);

    int wrong = 0;
    for (int y = 0; y < coveredHeight; ++y)
        for (int x = 0; x < coveredWidth; ++x)
            wrong += isPanelColour (image.getPixelAt (x, y)) ? 0 : 1;

    return wrong;
}
} // namespace

TEST (PanelImageCache, EveryPixelTheScaledPanelCoversShowsThePanel)
{
    struct Case { float scaleX, scaleY; };
    const Case cases[] {
        { 1.0f, 1.0f }, { 2.0f, 2.0f }, { 0.5f, 0.5f }, { 0.75f, 0.75f },
        { 634.0f / 520.0f, 634.0f / 520.0f }, // the panel ends inside a pixel row
        { 584.0f / 520.0f, 674.0f / 600.0f }, { 634.0f / 520.0f, 732.0f / 600.0f }, { 1.7f, 1.7f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scaleX) + " x " + juce::String (c.scaleY));
        SolidPanel panel (true);

        // Drawn twice: once filling the buffer, once from it.
        EXPECT_EQ (countWrongPixels (panel, c.scaleX, c.scaleY), 0);
        EXPECT_EQ (countWrongPixels (panel, c.scaleX, c.scaleY), 0);
    }
}

TEST (PanelImageCache, RedrawsOnlyWhatWasInvalidated)
{
    struct CountingPanel final : public juce::Component
    {
        CountingPanel() { setOpaque (true); setSize (520, 600); setCachedComponentImage (new PanelImageCache (*this)); }
        void paint (juce::Graphics& g) override { ++paints; g.fillAll (panelColour); }
        int paints = 0;
    } panel;

    juce::Component parent;
    parent.setSize (634, 732);
    parent.addAndMakeVisible (panel);
    panel.setTransform (juce::AffineTransform::scale (634.0f / 520.0f, 732.0f / 600.0f));

    juce::Image image (juce::Image::RGB, 634, 732, false);
    const auto draw = [&]
    {
        juce::Graphics g (image);
        parent.paintEntireComponent (g, true);
    };

    draw();
    draw();
    EXPECT_EQ (panel.paints, 1) << "the second drawing comes from the buffer";

    panel.repaint (10, 10, 20, 20);
    draw();
    EXPECT_EQ (panel.paints, 2);
}
