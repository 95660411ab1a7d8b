#pragma once

// A real processor with its editor, built without a window, for the editor tests.

#include "DataDirectoryTestHelpers.h"
#include "PresetTestSupport.h"
#include "lookandfeel/ZelkComponentKeys.h"
#include "editor/InvitationClock.h"
#include "editor/QuorvaneAudioProcessorEditor.h"
#include "processor/QuorvaneAudioProcessor.h"

/** A clock the tests set by hand; the folder's creation time is a value too. */
class ManualClock final : public InvitationClock
{
public:
    juce::int64 currentTimeMillis() override { return now; }
    juce::int64 creationTimeMillis (const juce::File&) override { return created; }

    static constexpr juce::int64 day = 86400 * 1000LL;
    static constexpr juce::int64 hour = 3600 * 1000LL;

    juce::int64 now = juce::Time (2026, 5, 1, 12, 0).toMilliseconds();
    juce::int64 created = now - 30 * day;
};

/** Fresh data directory, recording message boxes, a hand-set clock (so no invitation appears by
    accident: the data directory is young unless a test says otherwise) and one processor. */
class EditorFixture : public presettest::ProcessorPresetFixture
{
protected:
    EditorFixture()
    {
        clock.created = clock.now - ManualClock::day;
    }

    std::unique_ptr<QuorvaneAudioProcessorEditor> openEditor()
    {
        return std::unique_ptr<QuorvaneAudioProcessorEditor> (
            static_cast<QuorvaneAudioProcessorEditor*> (processor.createEditor()));
    }

    ManualClock clock;
    InvitationClock::ScopedOverride clockOverride { clock };
    QuorvaneAudioProcessor processor;
};
