#pragma once

/** First-order allpass, (c + z^-1) / (1 + c z^-1).

    At c = 0 it is a one-sample delay; as c approaches -1 it shifts the phase of
    low frequencies more. Needs no preparation. All operations are real-time safe.
*/
class FirstOrderAllpass
{
public:
    /** One sample through the allpass. */
    float process (float x) noexcept
    {
        const float y = coefficient * x + state;
        state = x - coefficient * y;
        return y;
    }

    /** Sets the coefficient from a modulation amount m in 0..1: 0 at m = 0, -10/11 at m = 1. */
    void setModulation (float m) noexcept
    {
        // The engine sets the same amount for many samples in a row.
        if (m != modulation)
        {
            modulation = m;
            coefficient = 1.0f / (10.0f * m + 1.0f) - 1.0f;
        }
    }

    /** Clears the state and the coefficient. */
    void reset() noexcept
    {
        state = 0.0f;
        coefficient = 0.0f;
        modulation = 0.0f;
    }

    float getState() const noexcept { return state; }
    float getCoefficient() const noexcept { return coefficient; }

private:
    float state = 0.0f;
    float coefficient = 0.0f;
    float modulation = 0.0f; // the amount the coefficient was computed from (0 gives 0)
};
