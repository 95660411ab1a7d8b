#include "ZelkLabeledParamSlider.h"

#include "lookandfeel/StylePalette.h"

#include <cmath>

ZelkLabeledParamSlider::ZelkLabeledParamSlider (juce::AudioProcessorParameterWithID* parameterToUse,
                                                ZelkPresetUIAccess* presetAccessToUse,
                                                bool withLabel)
    : juce::Slider (parameterToUse->getName (1024)),
      presetAccess (presetAccessToUse),
      parameter (parameterToUse)
{
    jassert (presetAccess != nullptr);

    if (withLabel)
    {
        label = std::make_unique<juce::Label> ("", parameter->getName (1024));
        label->setJustificationType (juce::Justification::centredBottom);
        label->attachToComponent (this, false);
        label->setColour (juce::Label::textColourId, StylePalette::textLight);
    }

    setRange (0.0, 1.0, 0.0);
    startTimer (33);
    updateFromParameter();
    setDoubleClickReturnValue (false, (double) parameter->getDefaultValue(), juce::ModifierKeys::altModifier);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 16);
}

ZelkLabeledParamSlider::~ZelkLabeledParamSlider()
{
    label.reset();
    stopTimer();
}

//==============================================================================
void ZelkLabeledParamSlider::setBounds (juce::Rectangle<int> newBounds)
{
    juce::Component::setBounds (newBounds.getX(), newBounds.getY(), newBounds.getWidth(), newBounds.getHeight());
}

void ZelkLabeledParamSlider::updateFromParameter()
{
    const auto value = parameter->getValue();

    if (value == (float) getValue() || std::isnan (value))
        return;

    // The user's drag wins; the knob catches up on the first tick after the release.
    if (isMouseButtonDown())
        return;

    const juce::ScopedValueSetter<bool> refreshing (refreshingFromParameter, true);
    setValue ((double) value, juce::sendNotificationAsync);
}

//==============================================================================
void ZelkLabeledParamSlider::timerCallback()
{
    updateFromParameter();
}

void ZelkLabeledParamSlider::valueChanged()
{
    const auto value = (float) getValue();
    parameter->setValue (value);

    // JUCE's Slider wraps every change the user makes (drag, typed value, wheel step, reset) in
    // a gesture; those reach the host. A refresh only copies what the parameter already holds:
    // telling the host would echo its own automation back to it.
    if (openGestures > 0 && ! refreshingFromParameter)
        parameter->sendValueChangedMessageToListeners (value);
}

void ZelkLabeledParamSlider::startedDragging()
{
    ++openGestures;
    parameter->beginChangeGesture();
}

void ZelkLabeledParamSlider::stoppedDragging()
{
    openGestures = juce::jmax (0, openGestures - 1);
    parameter->endChangeGesture();
}

juce::String ZelkLabeledParamSlider::getTextFromValue (double value)
{
    return parameter->getText ((float) value, 1024);
}

double ZelkLabeledParamSlider::getValueFromText (const juce::String& text)
{
    return (double) parameter->getValueForText (text);
}

void ZelkLabeledParamSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    const auto text = presetAccess->getPresetValue (parameter->paramID);
    const auto value = text.isNotEmpty() ? parameter->getValueForText (text) : parameter->getDefaultValue();

    // Stays armed: later Alt-clicks set this value even after another preset is loaded.
    setDoubleClickReturnValue (true, (double) value, juce::ModifierKeys::altModifier);
    juce::Slider::mouseDoubleClick (event);
}

//==============================================================================
std::array<juce::Colour, 4> ZelkLabeledParamSlider::findValueBoxColours() const
{
    return { findColour (textBoxTextColourId), findColour (textBoxBackgroundColourId),
             findColour (textBoxHighlightColourId), findColour (textBoxOutlineColourId) };
}

void ZelkLabeledParamSlider::colourChanged()
{
    // JUCE's Slider rebuilds its value box on any colour change. The glow colour changes every
    // tick while a limiter works; rebuilding the box then would close a value being typed into
    // it and cost a new label per tick, so only a change of the box's own colours does.
    if (valueBoxColours == findValueBoxColours())
        repaint();
    else
        juce::Slider::colourChanged();
}

void ZelkLabeledParamSlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    valueBoxColours = findValueBoxColours();
}
