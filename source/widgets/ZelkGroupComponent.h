#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A group frame that the look and feel draws as a titled frame (group style 3).

    Like any JUCE group, it lets clicks on its own area pass to whatever lies behind it, while
    its children get theirs. Message thread only.
*/
class ZelkGroupComponent : public juce::GroupComponent
{
public:
    ZelkGroupComponent (const juce::String& nameToUse, const juce::String& titleText);
    ~ZelkGroupComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkGroupComponent)
};
