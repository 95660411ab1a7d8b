/*
 * Tests the preset system directly and through the processor. It covers unpacking the factory
 * archive at first start, migrating an old presets folder and reading the default preset. It also
 * covers listing order, stray or duplicate User folders, factory reset, legacy mappers and the
 * attribute helpers. The PresetLibrary fixture builds systems on a temporary folder with a fake
 * owner and a recording message-box override. Each makeSystem call therefore acts like a fresh
 * start over the same disk state, and tests often call it twice: once to lay out folders, then
 * again after changing them. The last tests use the full processor and the embedded archive.
 */
#include "PresetTestSupport.h"

#include "presets/QuorvaneLegacyLoader.h"

using namespace presettest;

namespace
{
// The root tag each system treats as its own format. A file with another root goes to legacy
// handling.
const juce::String stateTag { "ZelkQuorvaneV1c" };

/** A preset system on a temporary data directory, with the product's factory archive. */
class PresetLibrary : public ::testing::Test
{
protected:
    // Each call builds a new system over the same folders. The default preset name can be varied,
    // and an empty name is tried too.
    std::unique_ptr<ZelkPresetSystem> makeSystem (const juce::String& defaultPreset = "Ridororaduz")
    {
        return std::make_unique<ZelkPresetSystem> (presetsFolder().getFullPathName(), stateTag, &owner,
                                                   QuorvaneBinary::FactoryPresets_zip, QuorvaneBinary::FactoryPresets_zipSize,
                                                   "Factory", defaultPreset, oldFolder().getFullPathName());
    }

    juce::File presetsFolder() const { return temp.getFile().getChildFile ("Data/Presets"); }
    juce::File oldFolder() const { return temp.getFile().getChildFile ("Old/Presets"); }
    juce::File defaultFile() const { return presetsFolder().getChildFile ("Factory/Ridororaduz.zpf"); }

    // Counts only .zpf files directly inside the group folder.
    int countPresets (const juce::String& group) const
    {
        return presetsFolder().getChildFile (group).getNumberOfChildFiles (juce::File::findFiles, "*.zpf");
    }

    TempFolder temp;
    FakePresettable owner;
    FakeMessageBoxes boxes;
    // Declared after boxes, so it is constructed after the recorder and destroyed before it.
    ZelkMessageBoxes::ScopedOverride boxOverride { boxes };
};

/** Records its destruction and answers for a fixed tag. */
class RecordingMapper final : public ZelkPresetLegacyMapper
{
public:
    RecordingMapper (juce::String tagToAccept, juce::String markToSet, juce::StringArray& log)
        : tag (std::move (tagToAccept)), mark (std::move (markToSet)), destructionLog (log) {}

    // Appends its mark to a shared log so a test can see the order in which mappers are destroyed.
    ~RecordingMapper() override { destructionLog.add (mark); }

    // Records every root tag it is asked about, and accepts its own tag in any letter case.
    bool canMap (juce::String rootTagName) override
    {
        askedAbout.add (rootTagName);
        return rootTagName.equalsIgnoreCase (tag);
    }

    // Ignores the element and sets one parameter and one non-parameter, so a test can see which of
    // the two the system passes on.
    void map (const juce::XmlElement&, juce::StringPairArray& parameters, juce::StringPairArray& nonParameters) override
    {
        parameters.set ("mappedBy", mark);
        nonParameters.set ("uiWidth", "999");
    }

    juce::String tag, mark;
    juce::StringArray askedAbout;
    juce::StringArray& destructionLog;
};
} // namespace

TEST_F (PresetLibrary, FirstStartUnpacksTheArchiveAndReadsTheDefaultWithoutApplyingIt)
{
    auto system = makeSystem();

    // The archive holds only Factory and SyncBPM, so the User folder is created separately.
    EXPECT_TRUE (presetsFolder().getChildFile ("User").isDirectory());
    EXPECT_EQ (countPresets ("Factory"), 10);
    EXPECT_EQ (countPresets ("SyncBPM"), 18);
    EXPECT_EQ (system->getCurrentPresetGroup(), "Factory");
    EXPECT_EQ (system->getCurrentPresetName(), "Ridororaduz");
    // The default preset's values are read, yet the owner received no parameter set, so the
    // default is not applied.
    EXPECT_EQ (system->getPresetValue ("threshold"), "-20.00");
    // Value lookup ignores key case, and an unknown key gives an empty string.
    EXPECT_EQ (system->getPresetValue ("POLARITY"), "On");
    EXPECT_EQ (system->getPresetValue ("noSuchKey"), "");
    EXPECT_EQ (owner.parameterSets, 0);
    EXPECT_TRUE (boxes.take().empty());
}

