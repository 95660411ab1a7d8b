/*
 * Marks a JUCE group component with group style 3, which the look and feel reads when drawing it.
 */
#include "ZelkGroupComponent.h"

#include "lookandfeel/ZelkComponentKeys.h"

ZelkGroupComponent::ZelkGroupComponent (const juce::String& nameToUse, const juce::String& titleText)
    : juce::GroupComponent (nameToUse, titleText)
{
    getProperties().set (ZelkGroupStyle, 3);
}

ZelkGroupComponent::~ZelkGroupComponent() = default;
