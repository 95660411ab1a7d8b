/*
 * Pins the exact text of the report that RestCall writes to the logger, message by message,
 * against a loopback HTTP server whose answer each test sets. An executed call's report has nine
 * messages: URL, duration, status, token, request Content-Type, request body, response headers,
 * response body and a closing CR LF. An unexecuted call's report has at most four. CapturingLogger
 * gathers the messages, and each take() returns only what was logged since the previous one, so
 * tests take after every step to see just that step's report. The prefixes below fix the column
 * layout, including the one or two spaces after each colon.
 */
#include "net/RestCall.h"

#include "CapturingLogger.h"
#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

using nettest::CapturingLogger;
using nettest::LoopbackHttpServer;

namespace
{
using Lines = std::vector<juce::String>;

// Column labels as the report writes them; the value follows directly, so the differing spaces
// after each colon are part of the expected text.
const juce::String urlPrefix           ("URL                 :  ");
const juce::String notCalledPrefix     ("URL (not yet called):  ");
const juce::String durationPrefix      ("Call Duration       :  ");
const juce::String statusPrefix        ("Status code         :  ");
const juce::String tokenPrefix         ("Token               : ");
const juce::String contentTypePrefix   ("Content-Type        : ");
const juce::String requestBodyPrefix   ("Request entity body :  ");
const juce::String headersPrefix       ("Response headers    : ");
const juce::String responseBodyPrefix  ("Response Body       :  ");
const juce::String infoPrefix          ("Info                :  ");
// Closing message of every report; it counts as a message of its own.
const juce::String reportEnd           ("\r\n");

/** 600 (or any number of) characters that differ from their neighbours, so a slice shows where it came from. */
std::string patternText (size_t length)
{
    std::string text;

    // Letter i is 'A' plus (7i + i/26) mod 26. So i = 0, 1 and 2 give A, H and O, and i = 26 gives
    // B, because the step of 7 shifts by one every 26 characters.
    for (size_t i = 0; i < length; ++i)
        text += (char) ('A' + (i * 7 + i / 26) % 26);

    return text;
}

// Expected form of a cut body: the first 200 and last 300 characters around a marker line, so 600
// characters lose the middle 100 and 501 lose one. Callers pass at least 300 characters, since
// size() - 300 is unsigned.
juce::String truncatedBody (const std::string& body)
{
    return juce::String (body.substr (0, 200)) + "\n                 ...truncated...\n"
           + juce::String (body.substr (body.size() - 300)) + "\n";
}

// Builds form fields for a form-body RestCall; entries keep the order given, which is the order
// they are encoded in, and the true argument makes key lookups ignore case.
juce::StringPairArray form (std::initializer_list<std::pair<const char*, const char*>> entries)
{
    juce::StringPairArray result (true);

    for (auto& [key, value] : entries)
        result.set (key, value);

    return result;
}

// The size is asserted first so the loop never indexes past either vector; each mismatch names its
// message index.
void expectLines (const Lines& actual, const Lines& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (actual[i], expected[i]) << "message " << i;
}

class CallReportTest : public ::testing::Test
{
protected:
    // A server that failed to start would make every call fail, so each test stops here instead of
    // comparing misleading lines.
    void SetUp() override { ASSERT_TRUE (server.isRunning()); }

    juce::String url() const { return server.getBaseUrl() + "/report"; }

    /** The first five lines of an executed call's report. */
    Lines head (const RestCall& call, const juce::String& status, const juce::String& token,
                const juce::String& contentType) const
    {
        // URL and duration are read back from the call's own result, because the server's port and
        // the measured time change between runs. The content type is passed with its leading
        // space, because the report keeps the text after the colon of the request's Content-Type
        // line.
        return { urlPrefix + call.getResult()->requestUrl.toString (true),
                 durationPrefix + juce::String (call.getResult()->durationMs) + "ms",
                 statusPrefix + status,
                 tokenPrefix + token,
                 contentTypePrefix + contentType };
    }

    // Each test gets its own server and logger, so answers, recorded requests and captured lines
    // never carry over between tests.
    LoopbackHttpServer server;
    CapturingLogger logger;
};
} // namespace

