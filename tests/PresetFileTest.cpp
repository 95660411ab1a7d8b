/*
 * Checks how a processor's preset system turns preset files into parameter texts and back. Factory
 * and tempo presets must load to exact displayed values, and saving must write an exact XML layout
 * into the User folder. The tests also cover the overwrite prompt, load failures and unknown
 * attributes. Each test uses the PresetFiles fixture, which builds one processor and binds a
 * reference to its preset system. Message boxes go to the fixture's boxes recorder, which tests
 * drain with take() to assert what was shown. Values are compared as display texts, so a change in
 * text formatting fails these tests just as a change in value would.
 */
#include "PresetTestSupport.h"

using namespace presettest;

namespace
{
// Fixture giving each test a fresh processor on the shared preset folder, plus helpers that
// address single files in the User group.
class PresetFiles : public ProcessorPresetFixture
{
protected:
    // Path of a User preset with ".zpf" appended. Tests use it both to plant files and to inspect
    // what a save wrote.
    juce::File userFile (const juce::String& name) const { return presetsFolder().getChildFile ("User").getChildFile (name + ".zpf"); }

    void writeUserPreset (const juce::String& name, const juce::String& text) const
    {
        // A fatal assertion inside a void helper returns only from the helper, so a failed write
        // still lets the calling test run on and fail later.
        ASSERT_TRUE (userFile (name).replaceWithText (text));
    }

    // Declared before presets on purpose: members are initialised in declaration order, so the
    // processor exists before the reference below is bound to its preset system.
    QuorvaneAudioProcessor processor;
    ZelkPresetSystem& presets = *processor.getPresetSystem();
};

// The 18 parameter IDs in column order; factoryIds[i] names column i + 1 of factoryTable.
const char* const factoryIds[] { "algorithm", "morphRate", "density", "preDelay", "size", "polarity", "amount", "xTalk", "lowCut",
                                 "highCut", "peakLimit", "rmsLimit", "fbEqFreq", "fbEqCut", "fbEqWidth", "mix", "threshold", "release" };

// Each row holds the preset name in column 0, then the 18 expected display texts in factoryIds
// order, giving 19 columns.
const char* const factoryTable[][19] {
    { "80s Sportsday", "Clean Rand", "3", "1.75", "183.10", "189.38", "Off", "5.51", "35.20", "434", "5383", "-0.20", "-20.00", "765", "-2.80", "1.00", "100.00", "-12.00", "106.26" },
    { "Amphitheater", "Smooth Rand", "2", "1.35", "54.12", "249.98", "Off", "4.33", "38.00", "77", "12762", "-4.23", "-15.74", "1072", "-6.81", "0.66", "24.40", "-11.26", "106.26" },
    { "Bellwood Quarry", "Clean Rand", "2", "1.35", "154.78", "249.98", "On", "7.14", "34.00", "192", "16000", "-4.23", "-11.11", "2286", "-3.00", "1.00", "20.40", "-11.26", "106.26" },
    { "Dropped a clanger", "Clean Rand", "5", "1.40", "3.10", "84.23", "On", "11.00", "18.00", "125", "2000", "-0.20", "-17.57", "150", "-0.20", "1.00", "32.00", "-12.00", "106.26" },
    { "Grotto", "Smooth Rand", "2", "1.35", "54.12", "249.98", "On", "4.33", "38.00", "77", "12762", "-4.23", "-11.11", "1072", "-6.81", "0.66", "24.40", "-11.26", "106.26" },
    { "Ridororaduz", "Clean Rand", "3", "1.40", "31.00", "414.00", "On", "6.57", "18.00", "125", "2000", "-0.20", "-13.68", "150", "-0.14", "1.00", "32.00", "-20.00", "106.26" },
    { "Luciferase", "Phasoid", "3", "1.00", "10.00", "25.00", "On", "4.94", "81.60", "125", "8897", "-3.46", "-13.68", "397", "-2.20", "1.00", "46.80", "-11.26", "106.26" },
    { "Mannequin", "Flangoid", "2", "1.45", "1.00", "26.00", "On", "5.25", "58.80", "98", "11777", "-3.46", "-13.68", "358", "-24.00", "1.00", "96.00", "-11.26", "106.26" },
    { "Song of the piglizards", "Clean Rand", "5", "1.40", "31.00", "7.78", "On", "9.72", "1.60", "96", "1679", "-0.20", "-18.86", "888", "-1.50", "0.65", "32.00", "-12.00", "106.26" },
    { "Wumphus", "Phasoid", "5", "1.40", "31.00", "414.00", "On", "11.00", "0.96", "26", "16000", "-4.04", "-12.03", "6000", "-0.96", "2.00", "32.00", "-12.00", "106.26" },
};

// Shared texts of the tempo families, in the order of factoryIds without "preDelay" and "polarity".
const char* const isomorphTexts[] { "Phasoid", "2", "1.40", "10.00", "4.00", "40.00", "125", "7919", "-0.20", "-7.63", "350", "4.75", "0.66", "40.00", "-4.00", "200.00" };
// Same column order as isomorphTexts, indexed through sharedIds.
const char* const machinaTexts[] { "Flangoid", "5", "1.40", "10.00", "3.00", "18.00", "20", "9522", "-0.20", "-13.68", "150", "7.33", "1.00", "41.80", "-24.00", "106.26" };
// The 16 IDs whose texts are fixed for a whole tempo family. Entry i pairs with isomorphTexts[i]
// and machinaTexts[i].
const char* const sharedIds[] { "algorithm", "morphRate", "density", "size", "amount", "xTalk", "lowCut", "highCut", "peakLimit",
                                "rmsLimit", "fbEqFreq", "fbEqCut", "fbEqWidth", "mix", "threshold", "release" };

// One tempo with the preDelay text expected from each family's preset at that tempo.
struct TempoCase { int bpm; const char* isomorph; const char* machina; };
// Each bpm value names two files, for example 120 gives "Isomorph 120bpm" and "Machina 120bpm".
const TempoCase tempoTable[] {
    { 80, "557.50", "370.00" }, { 90, "495.00", "328.33" }, { 100, "445.00", "295.00" }, { 110, "404.09", "267.73" },
    { 120, "370.00", "245.00" }, { 130, "341.15", "225.77" }, { 140, "316.43", "209.77" }, { 150, "295.00", "195.00" },
    { 160, "276.25", "182.50" },
};
} // namespace

