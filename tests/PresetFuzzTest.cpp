/*
 * Feeds randomly damaged host states and preset files to the processor and checks that nothing
 * crashes and that later saves stay readable. mutate applies one of six kinds of edit to a byte
 * block. The main test starts from two host states and four factory files and applies one to four
 * edits before each restore or load. Outcomes are tallied by the last three characters of any box
 * text, so the test can require that each failure path was reached. Two further tests hand-build a
 * truncated UTF-8 sequence and a non-UTF-8 byte.
 */
#include "PresetTestSupport.h"

#include <cstring>
#include <map>

using namespace presettest;

namespace
{
/** Applies one random edit: byte flips, cuts, copies of slices, inserted markup or a new length field. */
void mutate (juce::MemoryBlock& block, juce::Random& random)
{
    // Ready-made markup, invalid UTF-8 bytes, extreme attribute values and other root tags.
    // Inserting them reaches parser and value paths that random bytes would seldom produce.
    static const char* const fragments[] { "<", ">", "/>", "\"", "=", "&amp;", "&#0;", "<paramValues ", "<currentPreset ",
                                           "<nonParamValues ", "<ZelkQuorvaneV1a ", "<zelkquorvanev1c>", "\xff\xfe", "\xf0",
                                           "uiWidth=\"-2147483648\" ", "preDelay=\"1e999\" ", "algorithm=\"nan\" ", "<![CDATA[", "<!--" };

    auto size = (int) block.getSize();

    // Six edits: cases 0 to 4 plus the default, which is case 5.
    switch (random.nextInt (6))
    {
        case 0:
            // Overwrites one to eight random bytes. The size test stops it picking an index from
            // an empty block.
            for (int i = random.nextInt (8) + 1; --i >= 0 && size > 0;)
                block[random.nextInt (size)] = (char) random.nextInt (256);
            break;

        case 1:
            // Truncates to a random length from 0 to size - 1.
            if (size > 0)
                block.setSize ((size_t) random.nextInt (size), false);
            break;

        case 2:
            if (size > 0)
            {
                // Takes a slice of up to 64 bytes, clamped at the end of the block; its length can
                // be zero.
                const auto start = random.nextInt (size);
                const auto length = random.nextInt (juce::jmin (64, size - start) + 1);
                // The slice is copied into its own block first, because inserting into block may
                // move the storage the slice would otherwise point into.
                juce::MemoryBlock slice (static_cast<const char*> (block.getData()) + start, (size_t) length);
                block.insert (slice.getData(), slice.getSize(), (size_t) random.nextInt (size + 1));
            }
            break;

        case 3:
        {
            const juce::String fragment (fragments[random.nextInt ((int) std::size (fragments))]);
            // The position runs from 0 to size inclusive, so a fragment can also be appended.
            block.insert (fragment.toRawUTF8(), fragment.getNumBytesAsUTF8(), (size_t) random.nextInt (size + 1));
            break;
        }

        case 4:
            // Bytes 4 to 7 are the length field after the 4-byte magic, so the block needs at
            // least 8 bytes.
            if (size >= 8)
            {
                // Either any int, or a value from -8 to size + 7, mixing wild lengths with ones
                // just off the real size.
                const auto length = random.nextBool() ? random.nextInt() : random.nextInt (size + 16) - 8;
                std::memcpy (static_cast<char*> (block.getData()) + 4, &length, 4);
            }
            break;

        default:
            // Removes 0 to 15 bytes starting at a random offset.
            if (size > 0)
                block.removeSection ((size_t) random.nextInt (size), (size_t) random.nextInt (16));
            break;
    }
}

class PresetFuzz : public ProcessorPresetFixture
{
};
} // namespace

