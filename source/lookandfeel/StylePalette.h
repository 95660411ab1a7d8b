#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours and typeface names of the plug-in's user interface.

    Everything is built once at module load, in the order written here (a copy after the entry it
    copies), and never changes afterwards, so any thread may read it.
*/
namespace StylePalette
{
    inline const juce::Colour pale { 0xffd3ccc5 };
    inline const juce::Colour textLightBase { 0xffded7d1 };
    inline const juce::Colour panelFill { 0x10101010 };
    inline const juce::Colour groupTint { 0x30101010 };
    inline const juce::Colour groupShade { 0xb0707070 };
    inline const juce::Colour iconDark { 0xbe101010 };
    inline const juce::Colour overlayDim { 0xc0111111 };
    inline const juce::Colour panelDark { 0xff202020 };
    inline const juce::Colour accentBlue { 0xff9bc6e2 };
    inline const juce::Colour greyLight { 0xffa0a0a0 };
    inline const juce::Colour nearBlack { 0xff101010 };

    // Derived with JUCE's own colour arithmetic; its single-precision rounding makes accentRed
    // 0xff702727 (not ...2626), so the values are computed rather than typed in.
    inline const juce::Colour paleTranslucent = pale.withAlpha (0.6f);
    inline const juce::Colour headerRed = juce::Colour (0xffa02a2a).withMultipliedBrightness (1.1f);
    inline const juce::Colour accentRed = juce::Colour (0xff662323).withMultipliedBrightness (1.1f);
    inline const juce::Colour titleRed = accentRed;
    inline const juce::Colour textLight = textLightBase;
    inline const juce::Colour helpText = pale;
    inline const juce::Colour feedbackSectionColour = paleTranslucent;
    inline const juce::Colour grainSectionColour = paleTranslucent;
    inline const juce::Colour outputSectionColour = paleTranslucent;

    // Typeface names that ZelkLookAndFeel resolves to its embedded typefaces.
    inline const juce::String exo { "exo" };
    inline const juce::String subHeading { "subHeading" };
    inline const juce::String heading { "heading" };
    inline const juce::String body { "body" };
} // namespace StylePalette
