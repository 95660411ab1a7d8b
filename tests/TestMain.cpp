// Runs the suite with JUCE initialised once and the user's folders redirected.

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
/** Points HOME at a fresh temporary folder, so the plug-in's data directory is never the real one. */
juce::File redirectHome()
{
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("QuorvaneTestHome-" + juce::String ((int) getpid()), "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    return home;
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = redirectHome();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
