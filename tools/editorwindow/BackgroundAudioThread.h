#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Plays the part of a host's audio thread: feeds a prepared plug-in instance blocks of
    stereo white noise, one block per block duration, until stopped.

    The plug-in must stay prepared (stereo in and out, at the given rate and block size) from
    start() until stop() returns; nothing else may call its processBlock meanwhile. Every
    buffer is allocated in the constructor; the loop itself does not allocate.
*/
class BackgroundAudioThread final : private juce::Thread
{
public:
    BackgroundAudioThread (juce::AudioProcessor& plugin, double sampleRate, int blockSize);

    /** Stops the thread if it is still running. */
    ~BackgroundAudioThread() override;

    /** Starts processing. Any thread but this one. */
    void start();

    /** Asks the thread to stop and waits until its last block is done. */
    void stop();

    /** How many blocks the plug-in has processed so far. Any thread. */
    juce::int64 getBlocksProcessed() const noexcept { return blocksProcessed.load(); }

    /** True while every sample the plug-in has returned was finite. Any thread. */
    bool isOutputFinite() const noexcept { return outputFinite.load(); }

private:
    void run() override;
    void fillWithNoise() noexcept;

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random { 0x5eed };
    int blockMilliseconds = 1;
    std::atomic<juce::int64> blocksProcessed { 0 };
    std::atomic<bool> outputFinite { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundAudioThread)
};
