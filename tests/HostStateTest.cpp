/*
 * Tests how the processor saves and restores host state. A block holds a magic int, the document's
 * byte length, a single-line XML document and a trailing zero byte. Tests save through
 * getStateInformation or build blocks by hand with wrapDocument or raw bytes, then restore with
 * setStateInformation. They check the restored parameters, the editor size, the current preset,
 * the message boxes collected by the fixture's `boxes`, and the dump files written under the data
 * directory's "debug" folder. Each refused restore shows one box whose text ends in a bracketed
 * number naming the failed step.
 */
#include "PresetTestSupport.h"

#include "presets/ZelkPresetXmlNames.h"

using namespace presettest;

namespace
{
// Builds a block by hand: a magic int, the UTF-8 byte count, the document and a zero byte, so the
// size is always the length plus 9. JUCE's writeInt writes little-endian.
juce::MemoryBlock wrapDocument (const juce::String& document)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) ZelkPresetSystem::stateMagic);
    out.writeInt ((int) document.getNumBytesAsUTF8());
    out << document;
    out.writeByte (0);
    return block;
}

juce::String documentOf (const juce::MemoryBlock& block)
{
    // Skips the 8 header bytes and drops 9 in total, taking the trailing zero off as well.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

// Lists only files lying directly in the debug folder, not in its subfolders.
juce::Array<juce::File> debugDumps()
{
    return getDataDirectory().getChildFile ("debug").findChildFiles (juce::File::findFiles, false, "*");
}

class HostState : public ProcessorPresetFixture
{
};
} // namespace

TEST_F (HostState, BlockIsMagicLengthSingleLineDocumentAndTrailingZero)
{
    QuorvaneAudioProcessor processor;
    juce::MemoryBlock block;
    // The block starts with stale bytes, so a length field equal to size - 9 shows the state
    // replaced the old content rather than being appended to it.
    block.append ("stale content that must go", 26);
    processor.getStateInformation (block);

    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // The header fields are read as little-endian ints, matching how wrapDocument writes them.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (bytes[0], 'V');
    EXPECT_EQ (bytes[3], '!');
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto document = documentOf (block);
    // The saved document must be one line with no XML declaration, unlike the dump files checked
    // further down.
    EXPECT_FALSE (document.containsAnyOf ("\r\n"));
    EXPECT_FALSE (document.startsWith ("<?xml"));
    EXPECT_TRUE (document.startsWith ("<ZelkQuorvaneV1c><currentPreset PresetName=\"Ridororaduz\" PresetGroupName=\"Factory\">"
                                      "<paramValues algorithm=\"Clean Rand\" morphRate=\"3\""));
    // A size of -1 means the editor size was never set.
    EXPECT_TRUE (document.endsWith ("<nonParamValues uiWidth=\"-1\" uiHeight=\"-1\"/></ZelkQuorvaneV1c>"));

    // The live parameters, in parameter order.
    juce::String live ("<paramValues");
    // Builds the expected live element from the default texts in parameter order.
    for (auto& [id, text] : defaultTexts())
        live << " " << id << "=\"" << text << "\"";
    EXPECT_TRUE (document.contains ("</currentPreset>" + live + "/>"));
}

TEST_F (HostState, SaveThenRestoreIntoFreshProcessorBringsEverythingBack)
{
    juce::MemoryBlock block;
    juce::StringPairArray savedTexts;
    {
        QuorvaneAudioProcessor processor;
        auto* presets = processor.getPresetSystem();
        presets->loadPreset ("Factory", "Luciferase");
        // The set includes edge texts such as "-0.00", so the round trip must keep the text and
        // not just the number.
        processor.setParameterValues (valueSet ({ { "algorithm", "Flangoid" }, { "morphRate", "5" }, { "density", "0.73" },
                                                  { "preDelay", "612.34" }, { "size", "5.00" }, { "polarity", "On" },
                                                  { "amount", "10.99" }, { "xTalk", "99.99" }, { "lowCut", "1280" },
                                                  { "highCut", "500" }, { "peakLimit", "-0.00" }, { "rmsLimit", "-50.00" },
                                                  { "fbEqFreq", "6000" }, { "fbEqCut", "-24.00" }, { "fbEqWidth", "0.10" },
                                                  { "mix", "0.00" }, { "threshold", "-60.00" }, { "release", "500.00" } }));
        // Texts are captured before saving so they can be compared after restoring into a new
        // processor.
        savedTexts = parameterTexts (processor);
        processor.getStateInformation (block);
    }

    QuorvaneAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (parameterTexts (restored), savedTexts);
    EXPECT_EQ (parameterTexts (restored)["peakLimit"], "-0.00");
    // Saved before any editor opened: the size stays unset and the editor opens at the design size.
    EXPECT_EQ (restored.getUiWidth(), 520);
    EXPECT_EQ (restored.getUiHeight(), 600);

    auto* presets = restored.getPresetSystem();
    EXPECT_EQ (presets->getCurrentPresetName(), "Luciferase");
    EXPECT_EQ (presets->getCurrentPresetGroup(), "Factory");
    // The current preset's stored values come back from the state and can differ from the live
    // ones; here the live algorithm is Flangoid while the preset holds Phasoid.
    EXPECT_EQ (presets->getPresetValue ("algorithm"), "Phasoid");
    EXPECT_EQ (presets->getPresetValue ("XTALK"), "81.60");
    EXPECT_TRUE (boxes.take().empty());
}

