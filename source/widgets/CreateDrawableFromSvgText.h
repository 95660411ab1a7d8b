#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Builds a drawable from SVG text; null when the text is not an XML document. Message thread. */
std::unique_ptr<juce::Drawable> createDrawableFromSvgText (const juce::String& svgText);
