// The parameters as a host sees them: order, names, IDs, defaults and value texts.

#include "Vst3BoundaryTestSupport.h"

namespace
{
using namespace vst3boundary;

// One row per plug-in parameter, kept in host order; the three texts are what textFor gives at the
// default value, at normalised 0 and at normalised 1, and id is the text that hostParameterId
// hashes.
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* defaultText;
    const char* minimumText;
    const char* maximumText;
};

// Host order. Floats read with two decimals; the top of "Peak Limit" is negative zero.
const ParameterRow parameterTable[numPluginParameters] = {
    { "algorithm", "Algorithm", "Clean Rand", "Clean Rand", "Phasoid" },
    { "morphRate", "Grain Rate", "3", "1", "5" },
    { "density", "Density", "1.40", "0.50", "2.00" },
    { "preDelay", "Fix Delay", "31.00", "1.00", "700.00" },
    { "size", "Var Delay", "414.00", "5.00", "700.00" },
    { "polarity", "Rand Grain Polarity", "Off", "Off", "On" },
    { "amount", "Gain", "6.57", "0.00", "11.00" },
    { "xTalk", "Crosstalk", "18.00", "0.00", "100.00" },
    { "lowCut", "Low Cut", "125", "20", "1280" },
    { "highCut", "High Cut", "2000", "500", "16000" },
    { "peakLimit", "Peak Limit", "-0.20", "-48.00", "-0.00" },
    { "rmsLimit", "RMS Limit", "-20.00", "-50.00", "-4.00" },
    { "fbEqFreq", "Freq", "150", "100", "6000" },
    { "fbEqCut", "Cut / Boost", "0.00", "-24.00", "8.00" },
    { "fbEqWidth", "Width", "1.00", "0.10", "2.00" },
    { "mix", "Wet/Dry", "32.00", "0.00", "100.00" },
    { "threshold", "Threshold", "-12.00", "-60.00", "-4.00" },
    { "release", "Release", "106.26", "40.00", "500.00" },
};

/** JUCE's VST3 client derives each host parameter ID from the ID text's hash, top bit cleared. */
juce::String hostParameterId (const juce::String& id)
{
    // hashCode gives a signed int, so the cast and mask keep the low 31 bits and the decimal text
    // is never negative; a hash of -1, for example, becomes 0xffffffff & 0x7fffffff = 2147483647.
    return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
}

// Parameters that are not HostedAudioProcessorParameter give an empty string, so comparing one
// with a real expected ID fails instead of crashing.
juce::String hostIdOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    return {};
}

/** One loaded instance serves the read-only checks of the whole suite. */
class Vst3BoundaryParameters : public ::testing::TestWithParam<int>
{
public:
    // One instance is loaded for the whole suite and released before static destruction; the tests
    // here only read values, so they may share it and run in any order.
    static void SetUpTestSuite() { host = loadPlugin(); }
    static void TearDownTestSuite() { host.reset(); }

protected:
    // If the suite-wide load failed, every test stops here instead of dereferencing a null host.
    void SetUp() override { ASSERT_NE (host, nullptr); }

    static juce::AudioProcessorParameter& parameterAt (int index)
    {
        // Only indices from the test range reach this call, which ends before numPluginParameters,
        // so the bypass in the last slot is never returned here.
        return *host->getInstance().getParameters()[index];
    }

    static std::unique_ptr<HostedQuorvane> host;
};

std::unique_ptr<HostedQuorvane> Vst3BoundaryParameters::host;
} // namespace

TEST (Vst3BoundaryParameterList, EighteenParametersThenBypassLast)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);
    auto& instance = host->getInstance();
    const auto& parameters = instance.getParameters();

    // The count is one more than the table because the bypass is added after the plug-in's own
    // parameters.
    ASSERT_EQ (parameters.size(), numPluginParameters + 1);

    auto* bypass = parameters.getLast();
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (instance.getBypassParameter(), bypass);
    // The bypass has a fixed numeric ID, compared here as decimal text, rather than one hashed
    // from an ID text like the other parameters.
    EXPECT_EQ (hostIdOf (*bypass), juce::String (0x62797073));
    EXPECT_EQ (HostedQuorvane::textFor (*bypass, bypass->getDefaultValue()), "Off");
    EXPECT_EQ (HostedQuorvane::textFor (*bypass, 1.0f), "On");
}

TEST_P (Vst3BoundaryParameters, NameIdAndDefaultTextInHostOrder)
{
    const auto& row = parameterTable[GetParam()];
    auto& parameter = parameterAt (GetParam());

    // The index the parameter reports must match its position in getParameters, which is the host
    // order the table follows.
    EXPECT_EQ (parameter.getParameterIndex(), GetParam());
    EXPECT_EQ (parameter.getName (100), row.name);
    EXPECT_EQ (parameter.getLabel(), "");
    EXPECT_TRUE (parameter.isAutomatable());
    EXPECT_EQ (hostIdOf (parameter), hostParameterId (row.id));
    EXPECT_EQ (HostedQuorvane::textFor (parameter, parameter.getDefaultValue()), row.defaultText);
    // The current value reads as the default only while no test in this suite sets a value on the
    // shared instance.
    EXPECT_EQ (HostedQuorvane::textFor (parameter, parameter.getValue()), row.defaultText);
}

TEST_P (Vst3BoundaryParameters, RangeEndsReadAsTheirValueTexts)
{
    const auto& row = parameterTable[GetParam()];
    auto& parameter = parameterAt (GetParam());

    // Normalised 0 and 1 are the range ends, so these give the minimum and maximum texts,
    // including "-0.00" for the top of Peak Limit.
    EXPECT_EQ (HostedQuorvane::textFor (parameter, 0.0f), row.minimumText);
    EXPECT_EQ (HostedQuorvane::textFor (parameter, 1.0f), row.maximumText);
}

