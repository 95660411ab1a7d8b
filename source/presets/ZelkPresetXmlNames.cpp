/*
 * Defines the element and attribute names shared by preset files and the host state, plus the user
 * group's folder name.
 */
#include "ZelkPresetXmlNames.h"

namespace ZelkPresetXmlNames
{
const juce::String userGroup { "User" };
const juce::String currentPreset { "currentPreset" };
const juce::String presetName { "PresetName" };
const juce::String presetGroupName { "PresetGroupName" };
const juce::String paramValues { "paramValues" };
const juce::String nonParamValues { "nonParamValues" };
} // namespace ZelkPresetXmlNames
