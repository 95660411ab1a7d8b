// Shared helpers for the engine tests: a controllable play head, preparation and rendering.

#pragma once

#include "processor/QuorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace enginetest
{
/** A play head whose answer the test sets; reports a fixed position until changed. */
class TestPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (timeInSamples);
        info.setTimeInSeconds (timeInSeconds);
        return info;
    }

    /** Sets both time fields from one sample position. */
    void setTime (juce::int64 samples, double sampleRate)
    {
        timeInSamples = samples;
        timeInSeconds = (double) samples / sampleRate;
    }

    bool playing = true;
    juce::int64 timeInSamples = 0;
    double timeInSeconds = 0.0;
};

/** Prepares the processor the way a host does: bus layout and rate first, then prepareToPlay. */
inline void prepare (QuorvaneAudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** Sets a parameter to a real value, the way host automation does. */
inline void setParameter (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

/** Stereo input signal of equal-length channels. */
struct StereoSignal
{
    std::vector<float> left, right;

    int size() const { return (int) left.size(); }
};

inline StereoSignal makeNoise (int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    StereoSignal signal;
    signal.left.resize ((size_t) numSamples);
    signal.right.resize ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        signal.left[(size_t) i] = amplitude * (2.0f * random.nextFloat() - 1.0f);
        signal.right[(size_t) i] = amplitude * (2.0f * random.nextFloat() - 1.0f);
    }

    return signal;
}

inline StereoSignal makeSilence (int numSamples)
{
    StereoSignal signal;
    signal.left.assign ((size_t) numSamples, 0.0f);
    signal.right.assign ((size_t) numSamples, 0.0f);
    return signal;
}

/** Runs the signal through processBlock in blocks of blockSize and returns the output. */
inline StereoSignal render (QuorvaneAudioProcessor& processor, const StereoSignal& input, int blockSize)
{
    StereoSignal output = input;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < input.size(); start += blockSize)
    {
        const int n = std::min (blockSize, input.size() - start);
        buffer.setSize (2, n, false, false, true);
        buffer.copyFrom (0, 0, input.left.data() + start, n);
        buffer.copyFrom (1, 0, input.right.data() + start, n);
        processor.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, output.left.begin() + start);
        std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + n, output.right.begin() + start);
    }

    return output;
}

/** Processes numSamples of silence in one block. */
inline void processSilence (QuorvaneAudioProcessor& processor, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

inline bool allFinite (const StereoSignal& signal)
{
    for (int i = 0; i < signal.size(); ++i)
        if (! std::isfinite (signal.left[(size_t) i]) || ! std::isfinite (signal.right[(size_t) i]))
            return false;
    return true;
}

inline float peakOf (const StereoSignal& signal, int from = 0)
{
    float peak = 0.0f;
    for (int i = from; i < signal.size(); ++i)
        peak = std::max ({ peak, std::abs (signal.left[(size_t) i]), std::abs (signal.right[(size_t) i]) });
    return peak;
}

/** The delay of a grain for a time in ms: single-precision ms, times (rate - 1) in double. */
inline int expectedSamples (float ms, double sampleRate)
{
    return (int) ((double) (ms * 0.001f) * (sampleRate - 1.0));
}
} // namespace enginetest
