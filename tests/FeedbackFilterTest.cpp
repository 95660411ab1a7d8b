// Feedback filters (coefficients from the parameters, recomputed only on change) and the
// modulated first-order allpass.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
// Compares all five stored coefficients exactly and names the failing index. An exact match holds
// only if the processor designs its filters with the same JUCE calls, at the same rate and with
// the same arguments.
void expectSameCoefficients (const juce::IIRCoefficients& actual, const juce::IIRCoefficients& expected, const std::string& what)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (actual.coefficients[i], expected.coefficients[i]) << what << " coefficient " << i;
}

// The same comparison as a boolean, used to check whether a filter still holds the sentinel.
bool sameCoefficients (const juce::IIRCoefficients& a, const juce::IIRCoefficients& b)
{
    for (int i = 0; i < 5; ++i)
        if (a.coefficients[i] != b.coefficients[i])
            return false;
    return true;
}

/** The Q of a band width octaves wide. */
double qForWidth (float widthOctaves)
{
    // Band edges w octaves apart differ by the ratio 2^w, and Q is the centre over the bandwidth,
    // which is sqrt(ratio) / (ratio - 1). For width 1 the ratio is 2 and Q = sqrt 2 / 1 ≈ 1.414.
    // For width 2 the ratio is 4 and Q = 2 / 3.
    const double w = std::pow (2.0, (double) widthOctaves);
    return std::sqrt (w) / (w - 1.0);
}

/** Coefficients no parameter can produce, to see which filters a block recomputes. */
const juce::IIRCoefficients sentinel (0.5, 0.25, 0.125, 1.0, 0.1, 0.05);

// The processor's getters return const references. Casting the const away lets the test overwrite
// the coefficients the processor holds, so a later block shows which filters it rebuilt.
juce::IIRFilter& writable (const juce::IIRFilter& filter) { return const_cast<juce::IIRFilter&> (filter); }

// Puts the sentinel into all three feedback filters. Any filter still holding it after a block was
// not recomputed in that block.
void markAllFilters (QuorvaneAudioProcessor& processor)
{
    writable (processor.getLowCutFilter()).setCoefficients (sentinel);
    writable (processor.getHighCutFilter()).setCoefficients (sentinel);
    writable (processor.getEqFilter()).setCoefficients (sentinel);
}

// One set of feedback filter settings: low-cut, high-cut and peak frequency in Hz, peak gain in dB
// and peak width in octaves.
struct FilterCase
{
    int lowCut, highCut, eqFreq;
    float eqCutDb, eqWidth;
};

std::ostream& operator<< (std::ostream& os, const FilterCase& c)
{
    return os << c.lowCut << "/" << c.highCut << "/" << c.eqFreq << "/" << c.eqCutDb << "/" << c.eqWidth;
}

class FeedbackFilterCoefficients : public ::testing::TestWithParam<FilterCase>
{
};

const FilterCase filterCases[] = {
    { 125, 2000, 150, 0.0f, 1.0f },
    { 20, 500, 100, -24.0f, 0.1f },
    { 1280, 16000, 6000, 8.0f, 2.0f },
    { 333, 7777, 1234, -3.5f, 0.73f },
    { 21, 501, 5999, 7.99f, 1.99f },
};
} // namespace

TEST_P (FeedbackFilterCoefficients, EqualJuceDesignsForTheParameters)
{
    const auto& c = GetParam();
    QuorvaneAudioProcessor processor;
    *processor.lowCutParam = c.lowCut;
    *processor.highCutParam = c.highCut;
    *processor.fbEqFreqParam = c.eqFreq;
    setParameter (*processor.fbEqCutParam, c.eqCutDb);
    setParameter (*processor.fbEqWidthParam, c.eqWidth);

    // One block is processed after preparation before anything is checked, so the test holds
    // whether the coefficients are built in prepareToPlay or in processBlock.
    prepare (processor, 44100.0, 32);
    processSilence (processor, 32);

    // The peak expectation reads back the stored float values, because the round trip through 0..1
    // can shift them slightly from the value set. The integer parameters are compared as given.
    const float width = processor.fbEqWidthParam->get();
    const float cutDb = processor.fbEqCutParam->get();
    // The low-cut parameter drives a high-pass design and the high-cut parameter a low-pass
    // design.
    expectSameCoefficients (processor.getLowCutFilter().getCoefficients(), juce::IIRCoefficients::makeHighPass (44100.0, c.lowCut), "high-pass");
    expectSameCoefficients (processor.getHighCutFilter().getCoefficients(), juce::IIRCoefficients::makeLowPass (44100.0, c.highCut), "low-pass");
    expectSameCoefficients (processor.getEqFilter().getCoefficients(),
                            juce::IIRCoefficients::makePeakFilter (44100.0, c.eqFreq, qForWidth (width), juce::Decibels::decibelsToGain (cutDb)),
                            "peak");
}

