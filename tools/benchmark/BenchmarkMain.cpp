// Renders stereo noise through the processor for each algorithm and prints the real-time
// factor: seconds of audio per second of CPU time on the rendering thread.
// Then measures the editor: full repaints at 1x and 2x and the CPU of an open, idle editor.
// Usage: QuorvaneBenchmark [seconds of audio, default 60] [algorithm name, default all]
//        QuorvaneBenchmark --editor [seconds idle, default 10]

#include "EditorBenchmark.h"
#include "LenientXErrorHandler.h"
#include "processor/QuorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>
#include <iomanip>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

void setText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    parameter.setValueNotifyingHost (parameter.getValueForText (text));
}

struct Scenario
{
    const char* name;
    const char* grainRate;
    const char* density;
};

double render (int algorithm, const Scenario& scenario, double seconds, float& peak)
{
    QuorvaneAudioProcessor processor;
    setText (*processor.algorithmParam, processor.algorithmNames[algorithm]);
    setText (*processor.morphRateParam, scenario.grainRate);
    setText (*processor.densityParam, scenario.density);
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // One second of noise, generated up front and cycled, so only processing is timed.
    juce::AudioBuffer<float> noise (2, (int) sampleRate);
    juce::Random random (1234);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto totalBlocks = (int) (seconds * sampleRate / blockSize);
    const int blocksPerNoise = noise.getNumSamples() / blockSize;

    peak = 0.0f;
    const auto start = threadCpuSeconds();
    for (int block = 0; block < totalBlocks; ++block)
    {
        const int offset = (block % blocksPerNoise) * blockSize;
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, noise, channel, offset, blockSize);

        processor.processBlock (buffer, midi);
        peak = std::max (peak, buffer.getMagnitude (0, blockSize));
    }
    const auto cpu = threadCpuSeconds() - start;

    return (totalBlocks * blockSize / sampleRate) / cpu;
}
} // namespace

int main (int argc, char* argv[])
{
    // Before JUCE opens its display connection: a bare X server would otherwise end the process.
    LenientXErrorHandler::install();
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc > 1 && juce::String (argv[1]) == "--editor")
    {
        runEditorBenchmark (argc > 2 ? juce::String (argv[2]).getDoubleValue() : 10.0);
        return 0;
    }

    const double seconds = argc > 1 ? juce::String (argv[1]).getDoubleValue() : 60.0;
    const juce::String onlyAlgorithm = argc > 2 ? juce::String (argv[2]) : juce::String();

    const Scenario scenarios[] = { { "worst case (rate 5, density 2.0)", "5", "2.0" },
                                   { "defaults (rate 3, density 1.4)", "3", "1.40" } };

    std::cout << "Quorvane benchmark: " << seconds << " s of stereo noise at 48 kHz, blocks of "
              << blockSize << ", one thread\n";

    for (const auto& scenario : scenarios)
    {
        std::cout << "\n" << scenario.name << "\n";
        QuorvaneAudioProcessor names;
        for (int algorithm = 0; algorithm < names.algorithmNames.size(); ++algorithm)
        {
            if (onlyAlgorithm.isNotEmpty() && onlyAlgorithm != names.algorithmNames[algorithm])
                continue;

            float peak = 0.0f;
            const auto factor = render (algorithm, scenario, seconds, peak);
            std::cout << "  " << std::left << std::setw (15) << names.algorithmNames[algorithm]
                      << std::right << std::fixed << std::setprecision (1) << std::setw (8) << factor
                      << "x real time   (output peak " << std::setprecision (3) << peak << ")\n";
        }
    }

    if (onlyAlgorithm.isEmpty())
        runEditorBenchmark (10.0);

    return 0;
}
