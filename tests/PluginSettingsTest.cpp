/*
 * Tests the settings store that keeps one dismissal value in a properties file under a data
 * directory it is given. Each fixture test builds a store on its own folder under the user home
 * and changes the value through setMailSignUpDismissed. It then pumps the message loop with the
 * helper functions and checks what reached the disk by building a second store on the same folder.
 * The tests expect a save that waits for a message-thread timer, no write for an unchanged value,
 * and an immediate write when the store is destroyed. Unreadable files must leave the store empty
 * until the next write replaces them.
 */
#include "support/PluginSettings.h"
#include "processor/QuorvaneAudioProcessor.h"

#include "DataDirectoryTestHelpers.h"

#include <gtest/gtest.h>

using namespace testhelpers;

namespace
{
/** A store on its own folder inside the test home, so the tests don't share a file. */
class PluginSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // getNonexistentChildFile picks a folder name not yet used in the home folder, so tests
        // never see each other's files; the two nested children are not created here, which lets
        // tests check that only a write makes them.
        directory = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                        .getNonexistentChildFile ("SettingsTest", "", false)
                        .getChildFile ("ZelkDsp")
                        .getChildFile ("Quorvane");
    }

    void TearDown() override
    {
        // Removes the ZelkDsp folder and everything the store wrote below it.
        directory.getParentDirectory().deleteRecursively();
    }

    juce::File file() const { return directory.getChildFile ("Quorvane.settings"); }

    static juce::String read (const PluginSettings& settings)
    {
        // Reads straight from the store's PropertiesFile with an empty default, so a missing key
        // reads as "".
        return settings.propertiesFile.getValue (settings.mailSignUpDismissedKey, {});
    }

    /** The stored value as a fresh store reads it from the file. */
    juce::String readBack() const
    {
        // A second store on the same folder loads from disk, so it sees only what was saved, never
        // the first store's unsaved in-memory value.
        PluginSettings fresh (directory);
        return read (fresh);
    }

    juce::File directory;
};
} // namespace

TEST_F (PluginSettingsTest, WithoutAFileTheKeyIsEmptyAndNothingIsWrittenUntilItIsSet)
{
    {
        PluginSettings settings (directory);
        EXPECT_EQ (read (settings), "");
        EXPECT_EQ (settings.dataDirectory, directory);
        // Pumps longer than the save delay, so a timer that wrongly started would have written by
        // now.
        pumpMessages (400);
        EXPECT_FALSE (file().exists());
    }

    // Neither the file nor its folder appear when the store goes away unchanged.
    EXPECT_FALSE (file().exists());
    EXPECT_FALSE (directory.exists());
}

TEST_F (PluginSettingsTest, AChangeIsWrittenAboutAQuarterSecondLaterOnTheMessageThread)
{
    PluginSettings settings (directory);
    settings.setMailSignUpDismissed ("yes");

    // The save timer only fires through the message loop, so nothing can have been written yet.
    EXPECT_FALSE (file().exists());
    // The new value is visible in memory at once, even though it is not on disk yet.
    EXPECT_EQ (read (settings), "yes");

    // JUCE's timer thread may fire a new timer up to its idle poll (100 ms) early, so only a
    // short pump is certain to end before the save.
    pumpMessages (20);
    EXPECT_FALSE (file().exists()) << "written without the save delay";

    // A negative result from pumpUntil means the condition never held before it gave up.
    ASSERT_GE (pumpUntil ([this] { return file().existsAsFile(); }), 0.0) << "the change was never written";
    EXPECT_EQ (readBack(), "yes");
}

TEST_F (PluginSettingsTest, TwoChangesWithinTheDelayAreWrittenOnceWithTheSecondValue)
{
    PluginSettings settings (directory);
    settings.setMailSignUpDismissed ("2024-05-06T14:03:07.045Z");

    // Times the short pump on the real clock: if it overran 100 ms, the first value could rightly
    // have been saved already, so the test skips instead of failing.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    pumpMessages (20);
    if (juce::Time::getMillisecondCounterHiRes() - before > 100.0)
        GTEST_SKIP() << "the machine stalled past the save delay";

    ASSERT_FALSE (file().exists());
    settings.setMailSignUpDismissed ("yes");

    // Watch the file closely: a write of the first value would show up before the second.
    juce::String firstSeen;
    // The predicate reads the file on the first pump pass where it exists, so firstSeen holds
    // whatever was written first, not the final content.
    const auto elapsed = pumpUntil ([&]
    {
        if (! file().existsAsFile())
            return false;

        firstSeen = readBack();
        return true;
    });

    ASSERT_GE (elapsed, 0.0);
    EXPECT_EQ (firstSeen, "yes");
}