TEST_F (HostState, EditorSizeTravelsWithTheState)
{
    juce::MemoryBlock block;
    {
        QuorvaneAudioProcessor processor;
        processor.setUiWidth (780);
        processor.setUiHeight (900);
        processor.getStateInformation (block);
    }

    QuorvaneAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.getUiWidth(), 780);
    EXPECT_EQ (restored.getUiHeight(), 900);
}

TEST_F (HostState, RestoredEditorSizeIsKeptWithinTheCornersLimitsOrLeftUnsetWhenTheStateHoldsNone)
{
    struct Case { const char* entries; const char* width; const char* height; };
    // From the rows: a text that is not a number, or a negative width, leaves the size unset.
    // Width and height are checked on their own. Values are clamped to 260 to 1040 wide and 300 to
    // 1200 high, digits beyond the int range count as the maximum, and a leading space or trailing
    // letters are tolerated.
    const Case cases[] {
        { "uiWidth=\"-1\" uiHeight=\"-1\"", "-1", "-1" },      // saved before the editor ever opened
        { "", "-1", "-1" },                                        // no size entries
        { "uiWidth=\"abc\" uiHeight=\" \"", "-1", "-1" },        // not numbers
        { "uiWidth=\"-7\" uiHeight=\"450\"", "-1", "450" },       // each entry on its own
        { "uiWidth=\"390\" uiHeight=\"450\"", "390", "450" },
        { "uiWidth=\"100\" uiHeight=\"100\"", "260", "300" },
        { "uiWidth=\"0\" uiHeight=\" 350px\"", "260", "350" },
        { "uiWidth=\"1040\" uiHeight=\"600\"", "1040", "600" },   // off the aspect ratio but within the limits
        { "uiWidth=\"2080\" uiHeight=\"2400\"", "1040", "1200" },
        { "uiWidth=\"1041\" uiHeight=\"1201\"", "1040", "1200" },
        { "uiWidth=\"100000\" uiHeight=\"400\"", "1040", "400" },
        { "uiWidth=\"2147483647\" uiHeight=\"2147483647\"", "1040", "1200" },
        { "uiWidth=\"99999999999999999999999\" uiHeight=\"4294967597\"", "1040", "1200" }, // digits beyond an int
        { "uiWidth=\"-99999999999999999999\" uiHeight=\"-0\"", "-1", "300" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entries);
        QuorvaneAudioProcessor processor;
        // Each case starts from 780 by 900, so a restored size of -1 shows that the restore
        // overwrites an earlier size.
        processor.setUiWidth (780);
        processor.setUiHeight (900);

        // The document has no currentPreset element, so only parameters and the size are restored.
        const auto block = wrapDocument (juce::String ("<ZelkQuorvaneV1c><paramValues algorithm=\"Phasoid\"/><nonParamValues ")
                                         + c.entries + "/></ZelkQuorvaneV1c>");
        processor.setStateInformation (block.getData(), (int) block.getSize());

        juce::StringPairArray raw;
        processor.getNonParameterValues (raw);
        EXPECT_EQ (raw["uiWidth"], c.width);
        EXPECT_EQ (raw["uiHeight"], c.height);
    }

    // None of the size cases counts as a failed restore, so no box is shown.
    EXPECT_TRUE (boxes.take().empty());
}

TEST_F (HostState, LengthFieldIsBlockSizeLessNine)
{
    FakePresettable owner;
    TempFolder temp;
    ZelkPresetSystem presets (temp.getFile().getChildFile ("Presets").getFullPathName(), "ZelkQuorvaneV1c", &owner,
                              nullptr, 0, {}, {}, {});
    juce::MemoryBlock block;
    presets.saveStateForHost (block);
    const auto documentLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
    EXPECT_EQ (documentLength + 9, block.getSize());
    EXPECT_EQ (documentOf (block).length(), (int) documentLength);
}

