/*
 * Parses SVG text as XML and converts the parsed tree into a drawable.
 */
#include "CreateDrawableFromSvgText.h"

std::unique_ptr<juce::Drawable> createDrawableFromSvgText (const juce::String& svgText)
{
    if (auto document = juce::parseXML (svgText))
        return juce::Drawable::createFromSVG (*document);

    return nullptr;
}
