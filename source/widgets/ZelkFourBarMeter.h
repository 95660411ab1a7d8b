#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelk
{
/** A level meter with two wide bars and two thin bars drawn over their inner edges, each showing
    one value on a common scale and coloured by three rising thresholds; or, instead of the bars,
    a one-line message.

    Values are not clamped: below the scale's start no bar is drawn, above its end a bar runs past
    its area. Message thread only.
*/
class ZelkFourBarMeter : public juce::Component
{
public:
    /** A vertical meter on the scale 0 to 1 with thresholds 0.6, 0.8 and 0.95, black background,
        green, yellow and red bars, every value at 0 and no message shown.
    */
    ZelkFourBarMeter();
    ~ZelkFourBarMeter() override;

    //==============================================================================
    /** The scale: minimum is the start of every bar, maximum its full length. Lays out again. */
    void setRange (float minimum, float maximum);

    /** Colour thresholds, rising, of the wide and of the thin bars. */
    void setWideThresholds (float t1, float t2, float t3);
    void setThinThresholds (float t1, float t2, float t3);

    /** The four values shown; repaints. */
    void setValues (float wideBar1, float thinBar1, float thinBar2, float wideBar2);

    /** true: bars side by side growing upward; false: bars stacked growing to the right. */
    void setVertical (bool shouldBeVertical);

    /** Background, and the colours at and below the first threshold, at the second, and at and
        above the third.
    */
    void setColours (juce::Colour background, juce::Colour low, juce::Colour mid, juce::Colour high);

    /** Text shown instead of the bars while show is true. */
    void setMessage (const juce::String& text, bool show);

    //==============================================================================
    juce::Rectangle<int> getWideBar1Area() const noexcept { return wideBar1Area; }
    juce::Rectangle<int> getWideBar2Area() const noexcept { return wideBar2Area; }
    juce::Rectangle<int> getThinBar1Area() const noexcept { return thinBar1Area; }
    juce::Rectangle<int> getThinBar2Area() const noexcept { return thinBar2Area; }
    float getPixelsPerUnit() const noexcept { return pixelsPerUnit; }

    /** The colour of value v under thresholds t1 < t2 < t3, blending between the three colours. */
    juce::Colour getThresholdColour (float value, float t1, float t2, float t3) const;

    /** The part of area that a bar of value v fills. */
    juce::Rectangle<int> getBarRectangle (float value, juce::Rectangle<int> area) const;

    //==============================================================================
    /** @internal */
    void paint (juce::Graphics& g) override;
    /** @internal */
    void resized() override;

private:
    void paintWideBar (juce::Graphics& g, float value, juce::Rectangle<int> area, bool isFirst) const;

    float minValue = 0.0f, maxValue = 1.0f;
    float wideThresholds[3] { 0.6f, 0.8f, 0.95f };
    float thinThresholds[3] { 0.6f, 0.8f, 0.95f };
    juce::Rectangle<int> thinBar1Area, thinBar2Area, wideBar1Area, wideBar2Area;
    float pixelsPerUnit = 0.0f;
    float wideBar1Value = 0.0f, thinBar1Value = 0.0f, thinBar2Value = 0.0f, wideBar2Value = 0.0f;
    bool vertical = true;
    juce::Colour backgroundColour { juce::Colours::black };
    juce::Colour lowColour { juce::Colours::green };
    juce::Colour midColour { juce::Colours::yellow };
    juce::Colour highColour { juce::Colours::red };
    juce::String message;
    bool showMessage = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkFourBarMeter)
};
} // namespace zelk