//==============================================================================
namespace
{
// One restore case. The block comes from `document` when that is set and from rawBlock otherwise.
struct RestoreCase
{
    const char* name;
    const char* document;           // nullptr: use rawBlock
    std::vector<juce::uint8> rawBlock;
    const char* boxTitle;           // nullptr: no box
    // The number expected in brackets at the end of the box text.
    int boxNumber;
    bool writesDump;
    // If true, algorithm and morphRate must become Phasoid and 1 and the other parameters their
    // defaults. If false, every parameter text must stay as it was.
    bool parametersChange;
    // If true, the editor size must become 700 by 800. If false, it must stay at 500 by 550.
    bool sizeChanges;
    const char* presetName;         // expected current preset afterwards
    const char* presetGroup;
    const char* presetAlgorithm;    // the current preset's algorithm value afterwards
};

const char* const changedParams = "<paramValues algorithm=\"Phasoid\" morphRate=\"1\"/>";

std::vector<RestoreCase> restoreCases()
{
    // From the table: faults in the header or XML give box 1 with no dump and no change. A missing
    // paramValues element gives box 2 but still restores the preset. A missing nonParamValues
    // element gives a partial failure, box 3, with the parameters applied but the size left alone.
    // An unknown root gives box 4. Tag names match whatever their case, and a preset without name
    // attributes is restored under "unknown".
    return {
        { "EightByteBlock", nullptr, { 0x56, 0x43, 0x32, 0x21, 1, 0, 0, 0 }, "Load fail", 1, false, false, false, "Ridororaduz", "Factory", "Clean Rand" },
        { "OtherMagic", nullptr, { 0x56, 0x43, 0x32, 0x22, 3, 0, 0, 0, '<', 'a', '/', '>', 0 }, "Load fail", 1, false, false, false, "Ridororaduz", "Factory", "Clean Rand" },
        { "ZeroLength", nullptr, { 0x56, 0x43, 0x32, 0x21, 0, 0, 0, 0, '<', 'a', '/', '>', 0 }, "Load fail", 1, false, false, false, "Ridororaduz", "Factory", "Clean Rand" },
        { "NegativeLength", nullptr, { 0x56, 0x43, 0x32, 0x21, 3, 0, 0, 0x80, '<', 'a', '/', '>', 0 }, "Load fail", 1, false, false, false, "Ridororaduz", "Factory", "Clean Rand" },
        { "BrokenXml", "<ZelkQuorvaneV1c><paramValues", {}, "Load fail", 1, false, false, false, "Ridororaduz", "Factory", "Clean Rand" },
        { "NoParamValues", "<ZelkQuorvaneV1c><currentPreset PresetName=\"N\" PresetGroupName=\"G\"><paramValues algorithm=\"Flangoid\"/></currentPreset>"
                           "<nonParamValues uiWidth=\"700\" uiHeight=\"800\"/></ZelkQuorvaneV1c>",
          {}, "Load fail", 2, true, false, false, "N", "G", "Flangoid" },
        { "NoNonParamValues", "<ZelkQuorvaneV1c><currentPreset PresetName=\"N\" PresetGroupName=\"G\"><paramValues algorithm=\"Flangoid\"/></currentPreset>"
                              "<paramValues algorithm=\"Phasoid\" morphRate=\"1\"/></ZelkQuorvaneV1c>",
          {}, "Partial Load fail", 3, true, true, false, "N", "G", "Flangoid" },
        { "UnknownRoot", "<SomethingElse algorithm=\"0.9\"/>", {}, "Load fail", 4, true, false, false, "Ridororaduz", "Factory", "Clean Rand" },
        { "RootTagInOtherCase", "<zelkquorvanev1C><CURRENTPRESET PresetName=\"N\" PresetGroupName=\"G\"><PARAMVALUES algorithm=\"Flangoid\"/></CURRENTPRESET>"
                                "<ParamValues algorithm=\"Phasoid\" morphRate=\"1\"/><NONPARAMVALUES uiWidth=\"700\" uiHeight=\"800\"/></zelkquorvanev1C>",
          {}, nullptr, 0, false, true, true, "N", "G", "Flangoid" },
        { "PresetWithoutOwnValues", "<ZelkQuorvaneV1c><currentPreset PresetName=\"N\" PresetGroupName=\"G\"/>"
                                    "<paramValues algorithm=\"Phasoid\" morphRate=\"1\"/><nonParamValues uiWidth=\"700\" uiHeight=\"800\"/></ZelkQuorvaneV1c>",
          {}, nullptr, 0, false, false, false, "N", "G", "Clean Rand" },
        { "PresetWithoutNameAttributes", "<ZelkQuorvaneV1c><currentPreset presetname=\"lower\"><paramValues algorithm=\"Flangoid\"/></currentPreset>"
                                         "<paramValues algorithm=\"Phasoid\" morphRate=\"1\"/><nonParamValues uiWidth=\"700\" uiHeight=\"800\"/></ZelkQuorvaneV1c>",
          {}, nullptr, 0, false, true, true, "unknown", "unknown", "Flangoid" },
        { "NoCurrentPreset", "<ZelkQuorvaneV1c><paramValues algorithm=\"Phasoid\" morphRate=\"1\"/><nonParamValues uiWidth=\"700\" uiHeight=\"800\"/></ZelkQuorvaneV1c>",
          {}, nullptr, 0, false, true, true, "Ridororaduz", "Factory", "Clean Rand" },
        { "OldRootThroughLoader", "<ZelkQuorvaneV1b algorithm=\"Phasoid\" morphRate=\"1\" uiWidth=\"700\" uiHeight=\"800\"/>",
          {}, nullptr, 0, false, true, true, "Ridororaduz", "Factory", "Clean Rand" },
    };
}

class HostStateRestore : public ProcessorPresetFixture,
                         public ::testing::WithParamInterface<RestoreCase>
{
};
} // namespace

