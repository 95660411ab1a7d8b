// Damaged, truncated and crafted component states handed to the built bundle, as a host does
// with a damaged project: the VST3 client reads no size, offset or count from a state without
// checking it against the block, a state that fails a check is reported and changes nothing,
// and every valid layout still restores.

#include "ComponentStateFuzzer.h"
#include "DataDirectoryTestHelpers.h"
#include "Vst3BoundaryTestSupport.h"

#include <cstdlib>
#include <functional>
#include <optional>

namespace
{
using namespace vst3boundary;
using Field = ComponentStateLayout::Field;
using State = ComponentStateLayout::State;

/** Without a display the plug-in logs the states it rejects instead of showing a box. */
class ScopedNoDisplay
{
public:
    // DISPLAY is saved, if it is set, and then removed for the whole life of the object.
    ScopedNoDisplay()
    {
        if (const auto* display = std::getenv ("DISPLAY"))
            previous = std::string (display);

        unsetenv ("DISPLAY");
    }

    // The old value is put back only if there was one; if DISPLAY was unset on entry, it stays
    // unset.
    ~ScopedNoDisplay()
    {
        if (previous.has_value())
            setenv ("DISPLAY", previous->c_str(), 1);
    }

private:
    // Empty when DISPLAY was unset on entry.
    std::optional<std::string> previous;
};

struct Setting
{
    const char* name;
    const char* text;
};

// Away from the defaults for every parameter, so that each restore shows in every text.
const Setting savedSettings[numPluginParameters] = {
    { "Algorithm", "Phasoid" },
    { "Grain Rate", "1" },
    { "Density", "1.87" },
    { "Fix Delay", "512.25" },
    { "Var Delay", "19.50" },
    { "Rand Grain Polarity", "On" },
    { "Gain", "9.09" },
    { "Crosstalk", "3.00" },
    { "Low Cut", "777" },
    { "High Cut", "1234" },
    { "Peak Limit", "-12.50" },
    { "RMS Limit", "-8.88" },
    { "Freq", "2500" },
    { "Cut / Boost", "5.55" },
    { "Width", "0.25" },
    { "Wet/Dry", "90.00" },
    { "Threshold", "-22.22" },
    { "Release", "400.40" },
};

// Only the plug-in's own parameters are read, and the bypass is left out because isBypassed checks
// it; joining the texts with " | " makes one comparable string that shows every value when it
// differs.
juce::String parameterTexts (HostedQuorvane& host)
{
    juce::StringArray texts;
    const auto& parameters = host.getInstance().getParameters();
    for (int i = 0; i < numPluginParameters; ++i)
        texts.add (HostedQuorvane::textFor (*parameters[i], parameters[i]->getValue()));
    return texts.joinIntoString (" | ");
}

// This uses the same separator as parameterTexts, so the two strings are equal only when each
// parameter reads exactly its saved text.
juce::String savedTexts()
{
    juce::StringArray texts;
    for (const auto& setting : savedSettings)
        texts.add (setting.text);
    return texts.joinIntoString (" | ");
}

bool isBypassed (HostedQuorvane& host)
{
    auto* bypass = host.getInstance().getBypassParameter();
    // A missing bypass counts as not bypassed; otherwise any normalised value from 0.5 upward
    // counts as on.
    return bypass != nullptr && bypass->getValue() >= 0.5f;
}

/** An instance holding the saved settings, with the bypass on, ready to be saved. */
std::unique_ptr<HostedQuorvane> loadSource()
{
    // An empty pointer is returned when loading fails, so that SetUp's assertion stops the test.
    auto source = loadPlugin();
    if (source == nullptr)
        return {};

    for (const auto& setting : savedSettings)
        if (! source->setParameterText (setting.name, setting.text))
            ADD_FAILURE() << "no parameter " << setting.name;

    // The source is saved with the bypass on, so its private data carries that state; this is what
    // tells restored apart from restoredWithoutBypass.
    if (auto* bypass = source->getInstance().getBypassParameter())
        bypass->setValueNotifyingHost (1.0f);
    else
        ADD_FAILURE() << "the plug-in has no bypass parameter";

    // One block is processed so the values reach the processor before the state is saved.
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    source->process (buffer);
    return source;
}

/** How often the plug-in has logged a rejected state of a kind: (1) unreadable, (4) foreign root. */
int countReports (int kind)
{
    // The whole log is read on every call, so the count includes everything logged before; callers
    // compare a count before and after a case.
    const auto text = juce::String (testhelpers::readBytes (testhelpers::logFile()));
    const auto line = "Load fail: Host did not provide previous parameter settings in suitable format ("
                      + juce::String (kind) + ")";
    int count = 0;
    // Each search starts one character past the last match, so every occurrence of the line is
    // counted once.
    for (int at = text.indexOf (line); at >= 0; at = text.indexOf (at + 1, line))
        ++count;
    return count;
}

class Vst3BoundaryStateDamage : public ::testing::Test
{
protected:
    // These checks make sure the source really holds the saved texts and the bypass, so any case
    // that expects savedTexts is compared against a state that carries them.
    void SetUp() override
    {
        source = loadSource();
        ASSERT_NE (source, nullptr);
        ASSERT_EQ (parameterTexts (*source), savedTexts());
        ASSERT_TRUE (isBypassed (*source));
    }