TEST_F (PresetLibrary, OldPresetsFolderIsCopiedThenOverwrittenByTheArchive)
{
    ASSERT_TRUE (oldFolder().getChildFile ("Mine").createDirectory());
    ASSERT_TRUE (oldFolder().getChildFile ("Mine/Kept.zpf").replaceWithText ("mine"));
    ASSERT_TRUE (oldFolder().getChildFile ("Factory").createDirectory());
    ASSERT_TRUE (oldFolder().getChildFile ("Factory/Ridororaduz.zpf").replaceWithText ("old"));

    // The old folder is copied first, and the archive then overwrites the factory file copied from
    // it.
    auto system = makeSystem();

    EXPECT_EQ (readText (presetsFolder().getChildFile ("Mine/Kept.zpf")), "mine");
    // The value matches the archive's Ridororaduz, not the old "old" text. The old folder itself
    // is left in place.
    EXPECT_TRUE (readText (defaultFile()).contains ("rmsLimit=\"-13.68\""));
    EXPECT_EQ (system->getPresetValue ("rmsLimit"), "-13.68");
    EXPECT_TRUE (oldFolder().getChildFile ("Mine/Kept.zpf").existsAsFile());
}

TEST_F (PresetLibrary, OldPresetsFolderIsIgnoredOnceThePresetsFolderExists)
{
    makeSystem();
    ASSERT_TRUE (oldFolder().getChildFile ("Mine").createDirectory());
    // The first system created the presets folder, so the second skips the copy.
    makeSystem();
    EXPECT_FALSE (presetsFolder().getChildFile ("Mine").exists());
}

TEST_F (PresetLibrary, PlainFileInTheWayIsMovedAside)
{
    ASSERT_TRUE (presetsFolder().getParentDirectory().createDirectory());
    // A plain file sits where the presets folder should be.
    ASSERT_TRUE (presetsFolder().replaceWithText ("in the way"));

    auto system = makeSystem();

    EXPECT_TRUE (presetsFolder().isDirectory());
    EXPECT_EQ (countPresets ("Factory"), 10);
    // The file is renamed to a sibling whose name starts with "Presets". Only files are searched,
    // so the new folder is not counted.
    const auto siblings = presetsFolder().getParentDirectory().findChildFiles (juce::File::findFiles, false, "Presets*");
    ASSERT_EQ (siblings.size(), 1);
    EXPECT_EQ (readText (siblings[0]), "in the way");
    EXPECT_EQ (system->getCurrentPresetName(), "Ridororaduz");
}

TEST_F (PresetLibrary, MissingDefaultPresetMakesTheCurrentPresetUnknownWithoutABox)
{
    makeSystem();
    ASSERT_TRUE (presetsFolder().getChildFile ("Factory").deleteRecursively());

    // With the presets folder present the archive is not unpacked again, so Factory stays deleted
    // and no default can be read.
    auto system = makeSystem();

    EXPECT_FALSE (presetsFolder().getChildFile ("Factory").exists());
    EXPECT_EQ (system->getCurrentPresetGroup(), "UNKNOWN");
    EXPECT_EQ (system->getCurrentPresetName(), "UNKNOWN");
    EXPECT_EQ (system->getPresetValue ("algorithm"), "");
    EXPECT_TRUE (boxes.take().empty());
}

TEST_F (PresetLibrary, DefaultPresetThatIsAFolderCountsAsMissing)
{
    makeSystem();
    ASSERT_TRUE (defaultFile().deleteFile());
    // A directory at the default's path is treated like a missing file: no box is shown.
    ASSERT_TRUE (defaultFile().createDirectory());

    auto system = makeSystem();
    EXPECT_EQ (system->getCurrentPresetName(), "UNKNOWN");
    EXPECT_TRUE (boxes.take().empty());
}

