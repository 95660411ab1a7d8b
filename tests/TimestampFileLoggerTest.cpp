/*
 * Exercises zelk::TimestampFileLogger and zelk::CurrentLoggerOwner by pointing them at a new file
 * under the user's home folder and reading the raw bytes back. The tests cover several behaviours:
 * the CRLF welcome block appended on construction, the "stamp, two spaces, message, CRLF" layout
 * of each line, formatLine's local ISO 8601 stamp under several TZ settings, the trimming of a
 * large existing file, and how an owner sets and clears the current logger. Two pieces of
 * process-wide state are shared: JUCE's current logger and the TZ variable. Each fixture resets or
 * restores them in SetUp and TearDown so that no test depends on another.
 */
#include "support/CurrentLoggerOwner.h"
#include "support/TimestampFileLogger.h"

#include "DataDirectoryTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

using namespace testhelpers;

namespace
{
// Every expected text ends its lines with CR LF on every platform, so comparisons are byte for
// byte.
const std::string crlf = "\r\n";
const std::string welcomeMessage = "Quorvane log file start";
// One capture group of its own (the zone), so a pattern that wraps it in a group sees the message
// in the third group, not the second.
const std::string stampPattern = R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))";

// The bytes the logger must write at start: a blank line, 58 stars, the message, the start time,
// and a blank line, each ended by CR LF.
std::string welcomeBlock (const juce::String& startTime)
{
    return crlf
         + std::string (58, '*') + crlf
         + welcomeMessage + crlf
         + "Log started: " + startTime.toStdString() + crlf
         + crlf;
}

/** A log file of its own inside the test home; the logger under test is never left current. */
class TimestampFileLoggerTest : public ::testing::Test
{
protected:
    // Clears the current logger first so a logger left by another test cannot receive these
    // writes.
    void SetUp() override
    {
        juce::Logger::setCurrentLogger (nullptr);
        // A folder that does not exist yet on each run, so earlier runs leave nothing behind.
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .getNonexistentChildFile ("LoggerTest", "", false);
        // Two levels below a missing folder, so constructing the logger must also create its
        // parent folders.
        file = folder.getChildFile ("nested").getChildFile ("ZelkQuorvane.log");
    }

    void TearDown() override
    {
        // Cleared before the folder goes, so no current logger is left pointing at a deleted file
        // or a destroyed object.
        juce::Logger::setCurrentLogger (nullptr);
        folder.deleteRecursively();
    }

    /** Builds a logger and returns the welcome block's start time as the logger must write it. */
    std::unique_ptr<zelk::TimestampFileLogger> makeLogger (std::vector<juce::String>& possibleStartTimes)
    {
        // The clock is read on both sides of construction. If construction crosses a second
        // boundary, either whole-second text is a correct start time.
        const auto before = juce::Time::getCurrentTime();
        auto logger = std::make_unique<zelk::TimestampFileLogger> (file, welcomeMessage);
        const auto after = juce::Time::getCurrentTime();

        // toString (true, true) gives date and time with seconds, at the one-second resolution the
        // welcome block uses.
        possibleStartTimes = { before.toString (true, true), after.toString (true, true) };
        return logger;
    }

    // folder is the unique root deleted in TearDown; file sits in its not-yet-existing "nested"
    // child.
    juce::File folder, file;
};

/** The time that a line's stamp stands for, checked against the clock around the write. */
void expectStampWithin (const std::string& stamp, juce::Time before, juce::Time after)
{
    // fromISO8601 applies the stamp's offset, so the comparison is in absolute milliseconds
    // whatever the zone.
    const auto stamped = juce::Time::fromISO8601 (stamp);
    EXPECT_GE (stamped.toMilliseconds(), before.toMilliseconds()) << stamp;
    EXPECT_LE (stamped.toMilliseconds(), after.toMilliseconds()) << stamp;
}
} // namespace

TEST_F (TimestampFileLoggerTest, WritesTheWelcomeBlockIntoANewFileAndItsFolders)
{
    std::vector<juce::String> startTimes;
    auto logger = makeLogger (startTimes);

    ASSERT_TRUE (file.existsAsFile());
    const auto content = readBytes (file);
    // Accepts the block for either clock reading taken around construction.
    EXPECT_TRUE (content == welcomeBlock (startTimes[0]) || content == welcomeBlock (startTimes[1])) << content;

    // JUCE's date form: day, short month, year, then the 12-hour clock with seconds and am/pm.
    const std::regex startedLine (R"(Log started: \d{1,2} [A-Z][a-z]{2} \d{4} (1[0-2]|[1-9]):[0-5]\d:[0-5]\d(am|pm)\r\n)");
    EXPECT_TRUE (std::regex_search (content, startedLine)) << content;
}