    // Declared before source, it is built first and destroyed last, so DISPLAY stays unset while
    // the instance exists.
    ScopedNoDisplay noDisplay;
    std::unique_ptr<HostedQuorvane> source;
};

//==============================================================================
enum class Outcome
{
    restored,              // every parameter and the bypass come from the state, nothing is reported
    restoredWithoutBypass, // the parameters come from the state, the bypass stays off, nothing is reported
    rejected,              // reported as unreadable once; parameters and bypass keep their values
    ignored                // the client finds nothing for the processor: values kept, nothing reported
};

const char* describe (Outcome outcome)
{
    switch (outcome)
    {
        case Outcome::restored:              return "restored";
        case Outcome::restoredWithoutBypass: return "restored without the bypass";
        case Outcome::rejected:              return "rejected and reported";
        case Outcome::ignored:               return "ignored";
    }
    // Reached only for a value outside the named enumerators.
    return "?";
}

/** The valid layouts of the source's state, with the processor's block and private data apart. */
struct Layouts
{
    // The processor's own block, taken out of the source's host state.
    juce::MemoryBlock processor;
    // Each layout wraps the one before it, in the order makeLayouts builds them; ardour and preset
    // both wrap written.
    State chunk, bank, written, ardour, preset;
};

Layouts makeLayouts (HostedQuorvane& source)
{
    Layouts layouts;
    layouts.processor = HostedQuorvane::extractProcessorState (source.getState());
    // Private data is built with the bypass on, to match the source, and then wrapped in a bank, a
    // VstW header and the two preset-file forms.
    layouts.chunk = ComponentStateLayout::withPrivateData (layouts.processor, ComponentStateLayout::privateData (true));
    layouts.bank = ComponentStateLayout::inBank (layouts.chunk);
    layouts.written = ComponentStateLayout::withVstwHeader (layouts.bank, true);
    layouts.ardour = ComponentStateLayout::inPresetFile (layouts.written, false);
    layouts.preset = ComponentStateLayout::inPresetFile (layouts.written, true);
    return layouts;
}

juce::MemoryBlock withField (const State& state, Field field, juce::uint64 value)
{
    // Only the copy is changed, and the field is written at the place recorded in the layout; the
    // layout passed in must contain that field, since the find result is used directly.
    auto bytes = state.bytes;
    ComponentStateLayout::write (bytes, *state.find (field), value);
    return bytes;
}

/** The state as the client writes it, with other private data. */
juce::MemoryBlock withPrivateData (const Layouts& layouts, const juce::MemoryBlock& privateData)
{
    // This builds the written layout around different private data, leaving the processor block as
    // the source saved it.
    const auto chunk = ComponentStateLayout::withPrivateData (layouts.processor, privateData);
    return ComponentStateLayout::withVstwHeader (ComponentStateLayout::inBank (chunk), true).bytes;
}

juce::MemoryBlock cutTo (const State& state, size_t size)
{
    // jmin caps the size at the block, so a size past the end gives the whole block unchanged.
    return { state.bytes.getData(), juce::jmin (size, state.bytes.getSize()) };
}

struct Case
{
    const char* name;
    // make builds the bytes of the case from the source's layouts; outcome is what the target must
    // show after restoring them.
    std::function<juce::MemoryBlock (const Layouts&)> make;
    Outcome outcome;
};

const juce::uint64 allOnes = ~(juce::uint64) 0;

// The cases share one target in EveryUntrustedFieldIsCheckedAgainstTheBlock, which resets it to
// its baseline before each one.
const Case cases[] {
    // Valid layouts read as before.
    { "state as the client writes it", [] (const Layouts& l) { return l.written.bytes; }, Outcome::restored },
    { "bare CcnK bank, the VST2-compatible layout", [] (const Layouts& l) { return l.bank.bytes; }, Outcome::restored },
    { "processor block with private data, no VST2 wrapping", [] (const Layouts& l) { return l.chunk.bytes; }, Outcome::restored },
    { "processor block alone", [] (const Layouts& l) { return l.processor; }, Outcome::restoredWithoutBypass },
    { "Ardour's session chunk, handed over whole", [] (const Layouts& l) { return l.ardour.bytes; }, Outcome::restored },
    { ".vstpreset body with a meta-info chunk", [] (const Layouts& l) { return l.preset.bytes; }, Outcome::restored },

    // "VstW" header length.
    { "VstW header length past the end",
      [] (const Layouts& l) { return withField (l.written, Field::vstwHeaderLength, l.written.bytes.getSize()); }, Outcome::rejected },
    { "VstW header length one byte past the end",
      [] (const Layouts& l) { return withField (l.written, Field::vstwHeaderLength, l.written.bytes.getSize() - 7); }, Outcome::rejected },
    { "VstW header length negative",
      [] (const Layouts& l) { return withField (l.written, Field::vstwHeaderLength, 0xfffffff0); }, Outcome::rejected },
    { "VstW header length wrapping the header to nothing",
      [] (const Layouts& l) { return withField (l.written, Field::vstwHeaderLength, 0xfffffff8); }, Outcome::rejected },
    { "VstW header length at the largest 32-bit value",
      [] (const Layouts& l) { return withField (l.written, Field::vstwHeaderLength, 0x7fffffff); }, Outcome::rejected },
    { "VstW header cut short", [] (const Layouts& l) { return cutTo (l.written, 10); }, Outcome::rejected },

    // "CcnK" bank record and chunk size.
    { "bank record cut inside its 160 bytes", [] (const Layouts& l) { return cutTo (l.written, 16 + 100); }, Outcome::rejected },
    { "bank chunk size negative",
      [] (const Layouts& l) { return withField (l.written, Field::bankChunkSize, 0x80000000); }, Outcome::rejected },
    { "bank chunk size minus one",
      [] (const Layouts& l) { return withField (l.written, Field::bankChunkSize, allOnes); }, Outcome::rejected },
    { "bank chunk size past the end, every byte present",
      [] (const Layouts& l) { return withField (l.written, Field::bankChunkSize, l.chunk.bytes.getSize() + 1000); }, Outcome::restored },
    { "bank chunk size ending before the private data",
      [] (const Layouts& l) { return withField (l.written, Field::bankChunkSize, l.processor.getSize()); }, Outcome::restoredWithoutBypass },

    // JUCE's private data: its 64-bit size and its magic.
    { "private-data size larger than the block",
      [] (const Layouts& l) { return withField (l.written, Field::privateDataSize, l.chunk.bytes.getSize() + 100); }, Outcome::rejected },
    { "private-data size exactly the block",
      [] (const Layouts& l) { return withField (l.written, Field::privateDataSize, l.chunk.bytes.getSize()); }, Outcome::rejected },
    { "private-data size wrapping around",
      [] (const Layouts& l) { return withField (l.written, Field::privateDataSize, allOnes - 7); }, Outcome::rejected },
    { "private-data size one byte more than there is room for",
      [] (const Layouts& l) { return withField (l.written, Field::privateDataSize, l.chunk.bytes.getSize() - 30); }, Outcome::rejected },
    { "private-data size taking all the room, nothing left for the processor",
      [] (const Layouts& l) { return withField (l.written, Field::privateDataSize, l.chunk.bytes.getSize() - 31); }, Outcome::ignored },
    { "private-data magic cut short by its last byte",
      [] (const Layouts& l) { return cutTo (l.written, l.written.bytes.getSize() - 1); }, Outcome::restoredWithoutBypass },
    { "private-data magic ending in a UTF-8 lead byte",
      [] (const Layouts& l)
      {
          auto bytes = l.written.bytes;
          // The last byte of the magic becomes 0xf0, a UTF-8 lead byte with nothing after it, and
          // the case still expects the parameters to restore without the bypass.
          bytes[bytes.getSize() - 1] = (char) 0xf0;
          return bytes;
      },
      Outcome::restoredWithoutBypass },
    { "private data of a state saved while not bypassed",
      [] (const Layouts& l) { return withPrivateData (l, ComponentStateLayout::privateData (false)); }, Outcome::restoredWithoutBypass },
    { "private data claiming two billion properties",
      [] (const Layouts& l)
      {
          juce::MemoryOutputStream tree;
          tree.writeString (ComponentStateLayout::privateMagic);
          // The tree claims 0x7fffffff properties, but no property data follows the count.
          tree.writeCompressedInt (0x7fffffff);
          return withPrivateData (l, tree.getMemoryBlock());
      },
      Outcome::restoredWithoutBypass },
    { "private data nested 200000 trees deep",
      [] (const Layouts& l)
      {
          juce::MemoryOutputStream tree;
          // Each level has zero properties and one child, and the closing tree has no children,
          // which gives a valid chain 200001 trees deep.
          for (int depth = 0; depth < 200000; ++depth)
          {
              tree.writeString ("t");
              tree.writeCompressedInt (0); // properties
              tree.writeCompressedInt (1); // children
          }
          tree.writeString ("t");
          tree.writeCompressedInt (0);
          tree.writeCompressedInt (0);
          return withPrivateData (l, tree.getMemoryBlock());
      },
      Outcome::restoredWithoutBypass },
    { "the magic alone, without the size in front of it",
      [] (const Layouts&)
      {
          // The magic goes in as the bytes of a State with no recorded fields, so nothing is
          // written in front of it.
          const juce::MemoryBlock magic (ComponentStateLayout::privateMagic, ComponentStateLayout::privateMagicSize);
          return ComponentStateLayout::withVstwHeader (ComponentStateLayout::inBank ({ {}, magic, {} }), false).bytes;
      },
      Outcome::rejected },

    // ".vstpreset" chunk list.
    { "chunk-list offset past the end",
      [] (const Layouts& l) { return withField (l.ardour, Field::presetListOffset, l.ardour.bytes.getSize() + 100); }, Outcome::rejected },
    { "chunk-list offset negative",
      [] (const Layouts& l) { return withField (l.ardour, Field::presetListOffset, 0xfffffff0); }, Outcome::rejected },
    { "chunk-list offset leaving no room for the entry count",
      [] (const Layouts& l) { return withField (l.ardour, Field::presetListOffset, l.ardour.bytes.getSize() - 4); }, Outcome::rejected },
    { "chunk-list entry count larger than the list",
      [] (const Layouts& l) { return withField (l.preset, Field::presetEntryCount, 3); }, Outcome::rejected },
    { "chunk-list entry count negative",
      [] (const Layouts& l) { return withField (l.preset, Field::presetEntryCount, 0xffffffff); }, Outcome::rejected },
    { "component chunk offset past the end",
      [] (const Layouts& l) { return withField (l.preset, Field::presetEntryOffset, l.preset.bytes.getSize() + 1); }, Outcome::rejected },
    { "component chunk size past the end",
      [] (const Layouts& l) { return withField (l.preset, Field::presetEntrySize, l.preset.bytes.getSize()); }, Outcome::rejected },
    { "component chunk offset negative, offset plus size inside the block",
      [] (const Layouts& l)
      {
          // As unsigned 64-bit values, (2^64 - 16) + 32 wraps to 16, so the offset plus the size
          // lands inside the block even though the offset alone does not.
          auto bytes = withField (l.preset, Field::presetEntryOffset, allOnes - 15);
          ComponentStateLayout::write (bytes, *l.preset.find (Field::presetEntrySize), 32);
          return bytes;
      },
      Outcome::rejected },
    { "component chunk whose VstW header length is past its end",
      [] (const Layouts& l)
      {
          // The damage sits one level down: a preset file wraps a written state whose VstW header
          // length points past its end.
          return ComponentStateLayout::inPresetFile (
                     { {}, withField (l.written, Field::vstwHeaderLength, l.written.bytes.getSize()), l.written.fields }, false)
              .bytes;
      },
      Outcome::rejected },
};
} // namespace

