/*
 * Installs a timestamped file logger as JUCE's current logger. On destruction it clears that
 * pointer, silences the logger and moves ownership into a locked static list, which frees it only
 * when the module unloads.
 */
#include "CurrentLoggerOwner.h"

#include <memory>
#include <mutex>
#include <vector>

namespace zelk
{
namespace
{
/** Loggers that were once current, kept until the module unloads. */
class RetiredLoggers
{
public:
    static void retire (TimestampFileLogger* logger)
    {
        auto& list = instance();
        const std::lock_guard<std::mutex> lock (list.mutex);
        list.loggers.emplace_back (logger);
    }

private:
    static RetiredLoggers& instance()
    {
        // Built on first use; its destruction at unload deletes every retired logger.
        static RetiredLoggers list;
        return list;
    }

    std::mutex mutex;
    std::vector<std::unique_ptr<TimestampFileLogger>> loggers;
};
} // namespace

CurrentLoggerOwner::CurrentLoggerOwner (const juce::File& logFile, const juce::String& welcomeMessage)
    : logger (new TimestampFileLogger (logFile, welcomeMessage))
{
    juce::Logger::setCurrentLogger (logger);
}

CurrentLoggerOwner::~CurrentLoggerOwner()
{
    juce::Logger::setCurrentLogger (nullptr);
    logger->retire();
    RetiredLoggers::retire (logger);
}
} // namespace zelk