TEST_F (PresetFiles, EveryFactoryPresetLoadsTheTablesTexts)
{
    for (auto& row : factoryTable)
    {
        // Polarity is forced On before every load. A row that expects "Off" therefore proves the
        // load set or reset it, rather than the value lingering from the previous row.
        processor.polarityParam->setValueNotifyingHost (1.0f);
        presets.loadPreset ("Factory", row[0]);

        const auto texts = parameterTexts (processor);
        // The preset name and ID are streamed into the failure message so a mismatch names its row
        // and column.
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ (texts[factoryIds[i]], row[i + 1]) << row[0] << " " << factoryIds[i];

        EXPECT_EQ (presets.getCurrentPresetName(), row[0]);
        EXPECT_EQ (presets.getCurrentPresetGroup(), "Factory");
        // Every row carries "106.26", and the preset system reports it from the values it read,
        // not only from the live parameter.
        EXPECT_EQ (presets.getPresetValue ("release"), "106.26");
    }

    // Amphitheater has no polarity: the parameter went to its default, the current values lack it.
    presets.loadPreset ("Factory", "Amphitheater");
    // A key the loaded file does not contain reads back as an empty string, even though the
    // parameter itself took its default text.
    EXPECT_EQ (presets.getPresetValue ("polarity"), "");
    // Loading every factory preset shows no message box.
    EXPECT_TRUE (boxes.take().empty());
}