TEST_F (TimestampFileLoggerTest, AppendsItsWelcomeBlockToAnExistingFile)
{
    // The existing line must stay untouched, with the welcome block after it.
    writeBytes (file, "earlier line\r\n");

    std::vector<juce::String> startTimes;
    auto logger = makeLogger (startTimes);

    const auto content = readBytes (file);
    EXPECT_TRUE (content == "earlier line\r\n" + welcomeBlock (startTimes[0])
                 || content == "earlier line\r\n" + welcomeBlock (startTimes[1])) << content;
}

//==============================================================================
namespace
{
// description names the test instance and is what PrintTo shows; message is logged as given.
struct LoggedMessage
{
    const char* description;
    juce::String message;
};

// Lets gtest print the case name instead of the struct's raw bytes on failure.
void PrintTo (const LoggedMessage& c, std::ostream* os) { *os << c.description; }

class TimestampFileLoggerLineTest : public TimestampFileLoggerTest,
                                    public ::testing::WithParamInterface<LoggedMessage>
{
};

// Covers an empty message, kept padding, embedded line breaks that must pass through unchanged,
// and multi-byte UTF-8.
const LoggedMessage loggedMessages[] = {
    { "Plain", "Preset loaded" },
    { "Empty", "" },
    { "Spaces", "  padded  " },
    { "LineBreaksUnchanged", "first\r\nsecond\nthird" },
    { "Utf8", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac")) },
};
} // namespace

TEST_P (TimestampFileLoggerLineTest, WritesStampTwoSpacesMessageAndCrLf)
{
    std::vector<juce::String> startTimes;
    auto logger = makeLogger (startTimes);
    // Taken after the welcome block is written, so the substring below is only the new line.
    const auto sizeBefore = (size_t) file.getSize();

    const auto before = juce::Time::getCurrentTime();
    logger->logMessage (GetParam().message);
    const auto after = juce::Time::getCurrentTime();

    const auto line = readBytes (file).substr (sizeBefore);
    // [\s\S]* also matches the embedded CR and LF of the LineBreaksUnchanged case. Group 1 is the
    // stamp, group 2 its zone, group 3 the message.
    const std::regex layout ("^(" + stampPattern + ")  ([\\s\\S]*)\r\n$");
    std::smatch match;
    ASSERT_TRUE (std::regex_match (line, match, layout)) << line;

    // Compared as UTF-8 bytes, so the Utf8 case checks the encoding the logger writes.
    EXPECT_EQ (match[3].str(), GetParam().message.toStdString());
    expectStampWithin (match[1].str(), before, after);
}

// Names the instances after the descriptions, e.g. Messages/TimestampFileLoggerLineTest.Utf8.
INSTANTIATE_TEST_SUITE_P (Messages, TimestampFileLoggerLineTest, ::testing::ValuesIn (loggedMessages),
                          [] (const auto& info) { return std::string (info.param.description); });

TEST_F (TimestampFileLoggerTest, AnEmptyMessageGivesTheStampAndTwoSpaces)
{
    std::vector<juce::String> startTimes;
    auto logger = makeLogger (startTimes);
    const auto sizeBefore = (size_t) file.getSize();

    // An empty juce::String still yields the stamp, the two spaces and CR LF.
    logger->logMessage ({});

    const auto line = readBytes (file).substr (sizeBefore);
    EXPECT_TRUE (std::regex_match (line, std::regex ("^" + stampPattern + "  \r\n$"))) << line;
}

TEST_F (TimestampFileLoggerTest, LinesOfSeveralCallsFollowEachOther)
{
    std::vector<juce::String> startTimes;
    auto logger = makeLogger (startTimes);
    const auto sizeBefore = (size_t) file.getSize();

    for (int i = 0; i < 3; ++i)
        logger->logMessage ("line " + juce::String (i));

    const auto lines = readBytes (file).substr (sizeBefore);
    // The three lines must follow in call order with nothing between them.
    const std::regex three ("^" + stampPattern + "  line 0\r\n" + stampPattern + "  line 1\r\n" + stampPattern + "  line 2\r\n$");
    EXPECT_TRUE (std::regex_match (lines, three)) << lines;
}

//==============================================================================
namespace
{
// tz is a POSIX TZ string; expectedStamp is the whole formatted line for the message "msg".
struct ZoneCase
{
    const char* description;
    const char* tz;
    const char* expectedStamp;
};

void PrintTo (const ZoneCase& c, std::ostream* os) { *os << c.description; }

/** Sets TZ for one test and restores it afterwards. */
class TimestampZoneTest : public ::testing::TestWithParam<ZoneCase>
{
protected:
    void SetUp() override
    {
        // Saved before being overwritten, so TearDown can put the exact value back.
        if (const auto* old = std::getenv ("TZ"))
            previous = old;

        // Tells "unset" apart from "set", so TearDown unsets TZ when the test found none.
        hadTz = std::getenv ("TZ") != nullptr;
        setenv ("TZ", GetParam().tz, 1);
        // Makes the C library re-read TZ now; without it the local-time conversion can keep the
        // old zone.
        tzset();
    }