TEST_F (CallReportTest, AFailedCallWithALongBodyIsReportedOnceWithTheBodyTruncatedAroundTheMiddle)
{
    const auto body = patternText (600);
    // 600 characters with a failing status: long enough and not a success, so the body is cut.
    server.setAnswer ({ 404, "Not Found", { { "X-Server", "loop" }, { "X-Kind", "test" } }, body });

    RestCall call (url(), {}, {}, form ({ { "a", "1" } }));
    // A failing status is reported by execute itself, before anything reads the body.
    ASSERT_EQ (call.execute(), 404);

    auto expected = head (call, "404", "", " application/x-www-form-urlencoded");
    expected.push_back (requestBodyPrefix + "a=1");
    // The first header line is lost in JUCE 7.0.5's curl transport (see RestCallTest).
    expected.push_back (headersPrefix + "X-Kind test  Content-Length 600  Connection close  ");
    // Of the 600 characters, 200 are kept at the start and 300 at the end.
    expected.push_back (responseBodyPrefix + truncatedBody (body));
    expected.push_back (reportEnd);
    // Nine messages in report order, checked one by one.
    expectLines (logger.take(), expected);

    // The report consumed the answer: reading it now gives nothing, and reports that.
    EXPECT_EQ (call.getResponse(), "");
    // Reading the body produced a second full report, and its message 7 is the label with nothing
    // after it.
    const auto again = logger.take();
    ASSERT_EQ (again.size(), 9u);
    EXPECT_EQ (again[7], responseBodyPrefix);
}

TEST_F (CallReportTest, TheResponseBodyIsTruncatedOnlyWhenLongerThan500CharactersAndNotASuccess)
{
    struct Case
    {
        int status;
        size_t length;
        bool truncated;
    };

    // Cutting needs both a length over 500 and a status outside 200 to 299. So 500 stays whole,
    // 501 is cut, and successes of any length stay whole, 299 included.
    const Case cases[] { { 404, 500, false }, { 404, 501, true }, { 500, 600, true },
                         { 200, 600, false }, { 201, 5000, false }, { 299, 501, false } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.status) + " with " + juce::String ((int) c.length) + " characters");
        const auto body = patternText (c.length);
        server.setAnswer ({ c.status, "Status", {}, body });

        RestCall call (url(), {}, {}, juce::String ("x"));
        ASSERT_EQ (call.execute(), c.status);

        const auto successful = c.status >= 200 && c.status <= 299;

        // A success is reported only when its answer is read.
        if (successful)
        {
            // For a success execute logs nothing; the report follows the first getResponse, which
            // also returns the whole body.
            EXPECT_TRUE (logger.take().empty());
            EXPECT_EQ (call.getResponse(), juce::String (body));
        }

        // Failures were reported by execute and successes by the read above, so each case yields
        // exactly one report here.
        const auto lines = logger.take();
        ASSERT_EQ (lines.size(), 9u);
        EXPECT_EQ (lines[2], statusPrefix + juce::String (c.status));
        EXPECT_EQ (lines[7], responseBodyPrefix + (c.truncated ? truncatedBody (body) : juce::String (body)));
    }
}

