/*
 * Checks the log file that each QuorvaneAudioProcessor sets up when it is built. An oversized file
 * is cut to its tail before a new welcome block is added. Each new processor writes its own block
 * and installs its own TimestampFileLogger as JUCE's current logger. Destroying any processor
 * clears the current logger, so later messages reach no file. Two stress tests keep threads
 * logging while owners or processors are created and destroyed, so the logger is swapped under
 * concurrent writes.
 */
#include "processor/QuorvaneAudioProcessor.h"
#include "support/CurrentLoggerOwner.h"

#include "DataDirectoryTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

using namespace testhelpers;

namespace
{
// Every welcome block begins with CRLF, 58 asterisks, CRLF and the start text, then this label;
// the timestamp after it is not matched.
const std::string welcomeHeader = "\r\n" + std::string (58, '*') + "\r\nQuorvane log file start\r\nLog started: ";

// Counts non-overlapping matches, because each search resumes just past the end of the previous
// one.
size_t countOccurrences (const std::string& text, const std::string& part)
{
    size_t count = 0;

    for (auto pos = text.find (part); pos != std::string::npos; pos = text.find (part, pos + part.size()))
        ++count;

    return count;
}

/** Starts and ends each test with no log or settings file and no current logger. */
class ProcessorLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override    { juce::Logger::setCurrentLogger (nullptr); }
    void TearDown() override { juce::Logger::setCurrentLogger (nullptr); }

    ScopedDataDirectoryCleanup cleanup;
};
} // namespace

TEST_F (ProcessorLoggerTest, ALargeLogIsCutToItsLast128KbFromTheFirstLineBreakWhenAProcessorIsCreated)
{
    std::string original;
    // Line lengths vary with up to 28 extra dots, so the 128 KiB cut falls inside a line; the text
    // is then trimmed to exactly 200000 bytes.
    for (int i = 0; original.size() < 200000; ++i)
        original += "2024-05-06T14:03:07.045Z  old message " + std::to_string (i) + std::string ((size_t) (i % 29), '.') + "\r\n";
    original.resize (200000);
    writeBytes (logFile(), original);

    // 200000 - 131072 = 68928, so the kept text starts at the first CR or LF at or after byte
    // 68928, and the welcome header must follow it directly.
    const auto tailStart = original.size() - 131072;
    const auto firstBreak = original.find_first_of ("\r\n", tailStart);
    // Strictly greater means the cut lands mid-line, so the test shows that the partial line is
    // dropped.
    ASSERT_GT (firstBreak, tailStart);
    const auto kept = original.substr (firstBreak);

    QuorvaneAudioProcessor processor;

    const auto content = readBytes (logFile());
    ASSERT_GE (content.size(), kept.size() + welcomeHeader.size());
    EXPECT_EQ (content.substr (0, kept.size()), kept);
    EXPECT_EQ (content.substr (kept.size(), welcomeHeader.size()), welcomeHeader);
}

TEST_F (ProcessorLoggerTest, ASecondProcessorWritesItsOwnWelcomeBlockAndTakesOverTheLog)
{
    auto first = std::make_unique<QuorvaneAudioProcessor>();
    auto* firstLogger = juce::Logger::getCurrentLogger();
    // Constructing a processor installs a TimestampFileLogger as the current logger and writes
    // exactly one welcome block.
    ASSERT_NE (dynamic_cast<zelk::TimestampFileLogger*> (firstLogger), nullptr);
    EXPECT_EQ (countOccurrences (readBytes (logFile()), welcomeHeader), 1u);

    auto second = std::make_unique<QuorvaneAudioProcessor>();
    auto* secondLogger = juce::Logger::getCurrentLogger();
    ASSERT_NE (dynamic_cast<zelk::TimestampFileLogger*> (secondLogger), nullptr);
    // The second processor replaces the current logger with its own and appends a second block to
    // the same file.
    EXPECT_NE (secondLogger, firstLogger);
    EXPECT_EQ (countOccurrences (readBytes (logFile()), welcomeHeader), 2u);

    juce::Logger::writeToLog ("from the second instance");
    const auto content = readBytes (logFile());
    const auto lastWelcome = content.rfind (welcomeHeader);
    // A message after the last welcome block is CRLF, an ISO 8601 time with milliseconds and
    // either Z or a numeric offset, two spaces and the text, and it must end the file.
    EXPECT_TRUE (std::regex_search (content.substr (lastWelcome),
                                    std::regex (R"(\r\n\d{4}-\d{2}-\d{2}T[0-9:.]{12}(Z|[+-]\d{2}:\d{2})  from the second instance\r\n$)")))
        << content.substr (lastWelcome);

    // Destroying any processor leaves no current logger, even when it was not the current one's.
    first.reset();
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}

TEST_F (ProcessorLoggerTest, AfterTheOnlyProcessorIsDestroyedNothingReachesTheFile)
{
    {
        QuorvaneAudioProcessor processor;
        juce::Logger::writeToLog ("while alive");
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
    const auto contentBefore = readBytes (logFile());
    ASSERT_NE (contentBefore.find ("  while alive\r\n"), std::string::npos);

    juce::Logger::writeToLog ("after the processor");
    // With no current logger, writeToLog must leave the file byte for byte unchanged.
    EXPECT_EQ (readBytes (logFile()), contentBefore);
}

//==============================================================================
namespace
{
/** Logs through JUCE's current logger from its own thread until stopped. */
class BusyWriter
{
public:
    // The thread starts in the constructor and logs numbered messages until stop is set.
    BusyWriter()
        : thread ([this]
          {
              for (int i = 0; ! stop.load(); ++i)
                  juce::Logger::writeToLog ("busy " + juce::String (i));
          })
    {
    }

    ~BusyWriter()
    {
        // stop must be set before join, or the loop would never end and join would block forever.
        stop = true;
        thread.join();
    }

private:
    std::atomic<bool> stop { false };
    std::thread thread;
};
} // namespace

TEST_F (ProcessorLoggerTest, LoggingFromAnotherThreadSurvivesOwnersComingAndGoing)
{
    {
        BusyWriter writerA, writerB;

        // 200 owners come and go on the main thread while both writers log without pause;
        // afterwards no logger remains and the file exists.
        for (int i = 0; i < 200; ++i)
        {
            zelk::CurrentLoggerOwner owner (logFile(), "Quorvane log file start");
            juce::Logger::writeToLog ("main " + juce::String (i));
        }
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
    EXPECT_TRUE (logFile().existsAsFile());
}

TEST_F (ProcessorLoggerTest, LoggingFromAnotherThreadSurvivesProcessorsComingAndGoing)
{
    {
        BusyWriter writer;

        // Each round destroys the older processor while the newer one owns the current logger, the
        // case covered by the comment in the earlier test.
        for (int i = 0; i < 25; ++i)
        {
            auto older = std::make_unique<QuorvaneAudioProcessor>();
            QuorvaneAudioProcessor newer;
            older.reset();
        }
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}
