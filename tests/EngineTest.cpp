// Granular engine: buffer sizes, windows, grain scheduling, slot reuse, the five delay
// rules, polarity, feedback write with crosstalk, wet/dry, sidechain gain and activity.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace enginetest;
using Algorithm = QuorvaneAudioProcessor::GrainAlgorithm;

namespace
{
constexpr double rate = 44100.0;
constexpr float piF = juce::MathConstants<float>::pi;
constexpr float halfPiF = juce::MathConstants<float>::halfPi;

// A slot is free when its windowIndex is -1; otherwise it holds the index of the window its grain
// plays.
int activeGrains (const QuorvaneAudioProcessor::GrainPool& pool)
{
    int count = 0;
    for (const int w : pool.windowIndex)
        count += w != -1 ? 1 : 0;
    return count;
}

/** Delay of the newest grain of a pool. */
int newestDelay (const QuorvaneAudioProcessor::GrainPool& pool)
{
    // previousSlot is -1 until a grain has started, so this needs at least one start first.
    return pool.delaySamples[(size_t) pool.previousSlot];
}

/** A processor whose stored transport state says "playing", so every grain start asks the
    play head for its time. An allpass algorithm block stores the play head's answer. */
struct PlayingEngine
{
    explicit PlayingEngine (double rateToUse = rate)
        : sampleRate (rateToUse)
    {
        // The play head must be attached before the first block so the allpass algorithm stores
        // its playing answer.
        processor.setPlayHead (&playHead);
        *processor.algorithmParam = Algorithm::smoothRand;
        prepare (processor, sampleRate, 64);
        // One sample of Smooth Rand stores the playing transport; later preparations keep it, so
        // grain starts after restart ask the play head.
        processSilence (processor, 1);
    }

    /** Restarts the engine with the transport already known to be playing. */
    void restart (Algorithm algorithm, juce::int64 seed = 1)
    {
        *processor.algorithmParam = algorithm;
        prepare (processor, sampleRate, 64);
        // The seed is set after preparation, the same order used throughout these tests.
        processor.setGrainRandomSeed (seed);
    }

    /** Processes up to and including the next grain start with the play head at a time.
        The first call processes one sample, later ones one grain spacing. */
    void startNextGrain (int spacing, juce::int64 timeInSamples)
    {
        playHead.setTime (timeInSamples, sampleRate);
        // After preparation the first grain starts at the first sample, so one sample reaches it;
        // afterwards each call of one spacing ends exactly on the next start, which reads the time
        // set just before.
        processSilence (processor, started++ == 0 ? 1 : spacing);
    }

    double sampleRate;
    QuorvaneAudioProcessor processor;
    TestPlayHead playHead;
    // Counts calls, so only the first processes a single sample.
    int started = 0;
};
} // namespace

//==============================================================================
TEST (Engine, ConstructionLeavesTheEngineUnpreparedAndInactive)
{
    // Before preparation nothing is sized: lengths and positions are 0, the buffers are empty, no
    // slot is in use and every filter coefficient is 0.
    QuorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getDelayLength(), 0);
    EXPECT_EQ (processor.getWindowLength(), 0);
    EXPECT_EQ (processor.getWritePosition(), 0);
    EXPECT_TRUE (processor.getDelayLineLeft().empty());
    EXPECT_TRUE (processor.getGrainWindow (0).empty());
    EXPECT_FALSE (processor.isAllpassActive());
    EXPECT_EQ (processor.getAllpassLeft().getState(), 0.0f);
    EXPECT_EQ (processor.getAllpassLeft().getCoefficient(), 0.0f);
    EXPECT_EQ (activeGrains (processor.getLeftGrains()), 0);
    EXPECT_EQ (processor.getLeftGrains().previousSlot, -1);

    for (const auto* filter : { &processor.getLowCutFilter(), &processor.getHighCutFilter(), &processor.getEqFilter() })
    {
        const auto coefficients = filter->getCoefficients();
        for (const float c : coefficients.coefficients)
            EXPECT_EQ (c, 0.0f);
    }

    // Morph rate r uses table entry r - 1, both for the window and for the spacing.
    const int table[] = { 8, 12, 16, 24, 32 };
    for (size_t j = 0; j < 5; ++j)
        EXPECT_EQ (QuorvaneAudioProcessor::grainRateTable[j], table[j]);
}

TEST (Engine, PreparationSizesTheDelayLinesAndWindowsForTheRate)
{
    QuorvaneAudioProcessor processor;
    prepare (processor, rate, 512);
    // The delay line holds 1.5 seconds (66150 = 1.5 x 44100) and each window one second.
    EXPECT_EQ (processor.getDelayLength(), 66150);
    EXPECT_EQ (processor.getWindowLength(), 44100);
    EXPECT_EQ (processor.getDelayLineLeft().size(), 66150u);
    EXPECT_EQ (processor.getDelayLineRight().size(), 66150u);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ (processor.getGrainWindow (j).size(), 44100u);

    prepare (processor, 48000.0, 512);
    EXPECT_EQ (processor.getDelayLength(), 72000);
    EXPECT_EQ (processor.getWindowLength(), 48000);

    // Both lengths truncate: 1.5 x 22050.5 = 33075.75 gives 33075, and the window takes 22050.
    prepare (processor, 22050.5, 512);
    EXPECT_EQ (processor.getDelayLength(), 33075);
    EXPECT_EQ (processor.getWindowLength(), 22050);
}

TEST (Engine, PreparationRestartsTheEngine)
{
    QuorvaneAudioProcessor processor;
    prepare (processor, rate, 256);
    render (processor, makeNoise (5000, 0.5f, 1), 256);
    // Some state must be nonzero here so that the second preparation visibly resets it.
    ASSERT_GT (processor.getWritePosition(), 0);
    ASSERT_GT (activeGrains (processor.getLeftGrains()), 0);

    prepare (processor, rate, 256);
    EXPECT_EQ (processor.getWritePosition(), 0);
    EXPECT_EQ (processor.getSamplesToNextGrain(), 0);
    for (const auto* pool : { &processor.getLeftGrains(), &processor.getRightGrains() })
    {
        EXPECT_EQ (activeGrains (*pool), 0);
        EXPECT_EQ (pool->nextSlot, 0);
        EXPECT_EQ (pool->previousSlot, -1);
        // Every one of the 64 slots in each pool is cleared, not only those used.
        for (int s = 0; s < 64; ++s)
        {
            EXPECT_EQ (pool->readPosition[(size_t) s], 0);
            EXPECT_EQ (pool->delaySamples[(size_t) s], 0);
            EXPECT_FALSE (pool->invertPolarity[(size_t) s]);
        }
    }
    for (const float v : processor.getDelayLineLeft())
        ASSERT_EQ (v, 0.0f);
}

