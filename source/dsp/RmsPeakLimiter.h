#pragma once

#include <algorithm>
#include <cmath>

/** Per-sample gain computer with an RMS gain and a peak gain.

    The RMS gain holds the running mean square of the detector signal at or below a
    threshold; the peak gain keeps detector peaks under a ceiling, falling at once and
    recovering at 3000 / releaseMs dB per second. It only computes gains: the caller
    multiplies its own signal by the smaller of the two.

    prepare() and the setters compute powers; update() uses none. Nothing allocates.
    The setters recompute only when their value changes, so they may be called at
    every block start.
*/
class RmsPeakLimiter
{
public:
    RmsPeakLimiter (float rmsTimeMs, float attackMs, float releaseMs);

    /** Restarts the mean square and the peak target for a sample rate; keeps both gains. */
    void prepare (double sampleRate);

    /** One detector step. */
    void update (float x) noexcept;

    /** update (x), then x times the smaller gain. */
    float processSample (float x) noexcept;

    float getGain() const noexcept;
    float getRmsActivity() const noexcept;
    float getPeakActivity() const noexcept;

    /** Changes the mean-square half-life while keeping the current mean square. */
    void setRmsTime (float ms);
    void updateRelease (float ms);
    void setCeilingDb (float dB);
    void setRmsThresholdDb (float dB);

    float getRmsGain() const noexcept { return rmsGain; }
    float getPeakGain() const noexcept { return peakGain; }
    float getPeakTargetGain() const noexcept { return peakTargetGain; }
    float getMeanSquareCoefficient() const noexcept { return meanSquareCoefficient; }
    float getMeanSquareNormaliser() const noexcept { return meanSquareNormaliser; }
    float getMeanSquare() const noexcept;
    float getReleaseMultiplier() const noexcept { return releaseMultiplier; }
    float getAttackSamples() const noexcept { return attackSamples; }
    float getRmsThresholdPower() const noexcept { return rmsThresholdPower; }
    float getPeakCeiling() const noexcept { return peakCeiling; }

    /** Decibels to gain with a floor of -100 dB, in single precision. */
    static float decibelsToGain (float dB) noexcept;

private:
    static float meanSquareCoefficientFor (float rmsTimeMs, float sampleRate);
    static float normaliserFor (float coefficient);
    float releaseMultiplierFor (double releaseTimeMs) const;

    float rmsTimeMs;
    double releaseMs;
    double attackMs;
    float rmsThresholdPower = 0.01f;
    float peakCeiling;
    float rmsThresholdDb = -20.0f;
    float ceilingDb = -0.2f;
    float sampleRate = 44100.0f;
    float meanSquareSum = 0.0f;
    float meanSquareCoefficient = 0.0f;
    float meanSquareNormaliser = 0.0f;
    float rmsGain = 1.0f;
    float peakTargetGain = 1.0f;
    float peakGain = 1.0f;
    float releaseMultiplier = 0.0f;
    float attackSamples = 0.0f;
};

//==============================================================================
// The per-sample steps are inline: the engine calls them three times per sample.

inline void RmsPeakLimiter::update (float x) noexcept
{
    meanSquareSum = (x * x + meanSquareSum) * meanSquareCoefficient;
    const float meanSquare = meanSquareSum / meanSquareNormaliser;

    rmsGain = meanSquare > rmsThresholdPower ? std::sqrt (rmsThresholdPower / meanSquare) : 1.0f;

    if (peakTargetGain >= 1.0f)
        peakTargetGain = 1.0f;
    else
        peakTargetGain = peakTargetGain * releaseMultiplier + 0.0001f;

    // At or under the ceiling the ratio is at least 1 and changes nothing, so it is only
    // divided out above it.
    const float magnitude = std::abs (x);
    if (magnitude > peakCeiling)
    {
        const float ceilingRatio = peakCeiling / magnitude;
        if (ceilingRatio < 1.0f && ceilingRatio < peakTargetGain)
            peakTargetGain = ceilingRatio;
    }

    if (peakGain != peakTargetGain)
        peakGain += (peakTargetGain - peakGain) / attackSamples;
}

inline float RmsPeakLimiter::processSample (float x) noexcept
{
    update (x);
    return x * getGain();
}

inline float RmsPeakLimiter::getGain() const noexcept { return std::min (peakGain, rmsGain); }

inline float RmsPeakLimiter::getRmsActivity() const noexcept { return std::min (1.0f, 2.0f * (1.0f - rmsGain)); }

inline float RmsPeakLimiter::getPeakActivity() const noexcept { return std::min (1.0f, 2.0f * (1.0f - peakGain)); }