TEST_F (PresetFiles, TempoPresetsLeavePolarityAndEditorSizeAndSetTheirDelays)
{
    // A UI size is set before any tempo preset loads and is checked after all of them, showing
    // these loads leave the editor size alone.
    processor.setUiWidth (600);
    processor.setUiHeight (700);

    // Both polarity states are run, so the polarity text must follow whatever was set before the
    // load. This proves the tempo presets do not carry polarity.
    for (bool polarityOn : { false, true })
    {
        processor.polarityParam->setValueNotifyingHost (polarityOn ? 1.0f : 0.0f);

        for (auto& tempo : tempoTable)
        {
            for (bool isomorph : { true, false })
            {
                // Builds names such as "Isomorph 80bpm" or "Machina 160bpm" from the table.
                const auto name = juce::String (isomorph ? "Isomorph " : "Machina ") + juce::String (tempo.bpm) + "bpm";
                presets.loadPreset ("SyncBPM", name);

                const auto texts = parameterTexts (processor);
                // preDelay is the only text that differs between tempos of one family.
                EXPECT_EQ (texts["preDelay"], isomorph ? tempo.isomorph : tempo.machina) << name;
                EXPECT_EQ (texts["polarity"], polarityOn ? "On" : "Off") << name;
                for (int i = 0; i < 16; ++i)
                    EXPECT_EQ (texts[sharedIds[i]], (isomorph ? isomorphTexts : machinaTexts)[i]) << name << " " << sharedIds[i];

                EXPECT_EQ (presets.getCurrentPresetName(), name);
                EXPECT_EQ (presets.getCurrentPresetGroup(), "SyncBPM");
                // The stored current values hold the same preDelay text as the live parameter.
                EXPECT_EQ (presets.getPresetValue ("preDelay"), texts["preDelay"]);
            }
        }
    }

    EXPECT_EQ (processor.getUiWidth(), 600);
    EXPECT_EQ (processor.getUiHeight(), 700);
    EXPECT_TRUE (boxes.take().empty());
}

TEST_F (PresetFiles, FactoryFilesAreExactlyWhatTheXmlWriterProduces)
{
    // Recursive search over every group. 28 is the 10 Factory plus 18 SyncBPM files unpacked from
    // the archive.
    const auto files = presetsFolder().findChildFiles (juce::File::findFiles, true, "*.zpf");
    ASSERT_EQ (files.size(), 28);

    for (auto& file : files)
    {
        const auto text = readText (file);
        const auto root = juce::parseXML (text);
        ASSERT_NE (root, nullptr) << file.getFullPathName();
        // Re-serialising the parsed document must give the file byte for byte, so every shipped
        // file matches JUCE's XML writer layout exactly.
        EXPECT_EQ (root->toString(), text) << file.getFullPathName();
        // Every CRLF pair is removed first, so any CR or LF still left would be a line ending of
        // another kind.
        EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n")) << file.getFileName();
    }
}

