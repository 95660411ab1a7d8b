// Parameter value texts: saved states store each parameter as its display text, so the
// conversions both ways are part of the stored format.

#include "processor/QuorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Finds a parameter by a linear search on paramID. It returns null when no ranged parameter has
// that id, and every caller asserts against null.
juce::RangedAudioParameter* findParameter (QuorvaneAudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->paramID == id)
                return ranged;
    return nullptr;
}

/** Sets a parameter from a text the way a saved state is applied. */
void applyText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    // Uses setValue, which changes the value without notifying the host; the text is first mapped
    // to a normalised value by the parameter itself.
    parameter.setValue (parameter.getValueForText (text));
}

/** Restores a text, then reads the parameter's text back. */
juce::String restoreAndRead (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    applyText (parameter, text);
    // Reading the text back after restoring checks the conversion in both directions in one call.
    return parameter.getCurrentValueAsText();
}

// Each row gives a parameter's id, its host-visible name and the text it shows at its default.
struct DefaultText
{
    const char* id;
    const char* name;
    const char* text;
};

// The rows are in the processor's parameter order: row i must match getParameters()[i].
const DefaultText defaultTexts[] = {
    { "algorithm", "Algorithm", "Clean Rand" },
    { "morphRate", "Grain Rate", "3" },
    { "density", "Density", "1.40" },
    { "preDelay", "Fix Delay", "31.00" },
    { "size", "Var Delay", "414.00" },
    { "polarity", "Rand Grain Polarity", "Off" },
    { "amount", "Gain", "6.57" },
    { "xTalk", "Crosstalk", "18.00" },
    { "lowCut", "Low Cut", "125" },
    { "highCut", "High Cut", "2000" },
    { "peakLimit", "Peak Limit", "-0.20" },
    { "rmsLimit", "RMS Limit", "-20.00" },
    { "fbEqFreq", "Freq", "150" },
    { "fbEqCut", "Cut / Boost", "0.00" },
    { "fbEqWidth", "Width", "1.00" },
    { "mix", "Wet/Dry", "32.00" },
    { "threshold", "Threshold", "-12.00" },
    { "release", "Release", "106.26" },
};

struct TextCase
{
    const char* id;
    const char* input;
    const char* expected;
};

// Lets gtest print a case readably when a parameterised test fails.
std::ostream& operator<< (std::ostream& os, const TextCase& c)
{
    return os << c.id << " <- \"" << c.input << "\" expects \"" << c.expected << "\"";
}

