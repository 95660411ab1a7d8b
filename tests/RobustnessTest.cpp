// The engine stays finite for any parameter values, sample rates and block sizes, is silent
// for silent input and lets its tail die away after the input stops.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

using namespace enginetest;

namespace
{
// The tests pick from these rates at random, from 8 kHz up to 192 kHz.
const double sampleRates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

/** A text for a parameter: a range end, a value inside, a number far outside, or junk. */
juce::String randomText (juce::AudioProcessorParameter& parameter, juce::Random& random)
{
    // Cases 0, 1 and default all return a range end, so half of all draws are ends. Case 3 gives
    // any number within a million either side. Case 4 picks junk: hexadecimal, exponents beyond
    // float range, a leading space, and NaN and infinity spellings.
    switch (random.nextInt (6))
    {
        case 0: return parameter.getText (0.0f, 63);
        case 1: return parameter.getText (1.0f, 63);
        case 2: return parameter.getText (random.nextFloat(), 63);
        case 3: return juce::String (random.nextDouble() * 2.0e6 - 1.0e6);
        case 4:
        {
            const char* junk[] = { "", "abc", "-", "1e40", "-1e40", "0x10", " 12", "On", "Phasoid", "nan", "inf", "-inf", "NaN" };
            return junk[random.nextInt ((int) std::size (junk))];
        }
        default: return parameter.getText (random.nextBool() ? 0.0f : 1.0f, 63);
    }
}

void randomiseParameters (QuorvaneAudioProcessor& processor, juce::Random& random)
{
    // Every text, parsable or not, goes through the parameter's own getValueForText before
    // setValue.
    for (auto* parameter : processor.getParameters())
        parameter->setValue (parameter->getValueForText (randomText (*parameter, random)));
}

/** Renders the signal in blocks of random size up to maxBlock, changing on every block. */
StereoSignal renderInRandomBlocks (QuorvaneAudioProcessor& processor, const StereoSignal& input, int maxBlock, juce::Random& random)
{
    // The output starts as a copy of the input so it already has the right length; each block
    // overwrites its own span.
    StereoSignal output = input;
    // The buffer is allocated once. Each block is a view of its first n samples through the same
    // channel pointers.
    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;

    for (int start = 0; start < input.size();)
    {
        // The length runs from 1 to maxBlock, clipped to what remains, so each sample is processed
        // exactly once.
        const int n = std::min (1 + random.nextInt (maxBlock), input.size() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
        block.copyFrom (0, 0, input.left.data() + start, n);
        block.copyFrom (1, 0, input.right.data() + start, n);
        processor.processBlock (block, midi);
        std::copy (block.getReadPointer (0), block.getReadPointer (0) + n, output.left.begin() + start);
        std::copy (block.getReadPointer (1), block.getReadPointer (1) + n, output.right.begin() + start);
        start += n;
    }

    return output;
}

// Lists every parameter's name and current text, so failure messages show the random settings that
// failed.
juce::String describeParameters (QuorvaneAudioProcessor& processor)
{
    juce::String text;
    for (auto* parameter : processor.getParameters())
        text << parameter->getName (20) << "=" << parameter->getCurrentValueAsText() << " ";
    return text;
}
} // namespace

// Over 200 rounds with seed 7, every normalised value must stay within 0 to 1 whatever text it was
// given.
TEST (Robustness, ParametersStayInsideTheirRangesWhateverTheirTexts)
{
    QuorvaneAudioProcessor processor;
    juce::Random random (7);

    for (int i = 0; i < 200; ++i)
    {
        randomiseParameters (processor, random);
        for (auto* parameter : processor.getParameters())
        {
            const float value = parameter->getValue();
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (30) << " " << value;
        }
    }
}

TEST (Robustness, FullScaleNoiseGivesFiniteOutputForAnySettingsRatesAndBlockSizes)
{
    // One processor through all rates: every preparation carries filter and allpass states over.
    QuorvaneAudioProcessor processor;
    TestPlayHead playHead;
    juce::Random random (2024);

    // Each of the 44 rounds picks a random rate and either an 8192-sample block limit or one from
    // 1 to 600. The play head is absent every third round and playing every other, with a random
    // position.
    for (int i = 0; i < 44; ++i)
    {
        const double rate = sampleRates[(size_t) random.nextInt ((int) std::size (sampleRates))];
        const int maxBlock = random.nextBool() ? 8192 : 1 + random.nextInt (600);
        processor.setPlayHead (i % 3 == 0 ? nullptr : &playHead);
        playHead.playing = i % 2 == 0;
        playHead.setTime (random.nextInt (1000000), rate);

        randomiseParameters (processor, random);
        *processor.algorithmParam = i % 5;
        prepare (processor, rate, maxBlock);

        // A quarter second of full-scale noise, seeded per round, then more noise after the
        // settings change mid-stream. Both parts must be finite and below 100 in magnitude.
        const auto input = makeNoise ((int) (rate * 0.25), 1.0f, 100 + i);
        auto output = renderInRandomBlocks (processor, input, maxBlock, random);

        // Settings change while running, too.
        randomiseParameters (processor, random);
        const auto more = renderInRandomBlocks (processor, makeNoise ((int) (rate * 0.1), 1.0f, 200 + i), maxBlock, random);

        ASSERT_TRUE (allFinite (output) && allFinite (more)) << "rate " << rate << " " << describeParameters (processor);
        EXPECT_LT (std::max (peakOf (output), peakOf (more)), 100.0f) << "rate " << rate << " " << describeParameters (processor);
    }
}

TEST (Robustness, RestoringNotANumberTextsKeepsTheEngineRunning)
{
    // A damaged state or preset may hold "nan" for any parameter.
    for (int algorithm = 0; algorithm < 5; ++algorithm)
    {
        // Each algorithm gets a fresh processor, with every parameter parsed from a NaN text
        // before prepare.
        QuorvaneAudioProcessor processor;
        for (auto* parameter : processor.getParameters())
            parameter->setValue (parameter->getValueForText ("nan"));
        *processor.algorithmParam = algorithm;
        prepare (processor, 44100.0, 512);

        const auto output = render (processor, makeNoise (22050, 1.0f, algorithm), 512);
        EXPECT_TRUE (allFinite (output)) << "algorithm " << algorithm;
    }
}

TEST (Robustness, NonFiniteValuesFromTheHostNeverMakeGrainsReadOutsideTheirBuffers)
{
    // A host may send any normalised value; the float parameters keep a NaN or an infinity as
    // it is. The output may then be garbage, but the engine must not read out of bounds or
    // overflow (the sanitizer build checks every access and every integer operation).
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        for (int algorithm = 0; algorithm < 5; ++algorithm)
        {
            QuorvaneAudioProcessor processor;
            *processor.algorithmParam = algorithm;
            for (juce::AudioProcessorParameter* parameter : { processor.preDelayParam, processor.sizeParam, processor.densityParam })
                parameter->setValue (bad);
            prepare (processor, 44100.0, 512);

            render (processor, makeNoise (8192, 1.0f, algorithm), 512);

            // Every grain delay in both pools must be a valid index into the delay line, whatever
            // the output holds.
            for (const auto* pool : { &processor.getLeftGrains(), &processor.getRightGrains() })
                for (auto delay : pool->delaySamples)
                    ASSERT_TRUE (delay >= 0 && delay < processor.getDelayLength()) << "algorithm " << algorithm;
        }
    }
}

