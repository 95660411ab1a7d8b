// RmsPeakLimiter: its constants, the RMS and peak gain laws and the change-only setters.

#include "EngineTestSupport.h"
#include "dsp/RmsPeakLimiter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds a limiter from the RMS time, attack and release in milliseconds and prepares it at 44100
// Hz. Every hand-computed constant below assumes that rate.
RmsPeakLimiter makePreparedLimiter (float rmsTimeMs = 100.0f, float attackMs = 1.0f, float releaseMs = 100.0f)
{
    RmsPeakLimiter limiter (rmsTimeMs, attackMs, releaseMs);
    limiter.prepare (44100.0);
    return limiter;
}

// Drives only the detectors with the same value numSamples times; no output sample is read.
void feedConstant (RmsPeakLimiter& limiter, float x, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        limiter.update (x);
}
} // namespace

TEST (RmsPeakLimiter, ConstructionSetsDefaultThresholdAndCeiling)
{
    const RmsPeakLimiter limiter (100.0f, 1.0f, 100.0f);
    EXPECT_FLOAT_EQ (limiter.getPeakCeiling(), 0.97723722f);
    EXPECT_FLOAT_EQ (limiter.getRmsThresholdPower(), 0.01f);
    EXPECT_EQ (limiter.getMeanSquareNormaliser(), 0.0f);
    EXPECT_EQ (limiter.getReleaseMultiplier(), 0.0f);
    EXPECT_EQ (limiter.getPeakTargetGain(), 1.0f);
    EXPECT_EQ (limiter.getPeakGain(), 1.0f);
}

// Traced at 100 ms and 44100 Hz. The RMS window is 4410 samples, so the coefficient 0.5^(1/4410)
// halves the mean square over one window. The release multiplier 1.0000783 is 10^((30/44100)/20),
// a rise of 3000/100 dB per second. The attack is attackMs * rate / 1000 samples.
TEST (RmsPeakLimiter, PrepareDerivesTheConstantsAt44100)
{
    const auto limiter = makePreparedLimiter();
    EXPECT_NEAR (limiter.getMeanSquareCoefficient(), 0.99984282, 1e-8);
    // Exact equality pins the coefficient to this single-precision expression.
    EXPECT_EQ (limiter.getMeanSquareCoefficient(), std::pow (0.5f, 1.0f / (100.0f * 0.001f * 44100.0f)));
    EXPECT_NEAR (limiter.getMeanSquareNormaliser(), 6361.24, 0.05);
    EXPECT_NEAR (limiter.getReleaseMultiplier(), 1.0000783, 2e-7);
    EXPECT_FLOAT_EQ (limiter.getAttackSamples(), 44.1f);
    EXPECT_FLOAT_EQ (makePreparedLimiter (100.0f, 1.5f).getAttackSamples(), 66.15f);
    EXPECT_EQ (limiter.getMeanSquare(), 0.0f);
}

TEST (RmsPeakLimiter, InputAtTheThresholdAmplitudeKeepsRmsGainAtOne)
{
    auto limiter = makePreparedLimiter();
    // Steps down one float at a time from the square root until the square no longer exceeds the
    // threshold power, so rounding cannot lift the mean square above it.
    auto amplitude = std::sqrt (limiter.getRmsThresholdPower());
    while (amplitude * amplitude > limiter.getRmsThresholdPower())
        amplitude = std::nextafter (amplitude, 0.0f);
    ASSERT_LE (amplitude * amplitude, limiter.getRmsThresholdPower());

    // Alternating signs keep each square the same while the mean square climbs. The gain must be
    // exactly 1 on every one of the three seconds of samples, not just at the end.
    for (int i = 0; i < 3 * 44100; ++i)
    {
        limiter.update (i % 2 == 0 ? amplitude : -amplitude);
        ASSERT_EQ (limiter.getRmsGain(), 1.0f) << "sample " << i;
    }
}

TEST (RmsPeakLimiter, TwiceTheThresholdAmplitudeSettlesAtHalfGain)
{
    auto limiter = makePreparedLimiter();
    // Twice the amplitude is four times the threshold power, so the settled gain is sqrt (1/4) =
    // 0.5 and the activity min (1, 2 * (1 - 0.5)) reaches 1.
    const float amplitude = 2.0f * std::sqrt (limiter.getRmsThresholdPower());
    feedConstant (limiter, amplitude, 3 * 44100);
    EXPECT_NEAR (limiter.getRmsGain(), 0.5f, 1e-4f);
    EXPECT_NEAR (limiter.getRmsActivity(), 1.0f, 2e-4f);
}

