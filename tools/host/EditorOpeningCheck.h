#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class QuorvaneAudioProcessor;

/** Opens the plug-in's editor off screen at the size a hosted instance would open it with, and
    paints it into an image: the state fuzzer's check after a damaged restore.

    The editor opens at the size the processor holds (the design size while it is unset), so the
    size comes from the hosted instance's saved state, where the processor writes it as it holds
    it. A size outside the corner's limits (260 to 1040 by 300 to 1200) is a fault before anything
    is drawn: a window of any size a damaged project holds would take the host down. Otherwise the
    plug-in's own editor, built from the shared code on an in-process processor given that size,
    is painted into an image, and every pixel must be painted. Needs no display.

    Message thread only. The in-process processor keeps its files in the plug-in's data folder.
*/
class EditorOpeningCheck final
{
public:
    EditorOpeningCheck();
    ~EditorOpeningCheck();

    /** Checks the editor for an instance whose host-side state (HostedQuorvane::getState) is
        given; returns an empty string, or what went wrong.
    */
    juce::String check (const juce::MemoryBlock& hostState);

    /** How many editors were opened and painted. */
    int getEditorsPainted() const noexcept { return editorsPainted; }

private:
    std::unique_ptr<QuorvaneAudioProcessor> processor;
    int editorsPainted = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorOpeningCheck)
};
