/*
 * Paints a flat button from a caption and two colours fixed at construction: a rounded face, 0.1
 * brighter while highlighted, and a one-line centred caption.
 */
#include "MailingListButton.h"

MailingListButton::MailingListButton (const juce::String& captionText, juce::Colour captionColour, juce::Colour faceColour)
    : juce::Button ("mailingListButton"),
      caption (captionText),
      textColour (captionColour),
      fillColour (faceColour)
{
}

void MailingListButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    // Raising the brightness keeps hue, saturation and alpha, so a transparent face stays invisible.
    const auto face = shouldDrawButtonAsHighlighted ? fillColour.withBrightness (fillColour.getBrightness() + 0.1f)
                                                    : fillColour;

    g.setColour (face);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.75f);

    // A fill with zero alpha marks the text-only style, which gets a plain caption instead of a
    // bold one.
    const auto textOnly = fillColour.getAlpha() == 0;

    g.setColour (textColour);
    g.setFont (juce::Font (17.0f, textOnly ? juce::Font::plain : juce::Font::bold));
    g.drawFittedText (caption, getLocalBounds().reduced (1), juce::Justification::centred, 1);
}