TEST (Engine, GaussianWindowsPeakAtTheCentre)
{
    QuorvaneAudioProcessor processor;
    prepare (processor, rate, 512);

    const auto& window0 = processor.getGrainWindow (0);
    // Sample 22050 is the window's centre and holds the 0.8 peak exactly.
    EXPECT_EQ (window0[22050], 0.8f);
    // Window 0 has sigma 44100 / 8 = 5512.5, so sample 0, 22050 samples from the centre, lies 4
    // sigma out: 0.8 x e^-8.
    EXPECT_FLOAT_EQ (window0[0], (float) (0.8 * std::exp (-8.0)));
    // 5512 samples past the centre is just under one sigma.
    EXPECT_FLOAT_EQ (window0[22050 + 5512], (float) (0.8 * std::exp (-0.5 * (5512.0 / 5512.5) * (5512.0 / 5512.5))));

    const auto& window4 = processor.getGrainWindow (4);
    EXPECT_EQ (window4[22050], 0.8f);
    // Window 4 has sigma 44100 / 32 = 1378.125, so both edges lie 16 sigma out, at 0.8 x e^-128.
    EXPECT_LT (window4[0], 1e-30f);
    EXPECT_LT (window4[44099], 1e-30f);

    // Window j is sigma = rate / grainRateTable[j] wide.
    const int table[] = { 8, 12, 16, 24, 32 };
    for (int j = 0; j < 5; ++j)
    {
        const auto& window = processor.getGrainWindow (j);
        const double sigma = rate / table[j];
        for (const int k : { 0, 1000, 20000, 22049, 22051, 30000, 44099 })
        {
            const double d = k - 22050;
            EXPECT_FLOAT_EQ (window[(size_t) k], (float) (0.8 * std::exp (-0.5 * d * d / (sigma * sigma)))) << j << " " << k;
        }
    }
}

TEST (Engine, MillisecondsToSamplesUsesTheRateMinusOne)
{
    // Samples are trunc (ms x (rate - 1) / 1000): 31 ms gives 31 x 44099 / 1000 = 1367.07, so
    // 1367; the 1000 ms case gives 44099 rather than 44100.
    EXPECT_EQ (QuorvaneAudioProcessor::msToSamples (31.0f, rate), 1367);
    EXPECT_EQ (QuorvaneAudioProcessor::msToSamples (1000.0f, rate), 44099);
    EXPECT_EQ (QuorvaneAudioProcessor::msToSamples (1400.0f, rate), 61738);
    EXPECT_EQ (QuorvaneAudioProcessor::msToSamples (1.0f, rate), 44);
    EXPECT_EQ (QuorvaneAudioProcessor::msToSamples (0.0f, rate), 0);
    for (const float ms : { 5.0f, 31.0f, 414.0f, 445.0f, 700.0f, 1400.0f })
        for (const double r : { 8000.0, 44100.0, 48000.0, 192000.0 })
            EXPECT_EQ (QuorvaneAudioProcessor::msToSamples (ms, r), expectedSamples (ms, r)) << ms << " " << r;
}

//==============================================================================
namespace
{
struct SchedulingCase
{
    Algorithm algorithm;
    int morphRate;
    float density;
    // Alternating algorithms start one channel at a time, so each channel still gets a grain every
    // full spacing.
    int spacing; // between grain starts, after halving for the alternating algorithms
    bool alternating;
};

std::ostream& operator<< (std::ostream& os, const SchedulingCase& c)
{
    return os << "algorithm " << (int) c.algorithm << " rate " << c.morphRate << " density " << c.density;
}

class EngineScheduling : public ::testing::TestWithParam<SchedulingCase>
{
};

// Spacing is trunc (rate / (table[r - 1] x density)): rate 3 with 1.4 gives 44100 / 22.4 =
// 1968.75, so 1968, halved to 984; rate 5 with 2.0 gives 689, halved and truncated to 344; rate 2
// with 0.73 gives 5034, halved to 2517.
const SchedulingCase schedulingCases[] = {
    { Algorithm::cleanRand, 3, 1.4f, 1968, false },
    { Algorithm::smoothRand, 3, 1.4f, 984, true },
    { Algorithm::marchingRand, 3, 1.4f, 1968, false },
    { Algorithm::flangoid, 5, 2.0f, 689, false },
    { Algorithm::phasoid, 5, 2.0f, 344, true },
    { Algorithm::cleanRand, 1, 0.5f, 11025, false },
    { Algorithm::smoothRand, 2, 0.73f, 2517, true },
};
} // namespace

TEST (Engine, GrainSpacingTruncatesTheRateOverTableTimesDensity)
{
    EXPECT_EQ (QuorvaneAudioProcessor::grainSpacing (rate, 3, 1.4f), 1968);
    EXPECT_EQ (QuorvaneAudioProcessor::grainSpacing (rate, 5, 2.0f), 689);
    EXPECT_EQ (QuorvaneAudioProcessor::grainSpacing (rate, 1, 0.5f), 11025);
    // At 48000 Hz, rate 4 uses 24, giving 48000 / 24 = 2000.
    EXPECT_EQ (QuorvaneAudioProcessor::grainSpacing (48000.0, 4, 1.0f), 2000);
}

TEST_P (EngineScheduling, GrainsStartAtTheFirstSampleAndThenEverySpacing)
{
    const auto& c = GetParam();
    QuorvaneAudioProcessor processor;
    *processor.algorithmParam = c.algorithm;
    *processor.morphRateParam = c.morphRate;
    setParameter (*processor.densityParam, c.density);
    prepare (processor, rate, 4096);

    const auto& left = processor.getLeftGrains();
    const auto& right = processor.getRightGrains();

    // After the first sample the first start has happened and the countdown stands at spacing - 1;
    // an alternating algorithm starts one channel, the others both.
    processSilence (processor, 1);
    EXPECT_EQ (processor.getSamplesToNextGrain(), c.spacing - 1);
    if (c.alternating)
        EXPECT_EQ (activeGrains (left) + activeGrains (right), 1);
    else
        EXPECT_TRUE (activeGrains (left) == 1 && activeGrains (right) == 1);

    const bool firstWasLeft = activeGrains (left) == 1;
    const auto& first = firstWasLeft ? left : right;
    const auto& second = firstWasLeft ? right : left;
    // A grain's window is chosen by morph rate: rate r plays window r - 1.
    EXPECT_EQ (first.windowIndex[0], c.morphRate - 1);

    // With the countdown at 0 the next start is due on the next sample; the first grain's read
    // position equals the number of samples since it started.
    processSilence (processor, c.spacing - 1);
    EXPECT_EQ (processor.getSamplesToNextGrain(), 0);
    EXPECT_EQ (activeGrains (left) + activeGrains (right), c.alternating ? 1 : 2);
    EXPECT_EQ (first.readPosition[0], c.spacing);

    // The second start goes to the other channel's slot 0 for alternating algorithms, and to slot
    // 1 of both channels otherwise.
    processSilence (processor, 1);
    EXPECT_EQ (processor.getSamplesToNextGrain(), c.spacing - 1);
    if (c.alternating)
    {
        EXPECT_EQ (activeGrains (first), 1);
        EXPECT_EQ (activeGrains (second), 1);
        EXPECT_EQ (second.readPosition[0], 1);
    }
    else
    {
        EXPECT_EQ (activeGrains (left), 2);
        EXPECT_EQ (activeGrains (right), 2);
        EXPECT_EQ (left.readPosition[1], 1);
        EXPECT_EQ (right.readPosition[1], 1);
    }
    EXPECT_EQ (first.readPosition[0], c.spacing + 1);

    // The next start goes back to the first channel.
    processSilence (processor, c.spacing);
    // The third start returns to the first channel: 2 and 1 grains when alternating, 3 and 3
    // otherwise.
    EXPECT_EQ (activeGrains (first), c.alternating ? 2 : 3);
    EXPECT_EQ (activeGrains (second), c.alternating ? 1 : 3);
}

