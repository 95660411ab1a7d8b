#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An icon button: a drawable button without images whose light face and dark icon the look
    and feel draws from its icon table. Clicks reach the listeners as for any JUCE button.

    Message thread only.
*/
class ZelkButton : public juce::DrawableButton
{
public:
    /** type is the icon number in the look and feel's icon table (1 and 2 the left and right
        chevrons, 3 save, 6 the menu tool).
    */
    ZelkButton (const juce::String& name, int type);
    ~ZelkButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkButton)
};
