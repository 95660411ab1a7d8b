#pragma once

#include <juce_core/juce_core.h>

/** Component property keys: a component's creator stores an int under one of these in the
    component's property set, and ZelkLookAndFeel reads it at every paint. A missing key reads as
    a void var, which is not the same as 0.
*/

/** Group-frame drawing: 1 gradient and titled frame, 2 gradient, 3 titled frame, 4 tint; else default. */
extern const juce::Identifier ZelkGroupStyle;

/** Icon number of a drawable button; absent gives JUCE's own drawable-button drawing. */
extern const juce::Identifier ZelkButtonType;

/** Drawable-button face: absent or 1 dark, 0 light, anything else no face. */
extern const juce::Identifier ZelkButtonColour;

/** Label font: absent or 0 body text at 13 points, 1 at 11 points. */
extern const juce::Identifier ZelkLabelTextSize;
