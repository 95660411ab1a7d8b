#pragma once

#include <juce_core/juce_core.h>

/** Element and attribute names shared by preset files and the host state, and the user group. */
namespace ZelkPresetXmlNames
{
/** The group (sub-folder of the presets folder) that user presets are saved to; always listed last. */
extern const juce::String userGroup;

/** Child of the host state root that names the current preset. */
extern const juce::String currentPreset;

/** Attributes of "currentPreset": the current preset's name and group. */
extern const juce::String presetName;
extern const juce::String presetGroupName;

/** Element whose attributes are a parameter value set. */
extern const juce::String paramValues;

/** Element of the host state whose attributes are the non-parameter value set. */
extern const juce::String nonParamValues;
} // namespace ZelkPresetXmlNames
