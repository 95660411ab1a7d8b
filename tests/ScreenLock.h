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