TEST_F (CallReportTest, TheRequestBodyIsCutAt512BytesAndMarkedFrom512BytesOn)
{
    struct Case
    {
        size_t bytes;
        juce::String expected;
    };

    // The mark appears from 512 bytes on even when nothing is cut. 511 bytes stay plain, 512 keep
    // every byte plus the mark, 513 lose one byte, and an empty body leaves the label alone.
    const Case cases[] {
        { 0, requestBodyPrefix },
        { 511, requestBodyPrefix + juce::String (std::string (511, 'x')) },
        { 512, requestBodyPrefix + juce::String (std::string (512, 'x')) + "\n...truncated" },
        { 513, requestBodyPrefix + juce::String (std::string (512, 'x')) + "\n...truncated" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE ((int) c.bytes);
        RestCall call (url(), {}, {}, juce::String (std::string (c.bytes, 'x')));
        // Reading before execute logs a not-called report, with the request body as message 1 of
        // four.
        call.getResponse();
        const auto lines = logger.take();
        ASSERT_EQ (lines.size(), 4u);
        EXPECT_EQ (lines[1], c.expected);
    }

    // A multi-byte character across the cut: only the first 512 bytes are decoded, never more.
    RestCall call (url(), {}, {}, juce::String::fromUTF8 ((std::string (511, 'x') + "\xc3\xa9" + "tail").c_str()));
    call.getResponse();
    const auto lines = logger.take();
    ASSERT_EQ (lines.size(), 4u);
    // The cut falls inside the two-byte character that follows 511 bytes, so only the intact
    // prefix, the mark and the absence of later text are checked, not how the partial character is
    // decoded.
    EXPECT_TRUE (lines[1].startsWith (requestBodyPrefix + juce::String (std::string (511, 'x'))));
    EXPECT_TRUE (lines[1].endsWith ("\n...truncated"));
    EXPECT_FALSE (lines[1].contains ("tail"));
}

TEST_F (CallReportTest, ReadingBeforeTheCallGivesExactlyFourMessages)
{
    // A token line is given, but the report of an unexecuted call has no token message.
    RestCall call (url(), {}, { "token: abc" }, juce::String ("hello"));
    EXPECT_EQ (call.getResponse(), "");

    // getResponse before execute adds the Info message Not Yet Called.
    expectLines (logger.take(), { notCalledPrefix + url(), requestBodyPrefix + "hello", infoPrefix + "Not Yet Called", reportEnd });

    // Without information the report of an unexecuted call has no Info line.
    call.logCall ({});
    expectLines (logger.take(), { notCalledPrefix + url(), requestBodyPrefix + "hello", reportEnd });
}

TEST_F (CallReportTest, AnAnswerWithoutHeadersGivesAnEmptyHeaderLineAndOneWithHeadersEndsInTwoBlanks)
{
    // This answer leaves the report's header message as the bare label.
    server.setAnswer ({ 200, "OK", {}, "plain", false });
    // A byte body adds no Content-Type line, so message 4 is the bare label.
    RestCall bare (url(), {}, {}, juce::MemoryBlock ("b", 1));
    ASSERT_EQ (bare.execute(), 200);
    EXPECT_EQ (bare.getResponse(), "plain");

    auto expected = head (bare, "200", "", "");
    expected.push_back (requestBodyPrefix + "b");
    expected.push_back (headersPrefix);
    expected.push_back (responseBodyPrefix + "plain");
    expected.push_back (reportEnd);
    expectLines (logger.take(), expected);

    // X-Lost comes first and does not reach the report; each kept header ends in two spaces, and
    // the server adds Content-Length and Connection.
    server.setAnswer ({ 200, "OK", { { "X-Lost", "1" }, { "Content-Type", "text/plain" } }, "typed" });
    RestCall typed (url(), {}, {}, juce::String ("t"));
    ASSERT_EQ (typed.execute(), 200);
    typed.getResponse();
    const auto lines = logger.take();
    ASSERT_EQ (lines.size(), 9u);
    // Message 4 shows the request's Content-Type, which the text body got by default.
    EXPECT_EQ (lines[4], contentTypePrefix + " text/plain");
    EXPECT_EQ (lines[6], headersPrefix + "Content-Type text/plain  Content-Length 5  Connection close  ");
}

TEST_F (CallReportTest, NoAnswerIsReportedAsNullResponse)
{
    // Nothing listens on this port, so execute gets no answer and returns 0.
    RestCall call ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()) + "/gone", {}, {}, juce::String ("x"));
    ASSERT_EQ (call.execute(), 0);

    // Status 0 means no answer; execute reports it at once with Null Response as the body.
    auto expected = head (call, "0", "", " text/plain");
    expected.push_back (requestBodyPrefix + "x");
    expected.push_back (headersPrefix);
    expected.push_back (responseBodyPrefix + "Null Response");
    expected.push_back (reportEnd);
    expectLines (logger.take(), expected);

    // A later read logs a second report whose body reads Null response with a lower-case r; the
    // tests pin both spellings.
    call.getResponse();
    const auto lines = logger.take();
    ASSERT_EQ (lines.size(), 9u);
    EXPECT_EQ (lines[7], responseBodyPrefix + "Null response");
}

TEST_F (CallReportTest, ASuccessStatusWithoutAnAnswerStreamIsReportedAsAPotentialTimeOut)
{
    // The connection time-out is one second only while this object lives, so the stall below ends
    // quickly.
    const RestCall::ScopedConnectionTimeoutForTests shortTimeout (1000);
    // The server sends the status and headers and then nothing more, so the call sees 200 but gets
    // no answer stream.
    server.setBehaviour (LoopbackHttpServer::Behaviour::headersThenStall);
    server.setAnswer ({ 200, "OK", {}, patternText (100) });

    RestCall call (url(), {}, {}, juce::String ("x"));
    ASSERT_EQ (call.execute(), 200);
    EXPECT_EQ (call.getResult()->responseStream, nullptr);

    // Unlike a success that has a stream, this one is reported by execute itself.
    const auto lines = logger.take();
    ASSERT_EQ (lines.size(), 9u);
    EXPECT_EQ (lines[2], statusPrefix + "200");
    EXPECT_EQ (lines[7], responseBodyPrefix + "Null response (potential time out)");
}

