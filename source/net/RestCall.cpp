/*
 * Builds one HTTP request, runs it and logs it. The constructors turn a text or form body into
 * bytes and add a default Content-Type line. execute puts the query parameters into the address,
 * attaches the body and opens a WebInputStream, and getResponse reads the answer. A call executes
 * at most once, and its outcome lives in result. cancel may come from another thread: cancelLock
 * guards the cancelled flag and the pointer to the stream while the stream connects and is read.
 * Logged reports mask the token header and the form signature, and shorten long bodies.
 */
#include "RestCall.h"

#include <cstring>

namespace
{
/** Key "=" value pairs joined by "&"; keys and values escaped without parentheses. */
juce::String formEncode (const juce::StringPairArray& fields)
{
    juce::String text;

    // Pairs are taken by index in the array's order: fields a=1 and b=2 give "a=1&b=2", and an
    // empty array gives an empty string.
    for (int i = 0; i < fields.size(); ++i)
    {
        if (text.isNotEmpty())
            text << "&";

        text << juce::URL::addEscapeChars (fields.getAllKeys()[i], false, false)
             << "="
             << juce::URL::addEscapeChars (fields.getAllValues()[i], true, false);
    }

    return text;
}

/** The lines, plus the given one unless a line already starts with "Content-Type:" (exact case). */
juce::StringArray withDefaultContentType (const juce::StringArray& lines, const juce::String& defaultLine)
{
    auto copy = lines;

    // The test is case-sensitive, so a line starting "content-type:" still gets the default added
    // after it.
    for (auto& line : copy)
        if (line.startsWith ("Content-Type:"))
            return copy;

    copy.add (defaultLine);
    return copy;
}

juce::MemoryBlock utf8Bytes (const juce::String& text)
{
    // getNumBytesAsUTF8 excludes the terminating zero, so the body carries no trailing zero byte.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::int64 wallClockMs()
{
    return juce::Time::currentTimeMillis();
}

/** Bytes as UTF-8 text; a cut multi-byte sequence at the end never reads past the bytes. */
juce::String utf8Text (const void* data, size_t numBytes)
{
    // JUCE's decoder looks ahead for continuation bytes, so give it zeros to stop at.
    juce::HeapBlock<char> padded (numBytes + 4, true);

    // The copy is skipped for an empty body; the zeroed padding still gives the decoder a
    // terminator.
    if (numBytes > 0)
        std::memcpy (padded.get(), data, numBytes);

    return juce::String::fromUTF8 (padded.get(), (int) numBytes);
}

const juce::String maskText { "********" };

/** Keeps the blanks around a secret, so the report's layout does not change. */
juce::String maskedKeepingBlanks (const juce::String& value)
{
    // For " abc " the core "abc" starts at index 1, giving " ******** ". Empty or all-blank values
    // are returned unchanged, so an absent token logs as nothing.
    const auto core = value.trim();

    if (core.isEmpty())
        return value;

    const auto start = value.indexOf (core);
    return value.substring (0, start) + maskText + value.substring (start + core.length());
}

/** The body text with the value of every "signature" form field masked. */
juce::String maskedFormSecrets (const juce::String& bodyText)
{
    if (! bodyText.containsIgnoreCase ("signature="))
        return bodyText;

    juce::String masked;
    int start = 0;

    // Walks the fields split at each "&": "email=a&Signature=xyz" becomes
    // "email=a&Signature=********". The key matches in any case, an empty value stays empty, and
    // every other field is copied unchanged.
    for (;;)
    {
        const auto end = bodyText.indexOfChar (start, '&');
        const auto field = bodyText.substring (start, end < 0 ? bodyText.length() : end);
        const auto equals = field.indexOfChar ('=');

        if (equals >= 0 && field.substring (0, equals).equalsIgnoreCase ("signature")
            && field.length() > equals + 1)
            masked << field.substring (0, equals + 1) << maskText;
        else
            masked << field;

        if (end < 0)
            return masked;

        masked << "&";
        start = end + 1;
    }
}
} // namespace

// Shared by every call and read once per request in openRequest; tests swap it with
// ScopedConnectionTimeoutForTests.
std::atomic<int> RestCall::connectionTimeoutMs { RestCall::defaultConnectionTimeoutMs };

//==============================================================================
RestCall::RestCall (const juce::String& url, const juce::StringPairArray& parameters,
                    const juce::StringArray& lines, const juce::MemoryBlock& body)
    : baseUrl (url),
      queryParameters (parameters),
      headerLines (lines),
      requestBody (body)
{
}

RestCall::RestCall (const juce::String& url, const juce::StringPairArray& parameters,
                    const juce::StringArray& lines, const juce::String& body)
    : RestCall (url, parameters, withDefaultContentType (lines, "Content-Type: text/plain"), utf8Bytes (body))
{
}

// The form Content-Type is added first and the encoded text then passes through the text
// constructor, whose text/plain default finds a Content-Type line and adds none.
RestCall::RestCall (const juce::String& url, const juce::StringPairArray& parameters,
                    const juce::StringArray& lines, const juce::StringPairArray& formFields)
    : RestCall (url, parameters,
                withDefaultContentType (lines, "Content-Type: application/x-www-form-urlencoded"),
                formEncode (formFields))
{
}

// Clears the pointer under cancelLock before the members, the stream among them, are destroyed, so
// a cancel() that takes the lock afterwards finds no stream.
RestCall::~RestCall()
{
    releaseStreamForCancel();
}

//==============================================================================
int RestCall::execute()
{
    // A second execute returns -1 without sending anything and keeps the first result.
    if (result != nullptr)
        return -1;

    result = std::make_unique<RestCallResult>();

    // The parameters travel in the address text; an unparsed URL never moves them into the body.
    const auto urlText = juce::URL (baseUrl).withParameters (queryParameters).toString (true);
    result->requestUrl = juce::URL::createWithoutParsing (urlText);

    if (! requestBody.isEmpty())
        result->requestUrl = result->requestUrl.withPOSTData (requestBody);

    juce::String headerText;

    // Each header line is ended with CRLF unless it already ends so.
    for (auto& line : headerLines)
        headerText << line << (line.endsWith ("\r\n") ? "" : "\r\n");

    // The duration covers opening the connection and receiving the headers, not reading the body.
    const auto start = wallClockMs();
    result->responseStream = openRequest (headerText, methodName (method));
    result->durationMs = wallClockMs() - start;

    const auto status = result->statusCode;

    // No answer (status 0) and every non-2xx status are logged with whatever body can be read; a
    // 2xx status without a stream is logged as a possible time-out.
    if (status < 200 || status > 299)
        logCall (responseTextOrNull());
    else if (result->responseStream == nullptr)
        logCall ("Null response (potential time out)");

    return status;
}

std::unique_ptr<juce::InputStream> RestCall::openRequest (const juce::String& headerText, const juce::String& verb)
{
    // The same request as URL::createInputStream makes for a post-like request (extra headers,
    // connection time-out, verb, JUCE's default of 5 redirects), built by hand so that cancel()
    // can reach the stream while connect() blocks.
    auto stream = std::make_unique<juce::WebInputStream> (result->requestUrl, true);

    if (headerText.isNotEmpty())
        stream->withExtraHeaders (headerText);

    stream->withConnectionTimeout (connectionTimeoutMs.load());

    if (verb.isNotEmpty())
        stream->withCustomRequestCommand (verb);

    stream->withNumRedirectsToFollow (5);

    {
        // A cancel() that came first stops the request before it connects; otherwise the stream is
        // registered so a later cancel() can interrupt connect().
        const std::lock_guard<std::mutex> lock (cancelLock);

        if (cancelled)
            return nullptr;

        cancellableStream = stream.get();
    }

    // Blocks without cancelLock held, so cancel() can take the lock meanwhile.
    const auto connected = stream->connect (nullptr);

    // JUCE reports -1 for a request that never reached the network (or was cancelled);
    // without an answer the status stays 0.
    result->statusCode = juce::jmax (0, stream->getStatusCode());
    result->responseHeaders = stream->getResponseHeaders();

    if (! connected || stream->isError())
    {
        // The stream is unregistered before it is destroyed on return, so cancel() only ever sees
        // a live stream or none.
        releaseStreamForCancel();
        return nullptr;
    }

    // The stream stays reachable for cancel() while the answer is read.
    return stream;
}

void RestCall::releaseStreamForCancel()
{
    const std::lock_guard<std::mutex> lock (cancelLock);
    cancellableStream = nullptr;
}

void RestCall::cancel()
{
    const std::lock_guard<std::mutex> lock (cancelLock);
    cancelled = true;

    if (cancellableStream != nullptr)
        cancellableStream->cancel();
}

juce::String RestCall::getResponse()
{
    if (result == nullptr)
    {
        logCall ("Not Yet Called");
        return {};
    }

    // Reads the stream to its end, then logs and returns the text.
    if (result->responseStream != nullptr)
    {
        const auto text = result->responseStream->readEntireStreamAsString();
        logCall (text);
        return text;
    }

    logCall (result->durationMs < 0 ? "Call not completed" : "Null response");
    return {};
}

juce::String RestCall::responseTextOrNull()
{
    jassert (result != nullptr);

    if (result == nullptr || result->responseStream == nullptr)
        return "Null Response";

    return result->responseStream->readEntireStreamAsString();
}

// An unknown number gives an empty verb, and openRequest then sets no custom request command.
juce::String RestCall::methodName (int methodNumber)
{
    switch (methodNumber)
    {
        case httpGet:     return "GET";
        case httpHead:    return "HEAD";
        case httpPost:    return "POST";
        case httpPut:     return "PUT";
        case httpDelete:  return "DELETE";
        case httpConnect: return "CONNECT";
        case httpOptions: return "OPTIONS";
        case httpTrace:   return "TRACE";
        case httpPatch:   return "PATCH";
        default:          return {};
    }
}

//==============================================================================
juce::String RestCall::headerValue (const juce::String& prefix) const
{
    // The prefix match is case-sensitive and the first matching line wins: for "token: abc" the
    // value is " abc", whose leading blank maskedKeepingBlanks keeps.
    for (auto& line : headerLines)
        if (line.startsWith (prefix))
            return line.substring (prefix.length());

    return {};
}

void RestCall::logCall (const juce::String& information)
{
    const auto executed = result != nullptr;

    if (executed)
    {
        juce::Logger::writeToLog ("URL                 :  " + result->requestUrl.toString (true));
        juce::Logger::writeToLog ("Call Duration       :  " + juce::String (result->durationMs) + "ms");
        juce::Logger::writeToLog ("Status code         :  " + juce::String (result->statusCode));
        // The token is a credential: the log file shows that one was sent, never its value.
        juce::Logger::writeToLog ("Token               : " + maskedKeepingBlanks (headerValue ("token:")));
        juce::Logger::writeToLog ("Content-Type        : " + headerValue ("Content-Type:"));
    }
    else
    {
        juce::Logger::writeToLog ("URL (not yet called):  " + baseUrl);
    }

    juce::Logger::writeToLog (requestBodyLine());

    if (executed)
    {
        juce::String headersText;

        // All response headers go on one log line, key and value split by a space and pairs by two
        // blanks.
        for (int i = 0; i < result->responseHeaders.size(); ++i)
            headersText << result->responseHeaders.getAllKeys()[i] << " "
                        << result->responseHeaders.getAllValues()[i] << "  ";

        juce::Logger::writeToLog ("Response headers    : " + headersText);
        juce::Logger::writeToLog (responseBodyLine (information));
    }
    else if (information.isNotEmpty())
    {
        juce::Logger::writeToLog ("Info                :  " + information);
    }

    juce::Logger::writeToLog ("\r\n");
}

juce::String RestCall::requestBodyLine() const
{
    const juce::String prefix ("Request entity body :  ");

    if (suppressForSecurity)
        return prefix + "suppressed for security";

    constexpr size_t maxBytes = 512;
    // A body of 512 bytes or more shows only its first 512 bytes, followed by the truncation mark.
    const auto truncated = requestBody.getSize() >= maxBytes;
    // The cut may split a multi-byte character; utf8Text keeps the decoder within the given bytes.
    const auto text = utf8Text (requestBody.getData(), truncated ? maxBytes : requestBody.getSize());

    // The form's signature is a shared secret with the endpoint: masked like the token.
    return prefix + maskedFormSecrets (text) + (truncated ? "\n...truncated" : "");
}

juce::String RestCall::responseBodyLine (const juce::String& information) const
{
    const juce::String prefix ("Response Body       :  ");

    if (suppressForSecurity)
        return prefix + "suppressed for security";

    const auto length = information.length();
    const auto successful = result->statusCode >= 200 && result->statusCode <= 299;

    // Successful answers and error bodies up to 500 characters are logged in full. An
    // 800-character error body keeps characters 0 to 199 and 500 to 799 around an indented mark.
    if (length <= 500 || successful)
        return prefix + information;

    return prefix + information.substring (0, 200)
           + "\n" + juce::String::repeatedString (" ", 17) + "...truncated...\n"
           + information.substring (length - 300) + "\n";
}

//==============================================================================
RestCall::ScopedConnectionTimeoutForTests::ScopedConnectionTimeoutForTests (int timeoutMs)
    : previous (connectionTimeoutMs.exchange (timeoutMs))
{
}

// Restores the value seen at construction, so nested scopes must end in reverse order to leave the
// original value.
RestCall::ScopedConnectionTimeoutForTests::~ScopedConnectionTimeoutForTests()
{
    connectionTimeoutMs.store (previous);
}
