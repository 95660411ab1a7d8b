#pragma once

#include "RestCallResult.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>

/** A blocking, one-shot HTTP request.

    Build it with a base URL, query parameters, request header lines and a body, call execute()
    once (it blocks until the answer or the failure), then read the answer with getResponse().
    Whenever a call fails, and whenever its answer is read, a call report is written through
    juce::Logger::writeToLog; nothing is ever shown to the user and nothing is thrown.

    Meant for a worker thread: one thread builds, executes, reads and destroys the object. The only
    operation another thread may call is cancel().
*/
class RestCall final
{
public:
    /** HTTP verbs by number; any other number sends no verb of its own (JUCE picks its default). */
    enum Method
    {
        httpGet = 0,
        httpHead,
        httpPost,
        httpPut,
        httpDelete,
        httpConnect,
        httpOptions,
        httpTrace,
        httpPatch
    };

    /** The body as raw bytes; the header lines are kept exactly as given. */
    RestCall (const juce::String& baseUrl, const juce::StringPairArray& queryParameters,
              const juce::StringArray& headerLines, const juce::MemoryBlock& body);

    /** The body as UTF-8 text (no terminating zero); adds "Content-Type: text/plain" unless a
        header line already starts with "Content-Type:" (case-sensitive).
    */
    RestCall (const juce::String& baseUrl, const juce::StringPairArray& queryParameters,
              const juce::StringArray& headerLines, const juce::String& body);

    /** The body as URL-encoded form fields in their stored order; adds
        "Content-Type: application/x-www-form-urlencoded" unless a header line already starts
        with "Content-Type:" (case-sensitive). An empty form sends no body.
    */
    RestCall (const juce::String& baseUrl, const juce::StringPairArray& queryParameters,
              const juce::StringArray& headerLines, const juce::StringPairArray& formFields);

    /** Closes the answer's stream. */
    ~RestCall();

    /** Sends the request and blocks until the answer or the failure (connection time-out 15 s).

        Returns the HTTP status, 0 when no answer came, or -1 (sending nothing, logging nothing)
        when the object has been executed before. Writes a call report when the status is outside
        200 to 299, or when a status in that range came without an answer stream.
    */
    int execute();

    /** The whole remaining answer body as text; empty when there is none or it was read before.
        Writes a call report every time.
    */
    juce::String getResponse();

    /** Abandons the request from any thread: a request not yet sent is never sent, a running one
        (connecting, waiting or reading) stops soon and counts as unanswered. Never blocks for long.
    */
    void cancel();

    /** Writes the call report of this object in its present state, one log message per line.
        The value of a "token:" header line and of a "signature" form field are shown masked.
    */
    void logCall (const juce::String& information);

    /** The rest of the first header line that starts with the prefix (case-sensitive), everything
        after the prefix included; empty when no line starts with it.
    */
    juce::String headerValue (const juce::String& prefix) const;

    /** Reads the remaining answer body, or gives "Null Response" without a stream.
        Call only after execute().
    */
    juce::String responseTextOrNull();

    /** The verb sent for a method number; empty outside 0 to 8. */
    static juce::String methodName (int methodNumber);

    /** Null until execute() has run. */
    const RestCallResult* getResult() const noexcept { return result.get(); }

    const juce::String& getBaseUrl() const noexcept              { return baseUrl; }
    const juce::StringArray& getHeaderLines() const noexcept     { return headerLines; }
    const juce::MemoryBlock& getRequestBody() const noexcept     { return requestBody; }

    int getMethod() const noexcept                               { return method; }
    void setMethod (int newMethod) noexcept                      { method = newMethod; }

    bool isSuppressedForSecurity() const noexcept                { return suppressForSecurity; }
    void setSuppressForSecurity (bool shouldSuppress) noexcept   { suppressForSecurity = shouldSuppress; }

    /** The connection time-out every request uses. */
    static constexpr int defaultConnectionTimeoutMs = 15000;

    /** Shortens (or lengthens) the connection time-out of every RestCall while it exists, so
        tests need not wait 15 s for a time-out. The product never creates one.
    */
    class ScopedConnectionTimeoutForTests
    {
    public:
        explicit ScopedConnectionTimeoutForTests (int timeoutMs);
        ~ScopedConnectionTimeoutForTests();

    private:
        int previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedConnectionTimeoutForTests)
    };

private:
    std::unique_ptr<juce::InputStream> openRequest (const juce::String& headerText, const juce::String& verb);
    void releaseStreamForCancel();

    juce::String requestBodyLine() const;
    juce::String responseBodyLine (const juce::String& information) const;

    juce::String baseUrl;
    juce::StringPairArray queryParameters;
    juce::StringArray headerLines;
    juce::MemoryBlock requestBody;
    int method = httpPost;
    std::unique_ptr<RestCallResult> result;
    bool suppressForSecurity = false;

    // cancel() may come from another thread; it reaches the open stream only under this lock.
    std::mutex cancelLock;
    bool cancelled = false;
    juce::WebInputStream* cancellableStream = nullptr;

    static std::atomic<int> connectionTimeoutMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RestCall)
};