    void TearDown() override
    {
        if (hadTz)
            setenv ("TZ", previous.c_str(), 1);
        else
            unsetenv ("TZ");

        // Re-reads the restored TZ so later tests see the original zone.
        tzset();
    }

    bool hadTz = false;
    std::string previous;
};

// 2024-05-06 14:03:07.045 UTC
constexpr juce::int64 sampleMillis = 1715004187045;

// POSIX TZ offsets have the opposite sign. "<+0530>-5:30" is 5:30 ahead, so 14:03:07 becomes
// 19:33:07+05:30; "<-03>3" is 3 hours behind, giving 11:03:07-03:00.
const ZoneCase zoneCases[] = {
    { "Utc", "UTC0", "2024-05-06T14:03:07.045Z  msg" },
    { "AheadHalfHour", "<+0530>-5:30", "2024-05-06T19:33:07.045+05:30  msg" },
    { "Behind", "<-03>3", "2024-05-06T11:03:07.045-03:00  msg" },
};
} // namespace

TEST_P (TimestampZoneTest, StampIsLocalIso8601WithMillisecondsAndOffset)
{
    // formatLine is static and takes the time, so the exact stamp can be checked without a file.
    EXPECT_EQ (zelk::TimestampFileLogger::formatLine (juce::Time (sampleMillis), "msg"),
               juce::String (GetParam().expectedStamp));
}

TEST_P (TimestampZoneTest, MillisecondsArePaddedToThreeDigits)
{
    // sampleMillis ends in 045, so subtracting 45 and adding 5 leaves 005 milliseconds, which must
    // print as ".005" and not ".5". The seconds stay at 07 because every zone offset here is whole
    // minutes.
    const auto line = zelk::TimestampFileLogger::formatLine (juce::Time (sampleMillis - 45 + 5), "");
    EXPECT_TRUE (line.contains (":07.005")) << line;
    // An empty message still leaves the two separating spaces at the end.
    EXPECT_TRUE (line.endsWith ("  ")) << line;
}

INSTANTIATE_TEST_SUITE_P (Zones, TimestampZoneTest, ::testing::ValuesIn (zoneCases),
                          [] (const auto& info) { return std::string (info.param.description); });

//==============================================================================
namespace
{
// makeContent builds the file's prior bytes; expectTrimmed says whether the logger should cut
// them.
struct TrimCase
{
    const char* description;
    std::string (*makeContent)();
    bool expectTrimmed;
};

void PrintTo (const TrimCase& c, std::ostream* os) { *os << c.description; }

// Appends whole lines until totalSize is reached, then cuts to that exact size, so the last line
// may be partial.
std::string numberedLines (const std::string& lineEnd, size_t totalSize)
{
    std::string content;

    // Lines of uneven length, so the tail does not start at a line break by accident.
    for (int i = 0; content.size() < totalSize; ++i)
        content += "entry " + std::to_string (i) + std::string ((size_t) (i % 37), 'x') + lineEnd;

    content.resize (totalSize);
    return content;
}

// 200000 bytes exceed the 131072-byte limit these cases test, and a lone CR or LF counts as a
// break. NoLineBreakInTail puts 140000 'y' bytes at the end, so the last 131072 bytes hold no
// break and the file must stay whole, as at exactly the limit.
const TrimCase trimCases[] = {
    { "CrLfLines", [] { return numberedLines ("\r\n", 200000); }, true },
    { "LfLines", [] { return numberedLines ("\n", 200000); }, true },
    { "CrLines", [] { return numberedLines ("\r", 200000); }, true },
    { "NoLineBreakInTail", [] { return numberedLines ("\n", 60000) + std::string (140000, 'y'); }, false },
    { "ZeroByteBeforeTheBreak", []
      {
          auto content = numberedLines ("\n", 200000);
          // Either CR or LF counts, matching the search in the test body.
          auto firstBreak = content.find_first_of ("\r\n", content.size() - 131072);
          // A zero byte just before the first break in the tail; with it, the file is expected to
          // stay unchanged.
          content[firstBreak - 1] = '\0';
          return content;
      }, false },
    { "AtTheLimit", [] { return numberedLines ("\n", 131072); }, false },
};

class TimestampFileLoggerTrimTest : public TimestampFileLoggerTest,
                                    public ::testing::WithParamInterface<TrimCase>
{
};
} // namespace

TEST_P (TimestampFileLoggerTrimTest, KeepsTheTailFromItsFirstLineBreakThenTheWelcomeBlock)
{
    const auto original = GetParam().makeContent();
    writeBytes (file, original);

    std::string expectedStart = original;

    if (GetParam().expectTrimmed)
    {
        // The start of the last 131072 bytes, e.g. 200000 - 131072 = 68928.
        const auto tailStart = original.size() - 131072;
        const auto firstBreak = original.find_first_of ("\r\n", tailStart);
        ASSERT_NE (firstBreak, std::string::npos);
        // Checks the case data: a break exactly at tailStart would not cut inside a line.
        ASSERT_GT (firstBreak, tailStart) << "the case should cut inside a line";
        // The kept text starts at the break character itself, so it begins with a line ending.
        expectedStart = original.substr (firstBreak);
    }

    std::vector<juce::String> startTimes;
    auto logger = makeLogger (startTimes);

    const auto content = readBytes (file);
    EXPECT_TRUE (content == expectedStart + welcomeBlock (startTimes[0])
                 || content == expectedStart + welcomeBlock (startTimes[1]))
        << "size " << content.size() << ", expected " << expectedStart.size() + welcomeBlock (startTimes[0]).size();
}

INSTANTIATE_TEST_SUITE_P (Sizes, TimestampFileLoggerTrimTest, ::testing::ValuesIn (trimCases),
                          [] (const auto& info) { return std::string (info.param.description); });

//==============================================================================
TEST_F (TimestampFileLoggerTest, OwnerMakesItsLoggerCurrentAndWritesGoThroughIt)
{
    zelk::CurrentLoggerOwner owner (file, welcomeMessage);
    // Constructing the owner is enough to make its logger the current one.
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &owner.getLogger());