TEST_F (PresetLibrary, UnusableDefaultPresetIsReportedAndLeavesEmptyValues)
{
    struct Case { const char* content; const char* text; };
    // An unparsable file, a file without paramValues, and an older root tag with no mapper
    // registered. Each shows one information box and leaves the values empty while the default
    // name stays current.
    const Case cases[] {
        { "<ZelkQuorvaneV1c><paramValues", "Could not load default parameter settings, recomend deleting preset folder to trigger rebuild" },
        { "<ZelkQuorvaneV1c><other algorithm=\"Phasoid\"/></ZelkQuorvaneV1c>", "Could not load default parameter settings, recomend deleting preset folder to trigger rebuild" },
        { "<ZelkQuorvaneV1a algorithm=\"0.9\"/>", "Default parameters were of unknown / legacy format" },
    };

    makeSystem();

    for (auto& c : cases)
    {
        ASSERT_TRUE (defaultFile().replaceWithText (c.content));
        auto system = makeSystem();

        const auto shown = boxes.take();
        ASSERT_EQ (shown.size(), 1u) << c.content;
        EXPECT_FALSE (shown[0].isQuestion);
        EXPECT_EQ (shown[0].title, "Default Load fail");
        EXPECT_EQ (shown[0].text, c.text);
        EXPECT_EQ (system->getCurrentPresetGroup(), "Factory");
        EXPECT_EQ (system->getCurrentPresetName(), "Ridororaduz");
        EXPECT_EQ (system->getPresetValue ("algorithm"), "");
    }
}

TEST_F (PresetLibrary, NoDefaultPresetNameLeavesTheCurrentPresetEmpty)
{
    // An empty default preset name sets no current group or name.
    auto system = makeSystem ({});
    EXPECT_EQ (system->getCurrentPresetName(), "");
    EXPECT_EQ (system->getCurrentPresetGroup(), "");
}

TEST_F (PresetLibrary, GroupsAreSortedByNameIgnoringCaseWithUserLast)
{
    auto system = makeSystem();
    for (auto* name : { "zeta", "_Under", "beta", "10 Ten", "Alpha" })
        ASSERT_TRUE (presetsFolder().getChildFile (name).createDirectory());
    // A plain file at the top level is not a group.
    ASSERT_TRUE (presetsFolder().getChildFile ("stray.zpf").replaceWithText ("not a group"));

    // "_" sorts after the letters, yet "User" stays last.
    const juce::StringArray expected { "10 Ten", "Alpha", "beta", "Factory", "SyncBPM", "zeta", "_Under", "User" };

    EXPECT_EQ (system->getPresetGroups(), expected);
    // A second call gives the same order, so listing does not change what it lists.
    EXPECT_EQ (system->getPresetGroups(), expected);
}

TEST_F (PresetLibrary, FactoryGroupsListTheirPresetsSortedByName)
{
    auto system = makeSystem();

    const juce::StringArray factory { "80s Sportsday", "Amphitheater", "Bellwood Quarry", "Dropped a clanger", "Grotto",
                                      "Luciferase", "Mannequin", "Ridororaduz", "Song of the piglizards", "Wumphus" };
    EXPECT_EQ (system->getPresetNames ("Factory"), factory);

    juce::StringArray syncBpm;
    // Names sort as text, so "100" to "160" come before "80" and "90".
    for (auto* family : { "Isomorph", "Machina" })
        for (auto bpm : { 100, 110, 120, 130, 140, 150, 160, 80, 90 })
            syncBpm.add (juce::String (family) + " " + juce::String (bpm) + "bpm");
    EXPECT_EQ (system->getPresetNames ("SyncBPM"), syncBpm);
}

TEST_F (PresetLibrary, PresetsAreSortedByFileNameExtensionIncluded)
{
    auto system = makeSystem();
    const auto group = presetsFolder().getChildFile ("Echoes");
    ASSERT_TRUE (group.createDirectory());
    for (auto* name : { "Echo_b.zpf", "Echo 2.zpf", "echoes.zpf", "Echo.zpf", "Echo-1.zpf" })
        ASSERT_TRUE (group.getChildFile (name).replaceWithText ("x"));

    // The dot of ".zpf" takes part: "Echo 2" and "Echo-1" come before "Echo".
    const juce::StringArray expected { "Echo 2", "Echo-1", "Echo", "echoes", "Echo_b" };

    EXPECT_EQ (system->getPresetNames ("Echoes"), expected);
}

