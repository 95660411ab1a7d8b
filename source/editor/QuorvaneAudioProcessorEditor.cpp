#include "QuorvaneAudioProcessorEditor.h"

#include "lookandfeel/StylePalette.h"
#include "processor/QuorvaneAudioProcessor.h"

namespace
{
// Single-precision constants, so the scale is the same at every size on every machine.
constexpr float inverseDesignHeight = 0.0016666667f;
constexpr float inverseDesignWidth = 0.0019230769f;
const double designAspectRatio = (double) (520.0f / 600.0f);
} // namespace

QuorvaneAudioProcessorEditor::QuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& processorToEdit, PluginSettings* settingsToUse)
    : juce::AudioProcessorEditor (processorToEdit),
      processorRef (processorToEdit),
      settings (settingsToUse)
{
    // Message boxes, menus and dialogs opened while the window exists are drawn in the same style.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    setLookAndFeel (&lookAndFeel);

    // Fonts made by typeface name are resolved through the default look and feel and cached
    // process-wide; a lookup made while another look and feel was the default must not stick.
    juce::Typeface::clearTypefaceCache();

    // Every pixel is painted, so nothing of the host's window shows through.
    setOpaque (true);

    mainUI = std::make_unique<MainUI> (processorRef, lookAndFeel, settings);
    addAndMakeVisible (mainUI.get());
    mainUI->setTransform (juce::AffineTransform());

    resizer = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (resizer.get());

    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    constrainer.setFixedAspectRatio (designAspectRatio);

    // A remembered size is used as it is; only the corner resizer applies the limits.
    const auto height = processorRef.getUiHeight();
    const auto width = processorRef.getUiWidth();
    setSize (width, height);
}

QuorvaneAudioProcessorEditor::~QuorvaneAudioProcessorEditor()
{
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    auto& stockLookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();

    if (&getLookAndFeel() != &stockLookAndFeel)
        setLookAndFeel (&stockLookAndFeel);

    // Members go in reverse order: the look and feel first, then the resizer and the panel.
}

float QuorvaneAudioProcessorEditor::scaleForSize (int width, int height)
{
    return juce::jmin ((float) height * inverseDesignHeight, (float) width * inverseDesignWidth);
}

void QuorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (StylePalette::panelDark);
}

void QuorvaneAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    resizer->setBounds (width - resizerSize, height - resizerSize, resizerSize, resizerSize);
    mainUI->setBounds (0, 0, MainUI::designWidth, MainUI::designHeight);

    const auto scale = scaleForSize (width, height);
    mainUI->setTransform (juce::AffineTransform::scale (scale, scale));

    processorRef.setUiWidth (width);
    processorRef.setUiHeight (height);
}
