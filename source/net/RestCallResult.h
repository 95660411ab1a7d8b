#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** What one RestCall produced; owned by its RestCall and destroyed with it. */
struct RestCallResult final
{
    RestCallResult() = default;

    /** The answer's headers; keys compare ignoring case. */
    juce::StringPairArray responseHeaders { true };

    /** The HTTP status; stays 0 when no answer came. */
    int statusCode = 0;

    /** Wall-clock milliseconds that opening the request took; -1 while the call has not completed. */
    juce::int64 durationMs = -1;

    /** The URL as requested: query text in the address, the request body attached as POST data. */
    juce::URL requestUrl;

    /** The answer's body; null when the request failed. */
    std::unique_ptr<juce::InputStream> responseStream;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RestCallResult)
};