TEST_P (HostStateRestore, ReportsDumpsAndChangesExactlyWhatTheCaseAllows)
{
    const auto& c = GetParam();
    QuorvaneAudioProcessor processor;
    // A size distinct from 700 by 800 and from the design size, so either outcome can be seen.
    processor.setUiWidth (500);
    processor.setUiHeight (550);
    const auto before = parameterTexts (processor);
    // Drops any boxes shown while the processor was being built.
    boxes.take();

    juce::MemoryBlock block;
    if (c.document != nullptr)
        block = wrapDocument (c.document);
    else
        block.append (c.rawBlock.data(), c.rawBlock.size());

    processor.setStateInformation (block.getData(), (int) block.getSize());

    const auto shown = boxes.take();
    if (c.boxTitle == nullptr)
    {
        EXPECT_TRUE (shown.empty());
    }
    else
    {
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_FALSE (shown[0].isQuestion);
        EXPECT_EQ (shown[0].title, c.boxTitle);
        EXPECT_EQ (shown[0].text, "Host did not provide previous parameter settings in suitable format ("
                                      + juce::String (c.boxNumber) + ")");
    }

    const auto dumps = debugDumps();
    ASSERT_EQ (dumps.size(), c.writesDump ? 1 : 0);
    if (c.writesDump)
    {
        EXPECT_TRUE (dumps[0].getFileName().matchesWildcard ("hostLoad*", false));
        // The file name is "hostLoad" followed only by digits; substring (8) skips the eight
        // letters of that prefix.
        EXPECT_TRUE (dumps[0].getFileName().substring (8).containsOnly ("0123456789"));
        const auto dumpText = readText (dumps[0]);
        // Dumps are pretty-printed XML with a declaration and CRLF line ends.
        EXPECT_TRUE (dumpText.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<"));
        EXPECT_TRUE (dumpText.endsWith (">\r\n"));
    }

    const auto after = parameterTexts (processor);
    if (c.parametersChange)
    {
        EXPECT_EQ (after["algorithm"], "Phasoid");
        EXPECT_EQ (after["morphRate"], "1");
        // The state names only two parameters; the others return to their defaults.
        EXPECT_EQ (after["density"], "1.40");
    }
    else
    {
        EXPECT_EQ (after, before);
    }

    EXPECT_EQ (processor.getUiWidth(), c.sizeChanges ? 700 : 500);
    EXPECT_EQ (processor.getUiHeight(), c.sizeChanges ? 800 : 550);

    auto* presets = processor.getPresetSystem();
    EXPECT_EQ (presets->getCurrentPresetName(), c.presetName);
    EXPECT_EQ (presets->getCurrentPresetGroup(), c.presetGroup);
    EXPECT_EQ (presets->getPresetValue ("algorithm"), c.presetAlgorithm);
}

INSTANTIATE_TEST_SUITE_P (AllCases, HostStateRestore, ::testing::ValuesIn (restoreCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (HostState, NullDataIsTreatedAsNoDocument)
{
    QuorvaneAudioProcessor processor;
    boxes.take();
    // A null pointer with a non-zero size fails like an empty block, with box 1.
    processor.setStateInformation (nullptr, 100);
    const auto shown = boxes.take();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_TRUE (shown[0].text.endsWith ("(1)"));
}

TEST_F (HostState, OldNumericRootKeepsUnnamedParametersAndTheCurrentPreset)
{
    QuorvaneAudioProcessor processor;
    processor.getPresetSystem()->loadPreset ("Factory", "Mannequin");
    processor.polarityParam->setValueNotifyingHost (1.0f);

    // The old root holds normalised numbers; here 0.9 maps to Phasoid and 0.25 to a morph rate of
    // 2.
    const auto block = wrapDocument ("<ZelkQuorvaneV1a algorithm=\"0.9\" morphRate=\"0.25\"/>");
    processor.setStateInformation (block.getData(), (int) block.getSize());

    const auto texts = parameterTexts (processor);
    EXPECT_EQ (texts["algorithm"], "Phasoid");
    EXPECT_EQ (texts["morphRate"], "2");
    // Unlike the newer root, parameters the old document does not name keep their current values,
    // such as polarity set On above, instead of returning to defaults.
    EXPECT_EQ (texts["polarity"], "On");
    EXPECT_EQ (texts["xTalk"], "58.80");
    // Old roots without a size leave it unset.
    EXPECT_EQ (processor.getUiWidth(), 520);
    EXPECT_EQ (processor.getUiHeight(), 600);
    EXPECT_EQ (processor.getPresetSystem()->getCurrentPresetName(), "Mannequin");
    EXPECT_EQ (processor.getPresetSystem()->getPresetValue ("algorithm"), "Flangoid");
}

TEST_F (HostState, RestoreFromAnotherThreadNeverBlocksAndReportsThroughTheBoxes)
{
    QuorvaneAudioProcessor processor;
    boxes.take();

    const auto good = wrapDocument ("<ZelkQuorvaneV1c><paramValues algorithm=\"Phasoid\"/><nonParamValues uiWidth=\"700\" uiHeight=\"800\"/></ZelkQuorvaneV1c>");
    // The test thread waits in join, so a restore that waited for the test thread would never
    // return.
    std::thread hostThread ([&]
    {
        processor.setStateInformation ("junk", 4);
        processor.setStateInformation (good.getData(), (int) good.getSize());
    });
    hostThread.join();

    const auto shown = boxes.take();
    ASSERT_EQ (shown.size(), 1u);
    // The one box comes from the junk block, and it records the thread that asked for it, not the
    // test's thread.
    EXPECT_NE (shown[0].thread, std::this_thread::get_id());
    EXPECT_EQ (parameterTexts (processor)["algorithm"], "Phasoid");
    EXPECT_EQ (processor.getUiWidth(), 700);
}

TEST_F (HostState, ADocumentNestedTooDeeplyIsRefusedWithoutParsing)
{
    // Deep enough to overflow the stack of a recursive parser, under a megabyte of text.
    const auto deep = juce::String::repeatedString ("<a>", 200000);

    struct Case { const char* name; juce::String document; bool accepted; };
    const Case cases[] {
        { "deeply nested", "<ZelkQuorvaneV1c>" + deep, false },
        { "deep, with quotes holding brackets", "<ZelkQuorvaneV1c x=\"<a>\">" + deep, false },
        { "brackets in comments and attributes are no elements",
          "<ZelkQuorvaneV1c><!-- " + deep.substring (0, 3000) + " --><paramValues algorithm=\"Phasoid\" morphRate=\"1\" note='" + deep.substring (0, 3000)
              + "'/><nonParamValues uiWidth=\"700\" uiHeight=\"800\"/></ZelkQuorvaneV1c>", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QuorvaneAudioProcessor processor;
        boxes.take();

        const auto block = wrapDocument (c.document);
        processor.setStateInformation (block.getData(), (int) block.getSize());

        const auto shown = boxes.take();
        if (c.accepted)
        {
            EXPECT_TRUE (shown.empty());
            EXPECT_EQ (parameterTexts (processor)["algorithm"], "Phasoid");
        }
        else
        {
            ASSERT_EQ (shown.size(), 1u);
            EXPECT_EQ (shown[0].text, "Host did not provide previous parameter settings in suitable format (1)");
            EXPECT_EQ (parameterTexts (processor)["algorithm"], "Clean Rand");
        }
    }
}