TEST_F (PresetFiles, SavingDefaultValuesWritesTheExactLayout)
{
    // The processor is fresh, so this saves the parameter defaults.
    presets.saveUserPreset ("Defaults", nullptr);

    // JUCE's writer layout: CRLF endings, a blank line after the declaration, and attributes
    // wrapped with continuation lines aligned under the first attribute.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<ZelkQuorvaneV1c>\r\n"
        "  <paramValues algorithm=\"Clean Rand\" morphRate=\"3\" density=\"1.40\" preDelay=\"31.00\"\r\n"
        "               size=\"414.00\" polarity=\"Off\" amount=\"6.57\" xTalk=\"18.00\" lowCut=\"125\"\r\n"
        "               highCut=\"2000\" peakLimit=\"-0.20\" rmsLimit=\"-20.00\" fbEqFreq=\"150\"\r\n"
        "               fbEqCut=\"0.00\" fbEqWidth=\"1.00\" mix=\"32.00\" threshold=\"-12.00\"\r\n"
        "               release=\"106.26\"/>\r\n"
        "</ZelkQuorvaneV1c>\r\n";

    EXPECT_EQ (readText (userFile ("Defaults")), expected);
    EXPECT_EQ (presets.getCurrentPresetName(), "Defaults");
    EXPECT_EQ (presets.getCurrentPresetGroup(), "User");
    // The current values were Ridororaduz's; the live texts replaced them.
    EXPECT_EQ (presets.getPresetValue ("threshold"), "-12.00");
    // No temporary file is left beside the preset.
    EXPECT_EQ (presetsFolder().getChildFile ("User").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetFiles, SavedPresetListsAndLoadsBack)
{
    // Non-default values in three parameters, so the later reload has something to restore.
    processor.setParameterValues (valueSet ({ { "algorithm", "Marching Rand" }, { "mix", "12.34" }, { "polarity", "On" } }));
    const auto saved = parameterTexts (processor);
    // The texts captured just before saving are the reference for the reload.
    presets.saveUserPreset ("My Preset", nullptr);
    EXPECT_TRUE (userFile ("My Preset").existsAsFile());
    EXPECT_TRUE (presets.getPresetNames ("User").contains ("My Preset"));

    // Another preset is loaded in between, so matching texts afterwards can only come from the
    // user file.
    presets.loadPreset ("Factory", "Wumphus");
    presets.loadPreset ("User", "My Preset");
    EXPECT_EQ (parameterTexts (processor), saved);
    EXPECT_EQ (presets.getCurrentPresetName(), "My Preset");
}

TEST_F (PresetFiles, IllegalCharactersAreDroppedFromTheFileName)
{
    // The ':' and '/' are removed rather than replaced, so "a:b/c" becomes "abc". That name
    // becomes current, and exactly one file is created.
    presets.saveUserPreset ("a:b/c", nullptr);
    EXPECT_TRUE (userFile ("abc").existsAsFile());
    EXPECT_EQ (presets.getCurrentPresetName(), "abc");
    EXPECT_EQ (presetsFolder().getChildFile ("User").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetFiles, OverwriteAsksAndCancelChangesNothing)
{
    writeUserPreset ("Taken", "original");
    presets.loadPreset ("Factory", "Grotto");
    processor.setParameterValues ({});
    // Makes the recorded question box answer Cancel.
    boxes.answerOk = false;

    presets.saveUserPreset ("Taken", nullptr);

    const auto shown = boxes.take();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_TRUE (shown[0].isQuestion);
    EXPECT_EQ (shown[0].title, "File Already Exists");
    EXPECT_EQ (shown[0].text, "That file already exists, are you sure?");
    EXPECT_EQ (shown[0].okText, "Save");
    EXPECT_EQ (shown[0].cancelText, "Cancel");

    // After Cancel the planted file is untouched, and the current preset and its values are still
    // Grotto's.
    EXPECT_EQ (readText (userFile ("Taken")), "original");
    EXPECT_EQ (presets.getCurrentPresetName(), "Grotto");
    EXPECT_EQ (presets.getCurrentPresetGroup(), "Factory");
    EXPECT_EQ (presets.getPresetValue ("algorithm"), "Smooth Rand");
}

TEST_F (PresetFiles, OverwriteWithSaveReplacesTheFile)
{
    writeUserPreset ("Taken", "original");
    // Makes the question box answer Save.
    boxes.answerOk = true;
    presets.saveUserPreset ("Taken", nullptr);
    EXPECT_EQ (boxes.take().size(), 1u);
    // A fresh processor saves its defaults, whose algorithm text is "Clean Rand", in place of the
    // planted text.
    EXPECT_TRUE (readText (userFile ("Taken")).contains ("<paramValues algorithm=\"Clean Rand\""));
    EXPECT_EQ (presets.getCurrentPresetName(), "Taken");
}

TEST_F (PresetFiles, SaveWithoutUserFolderStillMakesThePresetCurrent)
{
    // With the User folder gone the write cannot happen. Even so, the name becomes current with
    // the live values, and no box is shown.
    presetsFolder().getChildFile ("User").deleteRecursively();
    presets.saveUserPreset ("Lost", nullptr);
    EXPECT_FALSE (userFile ("Lost").exists());
    EXPECT_EQ (presets.getCurrentPresetName(), "Lost");
    EXPECT_EQ (presets.getCurrentPresetGroup(), "User");
    EXPECT_EQ (presets.getPresetValue ("algorithm"), "Clean Rand");
    EXPECT_TRUE (boxes.take().empty());
}

TEST_F (PresetFiles, LoadFailuresReportOrStaySilentAndChangeNothing)
{
    // A null content means no file is written; showsBox is whether that failure must show the
    // "Load fail" box.
    struct Case { const char* name; const char* content; bool showsBox; };
    const Case cases[] {
        { "Missing", nullptr, true },
        { "Broken", "<ZelkQuorvaneV1c><paramValues", false },
        { "ForeignRoot", "<Foreign><paramValues algorithm=\"Phasoid\"/></Foreign>", false },
        { "NoValues", "<ZelkQuorvaneV1c><other algorithm=\"Phasoid\"/></ZelkQuorvaneV1c>", true },
    };

    // A directory named like a preset, loaded at the end to show that a directory counts as a
    // failed load with a box.
    presetsFolder().getChildFile ("User").getChildFile ("Folder.zpf").createDirectory();

    for (auto& c : cases)
    {
        if (c.content != nullptr)
            writeUserPreset (c.name, c.content);

        const auto before = parameterTexts (processor);
        presets.loadPreset ("User", c.name);

        const auto shown = boxes.take();
        // Missing files and documents without paramValues report a box. Unparsable text and a
        // foreign root tag fail silently.
        ASSERT_EQ (shown.size(), c.showsBox ? 1u : 0u) << c.name;
        if (c.showsBox)
        {
            EXPECT_EQ (shown[0].title, "Load fail");
            EXPECT_EQ (shown[0].text, "Could not load preset.");
        }

        // Every failure leaves the parameters and the current preset, Ridororaduz from start-up,
        // as they were.
        EXPECT_EQ (parameterTexts (processor), before) << c.name;
        EXPECT_EQ (presets.getCurrentPresetName(), "Ridororaduz") << c.name;
    }

    presets.loadPreset ("User", "Folder");
    EXPECT_EQ (boxes.take().size(), 1u);
}

TEST_F (PresetFiles, MissingAttributesGoToDefaultsAndUnknownOnesAreCarried)
{
    processor.setParameterValues (valueSet ({ { "mix", "99.00" }, { "algorithm", "Phasoid" } }));
    // A lower-case root tag and upper-case element and attribute names still load, so tag and key
    // matching ignore case. "extra" matches no parameter.
    writeUserPreset ("Odd", "<zelkquorvanev1c><PARAMVALUES ALGORITHM=\"Flangoid\" extra=\"kept\"/></zelkquorvanev1c>");

    presets.loadPreset ("User", "Odd");

    const auto texts = parameterTexts (processor);
    EXPECT_EQ (texts["algorithm"], "Flangoid");
    // mix is absent from the file, so it goes to its default 32.00 rather than keeping 99.00, and
    // it is absent from the stored values.
    EXPECT_EQ (texts["mix"], "32.00");
    EXPECT_EQ (presets.getPresetValue ("mix"), "");
    EXPECT_EQ (presets.getPresetValue ("extra"), "kept");

    // Saving after that load writes the carried attribute back out.
    presets.saveUserPreset ("Odd again", nullptr);
    EXPECT_TRUE (readText (userFile ("Odd again")).contains ("extra=\"kept\""));

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    // Skips the 8-byte header (magic, then length) and the byte after the text. Only the
    // currentPreset part of the state is searched for the carried attribute.
    const auto document = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (document.upToFirstOccurrenceOf ("</currentPreset>", false, false).contains ("extra=\"kept\""));
}
