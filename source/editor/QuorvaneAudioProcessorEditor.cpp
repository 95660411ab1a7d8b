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

juce::AffineTransform QuorvaneAudioProcessorEditor::panelTransformForSize (int width, int height)
{
    const auto scale = scaleForSize (width, height);
    const auto widthScale = (float) width * inverseDesignWidth;
    const auto heightScale = (float) height * inverseDesignHeight;

    // The corner keeps sizes on the design's aspect ratio only to the nearest pixel. There the
    // uniform scale would end the panel inside the last pixel row or column, and that line would
    // show as a seam of the panel's edge blended with the frame; the panel is stretched by that
    // fraction of a pixel to reach the edge instead. Sizes exactly on the ratio, and sizes a host
    // chooses a pixel or more off it, keep the uniform scale.
    const auto onTheRatio = width * MainUI::designHeight == height * MainUI::designWidth;
    const auto leftOverWidth = (float) width - (float) MainUI::designWidth * scale;
    const auto leftOverHeight = (float) height - (float) MainUI::designHeight * scale;

    if (! onTheRatio && leftOverWidth < 1.0f && leftOverHeight < 1.0f)
        return juce::AffineTransform::scale (widthScale, heightScale);

    return juce::AffineTransform::scale (scale, scale);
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

    mainUI->setTransform (panelTransformForSize (width, height));

    processorRef.setUiWidth (width);
    processorRef.setUiHeight (height);
}
