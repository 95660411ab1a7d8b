#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A choice parameter as a framed column of radio toggle buttons, one per choice.

    The first choice sits at the bottom, the last at the top; each button has its own tick
    colour, running from red to cyan. A click sets the parameter and tells the host once,
    inside a change gesture. Every 33 ms the group selects the button of the parameter's
    current choice when that choice has changed, without telling anybody.

    The look and feel draws the frame as group style 1. Message thread only; the parameter is
    not owned and must outlive the group. It needs at least two choices.
*/
class ZelkParameterButtonGroup : public juce::GroupComponent,
                                 public juce::Timer,
                                 public juce::Button::Listener
{
public:
    /** A group titled with the given text. */
    ZelkParameterButtonGroup (juce::AudioParameterChoice& parameter, const juce::String& title);

    /** A group titled with the parameter's name (at most 16 characters). */
    explicit ZelkParameterButtonGroup (juce::AudioParameterChoice& parameter);

    /** Deletes the buttons, the last first, and stops the timer. */
    ~ZelkParameterButtonGroup() override;

    /** The button of a choice index; null when the index is out of range. */
    juce::ToggleButton* getButton (int index) const;

    /** Selects the button of the parameter's choice when it differs from the last one shown. */
    void updateFromParameter();

    /** The radio group ID the buttons of a parameter share: the ID's hash modulo 65535. */
    static int radioGroupIdFor (const juce::String& parameterID);

    /** The tick colour of choice index of numChoices: red turned towards cyan. */
    static juce::Colour tickColourFor (int index, int numChoices);

    //==============================================================================
    /** @internal */
    void resized() override;
    /** @internal */
    void timerCallback() override;
    /** @internal */
    void buttonClicked (juce::Button*) override;

private:
    juce::AudioParameterChoice& parameter;
    juce::OwnedArray<juce::ToggleButton> buttons;
    int lastIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkParameterButtonGroup)
};