// Runs the coefficient test once for each row of filterCases.
INSTANTIATE_TEST_SUITE_P (Parameters, FeedbackFilterCoefficients, ::testing::ValuesIn (filterCases));

TEST (FeedbackFilter, WidthGivesTheBandQ)
{
    // For width 0.1 the ratio is 2^0.1 ≈ 1.0718 and its square root ≈ 1.0353, so Q ≈ 1.0353 /
    // 0.0718 ≈ 14.42.
    EXPECT_NEAR (qForWidth (1.0f), std::sqrt (2.0), 1e-12);
    EXPECT_NEAR (qForWidth (2.0f), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR (qForWidth (0.1f), 14.42, 0.005);

    for (const float width : { 1.0f, 2.0f, 0.1f })
    {
        QuorvaneAudioProcessor processor;
        setParameter (*processor.fbEqWidthParam, width);
        setParameter (*processor.fbEqCutParam, 6.0f);
        prepare (processor, 44100.0, 16);
        processSilence (processor, 16);

        // The expected Q is written out as constants rather than taken from qForWidth, so the
        // formula is checked independently. Hence the tolerance instead of exact equality. The
        // frequency is the default 150 Hz.
        const double q = width == 1.0f ? std::sqrt (2.0) : width == 2.0f ? 2.0 / 3.0 : 14.4214;
        const auto expected = juce::IIRCoefficients::makePeakFilter (44100.0, 150.0, q, juce::Decibels::decibelsToGain (6.0f));
        const auto actual = processor.getEqFilter().getCoefficients();
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (actual.coefficients[i], expected.coefficients[i], 1e-6) << "width " << width << " coefficient " << i;
    }
}

TEST (FeedbackFilter, ZeroDecibelCutGivesAFlatPeakFilter)
{
    QuorvaneAudioProcessor processor;
    prepare (processor, 44100.0, 16);
    processSilence (processor, 16);

    const auto coefficients = processor.getEqFilter().getCoefficients();
    const auto* c = coefficients.coefficients;
    // At a gain of 1 (0 dB) the peak filter's numerator equals its denominator. So the normalised
    // b0 is 1 and b1, b2 equal a1, a2, and the filter passes the signal unchanged.
    EXPECT_FLOAT_EQ (c[0], 1.0f);
    EXPECT_FLOAT_EQ (c[1], c[3]);
    EXPECT_FLOAT_EQ (c[2], c[4]);
}

TEST (FeedbackFilter, CoefficientsAreRecomputedOnlyForTheFilterWhoseParametersChanged)
{
    QuorvaneAudioProcessor processor;
    prepare (processor, 44100.0, 16);
    processSilence (processor, 16);

    // The sentinels survive a block with no parameter change, so the coefficients are not rebuilt
    // on every block.
    markAllFilters (processor);
    processSilence (processor, 16);
    EXPECT_TRUE (sameCoefficients (processor.getLowCutFilter().getCoefficients(), sentinel));
    EXPECT_TRUE (sameCoefficients (processor.getHighCutFilter().getCoefficients(), sentinel));
    EXPECT_TRUE (sameCoefficients (processor.getEqFilter().getCoefficients(), sentinel));

    // A value set again without change is no change.
    *processor.lowCutParam = 125;
    // Low-cut 125 and width 1 equal the values already in force. The sentinels must survive,
    // showing that a rebuild follows a changed value rather than a write.
    setParameter (*processor.fbEqWidthParam, 1.0f);
    processSilence (processor, 16);
    EXPECT_TRUE (sameCoefficients (processor.getLowCutFilter().getCoefficients(), sentinel));
    EXPECT_TRUE (sameCoefficients (processor.getEqFilter().getCoefficients(), sentinel));

    *processor.lowCutParam = 400;
    // Only the high-pass is rebuilt, now designed at 400 Hz.
    processSilence (processor, 16);
    expectSameCoefficients (processor.getLowCutFilter().getCoefficients(), juce::IIRCoefficients::makeHighPass (44100.0, 400.0), "high-pass");
    EXPECT_TRUE (sameCoefficients (processor.getHighCutFilter().getCoefficients(), sentinel));
    EXPECT_TRUE (sameCoefficients (processor.getEqFilter().getCoefficients(), sentinel));

    // Marks the filters again, because the previous step replaced the low-cut sentinel with a real
    // design.
    markAllFilters (processor);
    *processor.highCutParam = 9000;
    processSilence (processor, 16);
    EXPECT_TRUE (sameCoefficients (processor.getLowCutFilter().getCoefficients(), sentinel));
    expectSameCoefficients (processor.getHighCutFilter().getCoefficients(), juce::IIRCoefficients::makeLowPass (44100.0, 9000.0), "low-pass");
    EXPECT_TRUE (sameCoefficients (processor.getEqFilter().getCoefficients(), sentinel));

    // Any one of the three peak parameters recomputes the peak filter and nothing else.
    const std::function<void()> peakChanges[] = {
        [&] { setParameter (*processor.fbEqCutParam, -0.01f); },
        [&] { setParameter (*processor.fbEqWidthParam, 1.01f); },
        [&] { *processor.fbEqFreqParam = 151; },
    };

    // Each change is small: -0.01 dB, +0.01 octave or +1 Hz. Earlier changes persist, so the
    // expected peak is built from all three current values.
    for (const auto& change : peakChanges)
    {
        markAllFilters (processor);
        change();
        processSilence (processor, 16);
        EXPECT_TRUE (sameCoefficients (processor.getLowCutFilter().getCoefficients(), sentinel));
        EXPECT_TRUE (sameCoefficients (processor.getHighCutFilter().getCoefficients(), sentinel));
        expectSameCoefficients (processor.getEqFilter().getCoefficients(),
                                juce::IIRCoefficients::makePeakFilter (44100.0,
                                                                       processor.fbEqFreqParam->get(),
                                                                       qForWidth (processor.fbEqWidthParam->get()),
                                                                       juce::Decibels::decibelsToGain (processor.fbEqCutParam->get())),
                                "peak");
    }
}

// The sentinels go in before each preparation, including one at the unchanged 44100 Hz. Matching
// default designs afterwards shows that every preparation rebuilds the filters for its rate.
TEST (FeedbackFilter, EveryPreparationRecomputesAllSixFiltersForItsRate)
{
    QuorvaneAudioProcessor processor;
    prepare (processor, 44100.0, 16);
    processSilence (processor, 16);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        markAllFilters (processor);
        prepare (processor, rate, 16);
        processSilence (processor, 16);
        expectSameCoefficients (processor.getLowCutFilter().getCoefficients(), juce::IIRCoefficients::makeHighPass (rate, 125.0), "high-pass");
        expectSameCoefficients (processor.getHighCutFilter().getCoefficients(), juce::IIRCoefficients::makeLowPass (rate, 2000.0), "low-pass");
        expectSameCoefficients (processor.getEqFilter().getCoefficients(),
                                juce::IIRCoefficients::makePeakFilter (rate, 150.0, std::sqrt (2.0), 1.0f),
                                "peak");
    }
}

