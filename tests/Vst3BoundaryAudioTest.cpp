// Audio through the VST3 boundary: the plug-in processes, mixes and bypasses as a host hears it.

#include "Vst3BoundaryTestSupport.h"

#include <cmath>

namespace
{
using namespace vst3boundary;

/** Clicks on both channels every 10 ms for the first second, then silence. A single click
    is not enough: the longest delay ends before the middle of a grain's window, so one
    click only meets the faint window edges, depending on the random grain delays.
*/
juce::AudioBuffer<float> clickTrain (double rate, double seconds)
{
    juce::AudioBuffer<float> buffer (2, (int) (seconds * rate));
    buffer.clear();

    const int spacing = (int) (0.01 * rate);
    for (int i = 0; i < juce::jmin (buffer.getNumSamples(), (int) rate); i += spacing)
    {
        buffer.setSample (0, i, 0.5f);
        buffer.setSample (1, i, 0.5f);
    }
    return buffer;
}

/** Deterministic noise, different on the two channels. */
juce::AudioBuffer<float> noiseBuffer (int numSamples)
{
    juce::Random random (42);
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);
    return buffer;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

/** Peak of both channels from a sample on. */
float peakFrom (const juce::AudioBuffer<float>& buffer, int start)
{
    return buffer.getMagnitude (start, buffer.getNumSamples() - start);
}

/** What the plug-in added to the dry signal: while the mix keeps the dry signal at full level, output - input. */
juce::AudioBuffer<float> addedSignal (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    auto difference = output;
    for (int channel = 0; channel < difference.getNumChannels(); ++channel)
        difference.addFrom (channel, 0, input, channel, 0, input.getNumSamples(), -1.0f);
    return difference;
}

constexpr float audible = 1.0e-3f;

class Vst3BoundaryAlgorithms : public ::testing::TestWithParam<const char*> {};
} // namespace

TEST (Vst3BoundaryAudio, DefaultSettingsAddFiniteEchoesToClicks)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);

    const auto input = clickTrain (sampleRate, 2.0);
    auto output = input;
    host->process (output);

    ASSERT_TRUE (allFinite (output));
    const auto echoes = addedSignal (input, output);
    EXPECT_GT (peakFrom (echoes, (int) (0.5 * sampleRate)), audible);
    EXPECT_GT (peakFrom (echoes, (int) (1.1 * sampleRate)), audible) << "nothing rings on after the input stops";
    EXPECT_LT (peakFrom (echoes, 0), 4.0f);
}

TEST_P (Vst3BoundaryAlgorithms, WetOnlyMixTurnsNoiseIntoFiniteGrains)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);
    ASSERT_TRUE (host->setParameterText ("Algorithm", GetParam()));
    ASSERT_TRUE (host->setParameterText ("Wet/Dry", "100"));

    // With no dry signal left, whatever comes out is the grains'.
    auto buffer = noiseBuffer ((int) sampleRate);
    host->process (buffer);

    ASSERT_TRUE (allFinite (buffer));
    EXPECT_GT (peakFrom (buffer, (int) (0.5 * sampleRate)), 0.01f);
    EXPECT_LT (peakFrom (buffer, 0), 4.0f);
}

INSTANTIATE_TEST_SUITE_P (EveryAlgorithm, Vst3BoundaryAlgorithms,
                          ::testing::Values ("Clean Rand", "Smooth Rand", "Marching Rand", "Flangoid", "Phasoid"),
                          [] (const ::testing::TestParamInfo<const char*>& paramInfo)
                          {
                              return juce::String (paramInfo.param).removeCharacters (" ").toStdString();
                          });

TEST (Vst3BoundaryAudio, DryOnlyMixPassesTheInputUnchanged)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);
    ASSERT_TRUE (host->setParameterText ("Wet/Dry", "0"));
    ASSERT_EQ (host->getParameterText ("Wet/Dry"), "0.00");

    const auto input = noiseBuffer ((int) sampleRate);
    auto output = input;
    host->process (output);

    EXPECT_TRUE (buffersEqual (input, output));
}

TEST (Vst3BoundaryAudio, BypassPassesTheInputUnchanged)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);
    ASSERT_TRUE (host->setParameterText ("Bypass", "On"));
    ASSERT_EQ (host->getParameterText ("Bypass"), "On");

    const auto input = noiseBuffer ((int) sampleRate / 2);
    auto output = input;
    host->process (output);

    EXPECT_TRUE (buffersEqual (input, output));
}

TEST (Vst3BoundaryAudio, OddBlockSizesAndAnotherRateStillProcess)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);
    ASSERT_TRUE (host->prepare (44100.0, 37));

    const auto input = clickTrain (44100.0, 1.5);
    auto output = input;
    host->process (output);

    ASSERT_TRUE (allFinite (output));
    EXPECT_GT (peakFrom (addedSignal (input, output), 22050), audible);
}