INSTANTIATE_TEST_SUITE_P (RatesAndDensities, EngineScheduling, ::testing::ValuesIn (schedulingCases));

TEST (Engine, AGrainIsFreedAfterOneWindowLength)
{
    // Rate 1 with density 0.5 spaces grains 11025 apart in a 44100-sample window, so starts fall
    // at 0, 11025, 22050 and 33075 before the first grain ends.
    QuorvaneAudioProcessor processor;
    *processor.morphRateParam = 1;
    setParameter (*processor.densityParam, 0.5f);
    prepare (processor, rate, 4096);

    processSilence (processor, 44099);
    EXPECT_EQ (processor.getLeftGrains().windowIndex[0], 0);
    EXPECT_EQ (processor.getLeftGrains().readPosition[0], 44099);
    processSilence (processor, 1);
    // The grain is freed when its read position reaches the window length; the next start at 44100
    // is one sample away, so 3 grains remain.
    EXPECT_EQ (processor.getLeftGrains().windowIndex[0], -1);
    EXPECT_EQ (processor.getRightGrains().windowIndex[0], -1);
    EXPECT_EQ (activeGrains (processor.getLeftGrains()), 3);
}

TEST (Engine, TheSixtyFifthGrainCutsTheGrainInSlotZero)
{
    QuorvaneAudioProcessor processor;
    *processor.morphRateParam = 5;
    setParameter (*processor.densityParam, 2.0f);
    prepare (processor, rate, 4096);

    for (int done = 0; done < 44096; done += 4096)
        processSilence (processor, std::min (4096, 44096 - done));

    for (const auto* pool : { &processor.getLeftGrains(), &processor.getRightGrains() })
    {
        EXPECT_EQ (activeGrains (*pool), 64);
        EXPECT_EQ (pool->nextSlot, 0);
        EXPECT_EQ (pool->previousSlot, 63);
        EXPECT_EQ (pool->readPosition[0], 44096); // four samples before its end
    }

    // The 65th start takes slot 0 while its old grain is still playing and replaces it: window 4
    // and read position 1, with the count staying 64.
    processSilence (processor, 1);
    for (const auto* pool : { &processor.getLeftGrains(), &processor.getRightGrains() })
    {
        EXPECT_EQ (activeGrains (*pool), 64);
        EXPECT_EQ (pool->windowIndex[0], 4);
        EXPECT_EQ (pool->readPosition[0], 1);
        EXPECT_EQ (pool->previousSlot, 0);
        EXPECT_EQ (pool->nextSlot, 1);
        // Slot 63 started at 63 x 689, so its read position is the 44097 samples processed minus
        // that.
        EXPECT_EQ (pool->readPosition[63], 44097 - 63 * 689);
    }
}

//==============================================================================
TEST (EngineDelay, CleanRandPicksFixPlusVarTimesR)
{
    QuorvaneAudioProcessor processor;
    *processor.algorithmParam = Algorithm::cleanRand;
    *processor.morphRateParam = 5;
    setParameter (*processor.densityParam, 2.0f);
    prepare (processor, rate, 64);
    // Each start draws two floats, left then right, so a generator with the same seed predicts
    // every delay.
    processor.setGrainRandomSeed (4242);
    juce::Random reference (4242);

    // Seventy grains run past the wrap of the 64 slots.
    for (int k = 0; k < 70; ++k)
    {
        processSilence (processor, k == 0 ? 1 : 689);
        const float rLeft = reference.nextFloat();
        const float rRight = reference.nextFloat();
        // With fix and var left at their initial values, the delay is msToSamples (31 + 414 x r).
        ASSERT_EQ (newestDelay (processor.getLeftGrains()), expectedSamples (31.0f + 414.0f * rLeft, rate)) << k;
        ASSERT_EQ (newestDelay (processor.getRightGrains()), expectedSamples (31.0f + 414.0f * rRight, rate)) << k;
    }
}

TEST (EngineDelay, SmoothRandAlternatesChannelsWithOneRandomNumberPerGrain)
{
    QuorvaneAudioProcessor processor;
    *processor.algorithmParam = Algorithm::smoothRand;
    setParameter (*processor.preDelayParam, 100.0f);
    setParameter (*processor.sizeParam, 600.0f);
    prepare (processor, rate, 64);
    processor.setGrainRandomSeed (77);
    juce::Random reference (77);

    // 984 is the alternating spacing at the initial morph rate and density.
    processSilence (processor, 1);
    const bool firstLeft = activeGrains (processor.getLeftGrains()) == 1;

    for (int k = 0; k < 20; ++k)
    {
        if (k > 0)
            processSilence (processor, 984);
        // The channel flips at each start, beginning with whichever took the first grain, and
        // every grain draws a single float.
        const bool isLeft = (k % 2 == 0) == firstLeft;
        const auto& pool = isLeft ? processor.getLeftGrains() : processor.getRightGrains();
        // Each pool receives every second grain, so grain k fills slot k / 2.
        ASSERT_EQ (pool.previousSlot, k / 2) << k;
        ASSERT_EQ (newestDelay (pool), expectedSamples (100.0f + 600.0f * reference.nextFloat(), rate)) << k;
    }
}

