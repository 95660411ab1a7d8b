#include "ZelkParameterButtonGroup.h"

#include "lookandfeel/ZelkComponentKeys.h"

#include <cmath>

ZelkParameterButtonGroup::ZelkParameterButtonGroup (juce::AudioParameterChoice& parameterToUse, const juce::String& title)
    : juce::GroupComponent (parameterToUse.getName (256), title),
      parameter (parameterToUse)
{
    getProperties().set (ZelkGroupStyle, 1);

    const auto& choices = parameter.choices;
    const auto groupId = radioGroupIdFor (parameter.paramID);

    for (int i = 0; i < choices.size(); ++i)
    {
        auto* button = buttons.add (new juce::ToggleButton (choices[i]));
        button->setName (choices[i]);
        button->setRadioGroupId (groupId);
        addAndMakeVisible (button);
        button->addListener (this);
        button->setColour (juce::ToggleButton::tickColourId, tickColourFor (i, choices.size()));
    }

    lastIndex = -1;
    updateFromParameter();
    startTimer (33);
}

ZelkParameterButtonGroup::ZelkParameterButtonGroup (juce::AudioParameterChoice& parameterToUse)
    : ZelkParameterButtonGroup (parameterToUse, parameterToUse.getName (16))
{
}

ZelkParameterButtonGroup::~ZelkParameterButtonGroup()
{
    buttons.clear (true);
    stopTimer();
}

//==============================================================================
juce::ToggleButton* ZelkParameterButtonGroup::getButton (int index) const
{
    if (index < 0 || index >= buttons.size())
        return nullptr;

    return buttons[index];
}

int ZelkParameterButtonGroup::radioGroupIdFor (const juce::String& parameterID)
{
    // Modulo 65535, not 65536: the IDs of existing builds depend on it.
    return (int) ((juce::uint32) parameterID.hashCode() % 65535u);
}

juce::Colour ZelkParameterButtonGroup::tickColourFor (int index, int numChoices)
{
    // Pure red (saturation 1, brightness 1) given the hue, rebuilt the way Colour::withHue did it
    // when these colours were chosen: that HSB-to-RGB step nudged the sector position up by
    // 0.00001 before rounding, so the third of five is 0xff7fff00. JUCE 7 dropped the nudge and
    // would give 0xff80ff00 there, hence the conversion is written out here.
    const auto hue = 0.5f * (float) index / (float) (numChoices - 1);
    const auto v = 255.0f;
    const auto intV = (juce::uint8) juce::roundToInt (v);

    const auto h = (hue - std::floor (hue)) * 6.0f + 0.00001f;
    const auto f = h - std::floor (h);
    const auto x = (juce::uint8) 0;
    const auto rising = (juce::uint8) juce::roundToInt (v * (1.0f - (1.0f - f)));
    const auto falling = (juce::uint8) juce::roundToInt (v * (1.0f - f));

    if (h < 1.0f) return juce::Colour (intV, rising, x);
    if (h < 2.0f) return juce::Colour (falling, intV, x);
    if (h < 3.0f) return juce::Colour (x, intV, rising);
    if (h < 4.0f) return juce::Colour (x, falling, intV);
    if (h < 5.0f) return juce::Colour (rising, x, intV);
    return juce::Colour (intV, x, falling);
}

//==============================================================================
void ZelkParameterButtonGroup::updateFromParameter()
{
    const auto index = parameter.getIndex();

    // Radio siblings switch off without notification too, so nothing reaches the host.
    if (index != lastIndex)
        if (auto* button = getButton (index))
            button->setToggleState (true, juce::dontSendNotification);

    lastIndex = index;
}

void ZelkParameterButtonGroup::timerCallback()
{
    updateFromParameter();
}

void ZelkParameterButtonGroup::buttonClicked (juce::Button*)
{
    // Switching choices first switches the old button off, which also arrives here while no
    // button is on; only the message of the button that is on sets the parameter.
    for (int i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i]->getToggleState())
        {
            // A VST3 host expects every edit between a gesture's begin and end.
            parameter.beginChangeGesture();
            parameter.setValueNotifyingHost ((float) i / (float) (buttons.size() - 1));
            parameter.endChangeGesture();
            lastIndex = i;
            return;
        }
    }
}

void ZelkParameterButtonGroup::resized()
{
    auto area = getLocalBounds().reduced (5);
    area.removeFromTop (5);

    if (buttons.isEmpty())
        return;

    // The rows are cut from the bottom, so truncation leaves its spare pixels under the title.
    const auto rowHeight = (int) ((float) area.getHeight() / (float) buttons.size());

    for (auto* button : buttons)
    {
        const auto row = area.removeFromBottom (rowHeight);
        button->setBounds (5, row.getY(), juce::jmax (0, getWidth() - 10), row.getHeight());
    }
}
