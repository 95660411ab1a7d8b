#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A juce::IIRFilter whose per-sample step can be inlined into the engine's sample loop.

    processSampleRaw() is the same arithmetic as IIRFilter::processSingleSampleRaw (transposed
    direct form II with JUCE's snap to zero), so results are bit-identical; it takes no lock
    and ignores the active flag. Coefficients are still set through IIRFilter::setCoefficients.
*/
class FeedbackFilter final : public juce::IIRFilter
{
public:
    float processSampleRaw (float in) noexcept
    {
        const float* c = coefficients.coefficients;
        auto out = c[0] * in + v1;
        JUCE_SNAP_TO_ZERO (out);
        v1 = c[1] * in - c[3] * out + v2;
        v2 = c[2] * in - c[4] * out;
        return out;
    }
};