TEST (RmsPeakLimiter, RmsGainFollowsTheMeanSquareWithoutSmoothing)
{
    auto limiter = makePreparedLimiter();
    // 10000 samples are about 2.3 windows, so the mean square is still moving. The gain must still
    // equal sqrt (power / m) exactly, so no stage smooths the gain itself.
    feedConstant (limiter, 0.5f, 10000);
    const float m = limiter.getMeanSquare();
    ASSERT_GT (m, limiter.getRmsThresholdPower());
    EXPECT_FLOAT_EQ (limiter.getRmsGain(), std::sqrt (limiter.getRmsThresholdPower() / m));
}

TEST (RmsPeakLimiter, PeakAboveTheCeilingDropsTheTargetAtOnceAndAttacksOverAttackSamples)
{
    auto limiter = makePreparedLimiter();
    limiter.setCeilingDb (0.0f);
    ASSERT_EQ (limiter.getPeakCeiling(), 1.0f);

    // At a ceiling of 1, a sample of 2 sets the target to 1/2 at once. The gain moves only 1/44.1
    // of the way from 1 toward it.
    limiter.update (2.0f);
    EXPECT_EQ (limiter.getPeakTargetGain(), 0.5f);
    EXPECT_FLOAT_EQ (limiter.getPeakGain(), 1.0f - 0.5f / 44.1f);

    // Recovery: the target grows by the multiplier plus 0.0001 per sample and is held at 1.
    float target = 0.5f;
    float gain = limiter.getPeakGain();
    bool reachedOne = false;

    // Reference model: below 1 the target is multiplied by the release multiplier and raised by
    // 0.0001, so one step may land just above 1 before the next one sets it to 1. The gain follows
    // the target with attackSamples as its time constant.
    for (int i = 0; i < 20000; ++i)
    {
        target = target >= 1.0f ? 1.0f : target * limiter.getReleaseMultiplier() + 0.0001f;
        gain += (target - gain) / limiter.getAttackSamples();
        limiter.update (0.0f);

        ASSERT_FLOAT_EQ (limiter.getPeakTargetGain(), target) << "sample " << i;
        ASSERT_FLOAT_EQ (limiter.getPeakGain(), gain) << "sample " << i;
        reachedOne = reachedOne || target == 1.0f;
    }

    // 20000 samples give about 450 attack time constants, enough for the gain to meet the target.
    EXPECT_TRUE (reachedOne);
    EXPECT_EQ (limiter.getPeakTargetGain(), 1.0f);
    EXPECT_NEAR (limiter.getPeakGain(), 1.0f, 1e-5f);
}

TEST (RmsPeakLimiter, SamplesBelowTheCeilingAndSilenceLeaveThePeakTargetAlone)
{
    auto limiter = makePreparedLimiter();
    limiter.setCeilingDb (0.0f);
    // Magnitudes at or below the ceiling, even exactly ±1, never lower the target; only -4 does,
    // to 1/4.
    for (const float x : { 0.0f, 0.5f, -0.99f, 1.0f, -1.0f })
    {
        limiter.update (x);
        EXPECT_EQ (limiter.getPeakTargetGain(), 1.0f) << x;
        EXPECT_EQ (limiter.getPeakGain(), 1.0f) << x;
    }

    limiter.update (-4.0f);
    EXPECT_EQ (limiter.getPeakTargetGain(), 0.25f);
}

TEST (RmsPeakLimiter, ProcessSampleAppliesTheSmallerGainAndActivitiesFollowTheGains)
{
    auto limiter = makePreparedLimiter();
    limiter.setCeilingDb (0.0f);
    // The output is the input times the smaller of the two gains. Each activity is 2 * (1 - gain)
    // capped at 1, so it saturates once its gain reaches 0.5.
    const float y = limiter.processSample (3.0f);
    EXPECT_FLOAT_EQ (y, 3.0f * std::min (limiter.getPeakGain(), limiter.getRmsGain()));
    EXPECT_EQ (limiter.getGain(), std::min (limiter.getPeakGain(), limiter.getRmsGain()));
    EXPECT_FLOAT_EQ (limiter.getPeakActivity(), std::min (1.0f, 2.0f * (1.0f - limiter.getPeakGain())));
    EXPECT_FLOAT_EQ (limiter.getRmsActivity(), std::min (1.0f, 2.0f * (1.0f - limiter.getRmsGain())));

    feedConstant (limiter, 4.0f, 1000);
    EXPECT_EQ (limiter.getPeakActivity(), 1.0f);
    EXPECT_EQ (limiter.getRmsActivity(), 1.0f);
}