TEST_F (PresetFuzz, MutatedHostStatesAndPresetFilesNeverCrash)
{
    QuorvaneAudioProcessor processor;
    auto& presets = *processor.getPresetSystem();

    std::vector<juce::MemoryBlock> seeds;
    // First seed: the state the processor itself saves.
    processor.getStateInformation (seeds.emplace_back());
    {
        // Second seed: a hand-built state with an older root tag, framed as magic, byte length,
        // text and a trailing zero byte.
        const juce::String oldState ("<ZelkQuorvaneV1 algorithm=\"0.7\" preDelay=\"0.81605350971221923828\" uiWidth=\"400\"/>");
        juce::MemoryOutputStream out (seeds.emplace_back(), false);
        out.writeInt ((int) ZelkPresetSystem::stateMagic);
        out.writeInt ((int) oldState.getNumBytesAsUTF8());
        out << oldState;
        out.writeByte (0);
    }

    std::vector<juce::MemoryBlock> presetSeeds;
    // Four factory files serve as seeds for damaged presets.
    for (auto* file : { "Factory/Ridororaduz.zpf", "Factory/Amphitheater.zpf", "SyncBPM/Machina 120bpm.zpf", "SyncBPM/Isomorph 90bpm.zpf" })
        presetsFolder().getChildFile (file).loadFileAsData (presetSeeds.emplace_back());

    const auto target = presetsFolder().getChildFile ("User/Fuzzed.zpf");
    // A fixed seed makes every run repeat the same inputs.
    juce::Random random (0x5eed);
    std::map<juce::String, int> outcomes;

    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        // Copying the seed keeps the originals unedited for later iterations.
        auto block = seeds[(size_t) random.nextInt ((int) seeds.size())];
        for (int edits = random.nextInt (4) + 1; --edits >= 0;)
            mutate (block, random);

        processor.setStateInformation (block.getData(), (int) block.getSize());
        const auto shown = boxes.take();
        // Key is "accepted" when no box appeared, otherwise the last three characters of the first
        // box's text, such as "(3)".
        ++outcomes[shown.empty() ? juce::String ("accepted") : shown.front().text.getLastCharacters (3)];

        // Every fourth iteration, 750 in all, also writes a damaged preset file and loads it.
        if (iteration % 4 == 0)
        {
            auto preset = presetSeeds[(size_t) random.nextInt ((int) presetSeeds.size())];
            for (int edits = random.nextInt (4) + 1; --edits >= 0;)
                mutate (preset, random);

            ASSERT_TRUE (target.replaceWithData (preset.getData(), preset.getSize()));
            presets.loadPreset ("User", "Fuzzed");
        }

        // Drops boxes from the preset load so the next tally sees only the restore.
        boxes.take();
    }

    // The mutations reach every branch of the restore, not just the first check.
    for (auto* outcome : { "accepted", "(1)", "(2)", "(3)", "(4)" })
        EXPECT_GT (outcomes[outcome], 0) << outcome;

    // Whatever happened, the processor still saves a state that it reads back without complaint.
    juce::MemoryBlock finalState;
    // Whatever state the damage left, it is saved now and replayed below.
    processor.getStateInformation (finalState);
    const auto texts = parameterTexts (processor);

    // Taking the boxes clears anything the new processor showed while it was constructed.
    QuorvaneAudioProcessor fresh;
    boxes.take();
    fresh.setStateInformation (finalState.getData(), (int) finalState.getSize());
    // The fresh processor restores the saved state without a box and ends with the same texts.
    EXPECT_TRUE (boxes.take().empty());
    EXPECT_EQ (parameterTexts (fresh), texts);
}

TEST_F (PresetFuzz, TruncatedUtf8SequencesAreReadWithinTheirBuffers)
{
    QuorvaneAudioProcessor processor;
    // Clears boxes from construction so the count below covers only the restore.
    boxes.take();

    // A lead byte at the very end announces continuation bytes that are not there.
    const char text[] = "<ZelkQuorvaneV1c>x\xf0";
    // sizeof counts the terminating null, which is not part of the text.
    const auto textLength = (int) sizeof (text) - 1;

    juce::HeapBlock<char> block ((size_t) textLength + 8);
    // Both header fields are stored little-endian, the layout the restore reads.
    const auto magic = juce::ByteOrder::swapIfBigEndian (ZelkPresetSystem::stateMagic);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) textLength);
    std::memcpy (block.get(), &magic, 4);
    std::memcpy (block.get() + 4, &length, 4);
    std::memcpy (block.get() + 8, text, (size_t) textLength);

    const auto before = parameterTexts (processor);
    processor.setStateInformation (block.get(), textLength + 8);
    // The restore reports the damaged text with exactly one box.
    EXPECT_EQ (boxes.take().size(), 1u);

    const auto file = presetsFolder().getChildFile ("User/Damaged.zpf");
    // The same bytes as a preset file fail silently and leave the parameters untouched, like the
    // unparsable case in the file tests.
    ASSERT_TRUE (file.replaceWithData (text, (size_t) textLength));
    processor.getPresetSystem()->loadPreset ("User", "Damaged");
    EXPECT_TRUE (boxes.take().empty());
    EXPECT_EQ (parameterTexts (processor), before);
}

TEST_F (PresetFuzz, PresetWithWindowsLatinTextStillLoads)
{
    QuorvaneAudioProcessor processor;
    const auto file = presetsFolder().getChildFile ("User/Latin.zpf");
    // The lone byte after "caf" is not valid UTF-8. The expected value is the same character
    // encoded as UTF-8, so the loader must read such a file as Windows Latin text.
    const char text[] = "<ZelkQuorvaneV1c><paramValues algorithm=\"Phasoid\" note=\"caf\xe9\"/></ZelkQuorvaneV1c>";
    ASSERT_TRUE (file.replaceWithData (text, sizeof (text) - 1));

    processor.getPresetSystem()->loadPreset ("User", "Latin");
    EXPECT_EQ (parameterTexts (processor)["algorithm"], "Phasoid");
    EXPECT_EQ (processor.getPresetSystem()->getPresetValue ("note"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
}