//==============================================================================
TEST_F (Vst3BoundaryStateDamage, LayoutsAreTheOnesTheClientWrites)
{
    const auto layouts = makeLayouts (*source);
    // componentOf takes the component bytes from the host state as the client really saved it, to
    // compare with the layout built by hand.
    const auto written = ComponentStateLayout::componentOf (source->getState());

    ASSERT_FALSE (layouts.processor.isEmpty());
    // Every case expectation is built from these layouts, so if they stop matching the client's
    // output, the expectations no longer describe real states.
    EXPECT_TRUE (written == layouts.written.bytes) << "the layouts no longer match what JUCE's VST3 client writes";

    ComponentStateFuzzer fuzzer (*source, 1);
    // The test requires the fuzzer's first seed to be exactly this saved component state.
    EXPECT_TRUE (fuzzer.getSeeds().front().bytes == written);
}

TEST_F (Vst3BoundaryStateDamage, EveryUntrustedFieldIsCheckedAgainstTheBlock)
{
    const auto layouts = makeLayouts (*source);

    auto target = loadPlugin();
    ASSERT_NE (target, nullptr);
    // The target starts at its defaults with the bypass off, and these must differ from the saved
    // texts, or rejected and restored outcomes would look the same.
    const auto defaults = parameterTexts (*target);
    ASSERT_NE (defaults, savedTexts());
    ASSERT_FALSE (isBypassed (*target));
    const auto baseline = target->getState();

    // A state with a root no mapper takes is reported as (4) after everything logged before it, so
    // once its line is there, the log is complete for the case restored in front of it.
    const auto foreignRoot = ComponentStateLayout::processorBlock ("<SomeOtherPlugin/>");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from the target's own baseline, not from whatever the previous case
        // left behind.
        target->setState (baseline);

        // These counts are taken before the case, so the checks below see only the reports that
        // this case added.
        const auto unreadableBefore = countReports (1);
        const auto foreignBefore = countReports (4);
        target->setState (ComponentStateLayout::hostState (c.make (layouts)));

        // Rejected and ignored states leave the defaults; the other outcomes show the saved texts,
        // and only restored also brings back the bypass.
        const bool keptValues = c.outcome == Outcome::rejected || c.outcome == Outcome::ignored;
        EXPECT_EQ (parameterTexts (*target), keptValues ? defaults : savedTexts()) << describe (c.outcome);
        EXPECT_EQ (isBypassed (*target), c.outcome == Outcome::restored) << describe (c.outcome);

        // After every case the instance must still process a block and save a non-empty processor
        // block.
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        target->process (buffer);
        EXPECT_FALSE (HostedQuorvane::extractProcessorState (target->getState()).isEmpty());

        target->setState (ComponentStateLayout::hostState (foreignRoot));
        // The foreign-root report comes after the case's own reports, so once its count rises, the
        // log is complete for this case; a negative pumpUntil result fails the test.
        ASSERT_GE (testhelpers::pumpUntil ([&] { return countReports (4) > foreignBefore; }), 0.0)
            << "the plug-in did not log the state it could not use";

        // A rejected case must add exactly one unreadable report, and every other outcome adds
        // none.
        EXPECT_EQ (countReports (1) - unreadableBefore, c.outcome == Outcome::rejected ? 1 : 0) << describe (c.outcome);
    }
}