TEST_F (PluginSettingsTest, SettingTheStoredValueAgainWritesNothing)
{
    PluginSettings settings (directory);
    settings.setMailSignUpDismissed ("yes");
    ASSERT_GE (pumpUntil ([this] { return file().existsAsFile(); }), 0.0);

    // The store believes the file holds "yes"; an equal value must not write it again.
    ASSERT_TRUE (file().deleteFile());
    settings.setMailSignUpDismissed ("yes");
    // 600 is well past the save delay, so a pending save would have run.
    pumpMessages (600);
    EXPECT_FALSE (file().exists());

    // A different value does.
    settings.setMailSignUpDismissed ("no");
    EXPECT_GE (pumpUntil ([this] { return file().existsAsFile(); }), 0.0);
    EXPECT_EQ (readBack(), "no");
}

TEST_F (PluginSettingsTest, DestroyingTheStoreWritesAPendingChangeAtOnce)
{
    {
        PluginSettings settings (directory);
        settings.setMailSignUpDismissed ("yes");
        // The scope closes with no message pumping, so only the destructor can write the file
        // below.
        ASSERT_FALSE (file().exists());
    }

    // The folder did not exist; writing creates it.
    EXPECT_TRUE (file().existsAsFile());
    EXPECT_EQ (readBack(), "yes");
}