TEST (RmsPeakLimiter, UnchangedSettersRecomputeNothing)
{
    auto limiter = makePreparedLimiter();
    feedConstant (limiter, 0.3f, 5000);
    limiter.setCeilingDb (-0.2f);
    limiter.setRmsThresholdDb (-20.0f);

    const float coefficient = limiter.getMeanSquareCoefficient();
    const float normaliser = limiter.getMeanSquareNormaliser();
    const float meanSquare = limiter.getMeanSquare();
    const float multiplier = limiter.getReleaseMultiplier();
    const float ceiling = limiter.getPeakCeiling();
    const float power = limiter.getRmsThresholdPower();

    // Repeating each setter with its current value must leave every derived value, the mean square
    // included, bit for bit as it was.
    for (int i = 0; i < 3; ++i)
    {
        limiter.setRmsTime (100.0f);
        limiter.updateRelease (100.0f);
        limiter.setCeilingDb (-0.2f);
        limiter.setRmsThresholdDb (-20.0f);
    }

    EXPECT_EQ (limiter.getMeanSquareCoefficient(), coefficient);
    EXPECT_EQ (limiter.getMeanSquareNormaliser(), normaliser);
    EXPECT_EQ (limiter.getMeanSquare(), meanSquare);
    EXPECT_EQ (limiter.getReleaseMultiplier(), multiplier);
    EXPECT_EQ (limiter.getPeakCeiling(), ceiling);
    EXPECT_EQ (limiter.getRmsThresholdPower(), power);
}

TEST (RmsPeakLimiter, ChangedSettersRecomputeTheirDerivedValues)
{
    auto limiter = makePreparedLimiter();

    // The ceiling is the dB value turned straight into gain. The threshold is stored as a power,
    // the gain of twice the dB value: -12 becomes decibelsToGain (-24) = 0.0631.
    limiter.setCeilingDb (-8.0f);
    EXPECT_FLOAT_EQ (limiter.getPeakCeiling(), 0.39810717f);
    limiter.setRmsThresholdDb (-12.0f);
    EXPECT_FLOAT_EQ (limiter.getRmsThresholdPower(), 0.06309573f);

    // A 200 ms release rises 3000 / 200 = 15 dB per second, spread over 44100 samples.
    limiter.updateRelease (200.0f);
    EXPECT_FLOAT_EQ (limiter.getReleaseMultiplier(), std::pow (10.0f, (15.0f / 44100.0f) * 0.05f));

    limiter.setRmsTime (50.0f);
    EXPECT_FLOAT_EQ (limiter.getMeanSquareCoefficient(), (float) std::pow (0.5, 1.0 / (double) (50.0f * 0.001f * 44100.0f)));

    // Thresholds at or below -50 dB are a power of 0 (the -100 dB floor).
    limiter.setRmsThresholdDb (-50.0f);
    EXPECT_EQ (limiter.getRmsThresholdPower(), 0.0f);
    // At zero power, silence leaves a mean square of 0, which is not above it, so the gain is 1.
    // Any non-zero sample gives sqrt (0 / m) = 0.
    limiter.update (0.0f);
    EXPECT_EQ (limiter.getRmsGain(), 1.0f);
    limiter.update (0.001f);
    EXPECT_EQ (limiter.getRmsGain(), 0.0f);
}

TEST (RmsPeakLimiter, ChangingTheRmsTimeKeepsTheMeanSquareSoTheGainDoesNotJump)
{
    auto limiter = makePreparedLimiter();
    // After one second of 0.5, each new RMS time, longer or shorter, must keep the mean square
    // within 1e-5 relative, so the gain barely moves.
    feedConstant (limiter, 0.5f, 44100);
    const float meanSquare = limiter.getMeanSquare();
    const float gainBefore = limiter.getRmsGain();

    for (const float ms : { 400.0f, 40.0f, 500.0f })
    {
        limiter.setRmsTime (ms);
        EXPECT_NEAR (limiter.getMeanSquare(), meanSquare, meanSquare * 1e-5f) << ms;
        limiter.update (0.5f);
        EXPECT_NEAR (limiter.getRmsGain(), gainBefore, 1e-4f) << ms;
    }
}

TEST (RmsPeakLimiter, PrepareRestartsMeanSquareAndTargetButKeepsThePeakGain)
{
    auto limiter = makePreparedLimiter();
    limiter.setCeilingDb (0.0f);
    feedConstant (limiter, 2.0f, 10);
    const float peakGain = limiter.getPeakGain();
    ASSERT_LT (peakGain, 1.0f);

    // The new rate clears the mean square and the target and rescales the attack to 48 samples,
    // but the peak gain carries over unchanged.
    limiter.prepare (48000.0);
    EXPECT_EQ (limiter.getMeanSquare(), 0.0f);
    EXPECT_EQ (limiter.getPeakTargetGain(), 1.0f);
    EXPECT_EQ (limiter.getPeakGain(), peakGain);
    EXPECT_FLOAT_EQ (limiter.getAttackSamples(), 48.0f);
}