TEST (EngineDelay, MarchingRandStepsFromThePreviousGrainAndRestartsFromFix)
{
    QuorvaneAudioProcessor processor;
    *processor.algorithmParam = Algorithm::marchingRand;
    *processor.morphRateParam = 5;
    setParameter (*processor.densityParam, 2.0f);
    const float fix = 100.0f, var = 50.0f;
    setParameter (*processor.preDelayParam, fix);
    setParameter (*processor.sizeParam, var);

    juce::Random reference (555);
    // limit is Fix + Var in samples (6614 for 150 ms); fromFix is Fix alone (4409 for 100 ms).
    const int limit = expectedSamples (fix + var, rate);
    const int fromFix = expectedSamples (fix, rate);

    for (int run = 0; run < 2; ++run)
    {
        // Each preparation restarts the march.
        prepare (processor, rate, 64);
        // The second run sets no seed: the reference continues its sequence, matching an engine
        // generator that continues across preparation, while the march restarts from Fix.
        if (run == 0)
            processor.setGrainRandomSeed (555);

        int previous[2] = { -1, -1 };
        int wraps = 0;

        for (int k = 0; k < 140; ++k)
        {
            processSilence (processor, k == 0 ? 1 : 689);

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto& pool = channel == 0 ? processor.getLeftGrains() : processor.getRightGrains();
                const int previousSlot = k == 0 ? -1 : (k - 1) % 64;
                // The step builds on the channel's previous delay only when the previous start
                // went to slot 1 or later; grains 0 and 1, and each grain after a start in slot 0
                // (k = 65 and 129), build on Fix.
                const int base = previousSlot >= 1 ? previous[channel] : fromFix;
                const int d = base + expectedSamples (fix * reference.nextFloat(), rate);
                // A delay past the limit wraps by subtracting it: a previous 6000 plus a step of
                // 2000 gives 8000, which becomes 8000 - 6614 = 1386.
                const int expected = d > limit ? d - limit : d;
                wraps += d > limit ? 1 : 0;

                ASSERT_EQ (pool.previousSlot, k % 64) << k;
                ASSERT_EQ (newestDelay (pool), expected) << "run " << run << " grain " << k << " channel " << channel;
                // After the wrap a delay is never above the larger of its base and the limit.
                ASSERT_LE (expected, std::max (base, limit));
                previous[channel] = expected;
            }
        }

        // More than ten wraps per run make sure the wrap branch is exercised.
        EXPECT_GT (wraps, 10);
    }
}

TEST (EngineDelay, FlangoidSweepsBothChannelsWithHostTime)
{
    PlayingEngine engine;
    auto& processor = engine.processor;
    *processor.morphRateParam = 5;
    setParameter (*processor.densityParam, 2.0f);
    engine.restart (Algorithm::flangoid);

    // The times are out of order, so the delay must follow the host time rather than the number of
    // starts; the sweep has a 2 second period.
    const juce::int64 times[] = { 22050, 0, 66150, 1000, 12345, 441000, 33075 };
    for (const auto time : times)
    {
        engine.startNextGrain (689, time);
        const double t = (double) time / rate;
        // s = (sin (pi t) + 1) / 2 runs from 0 to 1, giving delays from Fix to Fix + Var on both
        // channels.
        const auto s = (float) ((std::sin ((double) piF * t) + 1.0) * 0.5);
        const int expected = expectedSamples (31.0f + 414.0f * s, rate);
        EXPECT_EQ (newestDelay (processor.getLeftGrains()), expected) << time;
        EXPECT_EQ (newestDelay (processor.getRightGrains()), expected) << time;
    }

    // At t = 0.5 s the sweep is at its top, at 1.5 s at its bottom.
    EXPECT_EQ (processor.getLeftGrains().delaySamples[0], expectedSamples (445.0f, rate));
    // Slot 0 took time 22050 (0.5 s) and slot 2 took 66150 (1.5 s).
    EXPECT_EQ (processor.getLeftGrains().delaySamples[2], expectedSamples (31.0f, rate));
}

TEST (EngineDelay, PhasoidSweepsTheChannelsInAntiphase)
{
    PlayingEngine engine;
    auto& processor = engine.processor;
    *processor.morphRateParam = 5;
    setParameter (*processor.densityParam, 2.0f);
    engine.restart (Algorithm::phasoid);

    // Each time is given twice, so both channels start a grain at it.
    const juce::int64 times[] = { 44100, 44100, 0, 0, 22050, 22050, 99999, 99999, 132300, 132300 };
    int starts[2] = { 0, 0 };

    for (const auto time : times)
    {
        const int leftBefore = activeGrains (processor.getLeftGrains());
        engine.startNextGrain (344, time);
        // The channel that took the start is found by whether the left count grew.
        const bool isLeft = activeGrains (processor.getLeftGrains()) > leftBefore;
        const auto& pool = isLeft ? processor.getLeftGrains() : processor.getRightGrains();
        ++starts[isLeft ? 0 : 1];

        const double t = (double) time / rate;
        // Both channels sweep with a 4 second period and the left is shifted by pi, so one is at
        // its top when the other is at its bottom.
        const double phase = isLeft ? (double) piF + (double) halfPiF * t : (double) halfPiF * t;
        const auto s = (float) ((std::sin (phase) + 1.0) * 0.5);
        EXPECT_EQ (newestDelay (pool), expectedSamples (31.0f + 414.0f * s, rate)) << time << (isLeft ? " left" : " right");

        // At t = 1 s: right at the top (Fix + Var), left at the bottom (Fix, 1367 samples).
        if (time == 44100)
        {
            EXPECT_EQ (newestDelay (pool), isLeft ? 1367 : expectedSamples (445.0f, rate));
        }
    }

    // Ten alternating starts split five to each channel.
    EXPECT_EQ (starts[0], 5);
    EXPECT_EQ (starts[1], 5);
}

TEST (EngineDelay, DelaysNeverExceedTheDelayLine)
{
    // At 8000 Hz, Fix + Var of 1400 ms is 11198 samples, close to the 12000-sample line, and
    // Marching Rand adds steps on top; every delay must still stay inside it.
    for (const auto algorithm : { Algorithm::cleanRand, Algorithm::smoothRand, Algorithm::marchingRand, Algorithm::flangoid, Algorithm::phasoid })
    {
        QuorvaneAudioProcessor processor;
        *processor.algorithmParam = algorithm;
        *processor.morphRateParam = 5;
        setParameter (*processor.densityParam, 2.0f);
        setParameter (*processor.preDelayParam, 700.0f);
        setParameter (*processor.sizeParam, 700.0f);
        prepare (processor, 8000.0, 1024);
        render (processor, makeNoise (40000, 0.5f, 5), 1024);

        for (const auto* pool : { &processor.getLeftGrains(), &processor.getRightGrains() })
            for (const int d : pool->delaySamples)
            {
                EXPECT_GE (d, 0);
                EXPECT_LT (d, processor.getDelayLength());
            }
    }
}