TEST_F (PresetLibrary, NamesEqualIgnoringCaseAreOrderedByTheirCharacterCodes)
{
    if (! juce::File::areFileNamesCaseSensitive())
        GTEST_SKIP() << "needs a file system that tells Beta from beta";

    auto system = makeSystem();
    for (auto* name : { "beta", "BETA", "Beta" })
        ASSERT_TRUE (presetsFolder().getChildFile (name).createDirectory());
    for (auto* name : { "a.zpf", "B.zpf", "A.zpf" })
        ASSERT_TRUE (presetsFolder().getChildFile ("Beta").getChildFile (name).replaceWithText ("x"));

    // Names equal ignoring case fall back to character codes, upper case first: "BETA", "Beta",
    // "beta".
    EXPECT_EQ (system->getPresetGroups(), juce::StringArray ({ "BETA", "Beta", "beta", "Factory", "SyncBPM", "User" }));
    EXPECT_EQ (system->getPresetNames ("Beta"), juce::StringArray ({ "A", "a", "B" }));
}

TEST_F (PresetLibrary, ListingCreatesAMissingUserFolder)
{
    auto system = makeSystem();
    // The User folder is removed after start-up; listing must recreate it.
    ASSERT_TRUE (presetsFolder().getChildFile ("User").deleteRecursively());

    const auto groups = system->getPresetGroups();
    EXPECT_TRUE (presetsFolder().getChildFile ("User").isDirectory());
    // Factory, SyncBPM and User.
    EXPECT_EQ (groups.size(), 3);
    EXPECT_EQ (groups[2], "User");
}

TEST_F (PresetLibrary, UserFolderInAnotherCaseIsListedAsUser)
{
    auto system = makeSystem();
    ASSERT_TRUE (presetsFolder().getChildFile ("User").moveFileTo (presetsFolder().getChildFile ("uSeR")));

    const auto groups = system->getPresetGroups();
    EXPECT_EQ (groups.size(), 3);
    // The folder keeps its on-disk case but is listed as "User".
    EXPECT_EQ (groups[2], "User");
    EXPECT_FALSE (groups.contains ("uSeR"));
    EXPECT_TRUE (presetsFolder().getChildFile ("uSeR").isDirectory());
}

TEST_F (PresetLibrary, SecondUserFolderIsMovedOutOfThePresetsFolder)
{
    if (! juce::File::areFileNamesCaseSensitive())
        GTEST_SKIP() << "needs a file system that tells User from USER";

    // Of two folders named "User" ignoring case, the one saves go to ("User" exactly) stays
    // wherever the other sorts; the other leaves with its content.
    struct Case { const char* otherFolder; const char* leaving; const char* staying; };
    const Case cases[] { { "USER", "USER", "User" }, { "user", "user", "User" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.otherFolder);
        // Each case starts from an empty parent folder.
        ASSERT_TRUE (presetsFolder().getParentDirectory().deleteRecursively());

        auto system = makeSystem();
        ASSERT_TRUE (presetsFolder().getChildFile (c.otherFolder).createDirectory());
        ASSERT_TRUE (presetsFolder().getChildFile (c.leaving).getChildFile ("Leaving.zpf").replaceWithText ("moved"));
        ASSERT_TRUE (presetsFolder().getChildFile (c.staying).getChildFile ("Staying.zpf").replaceWithText ("kept"));

        const auto groups = system->getPresetGroups();
        EXPECT_EQ (groups, juce::StringArray ({ "Factory", "SyncBPM", "User" }));

        const auto remainingFolders = presetsFolder().findChildFiles (juce::File::findDirectories, false, "*").size();
        EXPECT_EQ (remainingFolders, 3);
        EXPECT_TRUE (presetsFolder().getChildFile (c.staying).getChildFile ("Staying.zpf").existsAsFile());
        EXPECT_FALSE (presetsFolder().getChildFile (c.leaving).exists());

        // "Presets2OtherUserFolder" is 23 characters long, so substring (23) is the suffix, which
        // must be digits only.
        const auto movedOut = presetsFolder().getParentDirectory().findChildFiles (juce::File::findDirectories, false, "Presets2OtherUserFolder*");
        ASSERT_EQ (movedOut.size(), 1);
        EXPECT_TRUE (movedOut[0].getFileName().substring (23).containsOnly ("0123456789"));
        EXPECT_EQ (readText (movedOut[0].getChildFile ("Leaving.zpf")), "moved");
        // Only the leaving folder's one file went with it.
        EXPECT_EQ (movedOut[0].getNumberOfChildFiles (juce::File::findFiles), 1);
    }
}

