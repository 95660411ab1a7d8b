/*
 * Paints a section panel's fill and title; resized works out both areas so that paint only has to
 * draw them.
 */
#include "ZelkSectionComponentAlt.h"

#include "lookandfeel/StylePalette.h"

#include <cmath>

ZelkSectionComponentAlt::ZelkSectionComponentAlt (const juce::String& titleToShow, int justification, juce::Colour colourToKeep)
    : title (titleToShow),
      titleJustification (justification),
      colour (colourToKeep)
{
}

ZelkSectionComponentAlt::~ZelkSectionComponentAlt() = default;

void ZelkSectionComponentAlt::paint (juce::Graphics& g)
{
    g.setColour (StylePalette::panelFill);
    g.fillRect (fillArea);

    g.setColour (StylePalette::paleTranslucent);
    g.setFont (titleFont);
    g.drawText (title, textArea, juce::Justification::centred, true);
}

void ZelkSectionComponentAlt::resized()
{
    const auto w = juce::jmax (0, getWidth() - 4);
    const auto h = juce::jmax (0, getHeight() - 4);
    fillArea = juce::Rectangle<float> (2.0f, 2.0f, (float) w, (float) h);

    // The font is rebuilt here because the tab width is measured with it just below.
    titleFont = juce::Font (StylePalette::exo, "Bold", 20.0f);

    const auto tabWidth = (int) std::ceil (titleFont.getStringWidthFloat (title)) + 10;
    const auto tabHeight = juce::jmin (28, h);

    juce::Rectangle<int> tab;

    // The mask keeps only the horizontal justification flags, so left combined with a vertical
    // flag still picks the left tab.
    switch (titleJustification & 0x47)
    {
        case juce::Justification::left:
            tab = { 2, 2, juce::jmin (tabWidth, w), tabHeight };
            break;

        case juce::Justification::right:
        {
            const auto width = juce::jmin (tabWidth, w);
            tab = { w - width + 2, 2, width, tabHeight };
            break;
        }

        default:
            // A centred tab keeps its full size and may stick out of a small panel.
            tab = { (w - tabWidth) / 2 + 2, (tabHeight - 28) / 2 + 2, tabWidth, 28 };
            break;
    }

    // The text sits 5 pixels inside the tab on each side, which matches the 10 added to the
    // measured width.
    textArea = { tab.getX() + 5, tab.getY() + 1, juce::jmax (0, tab.getWidth() - 10), juce::jmax (0, tab.getHeight() - 2) };
}
