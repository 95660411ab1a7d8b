/*
 * Checks how RestCall builds and sends a request and what it records, against a loopback HTTP
 * server that keeps every request it receives. Query parameters go into the address, and header
 * lines plus a bytes, text or form body go into the request. execute sends the request once and
 * stores the status, headers, stream and duration in a result that getResult exposes; getResponse
 * then reads the stream once. Refused or dropped connections, stalls and cancellation all yield
 * status 0 and no stream. The logger only collects report lines so they stay out of the test
 * output.
 */
#include "net/RestCall.h"

#include "CapturingLogger.h"
#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <thread>

using nettest::CapturingLogger;
using nettest::LoopbackHttpServer;

namespace
{
// Decodes keys and values as UTF-8, so multi-byte test data becomes real characters that the form
// encoding must escape byte by byte; true makes key lookups ignore case.
juce::StringPairArray pairs (std::initializer_list<std::pair<const char*, const char*>> entries)
{
    juce::StringPairArray result (true);

    for (auto& [key, value] : entries)
        result.set (juce::String::fromUTF8 (key), juce::String::fromUTF8 (value));

    return result;
}

std::string bodyText (const juce::MemoryBlock& block)
{
    // Copies exactly getSize() bytes, so the comparison needs no terminator.
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** A server answering 200 "ok" and a logger that keeps the report lines out of the test output. */
class RestCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning());
        // Default answer; tests that need another status or behaviour replace it.
        server.setAnswer ({ 200, "OK", {}, "ok" });
    }

    juce::String url (const juce::String& path = "/api/items") const { return server.getBaseUrl() + path; }

    // Flags any count other than one, and returns an empty request instead of reading a missing
    // element.
    nettest::ReceivedRequest onlyRequest()
    {
        const auto requests = server.getRequests();
        EXPECT_EQ (requests.size(), 1u);
        return requests.empty() ? nettest::ReceivedRequest {} : requests.front();
    }

    LoopbackHttpServer server;
    CapturingLogger logger;
};
} // namespace

TEST_F (RestCallTest, QueryParametersTravelInTheAddressAndNeverInTheBody)
{
    // The space in a b becomes %20 in the address, and the parameters keep their given order.
    RestCall call (url(), pairs ({ { "q", "a b" }, { "page", "2" } }), {}, juce::String ("payload"));
    EXPECT_EQ (call.execute(), 200);

    const auto request = onlyRequest();
    EXPECT_EQ (request.requestLine, "POST /api/items?q=a%20b&page=2 HTTP/1.1");
    EXPECT_EQ (request.body, "payload");
    EXPECT_EQ (call.getResult()->requestUrl.toString (true), url() + "?q=a%20b&page=2");
}

TEST_F (RestCallTest, WithoutQueryParametersTheAddressIsTheBaseUrlWithoutQuestionMark)
{
    RestCall call (url(), {}, {}, juce::String ("payload"));
    EXPECT_EQ (call.execute(), 200);

    EXPECT_EQ (onlyRequest().requestLine, "POST /api/items HTTP/1.1");
    EXPECT_EQ (call.getResult()->requestUrl.toString (true), url());
}

TEST_F (RestCallTest, HeaderLinesAreSentInOrderWithCrLfAddedOnlyWhereMissingAndStayUnchanged)
{
    // Mixes lines with and without CR LF; the second must not be sent with a second CR LF.
    const juce::StringArray lines { "X-First: one", "X-Second: two\r\n", "X-Third: three" };
    RestCall call (url(), {}, lines, juce::MemoryBlock ("raw", 3));
    EXPECT_EQ (call.execute(), 200);

    const auto request = onlyRequest();
    std::vector<std::string> custom;

    // Only X- lines are compared, so headers the transport adds itself do not affect the check.
    for (auto& line : request.headerLines)
        if (line.rfind ("X-", 0) == 0)
            custom.push_back (line);

    // A missing CR LF would run two lines together; a doubled one would end the header early.
    EXPECT_EQ (custom, (std::vector<std::string> { "X-First: one", "X-Second: two", "X-Third: three" }));
    EXPECT_EQ (request.body, "raw");
    // The stored lines are the given ones, trailing CR LF included.
    EXPECT_EQ (call.getHeaderLines(), lines);
}