// Each row restores an input text into a fresh processor and expects the text then read back.
const TextCase restoreCases[] = {
    // Choice: exact item names only, case counts; anything else is item 0.
    { "algorithm", "Smooth Rand", "Smooth Rand" },
    { "algorithm", "Marching Rand", "Marching Rand" },
    { "algorithm", "Flangoid", "Flangoid" },
    { "algorithm", "Phasoid", "Phasoid" },
    { "algorithm", "phasoid", "Clean Rand" },
    { "algorithm", "SMOOTH RAND", "Clean Rand" },
    { "algorithm", "Flangoid ", "Clean Rand" },
    { "algorithm", "3", "Clean Rand" },
    { "algorithm", "", "Clean Rand" },

    // Integers: the leading integer, clamped.
    { "morphRate", "4", "4" },
    { "morphRate", "9", "5" },
    { "morphRate", "0", "1" },
    { "morphRate", "-3", "1" },
    { "morphRate", "2xyz", "2" },
    { "morphRate", "4.9", "4" },
    { "morphRate", "fast", "1" },
    { "lowCut", "300 Hz", "300" },
    { "lowCut", "99999", "1280" },
    { "lowCut", "5", "20" },
    { "highCut", "16000", "16000" },
    { "highCut", "16001", "16000" },
    { "fbEqFreq", "-150", "100" },

    // Booleans: on/yes/true and off/no/false ignoring case, else the leading integer.
    { "polarity", "on", "On" },
    { "polarity", "ON", "On" },
    { "polarity", "Yes", "On" },
    { "polarity", "TRUE", "On" },
    { "polarity", "1", "On" },
    { "polarity", "-2", "On" },
    { "polarity", "7 please", "On" },
    { "polarity", "off", "Off" },
    { "polarity", "No", "Off" },
    { "polarity", "False", "Off" },
    { "polarity", "0", "Off" },
    { "polarity", "maybe", "Off" },
    { "polarity", "", "Off" },

    // Floats: the leading decimal number on the 0.01 grid from the minimum, clamped.
    { "density", "1.234", "1.23" },
    { "density", "1.236", "1.24" },
    { "density", "0.1", "0.50" },
    { "density", "3", "2.00" },
    { "density", "dense", "0.50" },
    { "fbEqWidth", "0.1049", "0.10" },
    { "fbEqWidth", "0.1051", "0.11" },
    { "release", "106.264", "106.26" },
    { "release", "106.2649", "106.26" },
    { "release", "1000", "500.00" },
    { "release", "12", "40.00" },
    { "xTalk", "49.996", "50.00" },
    { "xTalk", "-1", "0.00" },
    { "mix", "32.5 %", "32.50" },
    { "threshold", "-60.5", "-60.00" },
    { "threshold", "0", "-4.00" },
    { "amount", "11.004", "11.00" },
    { "preDelay", "700.1", "700.00" },
    { "size", "1e9", "700.00" },
    { "rmsLimit", "-50", "-50.00" },
    { "fbEqCut", "-0.004", "0.00" },

    // "nan" is no decimal number: it restores like any other non-number, never a NaN value.
    // Infinities are beyond the range and restore its end.
    { "density", "nan", "0.50" },
    { "preDelay", "NaN", "1.00" },
    { "fbEqCut", "-nan", "0.00" },
    { "peakLimit", "nan", "-0.00" },
    { "threshold", "nanometres", "-4.00" },
    { "mix", "inf", "100.00" },
    { "mix", "-inf", "0.00" },
    { "release", "Infinity", "500.00" },

    // The top of "Peak Limit" is negative zero: it reads "-0.00", and both zeros restore it.
    { "peakLimit", "-0.00", "-0.00" },
    { "peakLimit", "0.00", "-0.00" },
    { "peakLimit", "0", "-0.00" },
    { "peakLimit", "3", "-0.00" },
    { "peakLimit", "-0.004", "-0.00" },
    { "peakLimit", "-0.2", "-0.20" },
    { "peakLimit", "-100", "-48.00" },
};

// Each parameterised case gets its own processor, so cases start from the defaults and cannot
// affect one another.
class ParameterTextRestore : public ::testing::TestWithParam<TextCase>
{
protected:
    QuorvaneAudioProcessor processor;
};
} // namespace

TEST (ParameterText, AllEighteenParametersHaveTheirIdsNamesAndDefaultTextsInHostOrder)
{
    QuorvaneAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Exactly as many parameters as rows, which is eighteen.
    ASSERT_EQ (parameters.size(), (int) std::size (defaultTexts));

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        const auto& expected = defaultTexts[i];
        EXPECT_EQ (parameter->paramID, expected.id) << "index " << i;
        EXPECT_EQ (parameter->getName (100), expected.name) << expected.id;
        EXPECT_EQ (parameter->getLabel(), "") << expected.id;
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter) << expected.id;
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.text) << expected.id;
        // Length 63 is enough for every text, so the default value's text must equal the current
        // text of a freshly built processor.
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 63), expected.text) << expected.id;
    }
}

