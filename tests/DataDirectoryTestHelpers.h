#pragma once

// Small helpers for tests that touch the plug-in's data directory, its files and the message loop.

#include <juce_events/juce_events.h>

#include <functional>

namespace testhelpers
{
/** The data directory the processor uses, formed the same way. */
inline juce::File dataDirectory()
{
    return juce::File (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
                       + "/ZelkDsp/Quorvane/");
}

inline juce::File settingsFile() { return dataDirectory().getChildFile ("Quorvane.settings"); }
inline juce::File logFile()      { return dataDirectory().getChildFile ("ZelkQuorvane.log"); }

/** Runs the message loop for about the given time. */
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop in short slices until the condition holds or the time is up.
    Returns the milliseconds that passed before the condition held, or -1 when it never did.
*/
inline double pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (;;)
    {
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        if (condition())
            return elapsed;

        if (elapsed > timeoutMs)
            return -1.0;

        pumpMessages (10);
    }
}

/** Text of a file as raw bytes (so CR LF and zero bytes survive). */
inline std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

inline void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.data(), bytes.size());
}

/** Deletes the files a test may create in the shared data directory, before and after the test. */
class ScopedDataDirectoryCleanup
{
public:
    ScopedDataDirectoryCleanup()  { clean(); }
    ~ScopedDataDirectoryCleanup() { clean(); }

private:
    static void clean()
    {
        settingsFile().deleteFile();
        logFile().deleteFile();
    }
};
} // namespace testhelpers
