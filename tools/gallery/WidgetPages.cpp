// The widgets on their own, bound to a real processor: the algorithm buttons, a section panel with
// knobs, the preset row and the four-bar meter in both orientations and with its message.

#include "GalleryPage.h"

#include "lookandfeel/StylePalette.h"
#include "presets/ZelkPresetSystem.h"
#include "processor/QuorvaneAudioProcessor.h"
#include "widgets/ZelkFourBarMeter.h"
#include "widgets/ZelkLabeledParamSlider.h"
#include "widgets/ZelkParameterButtonGroup.h"
#include "widgets/ZelkPresetGroupComponent.h"
#include "widgets/ZelkSectionComponentAlt.h"

namespace
{
void paintAlgorithmGroup (juce::Graphics& g, ZelkLookAndFeel&)
{
    // home is declared before processor, so the processor is destroyed first, while HOME still
    // points at the temporary folder.
    gallery::TemporaryHome home;
    QuorvaneAudioProcessor processor;
    gallery::fillPanelBackground (g);

    const char* choices[] { "Clean Rand", "Marching Rand", "Phasoid" };
    gallery::CellGrid grid ({ 10, 10 }, 3, 115, 144);

    for (int i = 0; i < 3; ++i)
    {
        // The parameter is set before the group is made, so each group shows its own choice; the
        // names must be entries of algorithmNames for indexOf to find them.
        processor.algorithmParam->setValueNotifyingHost (processor.algorithmParam->convertTo0to1 ((float) processor.algorithmNames.indexOf (choices[i])));
        ZelkParameterButtonGroup group (*processor.algorithmParam, "Algorithm");
        group.setSize (115, 144);
        // Each group is painted at its cell's top-left and destroyed at the end of the iteration.
        gallery::paintComponentAt (g, group, grid.cell (i).getPosition());
        gallery::drawCaption (g, choices[i], grid.caption (i));
    }
}

void paintSectionWithKnobs (juce::Graphics& g, ZelkLookAndFeel&)
{
    gallery::TemporaryHome home;
    QuorvaneAudioProcessor processor;
    gallery::fillPanelBackground (g);

    // A stand-in for the editor: the panel and its knobs are siblings in one parent.
    juce::Component parent;
    parent.setSize (260, 145);
    ZelkSectionComponentAlt section ("Output", juce::Justification::right, StylePalette::outputSectionColour);
    parent.addAndMakeVisible (section);
    section.setBounds (parent.getLocalBounds());

    auto* access = processor.getPresetSystem()->getUIAccess();
    ZelkLabeledParamSlider release (processor.releaseParam, access, true);
    ZelkLabeledParamSlider threshold (processor.thresholdParam, access, true);
    ZelkLabeledParamSlider wetDry (processor.mixParam, access, true);
    threshold.setColour (juce::Slider::backgroundColourId, juce::Colours::red.withAlpha (0.8f));
    wetDry.setEnabled (false);

    // Inside the section less an 8-pixel margin, a 36-pixel title band and 2 more on the left,
    // each knob takes a 75-wide slot; threshold's slot is 86 but the knob stays 75 wide, leaving
    // an 11-pixel gap after it.
    auto inner = section.getBounds().reduced (8).withTrimmedTop (36).withTrimmedLeft (2);
    for (auto* knob : { &release, &threshold, &wetDry })
    {
        // Knobs are added after the section, so they paint above it.
        parent.addAndMakeVisible (knob);
        knob->setBounds (inner.removeFromLeft (knob == &threshold ? 86 : 75).withWidth (75));
    }

    // Painting the parent draws the section and knobs together, as they sit in the editor.
    gallery::paintComponentAt (g, parent, { 10, 10 });
    gallery::drawCaption (g, "Output section: Threshold glowing, Wet/Dry disabled", { 10, 160, 260, 16 });
}

void paintPresetRow (juce::Graphics& g, ZelkLookAndFeel&)
{
    gallery::TemporaryHome home;
    QuorvaneAudioProcessor processor;
    gallery::fillPanelBackground (g);

    // At x 2, the 516-wide row leaves 2 pixels each side of the 520 page, and at y 2 its 50 pixels
    // end 2 above the 54-pixel bottom.
    ZelkPresetGroupComponent row ({}, processor.getPresetSystem());
    row.setSize (516, 50);
    gallery::paintComponentAt (g, row, { 2, 2 });
}

void paintMeters (juce::Graphics& g, ZelkLookAndFeel&)
{
    // A flat grey ground instead of the panel gradient.
    g.fillAll (juce::Colours::darkgrey);

    zelk::ZelkFourBarMeter vertical;
    vertical.setValues (0.9f, 0.5f, 0.97f, 0.3f);
    vertical.setSize (22, 102);
    gallery::paintComponentAt (g, vertical, { 10, 10 });
    gallery::drawCaption (g, "vertical", { 0, 116, 60, 16 });

    zelk::ZelkFourBarMeter horizontal;
    horizontal.setVertical (false);
    horizontal.setValues (0.7f, 0.85f, 0.2f, 1.0f);
    horizontal.setSize (160, 22);
    gallery::paintComponentAt (g, horizontal, { 70, 10 });
    gallery::drawCaption (g, "horizontal", { 70, 36, 160, 16 });

    // This meter gets no values, only a message, so the third cell shows the message alone.
    zelk::ZelkFourBarMeter message;
    message.setVertical (false);
    message.setMessage ("No signal", true);
    message.setSize (160, 22);
    gallery::paintComponentAt (g, message, { 70, 70 });
    gallery::drawCaption (g, "with its message", { 70, 96, 160, 16 });
}
} // namespace

std::vector<GalleryPage> widgetPages()
{
    return {
        { "algorithm-buttons", 395, 190, paintAlgorithmGroup },
        { "section-with-knobs", 280, 180, paintSectionWithKnobs },
        { "preset-row", 520, 54, paintPresetRow },
        { "meters", 240, 135, paintMeters },
    };
}