TEST (ParameterText, FloatTextsHaveExactlyTwoDecimalsAtRangeEnds)
{
    QuorvaneAudioProcessor processor;
    const std::pair<const char*, std::pair<const char*, const char*>> ends[] = {
        { "density", { "0.50", "2.00" } },    { "preDelay", { "1.00", "700.00" } },
        { "size", { "5.00", "700.00" } },     { "amount", { "0.00", "11.00" } },
        { "xTalk", { "0.00", "100.00" } },    { "peakLimit", { "-48.00", "-0.00" } },
        { "rmsLimit", { "-50.00", "-4.00" } }, { "fbEqCut", { "-24.00", "8.00" } },
        { "fbEqWidth", { "0.10", "2.00" } },  { "mix", { "0.00", "100.00" } },
        { "threshold", { "-60.00", "-4.00" } }, { "release", { "40.00", "500.00" } },
    };

    for (const auto& [id, texts] : ends)
    {
        auto* parameter = findParameter (processor, id);
        ASSERT_NE (parameter, nullptr) << id;
        // Normalised 0 and 1 map to the range's start and end, and both ends show exactly two
        // decimals.
        EXPECT_EQ (parameter->getText (0.0f, 63), texts.first) << id;
        EXPECT_EQ (parameter->getText (1.0f, 63), texts.second) << id;
    }
}

TEST (ParameterText, PeakLimitMaximumIsNegativeZero)
{
    QuorvaneAudioProcessor processor;

    for (const char* text : { "-0.00", "0.00" })
    {
        juce::AudioProcessorParameter& parameter = *processor.peakLimitParam;
        applyText (parameter, text);
        // Both zeros restore to the top of the range, normalised 1.
        EXPECT_EQ (parameter.getValue(), 1.0f) << text;
        EXPECT_EQ (processor.peakLimitParam->get(), 0.0f) << text;
        // The stored value compares equal to 0, so only signbit can tell that it is negative zero.
        EXPECT_TRUE (std::signbit (processor.peakLimitParam->get())) << text;
        EXPECT_EQ (processor.peakLimitParam->getCurrentValueAsText(), "-0.00") << text;
    }
}

TEST_P (ParameterTextRestore, RestoresTheExpectedValue)
{
    const auto& c = GetParam();
    auto* parameter = findParameter (processor, c.id);
    ASSERT_NE (parameter, nullptr);
    // The read-back text must equal the expected text exactly.
    EXPECT_EQ (restoreAndRead (*parameter, c.input), c.expected);
}

// Creates one test for each row of restoreCases.
INSTANTIATE_TEST_SUITE_P (ValueTexts, ParameterTextRestore, ::testing::ValuesIn (restoreCases));

TEST (ParameterText, EveryFloatGridValueSurvivesItsOwnTextAndLiesOnTheGrid)
{
    QuorvaneAudioProcessor processor;

    for (auto* base : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (base);
        if (parameter == nullptr)
            continue;

        const auto& range = parameter->range;
        // Counts the 0.01 steps in the range; for example, density (2 − 0.5) / 0.01 gives 150
        // steps, which is 151 grid points.
        const int steps = juce::roundToInt ((range.end - range.start) / 0.01f);

        for (int k = 0; k <= steps; ++k)
        {
            // This float sum may miss the grid point by a rounding error. The assertions below
            // require the stored value and its text to land on the exact point.
            const float value = range.start + 0.01f * (float) k;
            *parameter = value;
            const float stored = parameter->get();
            const auto text = parameter->getCurrentValueAsText();

            // Two decimals that name the grid point.
            ASSERT_EQ (text.fromFirstOccurrenceOf (".", false, false).length(), 2) << parameter->paramID << " " << text;
            // The text's number must match the grid point computed in double, within 1e-5.
            ASSERT_NEAR (text.getDoubleValue(), (double) range.start + 0.01 * k, 1e-5) << parameter->paramID << " " << text;

            applyText (*parameter, text);
            // Restoring a value's own text must give back the same stored float, bit for bit in
            // value.
            ASSERT_EQ (parameter->get(), stored) << parameter->paramID << " " << text;
        }
    }
}

