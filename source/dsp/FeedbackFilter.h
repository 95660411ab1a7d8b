#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A juce::IIRFilter whose per-sample steps can run inside the engine's own loops.

    processSeriesRaw() applies the arithmetic of IIRFilter::processSingleSampleRaw (transposed
    direct form II with JUCE's snap to zero), so results are bit-identical; it takes no lock and
    ignores the active flag. Coefficients are still set through IIRFilter::setCoefficients.
*/
class FeedbackFilter final : public juce::IIRFilter
{
public:
    /** Runs samples through three filters in series, in place, with their coefficients and
        states held in locals.
    */
    static void processSeriesRaw (FeedbackFilter& first, FeedbackFilter& second, FeedbackFilter& third,
                                  float* samples, int numSamples) noexcept
    {
        Stage a (first), b (second), c (third);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = c.process (b.process (a.process (samples[i])));

        a.storeInto (first);
        b.storeInto (second);
        c.storeInto (third);
    }

private:
    struct Stage
    {
        explicit Stage (const FeedbackFilter& filter) noexcept
            : c0 (filter.coefficients.coefficients[0]), c1 (filter.coefficients.coefficients[1]),
              c2 (filter.coefficients.coefficients[2]), c3 (filter.coefficients.coefficients[3]),
              c4 (filter.coefficients.coefficients[4]), v1 (filter.v1), v2 (filter.v2)
        {
        }

        float process (float in) noexcept
        {
            auto out = c0 * in + v1;
            JUCE_SNAP_TO_ZERO (out);
            v1 = c1 * in - c3 * out + v2;
            v2 = c2 * in - c4 * out;
            return out;
        }

        void storeInto (FeedbackFilter& filter) const noexcept
        {
            filter.v1 = v1;
            filter.v2 = v2;
        }

        float c0, c1, c2, c3, c4, v1, v2;
    };
};