TEST (FeedbackFilter, BothChannelsGetTheSameCoefficients)
{
    // With identical channels and delays, the two feedback paths are only equal when their
    // filters are. Flangoid with a playing transport gives both channels the same delays.
    QuorvaneAudioProcessor processor;
    TestPlayHead playHead;
    playHead.setTime (12345, 44100.0);
    processor.setPlayHead (&playHead);

    *processor.algorithmParam = QuorvaneAudioProcessor::smoothRand;
    // Running one block under Smooth Rand first means the Flangoid run starts from a change of
    // algorithm rather than from a fresh processor.
    prepare (processor, 44100.0, 64);
    processSilence (processor, 64);

    *processor.algorithmParam = QuorvaneAudioProcessor::flangoid;
    *processor.lowCutParam = 300;
    *processor.highCutParam = 5000;
    *processor.fbEqFreqParam = 900;
    setParameter (*processor.fbEqCutParam, 6.0f);
    setParameter (*processor.preDelayParam, 5.0f);
    setParameter (*processor.sizeParam, 20.0f);
    setParameter (*processor.mixParam, 100.0f);
    // Prepared again after the parameter changes, so the render starts from emptied delay lines at
    // the new settings.
    prepare (processor, 44100.0, 64);

    auto input = makeNoise (20000, 0.3f, 7);
    // The right input is a copy of the left, so any left/right difference in the output comes from
    // the processor.
    input.right = input.left;
    const auto output = render (processor, input, 64);

    // A non-zero peak rules out the equality check passing only because both channels are silent.
    ASSERT_GT (peakOf (output), 0.0f);
    for (int i = 0; i < output.size(); ++i)
        ASSERT_EQ (output.left[(size_t) i], output.right[(size_t) i]) << "sample " << i;
}