TEST (ParameterText, IntegerTextsAreDecimalDigitsOverTheWholeRange)
{
    QuorvaneAudioProcessor processor;

    for (auto* parameter : { processor.morphRateParam, processor.lowCutParam, processor.highCutParam, processor.fbEqFreqParam })
    {
        // Walks every integer in the range; highCut alone covers 500 to 16000, which is 15501
        // values.
        for (int v = parameter->getRange().getStart(); v <= parameter->getRange().getEnd(); ++v)
        {
            *parameter = v;
            ASSERT_EQ (parameter->getCurrentValueAsText(), juce::String (v)) << parameter->paramID;
            applyText (*parameter, juce::String (v));
            ASSERT_EQ (parameter->get(), v) << parameter->paramID;
        }
    }
}

TEST (ParameterText, ChoiceAndBoolTextsNameTheirValues)
{
    QuorvaneAudioProcessor processor;
    const char* names[] = { "Clean Rand", "Smooth Rand", "Marching Rand", "Flangoid", "Phasoid" };

    for (int i = 0; i < 5; ++i)
    {
        *processor.algorithmParam = i;
        EXPECT_EQ (processor.algorithmParam->getCurrentValueAsText(), names[i]);
        // The processor's algorithmNames list must give the same names in the same order as the
        // choice's texts.
        EXPECT_EQ (processor.algorithmNames[i], names[i]);
    }

    *processor.polarityParam = true;
    EXPECT_EQ (processor.polarityParam->getCurrentValueAsText(), "On");
    *processor.polarityParam = false;
    EXPECT_EQ (processor.polarityParam->getCurrentValueAsText(), "Off");
}

TEST (ParameterText, NotANumberTextsNeverGiveANanValue)
{
    QuorvaneAudioProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        for (const char* text : { "nan", "NaN", "-nan", "+NAN", "nan(0x1)" })
        {
            // "abc" is a non-number text, and the value it gives is the reference. Every NaN
            // spelling must restore that same value, for example density's minimum.
            applyText (*parameter, "abc");
            const float nonNumberValue = parameter->getValue();

            applyText (*parameter, text);
            EXPECT_FALSE (std::isnan (parameter->getValue())) << parameter->getName (30) << " " << text;
            EXPECT_EQ (parameter->getValue(), nonNumberValue) << parameter->getName (30) << " " << text;
        }
    }
}

TEST (ParameterText, RangesStepByAHundredthWithoutSkew)
{
    struct Range
    {
        const char* id;
        float start, end, interval;
    };

    const Range ranges[] = {
        { "algorithm", 0, 4, 1 },     { "morphRate", 1, 5, 1 },      { "density", 0.5f, 2, 0.01f },
        { "preDelay", 1, 700, 0.01f }, { "size", 5, 700, 0.01f },     { "polarity", 0, 1, 1 },
        { "amount", 0, 11, 0.01f },   { "xTalk", 0, 100, 0.01f },    { "lowCut", 20, 1280, 1 },
        { "highCut", 500, 16000, 1 }, { "peakLimit", -48, -0.0f, 0.01f }, { "rmsLimit", -50, -4, 0.01f },
        { "fbEqFreq", 100, 6000, 1 }, { "fbEqCut", -24, 8, 0.01f },  { "fbEqWidth", 0.1f, 2, 0.01f },
        { "mix", 0, 100, 0.01f },     { "threshold", -60, -4, 0.01f }, { "release", 40, 500, 0.01f },
    };

    QuorvaneAudioProcessor processor;
    for (const auto& expected : ranges)
    {
        auto* parameter = findParameter (processor, expected.id);
        ASSERT_NE (parameter, nullptr) << expected.id;
        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, expected.start) << expected.id;
        EXPECT_EQ (range.end, expected.end) << expected.id;
        // EXPECT_EQ treats −0 and +0 as equal, so signbit is checked separately to require
        // peakLimit's end to be −0.
        EXPECT_EQ (std::signbit (range.end), std::signbit (expected.end)) << expected.id;
        EXPECT_EQ (range.interval, expected.interval) << expected.id;
        // A skew of 1 means the normalised value maps linearly onto the range.
        EXPECT_EQ (range.skew, 1.0f) << expected.id;
    }
}
