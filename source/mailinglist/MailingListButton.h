#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The flat push button of the mailing-list invitation: a face with slightly rounded corners and
    a one-line caption, drawn from the two colours given at construction (the look and feel's
    button drawing is not used). A fully transparent fill makes a text-only button with a plain
    caption; any other fill gets a bold caption and a face that brightens while highlighted.
*/
class MailingListButton final : public juce::Button
{
public:
    MailingListButton (const juce::String& caption, juce::Colour textColour, juce::Colour fillColour);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    const juce::String caption;
    const juce::Colour textColour;
    const juce::Colour fillColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MailingListButton)
};