    const auto sizeBefore = (size_t) file.getSize();
    // Goes through JUCE's current logger, so this line reaches the file only if the owner's logger
    // is current.
    juce::Logger::writeToLog ("through the current logger");

    const auto line = readBytes (file).substr (sizeBefore);
    EXPECT_TRUE (std::regex_match (line, std::regex ("^" + stampPattern + "  through the current logger\r\n$"))) << line;
}

TEST_F (TimestampFileLoggerTest, DestroyingAnOwnerClearsTheCurrentLoggerWhicheverItIs)
{
    auto older = std::make_unique<zelk::CurrentLoggerOwner> (file, welcomeMessage);
    zelk::CurrentLoggerOwner newer (file, welcomeMessage);
    ASSERT_EQ (juce::Logger::getCurrentLogger(), &newer.getLogger());

    // The older owner clears the current logger even though the newer owner's logger is current.
    older.reset();
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);

    // Also when a logger of someone else is current.
    juce::FileLogger foreign (folder.getChildFile ("foreign.log"), "foreign", 0);
    {
        zelk::CurrentLoggerOwner owner (file, welcomeMessage);
        // Replaces the owner's logger while the owner is alive; the owner's destruction must still
        // leave no current logger.
        juce::Logger::setCurrentLogger (&foreign);
    }
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}

TEST_F (TimestampFileLoggerTest, AWriterThatFetchedTheLoggerBeforeItsOwnerWentAwayWritesNothing)
{
    auto owner = std::make_unique<zelk::CurrentLoggerOwner> (file, welcomeMessage);
    // The pointer a writer could have fetched while the owner was alive.
    auto* fetched = dynamic_cast<zelk::TimestampFileLogger*> (juce::Logger::getCurrentLogger());
    ASSERT_NE (fetched, nullptr);

    owner.reset();
    const auto contentBefore = readBytes (file);

    // The retired logger is still valid memory (the sanitizer build checks that) and drops the line.
    fetched->logMessage ("too late");
    // No logger is current now, so this write must not reach the file either.
    juce::Logger::writeToLog ("no logger");

    EXPECT_EQ (readBytes (file), contentBefore);
}
