/*
 * Turns the limiter's millisecond times and decibel levels into the per-sample coefficients that
 * update() reads. prepare() derives all of them for one sample rate. Each setter recomputes only
 * its own value and returns early when that value is unchanged.
 */
#include "RmsPeakLimiter.h"

#include <algorithm>
#include <cmath>

// peakCeiling matches the ceilingDb default of -0.2 dB, so setCeilingDb (-0.2f) changes nothing;
// the other coefficients keep their defaults until prepare().
RmsPeakLimiter::RmsPeakLimiter (float rmsTime, float attack, float release)
    : rmsTimeMs (rmsTime),
      releaseMs (release),
      attackMs (attack),
      peakCeiling (decibelsToGain (-0.2f))
{
}

float RmsPeakLimiter::decibelsToGain (float dB) noexcept
{
    // -20 dB gives 10^-1 = 0.1; -100 dB and below give exactly 0.
    return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
}

float RmsPeakLimiter::meanSquareCoefficientFor (float timeMs, float rate)
{
    // The product is single precision, the power double, the result stored as float.
    const float samplesPerHalfLife = timeMs * 0.001f * rate;
    // A 10 ms half-life at 44100 Hz is 441 samples, so the sum is multiplied by 0.5^(1/441) ≈
    // 0.99843 each sample.
    return (float) std::pow (0.5, 1.0 / (double) samplesPerHalfLife);
}

float RmsPeakLimiter::normaliserFor (float coefficient)
{
    // 1 / (1/c - 1) = c / (1 - c) is the sum's fixed point for a constant unit input (s = (1 + s)
    // c), so the sum divided by it is the mean square; c = 0.5 gives 1.
    return (float) (1.0 / (1.0 / (double) coefficient - 1.0));
}

float RmsPeakLimiter::releaseMultiplierFor (double releaseTimeMs) const
{
    const auto dBPerSecond = (float) (3000.0 / releaseTimeMs);
    // 100 ms gives 30 dB/s; at 48000 Hz that is 0.000625 dB, a multiplier of about 1.000072 per
    // sample.
    return decibelsToGain (dBPerSecond / sampleRate);
}

void RmsPeakLimiter::prepare (double newSampleRate)
{
    meanSquareSum = 0.0f;
    sampleRate = (float) newSampleRate;
    meanSquareCoefficient = std::pow (0.5f, 1.0f / (rmsTimeMs * 0.001f * sampleRate));
    peakTargetGain = 1.0f;
    meanSquareNormaliser = normaliserFor (meanSquareCoefficient);
    releaseMultiplier = releaseMultiplierFor (releaseMs);
    attackSamples = (float) ((double) sampleRate * 0.001 * attackMs);
}

float RmsPeakLimiter::getMeanSquare() const noexcept
{
    // The normaliser is 0 before prepare(), so the raw sum is returned instead of dividing by
    // zero.
    return meanSquareNormaliser != 0.0f ? meanSquareSum / meanSquareNormaliser : meanSquareSum;
}

void RmsPeakLimiter::setRmsTime (float ms)
{
    if (ms == rmsTimeMs)
        return;

    const float meanSquare = getMeanSquare();
    meanSquareCoefficient = meanSquareCoefficientFor (ms, sampleRate);
    rmsTimeMs = ms;
    meanSquareNormaliser = normaliserFor (meanSquareCoefficient);
    // Rescales the sum so that the mean square read through the new normaliser equals the one read
    // through the old.
    meanSquareSum = meanSquareNormaliser * meanSquare;
}

void RmsPeakLimiter::updateRelease (float ms)
{
    if ((double) ms == releaseMs)
        return;

    releaseMs = ms;
    releaseMultiplier = releaseMultiplierFor (releaseMs);
}

void RmsPeakLimiter::setCeilingDb (float dB)
{
    if (dB == ceilingDb)
        return;

    ceilingDb = dB;
    peakCeiling = decibelsToGain (dB);
}

void RmsPeakLimiter::setRmsThresholdDb (float dB)
{
    if (dB == rmsThresholdDb)
        return;

    rmsThresholdDb = dB;
    rmsThresholdPower = decibelsToGain (2.0f * dB);
}