TEST (FeedbackFilter, StayStableAtLowRatesWithFrequenciesAboveNyquist)
{
    for (const double rate : { 8000.0, 11025.0, 22050.0, 32000.0 })
    {
        QuorvaneAudioProcessor processor;
        *processor.highCutParam = 16000;
        *processor.lowCutParam = 1280;
        *processor.fbEqFreqParam = 6000;
        setParameter (*processor.fbEqCutParam, 8.0f);
        setParameter (*processor.amountParam, 11.0f);
        prepare (processor, rate, 256);

        // One second of full-scale noise at each rate. Finite output under 100 is a loose bound
        // that catches only a filter blowing up.
        const auto output = render (processor, makeNoise ((int) rate, 1.0f, 3), 256);
        EXPECT_TRUE (allFinite (output)) << rate;
        EXPECT_LT (peakOf (output), 100.0f) << rate;

        for (const auto* filter : { &processor.getLowCutFilter(), &processor.getHighCutFilter(), &processor.getEqFilter() })
        {
            // Poles of 1 + a1 z^-1 + a2 z^-2 inside the unit circle.
            const auto coefficients = filter->getCoefficients();
            const auto* c = coefficients.coefficients;
            // With normalised a1 = c[3] and a2 = c[4], the conditions |a2| < 1 and |a1| < 1 + a2
            // put both poles inside the unit circle.
            EXPECT_LT (std::abs (c[4]), 1.0f) << rate;
            EXPECT_LT (std::abs (c[3]), 1.0f + c[4]) << rate;
        }

        // The high-cut frequency is clamped to maxFilterFrequency, which must lie below Nyquist.
        // At 8000 Hz, for example, both the 16000 Hz high-cut and the 6000 Hz peak lie above the
        // 4000 Hz Nyquist frequency.
        const double limit = QuorvaneAudioProcessor::maxFilterFrequency (rate);
        EXPECT_LT (limit, rate * 0.5);
        expectSameCoefficients (processor.getHighCutFilter().getCoefficients(),
                                juce::IIRCoefficients::makeLowPass (rate, std::min (16000.0, limit)),
                                "low-pass at " + std::to_string (rate));
    }
}

//==============================================================================
TEST (FirstOrderAllpassTest, ModulationMapsToTheCoefficient)
{
    // A new allpass starts with coefficient 0 and state 0.
    FirstOrderAllpass allpass;
    EXPECT_EQ (allpass.getCoefficient(), 0.0f);
    allpass.setModulation (0.0f);
    EXPECT_EQ (allpass.getCoefficient(), 0.0f);
    allpass.setModulation (1.0f);
    // The checks pin the mapping at three points: m = 1 gives -10/11, m = 0.5 gives 1/6 - 1 =
    // -5/6, and m = 0 gives 0.
    EXPECT_FLOAT_EQ (allpass.getCoefficient(), -10.0f / 11.0f);
    allpass.setModulation (0.5f);
    EXPECT_FLOAT_EQ (allpass.getCoefficient(), 1.0f / 6.0f - 1.0f);
}

TEST (FirstOrderAllpassTest, IsAOneSampleDelayAtZeroAndAllpassOtherwise)
{
    // At coefficient 0 the filter is just z^-1, so each output is the previous input.
    FirstOrderAllpass delay;
    EXPECT_EQ (delay.process (1.0f), 0.0f);
    EXPECT_EQ (delay.process (0.5f), 1.0f);
    EXPECT_EQ (delay.process (0.0f), 0.5f);

    // Impulse response of (c + z^-1) / (1 + c z^-1): c, 1 - c^2, then times -c per sample;
    // its energy is 1.
    FirstOrderAllpass allpass;
    allpass.setModulation (1.0f);
    const float c = allpass.getCoefficient();
    double energy = 0.0;
    float expected = c;
    // With |c| = 10/11 the response shrinks by (10/11)^400 ≈ e^-38 over the loop. The truncated
    // energy sum is therefore well within 1e-4 of 1.
    for (int n = 0; n < 400; ++n)
    {
        const float y = allpass.process (n == 0 ? 1.0f : 0.0f);
        if (n == 1)
            expected = 1.0f - c * c;
        else if (n > 1)
            expected *= -c;
        ASSERT_NEAR (y, expected, 1e-5f) << n;
        energy += (double) y * y;
    }
    EXPECT_NEAR (energy, 1.0, 1e-4);

    // reset clears both the state and the coefficient.
    allpass.reset();
    EXPECT_EQ (allpass.getState(), 0.0f);
    EXPECT_EQ (allpass.getCoefficient(), 0.0f);
}

