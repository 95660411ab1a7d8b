#pragma once

#include "TimestampFileLogger.h"

namespace zelk
{
/** Owns one TimestampFileLogger and installs it as JUCE's current logger.

    On destruction it clears JUCE's current logger, whichever logger is current.
    JUCE's current-logger pointer is read by writers on any thread without a lock, so a
    writer may still hold this logger after it was cleared. The logger is therefore not
    deleted at once: it is retired, silenced, and freed when the module unloads, so such
    a writer never reaches freed memory.
*/
class CurrentLoggerOwner
{
public:
    CurrentLoggerOwner (const juce::File& logFile, const juce::String& welcomeMessage);
    ~CurrentLoggerOwner();

    TimestampFileLogger& getLogger() const noexcept { return *logger; }

private:
    TimestampFileLogger* logger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurrentLoggerOwner)
};
} // namespace zelk
