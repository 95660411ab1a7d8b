#pragma once

#include "ComponentStateLayout.h"
#include "EditorOpeningCheck.h"
#include "HostedQuorvane.h"

#include <array>
#include <functional>

/** Restores randomly damaged component states into a hosted plug-in, as a host does with a
    damaged project, and checks after each one that the instance still works.

    The damaged states start from valid states of every layout the VST3 client reads (see
    ComponentStateLayout), all carrying the instance's own saved values: the layout the client
    writes, a bare "CcnK" bank, a processor block with JUCE's private data only, Ardour's
    session chunk and a ".vstpreset" body. Each case applies one to three edits: byte edits
    anywhere, cuts, removed or repeated slices, inserted markup or ids, random 32-bit values
    written anywhere, and in about half of the cases a value aimed at one header field
    (random, zero, all ones, the extremes, or sizes around the block's end). Every field is
    picked equally often. Some cases also carry a damaged edit-controller state.

    After each restore the instance must turn a block of noise into finite samples and save a
    state in which its processor stored something. The instance's values are not checked here:
    a damaged state may still be a valid one. One case in eight is instead a valid state whose
    document stores an editor size around or beyond the corner's limits; with setOpensEditor, the editor is also opened after each restore (EditorOpeningCheck): it
    must open within the corner's limits and paint.

    Message thread only, like HostedQuorvane. The plug-in reports every state it rejects (in a
    box, or in its log without a display); callers that must not show boxes unset DISPLAY.
*/
class ComponentStateFuzzer final
{
public:
    struct Summary
    {
        int cases = 0;
        /** How many editors were opened and painted after a restore. */
        int editorsOpened = 0;
        /** How many cases aimed damage at each field, indexed by ComponentStateLayout::Field. */
        std::array<int, ComponentStateLayout::numFields> aimedAtField {};
        /** Why the instance stopped working, with the case that did it; empty while it works. */
        juce::String failure;
    };

    /** Takes the instance's current state as the source of the valid states. Allocates. */
    ComponentStateFuzzer (HostedQuorvane& host, juce::int64 randomSeed);

    /** The valid states the damage starts from. */
    const std::vector<ComponentStateLayout::State>& getSeeds() const noexcept { return seeds; }

    /** Runs more cases; returns false at the first case after which the instance no longer
        works (see getSummary().failure). progress, when given, is called every 1000 cases.
    */
    bool run (int numCases, const std::function<void (const Summary&)>& progress = {});

    const Summary& getSummary() const noexcept { return summary; }

    /** Whether the cases run from now on also open the editor after the restore. */
    void setOpensEditor (bool shouldOpenEditor);

    /** Applies the random edits of one case to a copy of a seed. */
    juce::MemoryBlock damage (const ComponentStateLayout::State& seed, ComponentStateLayout::Field* aimedField);

private:
    /** Restores one component state and checks the instance; returns an empty string or the fault. */
    juce::String restoreAndCheck (const juce::MemoryBlock& component, const juce::MemoryBlock* controller);

    void aimAtField (juce::MemoryBlock& bytes, const ComponentStateLayout::FieldPlace& place);
    void damageAnywhere (juce::MemoryBlock& bytes);

    /** A valid state as the client writes it whose processor document stores an editor size
        around or beyond the corner's limits, or none that reads as a number. */
    ComponentStateLayout::State withStoredEditorSize();

    HostedQuorvane& host;
    juce::Random random;
    std::vector<ComponentStateLayout::State> seeds;
    std::unique_ptr<juce::XmlElement> processorDocument;
    bool bypassed = false;
    juce::AudioBuffer<float> audio;
    std::unique_ptr<EditorOpeningCheck> editorCheck;
    Summary summary;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentStateFuzzer)
};
