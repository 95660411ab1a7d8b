#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/ZelkPresetUIAccess.h"

#include <array>
#include <memory>
#include <optional>

/** A rotary knob bound to one processor parameter, working on its normalised value (0 to 1).

    The box under the knob shows the parameter's own value text and takes typed values; an
    optional label above it shows the parameter's name. Every 33 ms the knob copies the
    parameter's value, except while a mouse button is held on it; that refresh never tells the
    host, so host automation is never echoed back. Every change the user makes (drag, click,
    typed value, wheel step, reset) is written to the parameter and reaches the host once,
    inside one of the parameter's change gestures. A double-click returns the knob
    to the current preset's value for the parameter (its default when the preset has none) and
    arms that value for Alt-clicks.

    Message thread only. The parameter and the preset access are not owned; both must outlive
    the knob.
*/
class ZelkLabeledParamSlider : public juce::Slider,
                               public juce::Timer
{
public:
    /** Binds the knob to the parameter; with withLabel, creates a name label attached above it.
        presetAccess must not be null.
    */
    ZelkLabeledParamSlider (juce::AudioProcessorParameterWithID* parameter,
                            ZelkPresetUIAccess* presetAccess,
                            bool withLabel);

    /** Deletes the label and stops the timer. */
    ~ZelkLabeledParamSlider() override;

    //==============================================================================
    /** Places the knob; the attached label follows it. */
    using juce::Component::setBounds;
    virtual void setBounds (juce::Rectangle<int> newBounds);

    /** Copies the parameter's value into the knob unless it is unchanged or a mouse button is
        held on the knob. This change never reaches the host.
    */
    virtual void updateFromParameter();

    /** The name label, or null when the knob was made without one. */
    juce::Label* getLabel() const noexcept { return label.get(); }

    /** The bound parameter. */
    juce::AudioProcessorParameterWithID* getParameter() const noexcept { return parameter; }

    //==============================================================================
    /** @internal */
    void timerCallback() override;
    /** @internal */
    void valueChanged() override;
    /** @internal */
    void startedDragging() override;
    /** @internal */
    void stoppedDragging() override;
    /** The parameter's own text for a normalised value. */
    juce::String getTextFromValue (double value) override;
    /** The parameter's own reading of a text, as a normalised value. */
    double getValueFromText (const juce::String& text) override;
    /** Returns to the current preset's value (or the default); nothing on a disabled knob. */
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    /** Rebuilds the value box only when one of its own colours changed; else just repaints. */
    void colourChanged() override;
    /** Rebuilds the value box and notes the colours it was built with. */
    void lookAndFeelChanged() override;

private:
    std::array<juce::Colour, 4> findValueBoxColours() const;

    ZelkPresetUIAccess* presetAccess;
    std::unique_ptr<juce::Label> label;
    juce::AudioProcessorParameterWithID* parameter;
    std::optional<std::array<juce::Colour, 4>> valueBoxColours;
    bool refreshingFromParameter = false;
    int openGestures = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkLabeledParamSlider)
};
