#pragma once

// Loads the built Quorvane.vst3 through JUCE's VST3 hosting, as a host would.

#include "HostedQuorvane.h"

#include <gtest/gtest.h>

#include <memory>

namespace vst3boundary
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numPluginParameters = 18;

inline juce::File bundle()
{
    return juce::File (QUORVANE_VST3_BUNDLE);
}

/** A freshly created, prepared instance; records a failure and returns nullptr when the
    bundle does not load.
*/
inline std::unique_ptr<HostedQuorvane> loadPlugin()
{
    juce::String error;
    auto host = HostedQuorvane::load (bundle(), sampleRate, blockSize, error);

    if (host == nullptr)
        ADD_FAILURE() << "Loading " << bundle().getFullPathName() << " failed: " << error;

    return host;
}

/** Sample-exact comparison that names the first differing sample. */
inline ::testing::AssertionResult buffersEqual (const juce::AudioBuffer<float>& expected,
                                                const juce::AudioBuffer<float>& actual)
{
    if (expected.getNumChannels() != actual.getNumChannels() || expected.getNumSamples() != actual.getNumSamples())
        return ::testing::AssertionFailure() << "buffer shapes differ";

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (expected.getSample (channel, i) != actual.getSample (channel, i))
                return ::testing::AssertionFailure()
                       << "channel " << channel << ", sample " << i << ": expected "
                       << expected.getSample (channel, i) << ", got " << actual.getSample (channel, i);

    return ::testing::AssertionSuccess();
}
} // namespace vst3boundary