TEST (RmsPeakLimiter, EngineLimitersFollowTheirParameters)
{
    QuorvaneAudioProcessor processor;
    enginetest::prepare (processor, 44100.0, 64);
    enginetest::processSilence (processor, 64);

    // "threshold" -12: ceiling -8 dB, threshold power -24 dB.
    const auto& output = processor.getOutputLimiter();
    // From the defaults: the ceiling sits 4 dB above the threshold and the power is decibelsToGain
    // (2 * -12). The RMS window and the release both use 106.26 ms, and the attack is 1.5 ms.
    EXPECT_FLOAT_EQ (output.getPeakCeiling(), 0.39810717f);
    EXPECT_FLOAT_EQ (output.getRmsThresholdPower(), 0.06309573f);
    EXPECT_FLOAT_EQ (output.getAttackSamples(), 66.15f);
    EXPECT_NEAR (output.getMeanSquareCoefficient(), std::pow (0.5, 1.0 / (0.10626 * 44100.0)), 1e-7);
    EXPECT_NEAR (output.getReleaseMultiplier(), std::pow (10.0, (3000.0 / 106.26) / 44100.0 / 20.0), 1e-7);

    for (const auto* feedback : { &processor.getFeedbackLimiterLeft(), &processor.getFeedbackLimiterRight() })
    {
        EXPECT_FLOAT_EQ (feedback->getPeakCeiling(), 0.97723722f);
        EXPECT_FLOAT_EQ (feedback->getRmsThresholdPower(), 0.01f);
        EXPECT_FLOAT_EQ (feedback->getAttackSamples(), 44.1f);
        EXPECT_NEAR (feedback->getReleaseMultiplier(), 1.0000783, 2e-7);
    }

    // Expected: a ceiling of -30 + 4 = -26 dB and a power at -60 dB. 250 ms sets both the window
    // and a release of 12 dB per second. The feedback ceiling takes the peak limit directly, and
    // its power doubles the RMS limit's dB.
    enginetest::setParameter (*processor.thresholdParam, -30.0f);
    enginetest::setParameter (*processor.releaseParam, 250.0f);
    enginetest::setParameter (*processor.rmsLimitParam, -10.0f);
    enginetest::setParameter (*processor.peakLimitParam, -6.0f);
    enginetest::processSilence (processor, 64);

    EXPECT_FLOAT_EQ (output.getPeakCeiling(), RmsPeakLimiter::decibelsToGain (-26.0f));
    EXPECT_FLOAT_EQ (output.getRmsThresholdPower(), RmsPeakLimiter::decibelsToGain (-60.0f));
    EXPECT_FLOAT_EQ (output.getMeanSquareCoefficient(), (float) std::pow (0.5, 1.0 / (double) (250.0f * 0.001f * 44100.0f)));
    EXPECT_NEAR (output.getReleaseMultiplier(), std::pow (10.0, (3000.0 / 250.0) / 44100.0 / 20.0), 1e-7);

    for (const auto* feedback : { &processor.getFeedbackLimiterLeft(), &processor.getFeedbackLimiterRight() })
    {
        EXPECT_FLOAT_EQ (feedback->getPeakCeiling(), RmsPeakLimiter::decibelsToGain (-6.0f));
        EXPECT_FLOAT_EQ (feedback->getRmsThresholdPower(), RmsPeakLimiter::decibelsToGain (-20.0f));
    }
}

// -100 dB and below map to exactly 0, anything above stays positive, and other values match JUCE's
// conversion exactly.
TEST (RmsPeakLimiter, DecibelsToGainHasAFloorAtMinus100)
{
    EXPECT_EQ (RmsPeakLimiter::decibelsToGain (-100.0f), 0.0f);
    EXPECT_EQ (RmsPeakLimiter::decibelsToGain (-120.0f), 0.0f);
    EXPECT_GT (RmsPeakLimiter::decibelsToGain (-99.9f), 0.0f);
    EXPECT_EQ (RmsPeakLimiter::decibelsToGain (0.0f), 1.0f);
    EXPECT_EQ (RmsPeakLimiter::decibelsToGain (-6.0f), juce::Decibels::decibelsToGain (-6.0f));
}
