#pragma once

#include <juce_core/juce_core.h>

namespace zelk
{
/** A juce::FileLogger whose lines start with the local time in ISO 8601 form.

    The file is trimmed to its last 128 KB when the logger is built, and opened and
    closed for every line, so several instances can share it. Any thread may log.
*/
class TimestampFileLogger : public juce::FileLogger
{
public:
    TimestampFileLogger (const juce::File& logFile, const juce::String& welcomeMessage);

    void logMessage (const juce::String& message) override;

    /** The line written for a message at a given time: time stamp, two spaces, message. */
    static juce::String formatLine (juce::Time time, const juce::String& message);

    /** Silences the logger for good: later messages are dropped. Any thread. */
    void retire() noexcept { retired = true; }

    static constexpr juce::int64 maxInitialFileSizeBytes = 128 * 1024;

private:
    std::atomic<bool> retired { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimestampFileLogger)
};
} // namespace zelk