TEST_F (PresetLibrary, PresetNamesAreTheZpfFilesOfTheGroup)
{
    auto system = makeSystem();
    const auto group = presetsFolder().getChildFile ("Mixed");
    // A directory with the extension, a .txt file, and a file named only ".zpf" check what counts
    // as a preset.
    ASSERT_TRUE (group.getChildFile ("d.zpf").createDirectory());
    for (auto* name : { "a.zpf", "b.ZPF", "c.txt", ".zpf", "e.f.zpf" })
        ASSERT_TRUE (group.getChildFile (name).replaceWithText ("x"));

    // JUCE's own directory search ignores the case of the wildcard.
    juce::StringArray expected { ".zpf", "a", "b", "e.f" };

    EXPECT_EQ (system->getPresetNames ("Mixed"), expected);
    // An unknown group lists nothing.
    EXPECT_TRUE (system->getPresetNames ("NoSuchGroup").isEmpty());
    EXPECT_EQ (system->getPresetNames ("Factory").size(), 10);
}

TEST_F (PresetLibrary, ResetRestoresFactoryFilesAndKeepsUserPresetsAndTheCurrentPreset)
{
    auto system = makeSystem();
    ASSERT_TRUE (presetsFolder().getChildFile ("Factory/Grotto.zpf").replaceWithText ("edited"));
    ASSERT_TRUE (presetsFolder().getChildFile ("Factory/Extra.zpf").replaceWithText ("mine"));
    system->saveUserPreset ("Mine", nullptr);

    // Unpacking again overwrites archive files but keeps extra files, user presets and the current
    // preset.
    system->extractFactoryPresets();

    EXPECT_TRUE (readText (presetsFolder().getChildFile ("Factory/Grotto.zpf")).contains ("Smooth Rand"));
    EXPECT_EQ (readText (presetsFolder().getChildFile ("Factory/Extra.zpf")), "mine");
    EXPECT_TRUE (presetsFolder().getChildFile ("User/Mine.zpf").existsAsFile());
    EXPECT_EQ (system->getCurrentPresetName(), "Mine");
    EXPECT_EQ (system->getCurrentPresetGroup(), "User");
}

TEST_F (PresetLibrary, MappersAreAskedInOrderOnlyAboutOtherTagsAndDeletedLastFirst)
{
    juce::StringArray destroyed;
    auto system = makeSystem();
    auto* first = new RecordingMapper ("Old", "first", destroyed);
    // Both mappers would accept "<Old/>" ignoring case. The first one registered answers, so the
    // second is never asked.
    auto* second = new RecordingMapper ("old", "second", destroyed);
    system->addLegacyMapper (first);
    system->addLegacyMapper (second);
    // The system acts as its own UI access object.
    ASSERT_EQ (system->getUIAccess(), system.get());

    ASSERT_TRUE (presetsFolder().getChildFile ("User/Legacy.zpf").replaceWithText ("<Old/>"));
    system->loadPreset ("User", "Legacy");
    EXPECT_EQ (owner.parameters["mappedBy"], "first");
    EXPECT_EQ (system->getPresetValue ("mappedBy"), "first");
    // The mapper also set a non-parameter, but loading a preset passes only parameters to the
    // owner.
    EXPECT_EQ (owner.nonParameterSets, 0);
    EXPECT_TRUE (second->askedAbout.isEmpty());

    system->loadPreset ("Factory", "Grotto");
    // A file with the system's own tag consults no mapper, so the first mapper still has been
    // asked only once.
    EXPECT_TRUE (first->askedAbout.size() == 1);

    system.reset();
    // Mappers are deleted in reverse order of registration.
    EXPECT_EQ (destroyed, juce::StringArray ({ "second", "first" }));
}

