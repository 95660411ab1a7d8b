/*
 * Checks where the processor keeps its files: the data folder must lie inside the HOME the run
 * points at and never under the real home's .config. It must equal the user application data
 * folder plus two levels of child folders, with no trailing separator, and the settings object
 * must share it. Constructing a processor creates the whole folder chain and its log file. The
 * settings file appears only once a value is written and the message loop has run.
 * ScopedDataDirectoryCleanup deletes both files before and after each test that writes them.
 */
#include "processor/QuorvaneAudioProcessor.h"

#include "DataDirectoryTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

using namespace testhelpers;

namespace
{
// Returns an empty File when HOME is unset; the first test's assertion then fails instead of
// checking a wrong folder.
juce::File testHome()
{
    const auto* home = std::getenv ("HOME");
    return home != nullptr ? juce::File (juce::String (juce::CharPointer_UTF8 (home))) : juce::File();
}

/** The user's own home folder, from the password database rather than HOME. */
juce::File realHome()
{
    // getpwuid ignores HOME, so this finds the home a redirected HOME must keep away from; it
    // returns an empty File when the entry or its directory field is null.
    if (const auto* entry = getpwuid (getuid()))
        if (entry->pw_dir != nullptr)
            return juce::File (juce::String (juce::CharPointer_UTF8 (entry->pw_dir)));

    return {};
}
} // namespace

TEST (DataDirectory, LiesInsideTheTestHomeAndNeverTheRealOne)
{
    const auto home = testHome();
    ASSERT_NE (home, juce::File());
    ASSERT_TRUE (home.isDirectory());

    QuorvaneAudioProcessor processor;
    EXPECT_TRUE (processor.dataDirectory.isAChildOf (home)) << processor.dataDirectory.getFullPathName();

    const auto real = realHome();
    // The comparison with the real home is skipped when the password database gives none.
    if (real != juce::File())
    {
        EXPECT_NE (home, real);
        EXPECT_FALSE (processor.dataDirectory.isAChildOf (real.getChildFile (".config")))
            << processor.dataDirectory.getFullPathName();
    }
}

TEST (DataDirectory, IsTheUserApplicationDataFolderWithZelkDspQuorvaneAndNoTrailingSeparator)
{
    QuorvaneAudioProcessor processor;
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    // The helper's path ends in a separator, while this expects the processor's full path without
    // one.
    EXPECT_EQ (processor.dataDirectory.getFullPathName(), appData.getFullPathName() + "/ZelkDsp/Quorvane");
    EXPECT_EQ (processor.dataDirectory.getParentDirectory().getParentDirectory(), appData);
    EXPECT_EQ (processor.pluginSettings.dataDirectory, processor.dataDirectory);
}

TEST (DataDirectory, IsCreatedWithItsParentsByTheProcessorAndHoldsTheLogFile)
{
    ScopedDataDirectoryCleanup cleanup;
    const auto vendorFolder = dataDirectory().getParentDirectory();

    // Only ever delete inside the redirected home.
    ASSERT_TRUE (vendorFolder.isAChildOf (testHome()));
    // Removing the vendor folder first makes the processor create both levels, not only the
    // innermost one.
    vendorFolder.deleteRecursively();
    ASSERT_FALSE (vendorFolder.exists());

    QuorvaneAudioProcessor processor;

    EXPECT_TRUE (processor.dataDirectory.isDirectory());
    EXPECT_TRUE (processor.dataDirectory.getChildFile ("ZelkQuorvane.log").existsAsFile());
    EXPECT_FALSE (processor.dataDirectory.getChildFile ("Quorvane.settings").exists());
}

TEST (DataDirectory, HoldsTheSettingsFileOnceAValueIsWritten)
{
    ScopedDataDirectoryCleanup cleanup;

    {
        QuorvaneAudioProcessor processor;
        processor.pluginSettings.setMailSignUpDismissed ("yes");
        // The write reaches the disk through the message loop, so the loop is pumped until the
        // file exists; pumpUntil returns -1 after its 5 s timeout, which fails this check.
        EXPECT_GE (pumpUntil ([] { return settingsFile().existsAsFile(); }), 0.0);
    }

    // Checked after the processor is destroyed: the file stays on disk.
    EXPECT_TRUE (dataDirectory().getChildFile ("Quorvane.settings").existsAsFile());
}