//==============================================================================
TEST (EnginePolarity, GrainsInTheSecondHalfOfEach125MsAreInverted)
{
    // At 48000 Hz, 125 ms is 6000 samples, so a grain is inverted when its start time modulo 6000
    // is above 3000: 51360 leaves 3360, inverted, and 6000 leaves 0, not inverted.
    PlayingEngine engine (48000.0);
    auto& processor = engine.processor;
    *processor.morphRateParam = 5;
    setParameter (*processor.densityParam, 2.0f);
    *processor.polarityParam = true;
    engine.restart (Algorithm::cleanRand);

    struct Start
    {
        juce::int64 time;
        bool inverted;
    };

    const Start starts[] = {
        { 0, false },     { 3000, false }, // 0.0625 s exactly is not past the half
        { 3001, true },   { 4800, true },  { 6000, false }, { 9600, true },
        { 48000, false }, { 51360, true },
    };

    for (const auto& start : starts)
    {
        // 750 is the spacing at 48000 Hz for rate 5 and density 2 (48000 / 64).
        engine.startNextGrain (750, start.time);
        EXPECT_EQ (processor.getLeftGrains().invertPolarity[(size_t) processor.getLeftGrains().previousSlot], start.inverted) << start.time;
        EXPECT_EQ (processor.getRightGrains().invertPolarity[(size_t) processor.getRightGrains().previousSlot], start.inverted) << start.time;
    }

    // Turned off, new grains keep whatever flag their slot had.
    *processor.polarityParam = false;
    // With polarity off, each slot's flag is left as it was: slots 0 to 7 keep the pattern above
    // and later slots keep their initial false; 8 + 64 starts end in slot 71 modulo 64 = 7.
    for (int k = 0; k < 64; ++k)
        engine.startNextGrain (750, 4800);

    for (const auto* pool : { &processor.getLeftGrains(), &processor.getRightGrains() })
    {
        EXPECT_EQ (pool->previousSlot, 7);
        for (size_t s = 0; s < 8; ++s)
            EXPECT_EQ (pool->invertPolarity[s], starts[s].inverted) << s;
        for (size_t s = 8; s < 64; ++s)
            EXPECT_FALSE (pool->invertPolarity[s]) << s;
    }
}

TEST (EnginePolarity, InvertedGrainsGiveTheNegatedWetSignal)
{
    // Amount 0 gives no feedback, and every grain reads the same host time of 4410 samples (100
    // ms), in the second half of 125 ms, so with polarity on every grain is inverted.
    auto renderWith = [] (bool polarity)
    {
        PlayingEngine engine;
        auto& processor = engine.processor;
        setParameter (*processor.amountParam, 0.0f);
        setParameter (*processor.densityParam, 1.0f);
        setParameter (*processor.mixParam, 100.0f);
        setParameter (*processor.preDelayParam, 1.0f);
        setParameter (*processor.sizeParam, 30.0f);
        *processor.morphRateParam = 1;
        *processor.polarityParam = polarity;
        engine.restart (Algorithm::cleanRand, 31);
        engine.playHead.setTime (4410, rate);
        // The output limiter hears the dry input, which both runs share, so its gain is equal and
        // the outputs are exact negatives.
        return render (processor, makeNoise (15000, 0.2f, 9), 128);
    };

    const auto plain = renderWith (false);
    const auto inverted = renderWith (true);
    ASSERT_GT (peakOf (plain), 0.001f);
    for (int i = 0; i < plain.size(); ++i)
    {
        ASSERT_EQ (inverted.left[(size_t) i], -plain.left[(size_t) i]) << i;
        ASSERT_EQ (inverted.right[(size_t) i], -plain.right[(size_t) i]) << i;
    }
}

//==============================================================================
namespace
{
/** An engine set up so that its output is exactly the wet signal: mix 100 and an output
    limiter that never acts (threshold -4 dB with a quiet input). */
QuorvaneAudioProcessor& configureWetOnly (QuorvaneAudioProcessor& processor, float amount, float density, float xTalk)
{
    *processor.algorithmParam = Algorithm::cleanRand;
    *processor.morphRateParam = 1;
    setParameter (*processor.amountParam, amount);
    setParameter (*processor.densityParam, density);
    setParameter (*processor.xTalkParam, xTalk);
    setParameter (*processor.preDelayParam, 1.0f);
    setParameter (*processor.sizeParam, 5.0f);
    setParameter (*processor.mixParam, 100.0f);
    setParameter (*processor.thresholdParam, -4.0f);
    // The feedback RMS limit is also set to -4 dB.
    setParameter (*processor.rmsLimitParam, -4.0f);
    return processor;
}

struct FeedbackCase
{
    float amount, density, xTalk;
};

std::ostream& operator<< (std::ostream& os, const FeedbackCase& c)
{
    return os << "amount " << c.amount << " density " << c.density << " xTalk " << c.xTalk;
}

class EngineFeedbackWrite : public ::testing::TestWithParam<FeedbackCase>
{
};

const FeedbackCase feedbackCases[] = {
    { 0.0f, 1.0f, 18.0f },  // fb 0: the delay lines hold only the input
    { 0.0f, 0.5f, 50.0f },
    { 0.0f, 2.0f, 18.0f },  // fb -0.25
    { 5.0f, 1.0f, 0.0f },   // no crossed feedback
    { 5.0f, 1.0f, 100.0f }, // only the other channel, subtracted
    { 11.0f, 1.4f, 37.5f },
};
} // namespace

TEST_P (EngineFeedbackWrite, DelayLinesReceiveInputPlusFeedbackMinusCrossedFeedback)
{
    const auto& c = GetParam();
    QuorvaneAudioProcessor processor;
    configureWetOnly (processor, c.amount, c.density, c.xTalk);
    prepare (processor, rate, 100);
    processor.setGrainRandomSeed (3);

    const auto input = makeNoise (6000, 0.05f, 21);
    const auto wet = render (processor, input, 100);

    // The same rule is recomputed here to predict what the engine writes into each delay line.
    float fb = c.amount * 0.1f;
    if (c.density > 1.0f)
        fb = fb - (c.density - 1.0f) * 0.25f;
    const float x = c.xTalk * 0.01f;
    // a weights the other channel's feedback and b the channel's own, an equal-power pair: at 18 %
    // crosstalk a is about 0.28 and b about 0.96.
    const float a = std::sin (x * halfPiF);
    const float b = std::sin ((1.0f - x) * halfPiF);

    int nonZeroWet = 0;
    for (size_t i = 0; i < (size_t) input.size(); ++i)
    {
        const float inL = input.left[i], inR = input.right[i];
        const float wetL = wet.left[i], wetR = wet.right[i];
        nonZeroWet += wetL != 0.0f ? 1 : 0;

        // Index i of the delay line holds sample i because writing starts at position 0 after
        // preparation, and 6000 samples do not wrap the 66150-sample line.
        ASSERT_NEAR (processor.getDelayLineLeft()[i], fb * wetL * b + inL - fb * wetR * a, 1e-7f) << i;
        ASSERT_NEAR (processor.getDelayLineRight()[i], fb * wetR * b + inR - fb * wetL * a, 1e-7f) << i;

        // The exact comparisons cover the cases where the formula loses terms: no feedback, no
        // crossed part, or only the crossed part.
        if (fb == 0.0f)
        {
            ASSERT_EQ (processor.getDelayLineLeft()[i], inL) << i;
            ASSERT_EQ (processor.getDelayLineRight()[i], inR) << i;
        }
        else if (c.xTalk == 0.0f)
        {
            ASSERT_EQ (processor.getDelayLineLeft()[i], fb * wetL + inL) << i;
        }
        else if (c.xTalk == 100.0f)
        {
            ASSERT_EQ (processor.getDelayLineLeft()[i], inL - fb * wetR) << i;
            ASSERT_EQ (processor.getDelayLineRight()[i], inR - fb * wetL) << i;
        }
    }

    // Most wet samples must be nonzero, so the feedback terms are really tested.
    EXPECT_GT (nonZeroWet, 4000);
}