TEST_F (CallReportTest, SuppressionHidesBothBodiesWhateverTheirSizeOrStatus)
{
    server.setAnswer ({ 404, "Not Found", {}, patternText (600) });
    RestCall call (url(), {}, {}, juce::String (std::string (700, 'y')));
    // Suppression is set before execute, because execute writes the failure report.
    call.setSuppressForSecurity (true);
    ASSERT_EQ (call.execute(), 404);

    const auto lines = logger.take();
    ASSERT_EQ (lines.size(), 9u);
    EXPECT_EQ (lines[5], requestBodyPrefix + "suppressed for security");
    EXPECT_EQ (lines[7], responseBodyPrefix + "suppressed for security");

    server.setAnswer ({ 200, "OK", {}, "short" });
    RestCall success (url(), {}, {}, juce::String ("z"));
    success.setSuppressForSecurity (true);
    ASSERT_EQ (success.execute(), 200);
    // The caller still gets the real body; only the report hides it.
    EXPECT_EQ (success.getResponse(), "short");
    const auto successLines = logger.take();
    ASSERT_EQ (successLines.size(), 9u);
    EXPECT_EQ (successLines[5], requestBodyPrefix + "suppressed for security");
    EXPECT_EQ (successLines[7], responseBodyPrefix + "suppressed for security");

    // Suppression also covers the not-called report.
    RestCall unsent (url(), {}, {}, juce::String ("z"));
    unsent.setSuppressForSecurity (true);
    unsent.getResponse();
    expectLines (logger.take(), { notCalledPrefix + url(), requestBodyPrefix + "suppressed for security",
                                  infoPrefix + "Not Yet Called", reportEnd });
}

TEST_F (CallReportTest, TheTokenHeaderIsSentButItsValueIsMaskedInTheReport)
{
    struct Case
    {
        juce::StringArray lines;
        juce::String tokenLine;
    };

    // The report keeps the text after token: but replaces the value with eight stars, keeping a
    // leading space or a trailing CR LF; an empty value leaves the label bare. With two token
    // lines the message is still masked once, and neither value appears.
    const Case cases[] {
        { {}, tokenPrefix },
        { { "token: s3cr3t" }, tokenPrefix + " ********" },
        { { "token:s3cr3t\r\n" }, tokenPrefix + "********\r\n" },
        { { "X-A: 1", "token: first", "token: second" }, tokenPrefix + " ********" },
        { { "token:" }, tokenPrefix },
        // Only the lower-case name gives a token; other spellings are ordinary header lines.
        { { "Token: visible" }, tokenPrefix },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.lines.joinIntoString ("|"));
        server.setAnswer ({ 404, "Not Found", {}, "no" });
        RestCall call (url(), {}, c.lines, juce::String ("x"));
        // A 404 makes execute report at once, so no read is needed.
        call.execute();

        const auto lines = logger.take();
        ASSERT_EQ (lines.size(), 9u);
        EXPECT_EQ (lines[3], c.tokenLine);

        // No message may contain any of the secret values, anywhere.
        for (auto& line : lines)
            EXPECT_FALSE (line.contains ("s3cr3t") || line.contains ("first") || line.contains ("second"));
    }

    // The request itself still carries the real value.
    const auto requests = server.getRequests();
    ASSERT_GE (requests.size(), 2u);
    EXPECT_EQ (requests[1].header ("token"), "s3cr3t");
}

TEST_F (CallReportTest, TheSignatureFormFieldIsSentButItsValueIsMaskedInTheReport)
{
    server.setAnswer ({ 404, "Not Found", {}, "no" });
    // Only the exact key signature is masked; xsignature and the empty value pass through, and @
    // is encoded as %40 both in the report and on the wire.
    RestCall call (url(), {}, {}, form ({ { "email", "a@b.c" }, { "signature", "abcdefgh" }, { "firstname", "Ann" },
                                          { "xsignature", "kept" }, { "empty", "" } }));
    call.execute();

    const auto lines = logger.take();
    ASSERT_EQ (lines.size(), 9u);
    EXPECT_EQ (lines[5], requestBodyPrefix + "email=a%40b.c&signature=********&firstname=Ann&xsignature=kept&empty=");
    EXPECT_EQ (server.getRequests().front().body, "email=a%40b.c&signature=abcdefgh&firstname=Ann&xsignature=kept&empty=");

    // Inside a truncated body the value is masked as well; the cut still counts the real bytes.
    RestCall longCall (url(), {}, {}, form ({ { "signature", "abcdefgh" }, { "pad", std::string (600, 'p').c_str() } }));
    // An unexecuted read gives a four-message report, with the body as message 1.
    longCall.getResponse();
    const auto longLines = logger.take();
    ASSERT_EQ (longLines.size(), 4u);
    // signature=********&pad= is 23 characters, the same length as its real form, so 512 - 23 =
    // 489 padding characters stay before the mark.
    EXPECT_EQ (longLines[1], requestBodyPrefix + "signature=********&pad=" + juce::String (std::string (512 - 23, 'p')) + "\n...truncated");
}
