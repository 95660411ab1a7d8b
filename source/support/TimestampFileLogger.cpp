#include "TimestampFileLogger.h"

namespace zelk
{
TimestampFileLogger::TimestampFileLogger (const juce::File& file, const juce::String& welcomeMessage)
    : juce::FileLogger (file, welcomeMessage, maxInitialFileSizeBytes)
{
}

juce::String TimestampFileLogger::formatLine (juce::Time time, const juce::String& message)
{
    return time.toISO8601 (true) + "  " + message;
}

void TimestampFileLogger::logMessage (const juce::String& message)
{
    if (retired)
        return;

    // Stamp before the base class takes its lock, as the file logger always has.
    juce::FileLogger::logMessage (formatLine (juce::Time::getCurrentTime(), message));
}
} // namespace zelk
