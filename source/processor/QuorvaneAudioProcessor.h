#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/FeedbackFilter.h"
#include "dsp/FirstOrderAllpass.h"
#include "dsp/RmsPeakLimiter.h"
#include "presets/ZelkPresettable.h"
#include "support/CurrentLoggerOwner.h"
#include "support/PluginSettings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class ZelkPresetSystem;

/** The Quorvane granular delay.

    Per sample it writes the stereo input plus filtered, limited feedback into a delay line
    of 1.5 s per channel and reads it back through up to 64 overlapping Gaussian grains per
    channel, at delays chosen by one of five algorithms. The grain sums pass an optional
    modulated allpass, a high-pass, a low-pass and a peak filter and a feedback limiter, are
    fed back with crosstalk, and are mixed with the dry input under a sidechain limiter.

    The audio path is single precision; times and the sample rate are double precision.
*/
class QuorvaneAudioProcessor final : public juce::AudioProcessor,
                                     public ZelkPresettable
{
public:
    enum GrainAlgorithm
    {
        cleanRand = 0,
        smoothRand,
        marchingRand,
        flangoid,
        phasoid
    };

    static constexpr int numGrainSlots = 64;
    static constexpr int numGrainRates = 5;

    /** The grains of one channel. A slot whose windowIndex is -1 is free. */
    struct GrainPool
    {
        std::array<int, numGrainSlots> windowIndex;
        std::array<int, numGrainSlots> readPosition;
        std::array<int, numGrainSlots> delaySamples;
        std::array<bool, numGrainSlots> invertPolarity;
        int nextSlot = 0;
        int previousSlot = -1;

        /** Bit n is set while slot n plays; lets the sum skip free slots in slot order. */
        std::uint64_t activeSlots = 0;

        void reset() noexcept;
    };

    QuorvaneAudioProcessor();
    ~QuorvaneAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    void getParameterValues (juce::StringPairArray& values) override;
    void getNonParameterValues (juce::StringPairArray& values) override;
    void setParameterValues (const juce::StringPairArray& values) override;
    void setNonParameterValues (const juce::StringPairArray& values) override;
    ZelkPresetSystem* getPresetSystem() override;

    //==============================================================================
    /** Editor size; a negative value is replaced by 520 x 600 and stored. Message thread. */
    int getUiWidth();
    int getUiHeight();
    void setUiWidth (int width);
    void setUiHeight (int height);

    /** Halve one limiter-activity value; the editor calls these after reading them. */
    void decayFeedbackRmsActivity();
    void decayFeedbackPeakActivity();
    void decayOutputRmsActivity();
    void decayOutputPeakActivity();

    //==============================================================================
    juce::AudioParameterChoice* algorithmParam = nullptr;
    juce::AudioParameterInt* morphRateParam = nullptr;
    juce::AudioParameterFloat* densityParam = nullptr;
    juce::AudioParameterFloat* preDelayParam = nullptr;
    juce::AudioParameterFloat* sizeParam = nullptr;
    juce::AudioParameterBool* polarityParam = nullptr;
    juce::AudioParameterFloat* amountParam = nullptr;
    juce::AudioParameterFloat* xTalkParam = nullptr;
    juce::AudioParameterInt* lowCutParam = nullptr;
    juce::AudioParameterInt* highCutParam = nullptr;
    juce::AudioParameterFloat* peakLimitParam = nullptr;
    juce::AudioParameterFloat* rmsLimitParam = nullptr;
    juce::AudioParameterInt* fbEqFreqParam = nullptr;
    juce::AudioParameterFloat* fbEqCutParam = nullptr;
    juce::AudioParameterFloat* fbEqWidthParam = nullptr;
    juce::AudioParameterFloat* mixParam = nullptr;
    juce::AudioParameterFloat* thresholdParam = nullptr;
    juce::AudioParameterFloat* releaseParam = nullptr;

    const juce::StringArray algorithmNames { "Clean Rand", "Smooth Rand", "Marching Rand", "Flangoid", "Phasoid" };

    const juce::File dataDirectory;
    PluginSettings pluginSettings;

private:
    zelk::CurrentLoggerOwner logger;
    std::unique_ptr<ZelkPresetSystem> presetSystem;
    const juce::String stateTag { "ZelkQuorvaneV1c" };
    int uiWidth = -1;
    int uiHeight = -1;

public:
    std::atomic<float> feedbackRmsActivity { 0.0f };
    std::atomic<float> feedbackPeakActivity { 0.0f };
    std::atomic<float> outputRmsActivity { 0.0f };
    std::atomic<float> outputPeakActivity { 0.0f };

    //==============================================================================
    // Engine state, exposed read-only for inspection.
    static constexpr std::array<int, numGrainRates> grainRateTable { 8, 12, 16, 24, 32 };

    int getDelayLength() const noexcept { return delayLength; }
    int getWindowLength() const noexcept { return windowLength; }
    int getWritePosition() const noexcept { return writePosition; }
    int getSamplesToNextGrain() const noexcept { return samplesToNextGrain; }
    const GrainPool& getLeftGrains() const noexcept { return leftGrains; }
    const GrainPool& getRightGrains() const noexcept { return rightGrains; }
    const std::vector<float>& getGrainWindow (int index) const noexcept { return grainWindows[(size_t) index]; }
    const std::vector<float>& getDelayLineLeft() const noexcept { return delayLineLeft; }
    const std::vector<float>& getDelayLineRight() const noexcept { return delayLineRight; }
    const FirstOrderAllpass& getAllpassLeft() const noexcept { return allpassLeft; }
    bool isAllpassActive() const noexcept { return allpassActive; }
    const RmsPeakLimiter& getFeedbackLimiterLeft() const noexcept { return *feedbackLimiterLeft; }
    const RmsPeakLimiter& getFeedbackLimiterRight() const noexcept { return *feedbackLimiterRight; }
    const RmsPeakLimiter& getOutputLimiter() const noexcept { return *outputLimiter; }
    const juce::IIRFilter& getLowCutFilter() const noexcept { return lowCutFilterLeft; }
    const juce::IIRFilter& getHighCutFilter() const noexcept { return highCutFilterLeft; }
    const juce::IIRFilter& getEqFilter() const noexcept { return eqFilterLeft; }

    /** Replaces the grain random source's seed, for reproducible renders. */
    void setGrainRandomSeed (juce::int64 seed) { grainRandom.setSeed (seed); }

    /** Milliseconds to samples: the delay in single precision, times (rate - 1) in double. */
    static int msToSamples (float ms, double sampleRate) noexcept;

    /** Samples between grain starts (before halving for the alternating algorithms). */
    static int grainSpacing (double sampleRate, int morphRate, float density) noexcept;

    /** The feedback filters' frequency limit for a sample rate: safely below Nyquist. */
    static double maxFilterFrequency (double sampleRate) noexcept;

private:
    /** The play-head facts the engine uses. */
    struct TransportPosition
    {
        bool isPlaying = false;
        juce::int64 timeInSamples = 0;
        double timeInSeconds = 0.0;
    };

    void addParameters();
    void resetGrains() noexcept;
    void spawnLeftGrain() noexcept;
    void spawnRightGrain() noexcept;
    void spawnGrain (GrainPool& pool, bool isRightChannel) noexcept;
    void updateFeedbackFilters() noexcept;
    void invalidateFilterCaches() noexcept;
    void computeGrainWindows();
    void scheduleGrains() noexcept;
    int shortestActiveDelay() noexcept;
    void sumGrainChunk (GrainPool& pool, const std::vector<float>& delayLine, float* sums, int length) noexcept;
    void filterChunk (int length) noexcept;
    void limitChunk (const float* left, const float* right, int length) noexcept;
    void writeAndMixChunk (float* left, float* right, int length) noexcept;
    double grainStartTime() noexcept;
    int grainDelay (const GrainPool& pool, bool isRightChannel, double timeSeconds) noexcept;
    const TransportPosition& queryPlayHead() noexcept;
    float allpassModulation() noexcept;
    static void raiseActivity (std::atomic<float>& activity, float value) noexcept;
    static float largerOf (float current, float candidate) noexcept;

    double engineSampleRate = 44100.0;

    // Grain sums of the samples of one chunk (see processBlock).
    static constexpr int maxChunkLength = 256;
    std::array<float, maxChunkLength> chunkSumsLeft {}, chunkSumsRight {};
    std::array<float, maxChunkLength> chunkFilteredLeft {}, chunkFilteredRight {};
    std::array<float, maxChunkLength> chunkWetLeft {}, chunkWetRight {}, chunkOutputGain {};
    int shortestDelay = 0;
    bool grainSetChanged = true;

    FirstOrderAllpass allpassLeft, allpassRight;
    bool allpassActive = false;
    std::array<std::vector<float>, numGrainRates> grainWindows;
    std::vector<float> delayLineLeft, delayLineRight;
    int delayLength = 0;
    int writePosition = 0;
    int windowLength = 0;
    GrainPool leftGrains, rightGrains;
    int samplesToNextGrain = 0;
    bool nextGrainIsRight = false;
    double startTimeMs = 0.0;
    TransportPosition positionInfo;

    // The host's answer is fixed for a block, so it is fetched at most once per block.
    TransportPosition blockPosition;
    bool blockPositionFetched = false;
    bool blockPositionValid = false;

    // Values derived from inputs that rarely change; recomputed only when an input differs.
    double cachedModulationSeconds = std::numeric_limits<double>::quiet_NaN(); // never equal: first use computes
    float cachedModulation = 0.5f;
    float cachedXTalk = -1.0f;
    float crossGain = 0.0f;
    float directGain = 1.0f;

    FeedbackFilter lowCutFilterLeft, lowCutFilterRight;
    FeedbackFilter highCutFilterLeft, highCutFilterRight;
    FeedbackFilter eqFilterLeft, eqFilterRight;
    int lastLowCut = 0;
    int lastHighCut = 0;
    int lastEqFreq = 0;
    float lastEqCutDb = 0.0f;
    float lastEqWidth = 0.0f;

    std::unique_ptr<RmsPeakLimiter> feedbackLimiterLeft, feedbackLimiterRight, outputLimiter;
    juce::Random grainRandom { 1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioProcessor)
};
