#pragma once

// Collects every message written through juce::Logger while it is installed.

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

namespace nettest
{
/** Installs itself as JUCE's current logger and restores the previous one when destroyed.
    Messages may come from any thread.
*/
class CapturingLogger final : public juce::Logger
{
public:
    CapturingLogger() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (previous); }

    std::vector<juce::String> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (messages, {});
    }

    size_t size()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return messages.size();
    }

protected:
    void logMessage (const juce::String& message) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        messages.push_back (message);
    }

private:
    juce::Logger* previous;
    std::mutex mutex;
    std::vector<juce::String> messages;
};
} // namespace nettest