TEST (EngineAllpass, ModulationFollowsTheHostTimeInSeconds)
{
    struct Case
    {
        double seconds;
        bool playing;
        float coefficient;
    };

    // The cases fit a one-second period: 1.25 s gives the same coefficient as 0.25 s, and 3.5 s
    // the same as 0 s.
    const Case cases[] = {
        { 0.25, true, -10.0f / 11.0f },  // sin = 1: m = 1
        { 1.25, false, -10.0f / 11.0f }, // a standing transport still gives its position
        { 0.0, true, 1.0f / 6.0f - 1.0f }, // m = 0.5
        { 0.75, true, 0.0f },             // m = 0
        { 3.5, false, 1.0f / 6.0f - 1.0f },
    };

    for (const auto algorithm : { QuorvaneAudioProcessor::smoothRand, QuorvaneAudioProcessor::marchingRand, QuorvaneAudioProcessor::phasoid })
    {
        for (const auto& c : cases)
        {
            QuorvaneAudioProcessor processor;
            TestPlayHead playHead;
            playHead.playing = c.playing;
            playHead.timeInSeconds = c.seconds;
            processor.setPlayHead (&playHead);
            *processor.algorithmParam = algorithm;
            prepare (processor, 44100.0, 8);
            processSilence (processor, 8);

            // Only the left allpass coefficient is checked.
            EXPECT_TRUE (processor.isAllpassActive());
            EXPECT_NEAR (processor.getAllpassLeft().getCoefficient(), c.coefficient, 1e-6f) << algorithm << " at " << c.seconds;
        }
    }
}

TEST (EngineAllpass, IsClearedOnEntryFrozenWhileUnusedAndKeptAcrossPreparation)
{
    QuorvaneAudioProcessor processor;
    TestPlayHead playHead;
    playHead.timeInSeconds = 0.25;
    processor.setPlayHead (&playHead);
    setParameter (*processor.preDelayParam, 1.0f);
    setParameter (*processor.sizeParam, 5.0f);

    *processor.algorithmParam = QuorvaneAudioProcessor::smoothRand;
    prepare (processor, 44100.0, 64);
    render (processor, makeNoise (4410, 0.5f, 11), 64);
    // A non-zero state proves the allpass has run, which gives the freeze and clear checks below
    // their meaning.
    const float activeState = processor.getAllpassLeft().getState();
    ASSERT_NE (activeState, 0.0f);

    // Clean Rand leaves the allpass alone.
    *processor.algorithmParam = QuorvaneAudioProcessor::cleanRand;
    render (processor, makeNoise (4410, 0.5f, 12), 64);
    EXPECT_FALSE (processor.isAllpassActive());
    // Exact equality: while Clean Rand runs, the allpass state is not advanced at all.
    EXPECT_EQ (processor.getAllpassLeft().getState(), activeState);

    // Preparation empties the delay lines but keeps the allpass; re-entry clears it, so with an
    // empty delay line its state stays exactly 0.
    prepare (processor, 44100.0, 64);
    *processor.algorithmParam = QuorvaneAudioProcessor::smoothRand;
    // One sample is enough. On re-entry the state is cleared and the input from the empty delay
    // lines is 0, so the state stays exactly 0. The coefficient already follows the play head at
    // 0.25 s.
    processSilence (processor, 1);
    EXPECT_TRUE (processor.isAllpassActive());
    EXPECT_EQ (processor.getAllpassLeft().getState(), 0.0f);
    EXPECT_FLOAT_EQ (processor.getAllpassLeft().getCoefficient(), -10.0f / 11.0f);
}

TEST (EngineAllpass, PreparationWithinAnAllpassAlgorithmKeepsItsState)
{
    QuorvaneAudioProcessor processor;
    TestPlayHead playHead;
    playHead.timeInSeconds = 0.25;
    processor.setPlayHead (&playHead);
    setParameter (*processor.preDelayParam, 1.0f);
    setParameter (*processor.sizeParam, 5.0f);
    *processor.algorithmParam = QuorvaneAudioProcessor::phasoid;
    prepare (processor, 44100.0, 64);
    render (processor, makeNoise (4410, 0.5f, 13), 64);
    const float state = processor.getAllpassLeft().getState();
    ASSERT_NE (state, 0.0f);

    prepare (processor, 44100.0, 64);
    processSilence (processor, 1);
    // Silent grain sum: y = state, new state = -c * y.
    EXPECT_FLOAT_EQ (processor.getAllpassLeft().getState(), (10.0f / 11.0f) * state);
}
