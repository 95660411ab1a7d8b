/*
 * Defines the four property keys declared in the header.
 */
#include "ZelkComponentKeys.h"

const juce::Identifier ZelkGroupStyle { "ZelkGroupStyle" };
const juce::Identifier ZelkButtonType { "ZelkButtonType" };
const juce::Identifier ZelkButtonColour { "ZelkButtonColour" };
const juce::Identifier ZelkLabelTextSize { "ZelkLabelTextSize" };
