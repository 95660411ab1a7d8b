/*
 * Reads the editor size that a hosted instance saved and rejects it when it falls outside the
 * limits. Otherwise it opens the plug-in's editor on an in-process processor at that size and
 * paints it into an image filled beforehand with a marker colour. Any pixel still holding the
 * marker counts as a fault, and only a fully painted editor raises editorsPainted.
 */
#include "EditorOpeningCheck.h"

#include "HostedQuorvane.h"
#include "processor/QuorvaneAudioProcessor.h"

namespace
{
constexpr int unsetSize = -1;
constexpr int designWidth = 520, designHeight = 600;
constexpr int minimumWidth = 260, maximumWidth = 1040;
constexpr int minimumHeight = 300, maximumHeight = 1200;

// No part of the editor paints this, so a pixel that keeps it was never painted.
const juce::Colour unpainted (0xff01fe02);

/** The editor size an instance's saved state holds, as the processor holds it; false when the
    state holds no document to read it from. */
bool readStoredSize (const juce::MemoryBlock& hostState, int& width, int& height)
{
    const auto processorState = HostedQuorvane::extractProcessorState (hostState);
    const auto document = juce::AudioProcessor::getXmlFromBinary (processorState.getData(), (int) processorState.getSize());

    if (document == nullptr)
        return false;

    const auto* sizes = document->getChildByName ("nonParamValues");
    // A missing "nonParamValues" element or attribute leaves the size unset (-1) and still returns
    // true, so only a state with no readable document fails here.
    width = sizes != nullptr ? sizes->getIntAttribute ("uiWidth", unsetSize) : unsetSize;
    height = sizes != nullptr ? sizes->getIntAttribute ("uiHeight", unsetSize) : unsetSize;
    return true;
}

bool isAllowed (int size, int minimum, int maximum)
{
    // Only -1 counts as unset. Any other value, including 0 or -2, must lie within the limits, so
    // a width of 1041 fails.
    return size == unsetSize || (size >= minimum && size <= maximum);
}

int countUnpainted (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            count += pixels.getPixelColour (x, y) == unpainted ? 1 : 0;

    return count;
}
} // namespace

EditorOpeningCheck::EditorOpeningCheck()
    : processor (std::make_unique<QuorvaneAudioProcessor>())
{
}

EditorOpeningCheck::~EditorOpeningCheck() = default;

juce::String EditorOpeningCheck::check (const juce::MemoryBlock& hostState)
{
    int width = unsetSize, height = unsetSize;

    if (! readStoredSize (hostState, width, height))
        return "the saved state holds no document to read the editor size from";

    const auto stored = juce::String (width) + " x " + juce::String (height);

    if (! isAllowed (width, minimumWidth, maximumWidth) || ! isAllowed (height, minimumHeight, maximumHeight))
        return "the editor would open at " + stored + ", outside 260 to 1040 by 300 to 1200";

    processor->setUiWidth (width);
    processor->setUiHeight (height);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());

    if (editor == nullptr)
        return "no editor was made";

    // An unset dimension is expected at the design size, so a state with both unset gives 520 x
    // 600.
    const juce::Rectangle<int> expected (width == unsetSize ? designWidth : width, height == unsetSize ? designHeight : height);

    if (editor->getLocalBounds() != expected)
        return "the editor opened at " + editor->getLocalBounds().toString() + " for a stored size of " + stored;

    // An RGB image has no alpha, so each pixel holds either the marker or whatever the editor drew
    // over it.
    juce::Image image (juce::Image::RGB, expected.getWidth(), expected.getHeight(), false);
    image.clear (image.getBounds(), unpainted);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }
    // The Graphics ends with its scope before the editor is released and the pixels are counted.
    editor.reset();

    if (const auto count = countUnpainted (image); count > 0)
        return "the editor at " + expected.toString() + " left " + juce::String (count) + " pixels unpainted";

    ++editorsPainted;
    return {};
}