TEST (Robustness, ExtremeSettingsStayFinite)
{
    // All parameters at their minimum, then all at their maximum, in every algorithm.
    for (const float end : { 0.0f, 1.0f })
    {
        for (int algorithm = 0; algorithm < 5; ++algorithm)
        {
            QuorvaneAudioProcessor processor;
            // setValue with 0 or 1 puts each parameter at an end of its normalised range before
            // the algorithm is set.
            for (auto* parameter : processor.getParameters())
                parameter->setValue (end);
            *processor.algorithmParam = algorithm;
            prepare (processor, 44100.0, 1024);

            const auto output = render (processor, makeNoise (44100, 1.0f, algorithm), 1024);
            EXPECT_TRUE (allFinite (output)) << "algorithm " << algorithm << " end " << end;
            EXPECT_LT (peakOf (output), 100.0f) << "algorithm " << algorithm << " end " << end;
        }
    }
}

TEST (Robustness, SilenceInGivesSilenceOut)
{
    // Seed 55 picks the settings and the rate. Half a second of silence in random blocks must give
    // exactly zero out and leave the left delay line all zero.
    juce::Random random (55);

    for (int algorithm = 0; algorithm < 5; ++algorithm)
    {
        QuorvaneAudioProcessor processor;
        randomiseParameters (processor, random);
        *processor.algorithmParam = algorithm;
        const double rate = sampleRates[(size_t) random.nextInt ((int) std::size (sampleRates))];
        prepare (processor, rate, 4096);

        const auto output = renderInRandomBlocks (processor, makeSilence ((int) (rate * 0.5)), 4096, random);
        EXPECT_EQ (peakOf (output), 0.0f) << "algorithm " << algorithm << " " << describeParameters (processor);
        for (const float v : processor.getDelayLineLeft())
            ASSERT_EQ (v, 0.0f);
    }
}

TEST (Robustness, TheTailDiesAwayAfterTheInputStops)
{
    // At 8000 Hz the twenty-second tail is 160000 samples.
    constexpr double rate = 8000.0;

    for (int algorithm = 0; algorithm < 5; ++algorithm)
    {
        QuorvaneAudioProcessor processor;
        *processor.algorithmParam = algorithm;
        setParameter (*processor.amountParam, 3.0f);
        setParameter (*processor.densityParam, 1.0f);
        prepare (processor, rate, 512);

        // The noise must first excite the engine above 0.1, so a quiet tail means something.
        const auto loud = render (processor, makeNoise ((int) rate / 2, 1.0f, 66), 512);
        ASSERT_GT (peakOf (loud), 0.1f);

        const auto tail = render (processor, makeSilence ((int) rate * 20), 512);
        ASSERT_TRUE (allFinite (tail));

        // The last second is silent or as good as silent.
        const float lastSecondPeak = peakOf (tail, tail.size() - (int) rate);
        EXPECT_LT (lastSecondPeak, 1e-6f) << "algorithm " << algorithm;
        // Each sample of the last second, left channel only, must be exactly zero or at least the
        // smallest normal float, so no denormal reaches the output.
        for (int i = tail.size() - (int) rate; i < tail.size(); ++i)
        {
            ASSERT_TRUE (tail.left[(size_t) i] == 0.0f || std::abs (tail.left[(size_t) i]) >= std::numeric_limits<float>::min())
                << "denormal output at " << i;
        }
    }
}

// setPlayConfigDetails sets channels, rate and block size without preparing, and the input must
// then pass through unchanged.
TEST (Robustness, ProcessingBeforeAnyPreparationLeavesTheInputAlone)
{
    QuorvaneAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 44100.0, 256);
    const auto input = makeNoise (256, 0.5f, 1);
    const auto output = render (processor, input, 256);
    EXPECT_EQ (output.left, input.left);
    EXPECT_EQ (output.right, input.right);
}