INSTANTIATE_TEST_SUITE_P (AmountsAndCrosstalk, EngineFeedbackWrite, ::testing::ValuesIn (feedbackCases));

TEST (EngineMix, WetAndDryAreScaledByTheMixRule)
{
    const auto input = makeNoise (15000, 0.05f, 17);

    // Each mix gets a fresh processor with the same seed and input, so the wet part is the same in
    // every run; storedMix returns the value the parameter actually holds, which the rule below
    // uses.
    auto renderAt = [&] (float mix, float& storedMix)
    {
        QuorvaneAudioProcessor processor;
        configureWetOnly (processor, 6.57f, 1.4f, 18.0f);
        setParameter (*processor.mixParam, mix);
        storedMix = processor.mixParam->get();
        prepare (processor, rate, 100);
        processor.setGrainRandomSeed (8);
        return render (processor, input, 100);
    };

    float storedMix = 0.0f;
    const auto wet = renderAt (100.0f, storedMix);
    ASSERT_EQ (storedMix, 100.0f);
    ASSERT_GT (peakOf (wet), 0.001f);

    for (const float mix : { 0.0f, 25.0f, 49.99f, 50.0f, 50.01f, 75.0f, 100.0f })
    {
        float mixValue = 0.0f;
        const auto output = renderAt (mix, mixValue);
        for (size_t i = 0; i < (size_t) input.size(); ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                const float in = channel == 0 ? input.left[i] : input.right[i];
                const float w = channel == 0 ? wet.left[i] : wet.right[i];
                const float out = channel == 0 ? output.left[i] : output.right[i];

                float expected;
                // Below 50 the dry stays full and the wet is scaled by mix x 0.02; above 50 the
                // wet stays full and the dry is scaled by (100 - mix) x 0.02; at 50 both are full:
                // mix 25 halves the wet, mix 75 halves the dry.
                if (mixValue < 50.0f)
                    expected = in + w * (mixValue * 0.02f);
                else if (mixValue > 50.0f)
                    expected = in * ((100.0f - mixValue) * 0.02f) + w;
                else
                    expected = in + w;

                ASSERT_FLOAT_EQ (out, expected) << "mix " << mix << " sample " << i;
                if (mix == 0.0f)
                {
                    // At mix 0 the output must be the input exactly.
                    ASSERT_EQ (out, in);
                }
            }
        }
    }
}

TEST (EngineSidechain, OutputLimiterHearsTheDryInputAndScalesOnlyTheWet)
{
    const auto input = makeNoise (30000, 0.4f, 23);

    auto renderAt = [&] (float threshold, float mix, QuorvaneAudioProcessor* keep = nullptr)
    {
        QuorvaneAudioProcessor local;
        auto& processor = keep != nullptr ? *keep : local;
        configureWetOnly (processor, 4.0f, 1.0f, 18.0f);
        setParameter (*processor.thresholdParam, threshold);
        setParameter (*processor.releaseParam, 250.0f);
        setParameter (*processor.mixParam, mix);
        prepare (processor, rate, 100);
        processor.setGrainRandomSeed (8);
        return render (processor, input, 100);
    };

    // The wet reference uses -4 dB, where the limiter stays idle; the limited run uses -30 dB and
    // keeps its processor for the activity values.
    const auto wet = renderAt (-4.0f, 100.0f);
    QuorvaneAudioProcessor limited;
    const auto output = renderAt (-30.0f, 100.0f, &limited);

    // The limiter as the engine drives it: set up at preparation and block start, fed the
    // larger absolute dry sample.
    RmsPeakLimiter reference (100.0f, 1.5f, 100.0f);
    reference.updateRelease (250.0f);
    reference.setRmsTime (250.0f);
    reference.setRmsThresholdDb (-30.0f);
    reference.prepare (rate);
    reference.setCeilingDb (-26.0f);

    float maxRmsActivity = 0.0f, maxPeakActivity = 0.0f;
    for (size_t i = 0; i < (size_t) input.size(); ++i)
    {
        // The reference gets the larger absolute dry sample of the two channels, and the output
        // must be the unlimited wet times the smaller of its RMS and peak gains.
        reference.update (std::max (std::abs (input.left[i]), std::abs (input.right[i])));
        const float g = std::min (reference.getRmsGain(), reference.getPeakGain());
        ASSERT_FLOAT_EQ (output.left[i], wet.left[i] * g) << i;
        ASSERT_FLOAT_EQ (output.right[i], wet.right[i] * g) << i;
        maxRmsActivity = std::max (maxRmsActivity, reference.getRmsActivity());
        maxPeakActivity = std::max (maxPeakActivity, reference.getPeakActivity());
    }

    EXPECT_LT (reference.getGain(), 0.5f);
    // The stored activities are the largest reached during the render.
    EXPECT_EQ (limited.outputRmsActivity.load(), maxRmsActivity);
    EXPECT_EQ (limited.outputPeakActivity.load(), maxPeakActivity);

    // The dry part is never limited.
    const auto dryOnly = renderAt (-30.0f, 0.0f);
    // With mix 0 and the same hard limit, the output is the input exactly.
    for (size_t i = 0; i < (size_t) input.size(); ++i)
        ASSERT_EQ (dryOnly.left[i], input.left[i]) << i;
}