TEST_F (PluginSettingsTest, AnExistingFileIsReadWhenTheStoreIsBuilt)
{
    // Hand-written file in the PropertiesFile XML layout: a PROPERTIES root with one VALUE element
    // per key.
    writeBytes (file(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<PROPERTIES>\n"
                        "  <VALUE name=\"mailSignUpDismissed\" val=\"2024-05-06T14:03:07.045+02:00\"/>\n"
                        "</PROPERTIES>\n");

    PluginSettings settings (directory);
    EXPECT_EQ (read (settings), "2024-05-06T14:03:07.045+02:00");
}

TEST_F (PluginSettingsTest, BinaryPropertiesFilesAreReadToo)
{
    // Writes the same key with a plain juce::PropertiesFile in each binary format, then checks
    // that a store still reads it.
    for (const auto format : { juce::PropertiesFile::storeAsBinary, juce::PropertiesFile::storeAsCompressedBinary })
    {
        {
            juce::PropertiesFile::Options binary;
            binary.storageFormat = format;
            juce::PropertiesFile writer (file(), binary);
            writer.setValue ("mailSignUpDismissed", "yes");
            ASSERT_TRUE (writer.save());
        }

        // A null parse confirms the file really is binary and the store is not reading XML.
        ASSERT_EQ (juce::parseXML (file()), nullptr) << "the file should not be XML";
        EXPECT_EQ (readBack(), "yes") << "format " << (int) format;
        // Deleted so the next format starts without a file.
        file().deleteFile();
    }
}

TEST_F (PluginSettingsTest, TheKeyComparesWithCase)
{
    // The key on disk differs only in its first letter, and the store must not find it.
    writeBytes (file(), "<PROPERTIES><VALUE name=\"MailSignUpDismissed\" val=\"yes\"/></PROPERTIES>");

    PluginSettings settings (directory);
    EXPECT_EQ (read (settings), "");
}

TEST_F (PluginSettingsTest, TheFileIsPropertiesXmlWithOneValueElementPerKey)
{
    {
        PluginSettings settings (directory);
        settings.setMailSignUpDismissed ("2024-05-06T14:03:07.045Z");
    }

    const auto xml = juce::parseXML (file());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    ASSERT_EQ (xml->getNumChildElements(), 1);

    const auto* value = xml->getChildElement (0);
    EXPECT_TRUE (value->hasTagName ("VALUE"));
    EXPECT_EQ (value->getStringAttribute ("name"), "mailSignUpDismissed");
    EXPECT_EQ (value->getStringAttribute ("val"), "2024-05-06T14:03:07.045Z");
    // Two attributes exactly: name and val, nothing else.
    EXPECT_EQ (value->getNumAttributes(), 2);
}

//==============================================================================
namespace
{
// One broken-file case: a label for test names and output, and the raw bytes to write.
struct UnreadableFile
{
    const char* description;
    std::string bytes;
};

// Used by googletest to print the parameter, so failures show the label instead of raw bytes.
void PrintTo (const UnreadableFile& c, std::ostream* os) { *os << c.description; }

class PluginSettingsUnreadableFileTest : public PluginSettingsTest,
                                         public ::testing::WithParamInterface<UnreadableFile>
{
};

// Each entry must leave the store with no properties at all when it loads.
const UnreadableFile unreadableFiles[] = {
    { "TruncatedXml", "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"mailSignUpDismissed\" val=\"yes" },
    { "UnclosedRoot", "<PROPERTIES><VALUE name=\"mailSignUpDismissed\" val=\"yes\"/>" },
    { "WrongRootTag", "<SETTINGS><VALUE name=\"mailSignUpDismissed\" val=\"yes\"/></SETTINGS>" },
    { "PlainText", "mailSignUpDismissed=yes\n" },
    { "Empty", "" },
    { "BinaryNoise", std::string ("\x00\x01\xfe\xff\x7f<PROPERTIES>", 17) },
};
} // namespace

TEST_P (PluginSettingsUnreadableFileTest, StartsEmptyAndTheNextWriteReplacesTheFile)
{
    writeBytes (file(), GetParam().bytes);

    {
        PluginSettings settings (directory);
        EXPECT_EQ (read (settings), "");
        // No property at all was recovered from the broken file, not just the one key.
        EXPECT_EQ (settings.propertiesFile.getAllProperties().size(), 0);

        // Building the store leaves the broken file alone.
        EXPECT_EQ (readBytes (file()), GetParam().bytes);

        settings.setMailSignUpDismissed ("yes");
        // Waits until the bytes on disk differ from the broken ones, which means the store has
        // saved over them.
        EXPECT_GE (pumpUntil ([this] { return readBytes (file()) != GetParam().bytes; }), 0.0);
    }

    const auto xml = juce::parseXML (file());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    EXPECT_EQ (readBack(), "yes");
}

// The label becomes the test-name suffix, for example TruncatedXml.
INSTANTIATE_TEST_SUITE_P (BrokenFiles, PluginSettingsUnreadableFileTest, ::testing::ValuesIn (unreadableFiles),
                          [] (const auto& info) { return std::string (info.param.description); });

//==============================================================================
TEST (PluginSettingsInProcessor, DestroyingTheProcessorWritesAPendingChangeAtOnce)
{
    // Created first so it is destroyed last, after the processor has written its settings.
    ScopedDataDirectoryCleanup cleanup;

    {
        // Held in a unique_ptr so the processor is destroyed when the block closes, which is when
        // the pending change must be written.
        auto processor = std::make_unique<QuorvaneAudioProcessor>();
        // The processor's store is expected to use the same data directory the helpers clean up.
        EXPECT_EQ (processor->pluginSettings.dataDirectory, dataDirectory());
        EXPECT_FALSE (settingsFile().exists());

        processor->pluginSettings.setMailSignUpDismissed ("yes");
        EXPECT_FALSE (settingsFile().exists());
    }

    ASSERT_TRUE (settingsFile().existsAsFile());
    PluginSettings fresh (dataDirectory());
    EXPECT_EQ (fresh.propertiesFile.getValue (fresh.mailSignUpDismissedKey), "yes");
}

TEST (PluginSettingsInProcessor, ANewProcessorReadsTheStoredValue)
{
    ScopedDataDirectoryCleanup cleanup;

    {
        QuorvaneAudioProcessor first;
        first.pluginSettings.setMailSignUpDismissed ("yes");
    }

    // Built only after the first processor is gone, so it can only get the value from the file the
    // destruction wrote.
    QuorvaneAudioProcessor second;
    EXPECT_EQ (second.pluginSettings.propertiesFile.getValue (second.pluginSettings.mailSignUpDismissedKey), "yes");
}