TEST_P (Vst3BoundaryParameters, OwnTextsReadBackUnchanged)
{
    const auto& row = parameterTable[GetParam()];
    auto& parameter = parameterAt (GetParam());

    // Each text goes through getValueForText and back through textFor and must read the same; a
    // text that rounds, snaps or loses its sign fails here.
    for (auto* text : { row.defaultText, row.minimumText, row.maximumText })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (HostedQuorvane::textFor (parameter, parameter.getValueForText (text)), text);
    }
}

// Range stops before numPluginParameters, so the bypass gets no case; the names pad the index to
// two digits, so index 3 gives "03_preDelay".
INSTANTIATE_TEST_SUITE_P (HostOrder, Vst3BoundaryParameters, ::testing::Range (0, numPluginParameters),
                          [] (const ::testing::TestParamInfo<int>& paramInfo)
                          {
                              return juce::String (paramInfo.param).paddedLeft ('0', 2).toStdString() + "_"
                                   + parameterTable[paramInfo.param].id;
                          });

//==============================================================================
namespace
{
// name is the parameter name that setParameterText looks up, typed is the text entered, and shown
// is what getParameterText must return afterwards.
struct TextCase
{
    const char* name;
    const char* typed;
    const char* shown;
};

// Each case sets its own value before it reads, so earlier cases do not change the result; for
// Density "1.234", (1.234 - 0.50) / 0.01 = 73.4 snaps to 73 steps, giving 0.50 + 0.73 = 1.23.
const TextCase textCases[] = {
    // Choice: the item with exactly that name, else the first item.
    { "Algorithm", "Smooth Rand", "Smooth Rand" },
    { "Algorithm", "Marching Rand", "Marching Rand" },
    { "Algorithm", "Flangoid", "Flangoid" },
    { "Algorithm", "Phasoid", "Phasoid" },
    { "Algorithm", "phasoid", "Clean Rand" },
    { "Algorithm", "Granular", "Clean Rand" },
    // Integers: the leading integer, clamped.
    { "Grain Rate", "4", "4" },
    { "Grain Rate", "4.9", "4" },
    { "Grain Rate", "9", "5" },
    { "Low Cut", "10", "20" },
    { "High Cut", "12345 Hz", "12345" },
    { "Freq", "-7", "100" },
    // Booleans.
    { "Rand Grain Polarity", "On", "On" },
    { "Rand Grain Polarity", "yes", "On" },
    { "Rand Grain Polarity", "FALSE", "Off" },
    { "Rand Grain Polarity", "1", "On" },
    // Floats: snapped to the 0.01 grid from the minimum, clamped.
    { "Density", "1.234", "1.23" },
    { "Density", "1.236", "1.24" },
    { "Fix Delay", "250.5", "250.50" },
    { "Var Delay", "900", "700.00" },
    { "Gain", "-3", "0.00" },
    { "Crosstalk", "55.555", "55.56" },
    { "Peak Limit", "0.00", "-0.00" },
    { "Peak Limit", "-0.00", "-0.00" },
    { "Peak Limit", "6", "-0.00" },
    { "Peak Limit", "-12.5", "-12.50" },
    { "RMS Limit", "-100", "-50.00" },
    { "Cut / Boost", "-3.3", "-3.30" },
    { "Width", "0.1", "0.10" },
    { "Wet/Dry", "0", "0.00" },
    { "Threshold", "-59.99", "-59.99" },
    { "Release", "106.26", "106.26" },
};

// It sits in the same namespace as TextCase, so googletest finds it by argument lookup and prints
// a failing case as its name and typed text instead of raw bytes.
void PrintTo (const TextCase& textCase, std::ostream* out)
{
    *out << textCase.name << " <- \"" << textCase.typed << "\"";
}

// This suite has its own instance, apart from the read-only parameter suite, because every case
// here changes a value.
class Vst3BoundaryParameterTexts : public ::testing::TestWithParam<TextCase>
{
public:
    static void SetUpTestSuite() { host = loadPlugin(); }
    static void TearDownTestSuite() { host.reset(); }

protected:
    void SetUp() override { ASSERT_NE (host, nullptr); }

    static std::unique_ptr<HostedQuorvane> host;
};

std::unique_ptr<HostedQuorvane> Vst3BoundaryParameterTexts::host;
} // namespace

TEST_P (Vst3BoundaryParameterTexts, TypedTextSetsTheValueShownAfterwards)
{
    const auto& textCase = GetParam();

    // ASSERT stops the case if no parameter has that name, so the text check below never runs
    // against a failed set.
    ASSERT_TRUE (host->setParameterText (textCase.name, textCase.typed));
    EXPECT_EQ (host->getParameterText (textCase.name), textCase.shown);
}

INSTANTIATE_TEST_SUITE_P (Texts, Vst3BoundaryParameterTexts, ::testing::ValuesIn (textCases),
                          [] (const ::testing::TestParamInfo<TextCase>& paramInfo)
                          {
                              // Spaces and slashes are not allowed in test names, so they are
                              // removed, and the index is added because names repeat; "Cut /
                              // Boost" becomes "CutBoost_" followed by its index.
                              return juce::String (paramInfo.param.name).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").toStdString()
                                   + "_" + std::to_string (paramInfo.index);
                          });

TEST (Vst3BoundaryParameterList, UnknownNameIsRejected)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);

    // No parameter is called "Feedback": the lookup gives null, setting fails, and reading gives
    // an empty text.
    EXPECT_EQ (host->findParameter ("Feedback"), nullptr);
    EXPECT_FALSE (host->setParameterText ("Feedback", "1"));
    EXPECT_EQ (host->getParameterText ("Feedback"), "");
}