//==============================================================================
TEST (EngineActivity, ValuesStartAtZeroRiseWithLimitingAndHalveOnDecay)
{
    QuorvaneAudioProcessor processor;
    EXPECT_EQ (processor.feedbackRmsActivity.load(), 0.0f);
    EXPECT_EQ (processor.feedbackPeakActivity.load(), 0.0f);
    EXPECT_EQ (processor.outputRmsActivity.load(), 0.0f);
    EXPECT_EQ (processor.outputPeakActivity.load(), 0.0f);

    // Quiet signal, generous limits: nothing limits.
    configureWetOnly (processor, 2.0f, 1.0f, 18.0f);
    prepare (processor, rate, 256);
    // A quiet input under the -4 dB settings leaves all four activities at 0.
    render (processor, makeNoise (10000, 0.02f, 4), 256);
    EXPECT_EQ (processor.feedbackRmsActivity.load(), 0.0f);
    EXPECT_EQ (processor.feedbackPeakActivity.load(), 0.0f);
    EXPECT_EQ (processor.outputRmsActivity.load(), 0.0f);
    EXPECT_EQ (processor.outputPeakActivity.load(), 0.0f);

    // An RMS limit of -50 dB is a threshold power of 0: any feedback signal gives gain 0.
    setParameter (*processor.rmsLimitParam, -50.0f);
    setParameter (*processor.peakLimitParam, -48.0f);
    setParameter (*processor.thresholdParam, -60.0f);
    render (processor, makeNoise (20000, 0.9f, 5), 256);
    EXPECT_EQ (processor.feedbackRmsActivity.load(), 1.0f);
    EXPECT_GT (processor.feedbackPeakActivity.load(), 0.0f);
    EXPECT_LE (processor.feedbackPeakActivity.load(), 1.0f);
    EXPECT_EQ (processor.outputRmsActivity.load(), 1.0f);
    // Both output activities reach 1, and feedback peak activity is above 0 and at most 1.
    EXPECT_EQ (processor.outputPeakActivity.load(), 1.0f);

    // Each decay call halves its value: 1 becomes 0.5, 0.6 becomes 0.3, and output peak, decayed
    // twice, goes from 1 to 0.25.
    processor.feedbackPeakActivity = 0.6f;
    processor.decayFeedbackRmsActivity();
    processor.decayFeedbackPeakActivity();
    processor.decayOutputRmsActivity();
    processor.decayOutputPeakActivity();
    processor.decayOutputPeakActivity();
    EXPECT_EQ (processor.feedbackRmsActivity.load(), 0.5f);
    EXPECT_EQ (processor.feedbackPeakActivity.load(), 0.3f);
    EXPECT_EQ (processor.outputRmsActivity.load(), 0.5f);
    EXPECT_EQ (processor.outputPeakActivity.load(), 0.25f);
}

TEST (EngineActivity, FeedbackValuesTakeTheLargerOfBothChannels)
{
    QuorvaneAudioProcessor processor;
    // Crosstalk 0 keeps the right feedback path silent when only the left channel carries signal.
    configureWetOnly (processor, 5.0f, 1.0f, 0.0f);
    setParameter (*processor.peakLimitParam, -30.0f);
    prepare (processor, rate, 64);

    // Only the left channel carries signal, so only its limiter acts.
    auto input = makeNoise (20000, 0.8f, 6);
    std::fill (input.right.begin(), input.right.end(), 0.0f);

    float maxPeak = 0.0f, maxRms = 0.0f;
    // One-sample blocks let the left limiter's activity be read after every sample.
    juce::AudioBuffer<float> buffer (2, 1);
    juce::MidiBuffer midi;
    for (int i = 0; i < input.size(); ++i)
    {
        buffer.setSample (0, 0, input.left[(size_t) i]);
        buffer.setSample (1, 0, 0.0f);
        processor.processBlock (buffer, midi);
        maxPeak = std::max (maxPeak, processor.getFeedbackLimiterLeft().getPeakActivity());
        maxRms = std::max (maxRms, processor.getFeedbackLimiterLeft().getRmsActivity());
        ASSERT_EQ (processor.getFeedbackLimiterRight().getPeakActivity(), 0.0f);
    }

    EXPECT_GT (maxPeak, 0.0f);
    // The processor's values equal the left maximum, the larger of the two channels, the right
    // being 0 throughout.
    EXPECT_EQ (processor.feedbackPeakActivity.load(), maxPeak);
    EXPECT_EQ (processor.feedbackRmsActivity.load(), maxRms);
}

//==============================================================================
TEST (EngineTime, GrainStartsUseTheWallClockUntilAPlayingTransportHasBeenStored)
{
    // Flangoid never asks the play head by itself: the stored position still says "not
    // playing", so its grains take the seconds since preparation (a few ms here), not the
    // host's 0.5 s, where the sweep would be at its top.
    QuorvaneAudioProcessor processor;
    TestPlayHead playHead;
    playHead.setTime (22050, rate);
    processor.setPlayHead (&playHead);
    *processor.algorithmParam = Algorithm::flangoid;

    const double before = juce::Time::getMillisecondCounterHiRes();
    prepare (processor, rate, 64);
    processSilence (processor, 1);
    const double elapsed = (juce::Time::getMillisecondCounterHiRes() - before) * 0.001;

    // The Flangoid delay for a time t in seconds, the same sweep as above.
    auto delayAt = [] (double t)
    {
        const auto s = (float) ((std::sin ((double) piF * t) + 1.0) * 0.5);
        return expectedSamples (31.0f + 414.0f * s, rate);
    };

    // The sweep rises over the first half second; a machine too busy to get here within it
    // proves nothing either way.
    if (elapsed < 0.45)
    {
        const int wallClockDelay = processor.getLeftGrains().delaySamples[0];
        // The wall-clock delay must lie between the sweep at 0 and at the time elapsed, and stay
        // below the top at 0.5 s.
        EXPECT_GE (wallClockDelay, delayAt (0.0));
        EXPECT_LE (wallClockDelay, delayAt (elapsed));
        EXPECT_LT (wallClockDelay, delayAt (0.5));
    }

    // One block of an allpass algorithm stores the playing transport; from then on every grain
    // start asks the play head.
    *processor.algorithmParam = Algorithm::smoothRand;
    processSilence (processor, 1);
    *processor.algorithmParam = Algorithm::flangoid;
    // A new preparation keeps the stored transport, so the grain takes the host's 0.5 s and the
    // top of the sweep.
    prepare (processor, rate, 64);
    processSilence (processor, 1);
    EXPECT_EQ (processor.getLeftGrains().delaySamples[0], delayAt (0.5));
    EXPECT_EQ (processor.getRightGrains().delaySamples[0], delayAt (0.5));
}

TEST (EngineTime, OutputDoesNotDependOnTheBlockSize)
{
    for (const auto algorithm : { Algorithm::cleanRand, Algorithm::smoothRand, Algorithm::marchingRand, Algorithm::flangoid, Algorithm::phasoid })
    {
        auto renderInBlocks = [algorithm] (int blockSize)
        {
            PlayingEngine engine;
            engine.playHead.setTime (30000, rate);
            setParameter (*engine.processor.preDelayParam, 3.0f);
            setParameter (*engine.processor.sizeParam, 40.0f);
            *engine.processor.morphRateParam = 5;
            engine.restart (algorithm, 19);
            return render (engine.processor, makeNoise (12000, 0.8f, 12), blockSize);
        };

        const auto reference = renderInBlocks (1);
        ASSERT_GT (peakOf (reference), 0.0f);
        // 7 does not divide the spacings, so block edges fall inside grains; the output must still
        // match one-sample blocks exactly.
        for (const int blockSize : { 7, 480, 4096 })
        {
            const auto output = renderInBlocks (blockSize);
            for (size_t i = 0; i < (size_t) reference.size(); ++i)
            {
                ASSERT_EQ (output.left[i], reference.left[i]) << "algorithm " << (int) algorithm << " block " << blockSize << " sample " << i;
                ASSERT_EQ (output.right[i], reference.right[i]) << "algorithm " << (int) algorithm << " block " << blockSize << " sample " << i;
            }
        }
    }
}

