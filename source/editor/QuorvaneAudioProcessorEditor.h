#pragma once

#include "MainUI.h"
#include "lookandfeel/ZelkLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class QuorvaneAudioProcessor;
class PluginSettings;

/** The plug-in window: shows MainUI's fixed 520 x 600 design scaled uniformly to the window.

    The window opens at the processor's remembered size, changes size only through its own corner
    resizer (within 260..1040 x 300..1200 at the design's aspect ratio) and the panel's
    double-click reset, and writes every size back into the processor. Its look and feel is made
    JUCE's default while it exists. Message thread only.
*/
class QuorvaneAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    QuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& processorToEdit, PluginSettings* settings);
    ~QuorvaneAudioProcessorEditor() override;

    /** Fills the whole window: a host may choose a size off the design's aspect ratio, and the
        strip beside or below the scaled panel then shows a dark frame. */
    void paint (juce::Graphics& g) override;
    void resized() override;

    MainUI& getMainUI() const noexcept { return *mainUI; }
    juce::ResizableCornerComponent& getResizer() const noexcept { return *resizer; }
    juce::ComponentBoundsConstrainer& getSizeConstrainer() noexcept { return constrainer; }
    ZelkLookAndFeel& getZelkLookAndFeel() noexcept { return lookAndFeel; }

    static constexpr int minimumWidth = 260;
    static constexpr int minimumHeight = 300;
    static constexpr int maximumWidth = 1040;
    static constexpr int maximumHeight = 1200;
    static constexpr int resizerSize = 16;

    /** The scale that fits the design into a window of the given size. */
    static float scaleForSize (int width, int height);

    /** The panel's transform at a window size: the uniform scale, except at sizes within a pixel
        of the aspect ratio, where the panel is stretched by the fraction of a pixel that makes it
        reach the window's right and bottom edges. */
    static juce::AffineTransform panelTransformForSize (int width, int height);

private:
    QuorvaneAudioProcessor& processorRef;
    PluginSettings* settings;
    std::unique_ptr<MainUI> mainUI;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    juce::ComponentBoundsConstrainer constrainer;
    ZelkLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioProcessorEditor)
};
