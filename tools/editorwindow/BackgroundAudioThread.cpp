/*
 * Stands in for a host's audio thread. A loop on its own thread refills one stereo buffer with
 * noise and runs the plug-in's processBlock on it in place. It checks every returned sample,
 * counts the block, then waits about one block's duration before the next. The constructor derives
 * that wait, and the destructor stops the loop.
 */
#include "BackgroundAudioThread.h"

#include <cmath>

namespace
{
constexpr int stopTimeoutMilliseconds = 10000;
constexpr float noiseLevel = 0.25f;
} // namespace

// At 48000 Hz and 512 samples a block lasts 10.67 ms and rounds to 11; jmax keeps very short
// blocks at 1 ms or more.
BackgroundAudioThread::BackgroundAudioThread (juce::AudioProcessor& plugin, double sampleRate, int blockSize)
    : juce::Thread ("Quorvane host audio"),
      processor (plugin),
      buffer (2, blockSize),
      blockMilliseconds (juce::jmax (1, (int) std::lround (1000.0 * blockSize / sampleRate)))
{
    midi.ensureSize (256);
}

BackgroundAudioThread::~BackgroundAudioThread()
{
    stop();
}

void BackgroundAudioThread::start()
{
    startThread (juce::Thread::Priority::high);
}

void BackgroundAudioThread::stop()
{
    stopThread (stopTimeoutMilliseconds);
}

void BackgroundAudioThread::fillWithNoise() noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = noiseLevel * (2.0f * random.nextFloat() - 1.0f);
    }
}

void BackgroundAudioThread::run()
{
    while (! threadShouldExit())
    {
        // The buffer is refilled every pass because processBlock overwrites it with the plug-in's
        // output.
        fillWithNoise();
        midi.clear();
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);

            // Once a non-finite sample is seen, outputFinite stays false; nothing resets it.
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (samples[i]))
                    outputFinite = false;
        }

        ++blocksProcessed;

        // Paced like a sound card, so the message thread gets the share of the machine it
        // has in a real host.
        wait (blockMilliseconds);
    }
}
