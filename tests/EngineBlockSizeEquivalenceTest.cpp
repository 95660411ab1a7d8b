// The engine processes the samples of a block in chunks between grain starts. Rendering the same
// input one sample per block (where every chunk is a single sample, the plain per-sample form)
// and in large blocks must give bit-identical output.

#include "processor/QuorvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** A transport that plays and stands at a fixed position, so grain times are deterministic. */
class StandingPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setTimeInSamples (98765);
        info.setTimeInSeconds (2.2395691609977325);
        return info;
    }
};

void setText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    parameter.setValueNotifyingHost (parameter.getValueForText (text));
}

juce::AudioBuffer<float> makeInput (int numSamples)
{
    juce::AudioBuffer<float> input (2, numSamples);
    juce::Random random (77);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            input.setSample (channel, i, (i % 9000) < 2000 ? random.nextFloat() * 1.6f - 0.8f : 0.0f);
    return input;
}

juce::AudioBuffer<float> render (int algorithm, const juce::String& fixDelay, int blockSize,
                                 const juce::AudioBuffer<float>& input)
{
    StandingPlayHead playHead;
    QuorvaneAudioProcessor processor;
    processor.setPlayHead (&playHead);
    constexpr double sampleRate = 44100.0;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);

    // Grain starts ask the play head only once an allpass algorithm has seen the transport
    // playing; until then they use the wall clock. One sample of Smooth Rand gets it there.
    setText (*processor.algorithmParam, "Smooth Rand");
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> warmUp (2, 1);
    warmUp.clear();
    juce::MidiBuffer midi;
    processor.processBlock (warmUp, midi);

    setText (*processor.algorithmParam, processor.algorithmNames[algorithm]);
    setText (*processor.morphRateParam, "5");
    setText (*processor.densityParam, "2.0");
    setText (*processor.preDelayParam, fixDelay);
    setText (*processor.sizeParam, "40");
    setText (*processor.polarityParam, "On");
    setText (*processor.mixParam, "70");

    processor.prepareToPlay (sampleRate, blockSize);
    processor.setGrainRandomSeed (4242);

    juce::AudioBuffer<float> output (input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int length = std::min (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, length);
        processor.processBlock (block, midi);
    }
    return output;
}
} // namespace

class EngineBlockSizeEquivalence : public ::testing::TestWithParam<int>
{
};

TEST_P (EngineBlockSizeEquivalence, LargeBlocksMatchSampleBySampleProcessingBitForBit)
{
    const int algorithm = GetParam();
    const auto input = makeInput (44100);

    // A 1 ms fixed delay keeps some grains very close to the write position.
    for (const juce::String fixDelay : { "1", "31" })
    {
        const auto reference = render (algorithm, fixDelay, 1, input);
        const auto chunked = render (algorithm, fixDelay, 4096, input);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (reference.getSample (channel, i), chunked.getSample (channel, i))
                    << "algorithm " << algorithm << ", fix delay " << fixDelay << ", channel " << channel << ", sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (AllAlgorithms, EngineBlockSizeEquivalence, ::testing::Range (0, 5));
