/*
 * Draws a four-bar level meter. Setters store values, colours, thresholds, range and orientation,
 * then repaint. resized turns the component size and the range into four bar areas and a
 * pixels-per-unit scale, which painting uses. A bar's length is its value minus the minimum, times
 * that scale. Its colour comes from blending three colours across three thresholds. The setters
 * that change the range or orientation call resized so the cached layout keeps in step.
 */
#include "ZelkFourBarMeter.h"

namespace zelk
{
ZelkFourBarMeter::ZelkFourBarMeter() = default;

ZelkFourBarMeter::~ZelkFourBarMeter() = default;

//==============================================================================
void ZelkFourBarMeter::setRange (float minimum, float maximum)
{
    minValue = minimum;
    maxValue = maximum;
    resized();
    repaint();
}

void ZelkFourBarMeter::setWideThresholds (float t1, float t2, float t3)
{
    wideThresholds[0] = t1;
    wideThresholds[1] = t2;
    wideThresholds[2] = t3;
    repaint();
}

void ZelkFourBarMeter::setThinThresholds (float t1, float t2, float t3)
{
    thinThresholds[0] = t1;
    thinThresholds[1] = t2;
    thinThresholds[2] = t3;
    repaint();
}

void ZelkFourBarMeter::setValues (float wideBar1, float thinBar1, float thinBar2, float wideBar2)
{
    wideBar1Value = wideBar1;
    thinBar1Value = thinBar1;
    thinBar2Value = thinBar2;
    wideBar2Value = wideBar2;
    repaint();
}

void ZelkFourBarMeter::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    resized();
    repaint();
}

void ZelkFourBarMeter::setColours (juce::Colour background, juce::Colour low, juce::Colour mid, juce::Colour high)
{
    backgroundColour = background;
    lowColour = low;
    midColour = mid;
    highColour = high;
    repaint();
}

void ZelkFourBarMeter::setMessage (const juce::String& text, bool show)
{
    message = text;
    showMessage = show;
    repaint();
}

//==============================================================================
juce::Colour ZelkFourBarMeter::getThresholdColour (float value, float t1, float t2, float t3) const
{
    if (value < t1)
        return lowColour;

    // The blend runs from 0 at t1 to 1 at t2. For the defaults 0.6 and 0.8, a value of 0.7 gives
    // 0.5, an even mix of the low and mid colours.
    if (value < t2)
        return lowColour.interpolatedWith (midColour, (value - t1) / (t2 - t1));

    if (value < t3)
        return midColour.interpolatedWith (highColour, (value - t2) / (t3 - t2));

    return highColour;
}

juce::Rectangle<int> ZelkFourBarMeter::getBarRectangle (float value, juce::Rectangle<int> area) const
{
    // Example: range 0 to 1 on a 100-pixel area gives 100 pixels per unit, so 0.25 draws 25
    // pixels. A value at or below the minimum rounds to zero or less and yields an empty
    // rectangle.
    const auto length = juce::roundToInt ((value - minValue) * pixelsPerUnit);

    if (length <= 0)
        return {};

    // Vertical bars are anchored at the area's bottom and grow upward; horizontal bars start at
    // its left edge.
    if (vertical)
        return { area.getX(), area.getBottom() - length, area.getWidth(), length };

    return { area.getX(), area.getY(), length, area.getHeight() };
}

//==============================================================================
void ZelkFourBarMeter::resized()
{
    // Leaves a one-pixel border on every side; jmax keeps the inner size non-negative when the
    // component is under 2 pixels.
    auto area = juce::Rectangle<int> (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));

    if (vertical)
    {
        pixelsPerUnit = (float) area.getHeight() / (maxValue - minValue);

        // The inner area splits into two halves with a one-pixel gap between them, and the second
        // bar takes what remains. An inner width of 20 gives 10, a gap of 1, and 9.
        wideBar1Area = area.removeFromLeft (area.getWidth() / 2);
        area.removeFromLeft (1);
        wideBar2Area = area;

        // Copies are cut so the wide areas stay whole; the thin bars lie inside them and are
        // painted over them.
        auto wide1 = wideBar1Area, wide2 = wideBar2Area;
        // Each thin bar is 4 pixels thick, cut from the 7-pixel strip at its wide bar's inner
        // edge, so it sits 3 pixels from the centre gap.
        thinBar1Area = wide1.removeFromRight (7).removeFromLeft (4);
        thinBar2Area = wide2.removeFromLeft (7).removeFromRight (4);
    }
    else
    {
        pixelsPerUnit = (float) area.getWidth() / (maxValue - minValue);

        wideBar1Area = area.removeFromTop (area.getHeight() / 2);
        area.removeFromTop (1);
        wideBar2Area = area;

        auto wide1 = wideBar1Area, wide2 = wideBar2Area;
        thinBar1Area = wide1.removeFromBottom (7).removeFromTop (4);
        thinBar2Area = wide2.removeFromTop (7).removeFromBottom (4);
    }
}

void ZelkFourBarMeter::paintWideBar (juce::Graphics& g, float value, juce::Rectangle<int> area, bool isFirst) const
{
    const auto bar = getBarRectangle (value, area);

    if (bar.isEmpty())
        return;

    const auto colour = getThresholdColour (value, wideThresholds[0], wideThresholds[1], wideThresholds[2]);
    const auto bounds = area.toFloat();

    // The gradient runs across the bar's thickness, brightest at the meter's outer edge.
    juce::Point<float> outer, inner;

    if (vertical)
    {
        outer = isFirst ? bounds.getTopLeft() : bounds.getTopRight();
        inner = isFirst ? bounds.getTopRight() : bounds.getTopLeft();
    }
    else
    {
        outer = isFirst ? bounds.getTopLeft() : bounds.getBottomLeft();
        inner = isFirst ? bounds.getBottomLeft() : bounds.getTopLeft();
    }

    // The gradient spans the whole area rather than the filled bar. Its shading, 0.7 brightness at
    // the outer edge to 0.4 at the inner, does not shift as the bar's length changes.
    g.setGradientFill (juce::ColourGradient (colour.withBrightness (0.7f), outer, colour.withBrightness (0.4f), inner, false));
    g.fillRect (bar);
}

void ZelkFourBarMeter::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    // A shown message replaces all four bars; the background is still filled first.
    if (showMessage)
    {
        g.setColour (lowColour);
        g.drawFittedText (message, getLocalBounds().reduced (2), juce::Justification::centred, 1);
        return;
    }

    // Wide bars are painted first so the thin bars inside them end up on top.
    paintWideBar (g, wideBar1Value, wideBar1Area, true);
    paintWideBar (g, wideBar2Value, wideBar2Area, false);

    const auto thinBar = [&] (float value, juce::Rectangle<int> area)
    {
        const auto bar = getBarRectangle (value, area);

        if (! bar.isEmpty())
        {
            // Thin bars get a flat threshold colour without a gradient.
            g.setColour (getThresholdColour (value, thinThresholds[0], thinThresholds[1], thinThresholds[2]));
            g.fillRect (bar);
        }
    };

    thinBar (thinBar1Value, thinBar1Area);
    thinBar (thinBar2Value, thinBar2Area);
}
} // namespace zelk
