#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

/** Held by every test that shows real windows on the X server, so one such test runs at a time.

    ctest runs tests in parallel processes on one X server. There a window that opens takes the
    keyboard focus from a test typing into another, two windows may lie on top of each other, and
    the one pointer that the tests move would be shared.
*/
class ScreenLock final
{
public:
    ScreenLock()
        : lock ("QuorvaneTestsScreen" + juce::File::createLegalFileName (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})))
    {
        constexpr int tenMinutes = 10 * 60 * 1000;
        held = lock.enter (tenMinutes);
        EXPECT_TRUE (held) << "another test kept the screen for ten minutes";
    }

    ~ScreenLock()
    {
        if (held)
            lock.exit();
    }

private:
    juce::InterProcessLock lock;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (ScreenLock)
};

/** Why a test that shows real windows cannot run: empty while DISPLAY names an X server. */
inline juce::String whyThereAreNoRealWindows()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
        return {};

    return "No X display (DISPLAY is unset): the editor needs a real window; run the tests under "
           "xvfb-run -a -s \"-screen 0 1920x1080x24\" as scripts/run-tests.sh does";
}