TEST_F (Vst3BoundaryStateDamage, DamagedComponentStatesNeverStopTheInstance)
{
    // The valid state is saved before fuzzing, so the later checks can compare against it.
    const auto validState = source->getState();

    // Long runs: QuorvaneStateFuzz <bundle> --cases 1000000.
    constexpr int numCases = 4000;
    ComponentStateFuzzer fuzzer (*source, 0x5eed);
    // run returning false stops the test, and the summary's failure text says why.
    ASSERT_TRUE (fuzzer.run (numCases)) << fuzzer.getSummary().failure;

    // Each layout field must be the target of at least 40 of the 4000 cases.
    for (int field = 0; field < ComponentStateLayout::numFields; ++field)
        EXPECT_GE (fuzzer.getSummary().aimedAtField[(size_t) field], 40)
            << ComponentStateLayout::getFieldName ((Field) field);

    // Part of the round also opens the editor after each restore, off screen: whatever size a
    // damaged state leaves, it opens within the corner's limits and paints every pixel.
    constexpr int numCasesWithEditor = 150;
    fuzzer.setOpensEditor (true);
    ASSERT_TRUE (fuzzer.run (numCasesWithEditor)) << fuzzer.getSummary().failure;
    // The count is checked against the editor run alone, so every case in that run has to open the
    // editor.
    EXPECT_EQ (fuzzer.getSummary().editorsOpened, numCasesWithEditor);

    auto fresh = loadPlugin();
    ASSERT_NE (fresh, nullptr);
    // A fresh instance must still read the valid state in full after the fuzzing.
    fresh->setState (validState);
    EXPECT_EQ (parameterTexts (*fresh), savedTexts());

    // The fuzzed source itself must then restore every text and the bypass from the valid state.
    source->setState (validState);
    EXPECT_EQ (parameterTexts (*source), savedTexts());
    EXPECT_TRUE (isBypassed (*source));
}