namespace
{
enum class BodyKind { bytes, text, form };

struct ContentTypeCase
{
    const char* name;
    BodyKind kind;
    juce::StringArray given;
    juce::StringArray expected;
};

// Picks the constructor by body kind; the form case breaks out, so every path ends in a return.
RestCall makeCall (const juce::String& address, const ContentTypeCase& c)
{
    switch (c.kind)
    {
        case BodyKind::bytes: return RestCall (address, {}, c.given, juce::MemoryBlock ("b", 1));
        case BodyKind::text:  return RestCall (address, {}, c.given, juce::String ("t"));
        case BodyKind::form:  break;
    }

    return RestCall (address, {}, c.given, pairs ({ { "f", "v" } }));
}
} // namespace

TEST_F (RestCallTest, TextAndFormBodiesGetTheirDefaultContentTypeUnlessAnExactContentTypeLineIsGiven)
{
    const juce::String text ("Content-Type: text/plain"), form ("Content-Type: application/x-www-form-urlencoded");

    // The match is exact and case-sensitive: only a line starting with Content-Type: holds back
    // the default, so lower- and upper-case spellings get the default appended after them. Byte
    // bodies never get a default, whatever lines are given.
    const std::vector<ContentTypeCase> cases {
        { "bytes, no lines", BodyKind::bytes, {}, {} },
        { "bytes, other line", BodyKind::bytes, { "X-A: 1" }, { "X-A: 1" } },
        { "text, no lines", BodyKind::text, {}, { text } },
        { "text, other line", BodyKind::text, { "X-A: 1" }, { "X-A: 1", text } },
        { "text, own type", BodyKind::text, { "Content-Type: application/json" }, { "Content-Type: application/json" } },
        { "text, lower-case type", BodyKind::text, { "content-type: application/json" }, { "content-type: application/json", text } },
        { "form, no lines", BodyKind::form, {}, { form } },
        { "form, own type", BodyKind::form, { "Content-Type: text/csv\r\n" }, { "Content-Type: text/csv\r\n" } },
        { "form, lower-case type", BodyKind::form, { "content-type: text/csv" }, { "content-type: text/csv", form } },
        { "form, upper-case type", BodyKind::form, { "CONTENT-TYPE: text/csv" }, { "CONTENT-TYPE: text/csv", form } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto call = makeCall (url(), c);
        EXPECT_EQ (call.getHeaderLines(), c.expected);
    }

    // On the wire: the lower-case line and the appended default are both sent, in that order.
    RestCall call (url(), {}, { "content-type: application/json" }, juce::String ("{}"));
    EXPECT_EQ (call.execute(), 200);
    const auto request = onlyRequest();
    std::vector<std::string> typeLines;

    for (auto& line : request.headerLines)
        if (nettest::ReceivedRequest::equalIgnoringCase (line.substr (0, 13), "content-type:"))
            typeLines.push_back (line);

    EXPECT_EQ (typeLines, (std::vector<std::string> { "content-type: application/json", "Content-Type: text/plain" }));
}

TEST_F (RestCallTest, FormFieldsAreEncodedInOrderWithTheKeptCharactersOfKeysAndValues)
{
    struct Case
    {
        juce::StringPairArray fields;
        std::string expected;
    };

    // Spaces become %20 rather than +, every byte of a multi-byte character is escaped, and an
    // empty value still gives its key and =.
    const std::vector<Case> cases {
        { pairs ({ { "firstname", "Ann Lee" }, { "source", "Quorvane" } }), "firstname=Ann%20Lee&source=Quorvane" },
        { pairs ({ { "email", "ann.o-k_x~y@example.org" } }), "email=ann.o-k_x~y%40example.org" },
        // Keys keep , $ _ - . * ! ' ; values keep only _ - . ~ ; parentheses are escaped in both.
        { pairs ({ { "k,$_-.*!'", "v,$_-.*!'" } }), "k,$_-.*!'=v%2C%24_-.%2A%21%27" },
        { pairs ({ { "a(b)~", "c(d)~" } }), "a%28b%29%7E=c%28d%29~" },
        { pairs ({ { "x y", "1+2=3&4" } }), "x%20y=1%2B2%3D3%264" },
        { pairs ({ { "name", "Zo\xc3\xab" } }), "name=Zo%C3%AB" },
        { pairs ({ { "empty", "" }, { "last", "z" } }), "empty=&last=z" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        RestCall call (url(), {}, {}, c.fields);
        // The body is built at construction, so it can be read before execute.
        EXPECT_EQ (bodyText (call.getRequestBody()), c.expected);
    }

    RestCall call (url(), {}, {}, cases.front().fields);
    EXPECT_EQ (call.execute(), 200);
    const auto request = onlyRequest();
    EXPECT_EQ (request.body, "firstname=Ann%20Lee&source=Quorvane");
    EXPECT_EQ (request.header ("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F (RestCallTest, AnEmptyFormSendsNoBodyButKeepsItsContentTypeLine)
{
    // An empty form still counts as a form body, so the default Content-Type line is added.
    RestCall call (url(), {}, {}, juce::StringPairArray());
    EXPECT_EQ (call.getRequestBody().getSize(), 0u);
    EXPECT_EQ (call.getHeaderLines(), juce::StringArray ("Content-Type: application/x-www-form-urlencoded"));

    EXPECT_EQ (call.execute(), 200);
    EXPECT_EQ (call.getResult()->requestUrl.getPostDataAsMemoryBlock().getSize(), 0u);

    const auto request = onlyRequest();
    EXPECT_EQ (request.body, "");
    EXPECT_EQ (request.header ("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F (RestCallTest, EachMethodNumberSendsItsVerbAndUnknownNumbersSendJucesDefault)
{
    // Numbers 0 to 8 map to verbs in this order; anything else gives an empty name, checked just
    // past each end and far out.
    const std::vector<std::pair<int, std::string>> table {
        { 0, "GET" }, { 1, "HEAD" }, { 2, "POST" }, { 3, "PUT" }, { 4, "DELETE" },
        { 5, "CONNECT" }, { 6, "OPTIONS" }, { 7, "TRACE" }, { 8, "PATCH" },
        { 9, "" }, { -1, "" }, { 1000, "" }
    };

    for (auto& [number, verb] : table)
    {
        SCOPED_TRACE (number);
        EXPECT_EQ (RestCall::methodName (number).toStdString(), verb);

        RestCall call (url(), {}, {}, juce::String ("x"));
        // Each call starts as POST until setMethod changes it.
        EXPECT_EQ (call.getMethod(), RestCall::httpPost);
        call.setMethod (number);
        call.execute();

        // Requests accumulate over the loop, so the newest one is last.
        const auto requests = server.getRequests();
        ASSERT_FALSE (requests.empty());
        // Without a verb of its own JUCE sends its default for a request with a body: POST.
        EXPECT_EQ (requests.back().method, verb.empty() ? "POST" : verb);
    }
}

TEST_F (RestCallTest, ASecondExecuteReturnsMinusOneSendsNothingAndLogsNothing)
{
    server.setAnswer ({ 404, "Not Found", {}, "missing" });
    RestCall call (url(), {}, {}, juce::String ("x"));
    EXPECT_EQ (call.execute(), 404);
    // Waits until the server has recorded the first request, so the count below cannot lag behind
    // the call.
    ASSERT_TRUE (server.waitForRequests (1, 5000));
    // Discards the failure report, so the check below sees only what the repeated calls log.
    logger.take();

    EXPECT_EQ (call.execute(), -1);
    EXPECT_EQ (call.execute(), -1);
    EXPECT_TRUE (logger.take().empty());
    EXPECT_EQ (server.getNumRequests(), 1u);
    // The first call's result stays in place.
    EXPECT_EQ (call.getResult()->statusCode, 404);
}

TEST_F (RestCallTest, ARefusedConnectionGivesStatusZeroAndNoStream)
{
    RestCall call ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()) + "/x", {}, {}, juce::String ("x"));
    EXPECT_EQ (call.execute(), 0);
    EXPECT_EQ (call.getResult()->statusCode, 0);
    EXPECT_EQ (call.getResult()->responseStream, nullptr);
    // The duration is measured even when no connection was made.
    EXPECT_GE (call.getResult()->durationMs, 0);
    EXPECT_EQ (call.getResponse(), "");
}

TEST_F (RestCallTest, AConnectionClosedWithoutAnAnswerGivesStatusZero)
{
    // The request arrives, but the server closes without sending a status line.
    server.setBehaviour (LoopbackHttpServer::Behaviour::closeWithoutAnswer);
    RestCall call (url(), {}, {}, juce::String ("x"));
    EXPECT_EQ (call.execute(), 0);
    EXPECT_EQ (call.getResult()->responseStream, nullptr);
    EXPECT_EQ (server.getNumRequests(), 1u);
}

TEST_F (RestCallTest, AServerThatStallsPastTheTimeOutGivesStatusZero)
{
    const RestCall::ScopedConnectionTimeoutForTests shortTimeout (1000);
    server.setBehaviour (LoopbackHttpServer::Behaviour::stall);

    RestCall call (url(), {}, {}, juce::String ("x"));
    EXPECT_EQ (call.execute(), 0);
    EXPECT_EQ (call.getResult()->responseStream, nullptr);
    EXPECT_EQ (server.getNumRequests(), 1u);

    // The duration covers the whole wait for the answer, which lasted at least the time-out.
    EXPECT_GE (call.getResult()->durationMs, 1000);
}

TEST_F (RestCallTest, TheProductTimeOutIsFifteenSeconds)
{
    // Pins the value other tests rely on, such as the bound in the cancellation test.
    EXPECT_EQ (RestCall::defaultConnectionTimeoutMs, 15000);
}

TEST_F (RestCallTest, GetResponseBeforeExecuteIsEmptyAndAfterwardsReadsTheBodyOnce)
{
    server.setAnswer ({ 200, "OK", {}, "the answer \xe2\x9c\x93" });
    RestCall call (url(), {}, {}, juce::String ("x"));

    // Before execute there is no result and nothing has been sent; the read only logs a not-called
    // report.
    EXPECT_EQ (call.getResponse(), "");
    EXPECT_EQ (call.getResult(), nullptr);
    EXPECT_EQ (server.getNumRequests(), 0u);

    EXPECT_EQ (call.execute(), 200);
    EXPECT_EQ (call.getResponse(), juce::String::fromUTF8 ("the answer \xe2\x9c\x93"));
    // The first read used up the stream.
    EXPECT_EQ (call.getResponse(), "");
}

TEST_F (RestCallTest, TheDurationIsMinusOneBeforeTheCallAndTheMeasuredTimeAfterwards)
{
    // A default result stands for a call not made: duration -1 and status 0.
    EXPECT_EQ (RestCallResult().durationMs, -1);
    EXPECT_EQ (RestCallResult().statusCode, 0);

    RestCall call (url(), {}, {}, juce::String ("x"));
    call.execute();
    const auto duration = call.getResult()->durationMs;
    EXPECT_GE (duration, 0);

    logger.take();
    call.getResponse();
    const auto lines = logger.take();
    ASSERT_GE (lines.size(), 2u);
    // Message 1 of the report carries the stored duration with ms appended.
    EXPECT_EQ (lines[1], "Call Duration       :  " + juce::String (duration) + "ms");
}

TEST_F (RestCallTest, ResponseHeadersAreKeptWithKeysComparedIgnoringCase)
{
    server.setAnswer ({ 200, "OK", { { "X-Alpha", "one" }, { "X-Beta", "two" }, { "X-Gamma", "three" } }, "ok" });
    RestCall call (url(), {}, {}, juce::String ("x"));
    EXPECT_EQ (call.execute(), 200);

    const auto& headers = call.getResult()->responseHeaders;
    // Lookups ignore case in either direction; content-length is 2 for the two-byte body ok.
    EXPECT_EQ (headers["x-beta"], "two");
    EXPECT_EQ (headers["X-GAMMA"], "three");
    EXPECT_EQ (headers["content-length"], "2");

    // JUCE 7.0.5's curl transport drops the first header line of every answer (JUCE issue 1260).
    // When this fails, JUCE keeps it now: the call report tests then expect one header more.
    EXPECT_FALSE (headers.containsKey ("X-Alpha"));
}

TEST_F (RestCallTest, CancelFromAnotherThreadEndsAStalledRequestWithoutWaitingForTheTimeOut)
{
    server.setBehaviour (LoopbackHttpServer::Behaviour::stall);
    RestCall call (url(), {}, {}, juce::String ("x"));

    // Cancels only once the server holds the request, so the cancel hits a stalled request rather
    // than one not yet started; after 10 s it gives up and the test fails on the duration.
    std::thread canceller ([&] {
        if (server.waitForRequests (1, 10000))
            call.cancel();
    });

    EXPECT_EQ (call.execute(), 0);
    // Joined before the checks, because the thread uses call by reference.
    canceller.join();

    EXPECT_EQ (call.getResult()->responseStream, nullptr);
    // Returning before the 15 s time-out is the point; the bound leaves room for slow builds.
    EXPECT_LT (call.getResult()->durationMs, RestCall::defaultConnectionTimeoutMs / 2);
}

TEST_F (RestCallTest, ACallCancelledBeforeExecuteSendsNothing)
{
    RestCall call (url(), {}, {}, juce::String ("x"));
    // A cancel before execute still leaves a result, with status 0 and no stream.
    call.cancel();
    EXPECT_EQ (call.execute(), 0);
    EXPECT_EQ (call.getResult()->responseStream, nullptr);

    // A request would have reached the server by the time the call returned.
    EXPECT_EQ (server.getNumRequests(), 0u);
}