TEST (EngineTime, SwitchingAlgorithmsKeepsStartedGrainsAndTheChannelAlternation)
{
    QuorvaneAudioProcessor processor;
    *processor.algorithmParam = Algorithm::smoothRand;
    prepare (processor, rate, 64);

    // Starts fall at samples 0, 984 and 1968, so the first channel has 2 grains and the other 1.
    processSilence (processor, 1 + 984 + 984); // three alternating starts
    const bool firstLeft = activeGrains (processor.getLeftGrains()) == 2;
    const auto& first = firstLeft ? processor.getLeftGrains() : processor.getRightGrains();
    const auto& second = firstLeft ? processor.getRightGrains() : processor.getLeftGrains();
    ASSERT_EQ (activeGrains (first), 2);
    ASSERT_EQ (activeGrains (second), 1);
    // The delays are copied to show that switching algorithms leaves started grains unchanged.
    const auto firstDelays = first.delaySamples;
    const auto secondDelays = second.delaySamples;

    // Clean Rand starts both channels together, every full spacing.
    *processor.algorithmParam = Algorithm::cleanRand;
    // The countdown already running keeps the half spacing: Clean Rand's first start comes 984
    // samples on, and the next a full 1968 later, each on both channels.
    processSilence (processor, 984 + 1968);
    EXPECT_EQ (activeGrains (first), 4);
    EXPECT_EQ (activeGrains (second), 3);
    EXPECT_EQ (first.delaySamples[0], firstDelays[0]);
    EXPECT_EQ (first.delaySamples[1], firstDelays[1]);
    EXPECT_EQ (second.delaySamples[0], secondDelays[0]);

    // Back to alternating: the channel after the last alternating start comes next.
    *processor.algorithmParam = Algorithm::smoothRand;
    // The first alternating start goes to the channel after the last alternating start, here the
    // second, and the one 984 samples later goes to the first.
    processSilence (processor, 1968);
    EXPECT_EQ (activeGrains (first), 4);
    EXPECT_EQ (activeGrains (second), 4);
    processSilence (processor, 984);
    EXPECT_EQ (activeGrains (first), 5);
    EXPECT_EQ (activeGrains (second), 4);
}

TEST (EngineRender, WetSignalIsTheLimitedFilteredSumOfWindowedDelayedInput)
{
    // No feedback (amount 0, density 1), an output limiter that never acts and mix 100: the
    // output is the grain sum through the three filters and the feedback limiter. Each grain
    // reads the input d samples back, weighted by its window from the sample it started.
    struct Case
    {
        float rmsLimit, peakLimit, amplitude;
    };

    const Case cases[] = {
        { -4.0f, -0.0f, 0.05f }, // feedback limiters idle
        { -30.0f, -20.0f, 0.5f }, // both feedback gains act
    };

    for (const auto& c : cases)
    {
        QuorvaneAudioProcessor processor;
        configureWetOnly (processor, 0.0f, 1.0f, 18.0f);
        setParameter (*processor.rmsLimitParam, c.rmsLimit);
        setParameter (*processor.peakLimitParam, c.peakLimit);
        setParameter (*processor.preDelayParam, 31.0f);
        setParameter (*processor.sizeParam, 414.0f);
        prepare (processor, rate, 256);
        processor.setGrainRandomSeed (2718);

        const auto input = makeNoise (20000, c.amplitude, 31);
        const auto output = render (processor, input, 256);

        // Spacing for rate 1 and density 1 is trunc (44100 / 8) = 5512.
        const int spacing = QuorvaneAudioProcessor::grainSpacing (rate, 1, 1.0f);
        ASSERT_EQ (spacing, 5512);
        juce::Random reference (2718);
        std::vector<int> starts, delaysLeft, delaysRight;
        // Starts fall at 0, 5512, 11024 and 16536, all within one window length of the end, so no
        // grain is freed and each delay pair is drawn left then right.
        for (int start = 0; start < input.size(); start += spacing)
        {
            starts.push_back (start);
            delaysLeft.push_back (expectedSamples (31.0f + 414.0f * reference.nextFloat(), rate));
            delaysRight.push_back (expectedSamples (31.0f + 414.0f * reference.nextFloat(), rate));
        }

        const auto& window = processor.getGrainWindow (0);
        float smallestGain = 1.0f;

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& in = channel == 0 ? input.left : input.right;
            const auto& out = channel == 0 ? output.left : output.right;
            const auto& delays = channel == 0 ? delaysLeft : delaysRight;

            // The reference copies the processor's filter coefficients and runs low cut, high cut
            // and EQ in that order, then a limiter on the filtered sum.
            juce::IIRFilter lowCut, highCut, eq;
            lowCut.setCoefficients (processor.getLowCutFilter().getCoefficients());
            highCut.setCoefficients (processor.getHighCutFilter().getCoefficients());
            eq.setCoefficients (processor.getEqFilter().getCoefficients());
            RmsPeakLimiter limiter (100.0f, 1.0f, 100.0f);
            limiter.prepare (rate);
            limiter.setRmsThresholdDb (c.rmsLimit);
            limiter.setCeilingDb (c.peakLimit);

            int nonZero = 0;
            for (int i = 0; i < input.size(); ++i)
            {
                float sum = 0.0f;
                for (size_t g = 0; g < starts.size() && starts[g] <= i; ++g)
                {
                    const int read = i - delays[g];
                    // The window is indexed by samples since the grain's start, and reads before
                    // the first input sample count as silence.
                    sum += window[(size_t) (i - starts[g])] * (read >= 0 ? in[(size_t) read] : 0.0f);
                }

                const float filtered = eq.processSingleSampleRaw (highCut.processSingleSampleRaw (lowCut.processSingleSampleRaw (sum)));
                limiter.update (filtered);
                const float gain = std::min (limiter.getPeakGain(), limiter.getRmsGain());
                smallestGain = std::min (smallestGain, gain);

                ASSERT_FLOAT_EQ (out[(size_t) i], gain * filtered) << "channel " << channel << " sample " << i << " rms limit " << c.rmsLimit;
                nonZero += filtered != 0.0f ? 1 : 0;
            }
            EXPECT_GT (nonZero, 5000);
        }

        // The first case has limits high enough that the gain stays 1 and activity 0; the second
        // must limit below half gain.
        if (c.rmsLimit > -5.0f)
        {
            EXPECT_EQ (smallestGain, 1.0f);
            EXPECT_EQ (processor.feedbackRmsActivity.load(), 0.0f);
            EXPECT_EQ (processor.feedbackPeakActivity.load(), 0.0f);
        }
        else
        {
            EXPECT_LT (smallestGain, 0.5f);
            EXPECT_GT (processor.feedbackRmsActivity.load(), 0.0f);
            EXPECT_GT (processor.feedbackPeakActivity.load(), 0.0f);
        }
    }
}