TEST_F (PresetLibrary, AttributesReadAndWriteInOrderWithCaseInsensitiveKeys)
{
    // "B" duplicates "b" up to case.
    const auto element = juce::parseXML ("<e b=\"1\" a=\"2\" B=\"3\"/>");
    ASSERT_NE (element, nullptr);

    auto values = valueSet ({ { "z", "0" } });
    ZelkPresetSystem::readAttributes (element.get(), values);
    // "B" overwrites the value of "b" in place, keeping its position and lower-case key, while the
    // new "a" is appended.
    EXPECT_EQ (values.getAllKeys(), juce::StringArray ({ "z", "b", "a" }));
    EXPECT_EQ (values.getAllValues(), juce::StringArray ({ "0", "3", "2" }));

    juce::XmlElement written ("w");
    ZelkPresetSystem::writeAttributes (&written, values);
    // true makes the key comparison ignore case.
    juce::StringPairArray readBack (true);
    ZelkPresetSystem::readAttributes (&written, readBack);
    EXPECT_EQ (readBack, values);
    EXPECT_EQ (readBack.getAllKeys(), values.getAllKeys());

    juce::XmlElement empty ("none");
    // An element without attributes leaves the set unchanged.
    ZelkPresetSystem::readAttributes (&empty, readBack);
    EXPECT_EQ (readBack, values);
}

//==============================================================================
namespace
{
class ProcessorFirstStart : public ProcessorPresetFixture
{
};
} // namespace

TEST_F (ProcessorFirstStart, KeepsParameterDefaultsWhileRidororaduzIsCurrent)
{
    QuorvaneAudioProcessor processor;
    auto* presets = processor.getPresetSystem();

    ASSERT_NE (presets, nullptr);
    EXPECT_EQ (presets->getCurrentPresetName(), "Ridororaduz");
    // The preset reports its own threshold text while the live parameter keeps its default, so
    // start-up does not apply the default preset.
    EXPECT_EQ (presets->getPresetValue ("threshold"), "-20.00");
    EXPECT_EQ (parameterTexts (processor)["threshold"], "-12.00");
    // Factory, SyncBPM and User.
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findDirectories), 3);
    EXPECT_TRUE (boxes.take().empty());
}

TEST_F (ProcessorFirstStart, CopiesTheOldPresetsFolderOnce)
{
    ASSERT_TRUE (getOldPresetsFolder().getChildFile ("Mine").createDirectory());
    // The planted file uses an older root tag, so loading it needs a legacy mapper.
    ASSERT_TRUE (getOldPresetsFolder().getChildFile ("Mine/Kept.zpf").replaceWithText ("<ZelkQuorvaneV1b algorithm=\"Phasoid\"/>"));

    QuorvaneAudioProcessor processor;
    EXPECT_TRUE (presetsFolder().getChildFile ("Mine/Kept.zpf").existsAsFile());

    // Old formats load through the product's loader once it is registered.
    processor.getPresetSystem()->loadPreset ("Mine", "Kept");
    EXPECT_EQ (parameterTexts (processor)["algorithm"], "Phasoid");
}

// The archive holds 31 entries: 2 directory entries, 8 factory files, the SyncBPM directory, its
// 18 files, and two more factory files at the end.
TEST (FactoryArchive, HoldsTheThirtyOneEntriesInArchiveOrder)
{
    juce::ZipFile archive (new juce::MemoryInputStream (QuorvaneBinary::FactoryPresets_zip,
                                                        (size_t) QuorvaneBinary::FactoryPresets_zipSize, false), true);

    juce::StringArray expected { "Presets/", "Presets/Factory/" };
    // Grotto and Song of the piglizards are absent here; they come last in the archive.
    for (auto* name : { "80s Sportsday", "Amphitheater", "Bellwood Quarry", "Dropped a clanger", "Ridororaduz", "Luciferase", "Mannequin", "Wumphus" })
        expected.add (juce::String ("Presets/Factory/") + name + ".zpf");

    expected.add ("Presets/SyncBPM/");
    for (auto* family : { "Isomorph", "Machina" })
        for (auto bpm : { 100, 110, 120, 130, 140, 150, 160, 80, 90 })
            expected.add (juce::String ("Presets/SyncBPM/") + family + " " + juce::String (bpm) + "bpm.zpf");

    expected.add ("Presets/Factory/Song of the piglizards.zpf");
    expected.add ("Presets/Factory/Grotto.zpf");

    juce::StringArray names;
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);
        names.add (entry->filename);

        // Entries ending in '/' are directories and have size zero, while every file entry has
        // data.
        EXPECT_EQ (entry->uncompressedSize == 0, entry->filename.endsWithChar ('/')) << entry->filename;
    }

    EXPECT_EQ (names, expected);
}
