/*
 * Tags a fitted drawable button with its icon type and colour 0, properties the look and feel
 * reads.
 */
#include "ZelkButton.h"

#include "lookandfeel/ZelkComponentKeys.h"

ZelkButton::ZelkButton (const juce::String& name, int type)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted)
{
    getProperties().set (ZelkButtonType, type);
    getProperties().set (ZelkButtonColour, 0);
}

ZelkButton::~ZelkButton() = default;
