/*
 * A stereo granular feedback delay: each channel writes its input, plus filtered and limited
 * feedback, into a delay line, and grains read back from it through Gaussian windows. processBlock
 * splits each block into chunks. Per chunk it schedules grains, sums the grain reads, runs them
 * through the allpass and feedback filters, and applies the feedback limiters and a dry-driven
 * output limiter. It then writes the delay lines and mixes wet with dry. prepareToPlay must run
 * first, since it sizes the delay lines and builds the windows. The chunk buffers, write position,
 * grain pools and cached filter and delay values are shared by those passes. The activity atomics
 * are raised here and halved by the decay methods.
 */
#include "QuorvaneAudioProcessor.h"

#include "editor/QuorvaneAudioProcessorEditor.h"
#include "presets/QuorvaneLegacyLoader.h"
#include "presets/StoredEditorSize.h"
#include "presets/ZelkPresetSystem.h"

#include "QuorvaneBinaryData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = 3.14159265358979323846f;
constexpr float twoPi = 2.0f * pi;
constexpr float halfPi = 0.5f * pi;

// Only builds the path; the directory is created later, when ensureDirectoryExists runs during
// logger construction.
juce::File makeDataDirectory()
{
    // Appended as text, then normalised by juce::File (which drops the trailing separator).
    return juce::File (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
                       + "/ZelkDsp/Quorvane/");
}

// Returns its argument so it can be chained inside a member initialiser; the result of
// createDirectory is not checked.
const juce::File& ensureDirectoryExists (const juce::File& directory)
{
    if (! directory.exists())
        directory.createDirectory();
    return directory;
}

/** JUCE's default decimal parsing, except that a text reading as NaN ("nan", "-NaN", ...)
    counts as holding no number (0), like any other non-number: no range clamp catches a NaN,
    and a NaN delay or density would make the engine read outside its delay lines. */
juce::AudioParameterFloatAttributes decimalTextAttributes()
{
    return juce::AudioParameterFloatAttributes().withValueFromStringFunction ([] (const juce::String& text)
    {
        const auto value = text.getFloatValue();
        return std::isnan (value) ? 0.0f : value;
    });
}

// Linear range (skew 1) snapped to 0.01 steps, so for example 0.5 to 2.0 moves as 0.50, 0.51, and
// so on.
juce::NormalisableRange<float> hundredthsRange (float minimum, float maximum)
{
    return { minimum, maximum, 0.01f, 1.0f };
}
} // namespace

//==============================================================================
void QuorvaneAudioProcessor::GrainPool::reset() noexcept
{
    // A window index of -1 marks a slot with no window. A previousSlot of -1 means no grain has
    // started yet. Bit n of activeSlots is set while slot n plays.
    windowIndex.fill (-1);
    readPosition.fill (0);
    delaySamples.fill (0);
    invertPolarity.fill (false);
    nextSlot = 0;
    previousSlot = -1;
    activeSlots = 0;
}

//==============================================================================
QuorvaneAudioProcessor::QuorvaneAudioProcessor()
    : dataDirectory (makeDataDirectory()),
      pluginSettings (dataDirectory),
      logger (ensureDirectoryExists (dataDirectory).getChildFile ("ZelkQuorvane.log"), "Quorvane log file start")
{
    // Both pools start with an empty active mask, so nothing is summed before the first grain is
    // spawned.
    leftGrains.reset();
    rightGrains.reset();
    // Random seeding gives each instance its own grain sequence.
    grainRandom.setSeedRandomly();

    // Parameters are registered here, once, so the pointers kept below stay valid for the
    // processor's lifetime.
    addParameters();
    writePosition = 0;

    // The output limiter is built with the same arguments as the two feedback limiters except the
    // second one.
    feedbackLimiterLeft = std::make_unique<RmsPeakLimiter> (100.0f, 1.0f, 100.0f);
    feedbackLimiterRight = std::make_unique<RmsPeakLimiter> (100.0f, 1.0f, 100.0f);
    outputLimiter = std::make_unique<RmsPeakLimiter> (100.0f, 1.5f, 100.0f);

    // The preset system gets the Presets folder under the data directory, the state tag, this
    // processor and the embedded factory preset archive, plus a second presets directory under the
    // user application data folder.
    presetSystem = std::make_unique<ZelkPresetSystem> (dataDirectory.getChildFile ("Presets").getFullPathName(),
                                                       stateTag,
                                                       this,
                                                       QuorvaneBinary::FactoryPresets_zip,
                                                       QuorvaneBinary::FactoryPresets_zipSize,
                                                       "Factory",
                                                       "Ridororaduz",
                                                       juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
                                                           + "/Zelk/Quorvane/Presets");
    presetSystem->addLegacyMapper (new QuorvaneLegacyLoader (*this));

    // Meters start at zero so the editor shows silence until the first block raises them.
    feedbackRmsActivity = 0.0f;
    feedbackPeakActivity = 0.0f;
    outputRmsActivity = 0.0f;
    outputPeakActivity = 0.0f;
}

// Members unwind in reverse: limiters, preset system, logger, then the settings (which save).
QuorvaneAudioProcessor::~QuorvaneAudioProcessor() = default;

// The paramID strings are the keys under which getParameterValues stores values and
// setParameterValues looks them up, so renaming an ID makes stored values for it fall back to the
// default.
void QuorvaneAudioProcessor::addParameters()
{
    addParameter (algorithmParam = new juce::AudioParameterChoice ({ "algorithm", 1 }, "Algorithm", algorithmNames, 0));
    // Values 1 to 5 become indices 0 to 4 into grainRateTable and grainWindows, via morphRate - 1.
    addParameter (morphRateParam = new juce::AudioParameterInt ({ "morphRate", 1 }, "Grain Rate", 1, 5, 3));
    addParameter (densityParam = new juce::AudioParameterFloat ({ "density", 1 }, "Density", hundredthsRange (0.5f, 2.0f), 1.4f, decimalTextAttributes()));
    // Delay parameters are in milliseconds and reach the engine through msToSamples.
    addParameter (preDelayParam = new juce::AudioParameterFloat ({ "preDelay", 1 }, "Fix Delay", hundredthsRange (1.0f, 700.0f), 31.0f, decimalTextAttributes()));
    addParameter (sizeParam = new juce::AudioParameterFloat ({ "size", 1 }, "Var Delay", hundredthsRange (5.0f, 700.0f), 414.0f, decimalTextAttributes()));
    addParameter (polarityParam = new juce::AudioParameterBool ({ "polarity", 1 }, "Rand Grain Polarity", false));
    // Scaled by 0.1 into the feedback gain in writeAndMixChunk; the default 6.57 gives 0.657.
    addParameter (amountParam = new juce::AudioParameterFloat ({ "amount", 1 }, "Gain", hundredthsRange (0.0f, 11.0f), 6.57f, decimalTextAttributes()));
    // A percentage that is turned into the equal-power cross and direct gains in writeAndMixChunk.
    addParameter (xTalkParam = new juce::AudioParameterFloat ({ "xTalk", 1 }, "Crosstalk", hundredthsRange (0.0f, 100.0f), 18.0f, decimalTextAttributes()));
    addParameter (lowCutParam = new juce::AudioParameterInt ({ "lowCut", 1 }, "Low Cut", 20, 1280, 125));
    addParameter (highCutParam = new juce::AudioParameterInt ({ "highCut", 1 }, "High Cut", 500, 16000, 2000));
    // The top of the range is negative zero, so the maximum reads "-0.00".
    addParameter (peakLimitParam = new juce::AudioParameterFloat ({ "peakLimit", 1 }, "Peak Limit", hundredthsRange (-48.0f, -0.0f), -0.2f, decimalTextAttributes()));
    addParameter (rmsLimitParam = new juce::AudioParameterFloat ({ "rmsLimit", 1 }, "RMS Limit", hundredthsRange (-50.0f, -4.0f), -20.0f, decimalTextAttributes()));
    addParameter (fbEqFreqParam = new juce::AudioParameterInt ({ "fbEqFreq", 1 }, "Freq", 100, 6000, 150));
    addParameter (fbEqCutParam = new juce::AudioParameterFloat ({ "fbEqCut", 1 }, "Cut / Boost", hundredthsRange (-24.0f, 8.0f), 0.0f, decimalTextAttributes()));
    addParameter (fbEqWidthParam = new juce::AudioParameterFloat ({ "fbEqWidth", 1 }, "Width", hundredthsRange (0.1f, 2.0f), 1.0f, decimalTextAttributes()));
    // A percentage; at 50 both wet and dry pass at full level (see writeAndMixChunk).
    addParameter (mixParam = new juce::AudioParameterFloat ({ "mix", 1 }, "Wet/Dry", hundredthsRange (0.0f, 100.0f), 32.0f, decimalTextAttributes()));
    // Sets the output limiter's RMS threshold, with its peak ceiling 4 dB higher (see
    // processBlock).
    addParameter (thresholdParam = new juce::AudioParameterFloat ({ "threshold", 1 }, "Threshold", hundredthsRange (-60.0f, -4.0f), -12.0f, decimalTextAttributes()));
    // Passed both to the output limiter's release and to its RMS time.
    addParameter (releaseParam = new juce::AudioParameterFloat ({ "release", 1 }, "Release", hundredthsRange (40.0f, 500.0f), 106.26f, decimalTextAttributes()));
}

//==============================================================================
const juce::String QuorvaneAudioProcessor::getName() const { return "Quorvane"; }
double QuorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuorvaneAudioProcessor::acceptsMidi() const { return false; }
bool QuorvaneAudioProcessor::producesMidi() const { return false; }
bool QuorvaneAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* QuorvaneAudioProcessor::createEditor()
{
    // The editor receives the settings object as well as the processor.
    return new QuorvaneAudioProcessorEditor (*this, &pluginSettings);
}

// Programs are unused: one unnamed program, with presets handled by the preset system instead.
int QuorvaneAudioProcessor::getNumPrograms() { return 1; }
int QuorvaneAudioProcessor::getCurrentProgram() { return 0; }
void QuorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String QuorvaneAudioProcessor::getProgramName (int) { return {}; }
void QuorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

void QuorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Host state is serialised entirely by the preset system, both ways.
    presetSystem->saveStateForHost (destData);
}

void QuorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    presetSystem->loadStateFromHost (data, sizeInBytes);
}

//==============================================================================
void QuorvaneAudioProcessor::getParameterValues (juce::StringPairArray& values)
{
    // The length limit handed to each parameter's getText.
    constexpr int maximumTextLength = 63;

    // Each value is stored as the parameter's own display text, keyed by paramID.
    // setParameterValues parses it back with getValueForText.
    for (int i = 0; i < getParameters().size(); ++i)
        if (auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (getParameters()[i]))
            values.set (parameter->paramID, parameter->getText (parameter->getValue(), maximumTextLength));
}

void QuorvaneAudioProcessor::getNonParameterValues (juce::StringPairArray& values)
{
    // The editor size travels with the parameter text as two more string entries.
    values.set ("uiWidth", juce::String (uiWidth));
    values.set ("uiHeight", juce::String (uiHeight));
}

void QuorvaneAudioProcessor::setParameterValues (const juce::StringPairArray& values)
{
    // A key missing from values reads as an empty string, so that parameter is reset to its
    // default instead of keeping its current value.
    for (int i = 0; i < getParameters().size(); ++i)
    {
        if (auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (getParameters()[i]))
        {
            const auto text = values[parameter->paramID];
            const auto newValue = text.length() == 0 ? parameter->getDefaultValue()
                                                     : parameter->getValueForText (text);
            // setValue followed by sendValueChangedMessageToListeners is the same pair
            // setValueNotifyingHost performs, so listeners and the host both hear the change.
            parameter->setValue (newValue);
            parameter->sendValueChangedMessageToListeners (newValue);
        }
    }
}

void QuorvaneAudioProcessor::setNonParameterValues (const juce::StringPairArray& values)
{
    // Any negative size stored here is replaced with a default by getUiWidth or getUiHeight on
    // their next call.
    uiWidth = StoredEditorSize::widthFromText (values["uiWidth"]);
    uiHeight = StoredEditorSize::heightFromText (values["uiHeight"]);
}

ZelkPresetSystem* QuorvaneAudioProcessor::getPresetSystem() { return presetSystem.get(); }

//==============================================================================
int QuorvaneAudioProcessor::getUiWidth()
{
    // A negative width means unset. The default 520 is written back, so later calls return the
    // same value.
    if (uiWidth < 0)
        uiWidth = 520;
    return uiWidth;
}

int QuorvaneAudioProcessor::getUiHeight()
{
    // The same rule as the width, with 600 as the default height.
    if (uiHeight < 0)
        uiHeight = 600;
    return uiHeight;
}

void QuorvaneAudioProcessor::setUiWidth (int width) { uiWidth = width; }
void QuorvaneAudioProcessor::setUiHeight (int height) { uiHeight = height; }

// Each call halves the meter value (about 6 dB down), so a display fades out unless raiseActivity
// lifts it again.
void QuorvaneAudioProcessor::decayFeedbackRmsActivity() { feedbackRmsActivity = feedbackRmsActivity * 0.5f; }
void QuorvaneAudioProcessor::decayFeedbackPeakActivity() { feedbackPeakActivity = feedbackPeakActivity * 0.5f; }
void QuorvaneAudioProcessor::decayOutputRmsActivity() { outputRmsActivity = outputRmsActivity * 0.5f; }
void QuorvaneAudioProcessor::decayOutputPeakActivity() { outputPeakActivity = outputPeakActivity * 0.5f; }

//==============================================================================
int QuorvaneAudioProcessor::msToSamples (float ms, double sampleRate) noexcept
{
    // Scales by sampleRate - 1 and truncates toward zero; for example 31 ms at 48000 Hz gives
    // 0.031 × 47999 = 1487.97, which becomes 1487.
    const double samples = (double) (ms * 0.001f) * (sampleRate - 1.0);

    // Parameters keep this far inside int; a non-finite value from a host must not overflow.
    constexpr double limit = 1.0e9;
    // A NaN fails both comparisons, so it also returns 0.
    if (! (samples > -limit && samples < limit))
        return 0;

    return (int) samples;
}

int QuorvaneAudioProcessor::grainSpacing (double sampleRate, int morphRate, float density) noexcept
{
    // The spacing in samples is sampleRate / (rate × density), truncated, so doubling the density
    // halves the gap between grain starts. morphRate must be 1 to 5 to index the table.
    const double spacing = sampleRate / ((double) grainRateTable[(size_t) (morphRate - 1)] * (double) density);

    // Parameters give at least 125 samples; a non-finite density from a host must not overflow.
    if (! (spacing >= 1.0 && spacing < 1.0e9))
        return 1;

    return (int) spacing;
}

// For example, 48000 Hz gives a 21600 Hz cap. At 32000 Hz the cap is 14400, which clamps the 16000
// Hz high-cut maximum.
double QuorvaneAudioProcessor::maxFilterFrequency (double sampleRate) noexcept
{
    // The bilinear designs blow up at Nyquist; at 44.1 kHz and above no parameter reaches this.
    return sampleRate * 0.45;
}

void QuorvaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engineSampleRate = sampleRate;

    // Sets the output limiter from the current parameters so the first block starts in step;
    // processBlock repeats this every block.
    outputLimiter->updateRelease (releaseParam->get());
    outputLimiter->setRmsTime (releaseParam->get());
    outputLimiter->setRmsThresholdDb (thresholdParam->get());

    // The origin of the free-running grain clock used while the host transport is stopped.
    startTimeMs = juce::Time::getMillisecondCounterHiRes();
    writePosition = 0;
    // The sample rate may have changed, so all filter coefficients must be recomputed on the next
    // update.
    invalidateFilterCaches();

    // The only allocations of the engine happen here.
    delayLength = (int) (sampleRate * 1.5);
    delayLineLeft.assign ((size_t) delayLength, 0.0f);
    delayLineRight.assign ((size_t) delayLength, 0.0f);

    // Old read positions and delays refer to the previous line, so every grain is dropped and a
    // new one is spawned on the first sample.
    resetGrains();

    // Each grain plays its whole window, so every grain lasts windowLength samples, one second at
    // any rate.
    windowLength = (int) sampleRate;
    // Must follow the engineSampleRate assignment, because sigma depends on it.
    computeGrainWindows();

    feedbackLimiterLeft->prepare (sampleRate);
    feedbackLimiterRight->prepare (sampleRate);
    outputLimiter->prepare (sampleRate);
}

void QuorvaneAudioProcessor::releaseResources() {}

void QuorvaneAudioProcessor::computeGrainWindows()
{
    const int centre = windowLength / 2;

    for (size_t j = 0; j < grainWindows.size(); ++j)
    {
        // A Gaussian of width sigma = fs / rate samples, peaking at 0.8 in the centre. At centre ±
        // sigma it reads 0.8 × e^-0.5 ≈ 0.485, so faster grain rates give narrower windows.
        const double sigma = engineSampleRate / grainRateTable[j];
        auto& window = grainWindows[j];
        // The window vectors are resized only here, on the prepareToPlay path.
        window.resize ((size_t) windowLength);

        for (int k = 0; k < windowLength; ++k)
        {
            const double distance = k - centre;
            window[(size_t) k] = (float) (0.8 * std::exp (-0.5 * (distance * distance) / (sigma * sigma)));
        }
    }
}

void QuorvaneAudioProcessor::resetGrains() noexcept
{
    leftGrains.reset();
    rightGrains.reset();
    // Forces shortestActiveDelay to rescan, because its cached value referred to grains that no
    // longer exist.
    grainSetChanged = true;
    // With zero, scheduleGrains spawns on the very first sample processed.
    samplesToNextGrain = 0;
}

void QuorvaneAudioProcessor::invalidateFilterCaches() noexcept
{
    // Values no parameter can take, so the next update recomputes all six filters.
    lastLowCut = 0;
    lastHighCut = 0;
    lastEqFreq = 0;
    lastEqCutDb = -1000.0f;
    lastEqWidth = -1.0f;
}

void QuorvaneAudioProcessor::updateFeedbackFilters() noexcept
{
    const double fs = engineSampleRate;
    const double maxFrequency = maxFilterFrequency (fs);

    const int lowCut = lowCutParam->get();
    // Coefficients are rebuilt only when a parameter changes, because designing them costs trig
    // calls; left and right always share them.
    if (lowCut != lastLowCut)
    {
        lastLowCut = lowCut;
        const auto coefficients = juce::IIRCoefficients::makeHighPass (fs, std::min ((double) lowCut, maxFrequency));
        lowCutFilterLeft.setCoefficients (coefficients);
        lowCutFilterRight.setCoefficients (coefficients);
    }

    const int highCut = highCutParam->get();
    if (highCut != lastHighCut)
    {
        lastHighCut = highCut;
        const auto coefficients = juce::IIRCoefficients::makeLowPass (fs, std::min ((double) highCut, maxFrequency));
        highCutFilterLeft.setCoefficients (coefficients);
        highCutFilterRight.setCoefficients (coefficients);
    }

    const float eqCutDb = fbEqCutParam->get();
    const int eqFreq = fbEqFreqParam->get();
    const float eqWidth = fbEqWidthParam->get();
    // Compares floats exactly, so any change in the three EQ values rebuilds the peak filter.
    if (eqCutDb != lastEqCutDb || eqFreq != lastEqFreq || eqWidth != lastEqWidth)
    {
        lastEqCutDb = eqCutDb;
        lastEqFreq = eqFreq;
        lastEqWidth = eqWidth;

        // Cut/boost in dB becomes a linear gain; 0 dB gives 1, a flat filter.
        const float gain = juce::Decibels::decibelsToGain (eqCutDb);
        // Width acts as a bandwidth in octaves: w = 2^width and q = √w / (w - 1). Width 1 gives q
        // ≈ 1.414, width 2 gives about 0.667, and width 0.1 gives about 14.4, so wider means lower
        // Q.
        const double w = std::pow (2.0, (double) eqWidth);
        const double q = std::sqrt (w) / (w - 1.0);
        const auto coefficients = juce::IIRCoefficients::makePeakFilter (fs, std::min ((double) eqFreq, maxFrequency), q, gain);
        eqFilterLeft.setCoefficients (coefficients);
        eqFilterRight.setCoefficients (coefficients);
    }
}

//==============================================================================
const QuorvaneAudioProcessor::TransportPosition& QuorvaneAudioProcessor::queryPlayHead() noexcept
{
    // The host is asked at most once per block; processBlock clears the fetched flag at the start
    // of each block.
    if (! blockPositionFetched)
    {
        blockPositionFetched = true;

        // With no play head or no position, blockPositionValid stays false and positionInfo keeps
        // its previous values.
        if (auto* currentPlayHead = getPlayHead())
        {
            if (const auto position = currentPlayHead->getPosition())
            {
                blockPosition.isPlaying = position->getIsPlaying();
                // Fields the host does not supply fall back to zero.
                blockPosition.timeInSamples = position->getTimeInSamples().orFallback (0);
                blockPosition.timeInSeconds = position->getTimeInSeconds().orFallback (0.0);
                blockPositionValid = true;
            }
        }
    }

    if (blockPositionValid)
        positionInfo = blockPosition;

    return positionInfo;
}

float QuorvaneAudioProcessor::allpassModulation() noexcept
{
    // The modulation runs one cycle per second of host time, (sin(2π·s) + 1) / 2, within 0 to 1; s
    // = 0.25 gives 1. It is cached because filterChunk calls this once per sample while the time
    // changes at most per block.
    const double seconds = positionInfo.timeInSeconds;
    if (seconds != cachedModulationSeconds)
    {
        cachedModulationSeconds = seconds;
        cachedModulation = (float) ((std::sin ((double) twoPi * seconds) + 1.0) * 0.5);
    }
    return cachedModulation;
}

double QuorvaneAudioProcessor::grainStartTime() noexcept
{
    // Host sample time converted to seconds; for example 96000 samples at 48000 Hz gives 2.0.
    if (positionInfo.isPlaying)
        return (double) queryPlayHead().timeInSamples / engineSampleRate;

    // Otherwise the time comes from the wall clock since prepareToPlay.
    return (juce::Time::getMillisecondCounterHiRes() - startTimeMs) * 0.001;
}

// Returns the new grain's delay in samples for the chosen algorithm; spawnGrain clamps the result
// into the line.
int QuorvaneAudioProcessor::grainDelay (const GrainPool& pool, bool isRightChannel, double t) noexcept
{
    const float fix = preDelayParam->get();
    const float var = sizeParam->get();
    const double fs = engineSampleRate;

    switch (algorithmParam->getIndex())
    {
        case marchingRand:
        {
            // Marching: the previous grain's delay, or the fixed delay when previousSlot is below
            // 1, plus a random part of the fixed delay, wrapped by subtracting fix + var. At 48000
            // Hz with fix 31 ms and var 414 ms, the limit is 21359, so a sum of 22000 becomes 641.
            const float r = grainRandom.nextFloat();
            const int base = pool.previousSlot >= 1 ? pool.delaySamples[(size_t) pool.previousSlot]
                                                    : msToSamples (fix, fs);
            const int d = base + msToSamples (fix * r, fs);
            const int limit = msToSamples (fix + var, fs);
            return d > limit ? d - limit : d;
        }

        case flangoid:
        {
            // A two-second sine cycle sweeps the delay between fix and fix + var; at t = 0.5 it
            // sits at fix + var.
            const auto s = (float) ((std::sin ((double) pi * t) + 1.0) * 0.5);
            return msToSamples (fix + var * s, fs);
        }

        case phasoid:
        {
            // The left channel sweeps in antiphase to the right.
            const double phase = isRightChannel ? (double) halfPi * t : (double) pi + (double) halfPi * t;
            const auto s = (float) ((std::sin (phase) + 1.0) * 0.5);
            return msToSamples (fix + var * s, fs);
        }

        case cleanRand:
        case smoothRand:
        default:
            // Uniform random delay between fix and fix + var milliseconds.
            return msToSamples (fix + var * grainRandom.nextFloat(), fs);
    }
}

void QuorvaneAudioProcessor::spawnGrain (GrainPool& pool, bool isRightChannel) noexcept
{
    // Slots are handed out round-robin, so the slot reused is always the one started longest ago.
    const int slot = pool.nextSlot;
    const auto index = (size_t) slot;

    // A slot still playing is taken over: the oldest grain is cut.
    pool.windowIndex[index] = morphRateParam->get() - 1;
    pool.readPosition[index] = 0;
    pool.activeSlots |= std::uint64_t { 1 } << slot;

    // The time is read once, so the delay and the polarity choice use the same t.
    const double t = grainStartTime();
    // Valid parameters always give a delay inside the line; a non-finite value set by a host
    // must still never make the grain read outside it.
    pool.delaySamples[index] = juce::jlimit (0, delayLength - 1, grainDelay (pool, isRightChannel, t));

    // Grains starting in the second half of each 125 ms period are inverted.
    if (polarityParam->get())
        pool.invertPolarity[index] = std::fmod (t, 0.125) > 0.0625;

    // The pool's previous slot is what the marching algorithm builds its next delay from.
    pool.previousSlot = slot;
    pool.nextSlot = slot == numGrainSlots - 1 ? 0 : slot + 1;
    // A new or replaced delay can change the shortest delay, so the cache is marked stale.
    grainSetChanged = true;
}

void QuorvaneAudioProcessor::spawnLeftGrain() noexcept { spawnGrain (leftGrains, false); }
void QuorvaneAudioProcessor::spawnRightGrain() noexcept { spawnGrain (rightGrains, true); }

namespace
{
/** One grain's reads for a chunk: window and delay-line samples side by side. */
struct GrainRead
{
    // The window is already advanced to the grain's read position for this chunk.
    const float* window;
    const float* samples;
    float sign; // -1 subtracts the grain; (-1 * v) is exactly -v, so the sums do not change
    int offset; // first sample of the chunk the run adds to
    int count;
};

// Offsets the output so run sample n lands on chunk sample offset + n. __restrict holds because
// the sums are chunk buffers, apart from the windows and delay lines.
void accumulateGrain (float* __restrict sums, const GrainRead& grain) noexcept
{
    sums += grain.offset;
    for (int n = 0; n < grain.count; ++n)
        sums[n] += grain.sign * (grain.window[n] * grain.samples[n]);
}

/** Four grains at once, added to each sample in their order, so each sum is unchanged. */
void accumulateFourGrains (float* __restrict sums, const GrainRead* grains, int count) noexcept
{
    // Valid only for four runs that each start at offset 0 and span count samples; sumGrainChunk
    // checks this before calling.
    const float* __restrict w0 = grains[0].window;
    const float* __restrict w1 = grains[1].window;
    const float* __restrict w2 = grains[2].window;
    const float* __restrict w3 = grains[3].window;
    const float* __restrict x0 = grains[0].samples;
    const float* __restrict x1 = grains[1].samples;
    const float* __restrict x2 = grains[2].samples;
    const float* __restrict x3 = grains[3].samples;
    const float s0 = grains[0].sign, s1 = grains[1].sign, s2 = grains[2].sign, s3 = grains[3].sign;

    for (int n = 0; n < count; ++n)
    {
        float sum = sums[n];
        sum += s0 * (w0[n] * x0[n]);
        sum += s1 * (w1[n] * x1[n]);
        sum += s2 * (w2[n] * x2[n]);
        sum += s3 * (w3[n] * x3[n]);
        sums[n] = sum;
    }
}
} // namespace

// Gives the smallest delay among active grains in both pools, which bounds the chunk length in
// processBlock.
int QuorvaneAudioProcessor::shortestActiveDelay() noexcept
{
    // Delays change only when grains start or end; between those the last answer stands.
    if (grainSetChanged)
    {
        grainSetChanged = false;
        // With no grain active, the line length is the bound, so the chunk is limited only by the
        // other terms.
        shortestDelay = delayLength;

        // __builtin_ctzll finds the lowest set bit and slots &= slots - 1 clears it; 0b1010 visits
        // slot 1, then slot 3.
        for (const auto* pool : { &leftGrains, &rightGrains })
            for (auto slots = pool->activeSlots; slots != 0; slots &= slots - 1)
                shortestDelay = std::min (shortestDelay, pool->delaySamples[(size_t) __builtin_ctzll (slots)]);
    }

    return shortestDelay;
}

// Fills length sums from one pool's active grains. It also advances each grain's read position and
// retires grains whose window is finished.
void QuorvaneAudioProcessor::sumGrainChunk (GrainPool& pool, const std::vector<float>& delayLine,
                                            float* sums, int length) noexcept
{
    // Each sample's sum adds the slots in slot order, exactly as a per-sample loop would;
    // only the samples of the chunk are handled side by side.
    std::fill (sums, sums + length, 0.0f);
    const float* line = delayLine.data();

    // A grain whose reads wrap around the delay line becomes two runs, one after the other.
    // Runs that cover the whole chunk go four at a time.
    std::array<GrainRead, numGrainSlots * 2> runs;
    int numRuns = 0;

    for (auto slots = pool.activeSlots; slots != 0; slots &= slots - 1)
    {
        const auto slot = (size_t) __builtin_ctzll (slots);
        const int readPosition = pool.readPosition[slot];
        // A grain near its end contributes only what is left; with windowLength 48000, read
        // position 47900 and length 256, the count is 100 and later samples get nothing from it.
        const int count = std::min (length, windowLength - readPosition);
        const float* window = grainWindows[(size_t) pool.windowIndex[slot]].data() + readPosition;
        const float sign = pool.invertPolarity[slot] ? -1.0f : 1.0f;

        // Delays are clamped below delayLength, so one addition brings the index back into range.
        // Write position 100 with delay 1487 in a 72000-sample line reads from 70613.
        int readIndex = writePosition - pool.delaySamples[slot];
        if (readIndex < 0)
            readIndex += delayLength;

        // Continuing that example, a count of 2000 gives 1387 samples up to the line's end, then
        // 613 from index 0 placed at offset 1387.
        const int beforeWrap = std::min (count, delayLength - readIndex);
        runs[(size_t) numRuns++] = { window, line + readIndex, sign, 0, beforeWrap };

        if (beforeWrap < count)
            runs[(size_t) numRuns++] = { window + beforeWrap, line, sign, beforeWrap, count - beforeWrap };

        pool.readPosition[slot] = readPosition + count;
        // A grain ends exactly at the window's end. Its slot is freed, and the flag makes the
        // shortest delay be rescanned.
        if (pool.readPosition[slot] == windowLength)
        {
            pool.windowIndex[slot] = -1;
            pool.activeSlots &= ~(std::uint64_t { 1 } << slot);
            grainSetChanged = true;
        }
    }

    // Runs stay in slot order, so grouping consecutive full-length runs keeps each sample's order
    // of addition.
    const auto coversChunk = [length] (const GrainRead& run) { return run.offset == 0 && run.count == length; };

    for (int i = 0; i < numRuns;)
    {
        const auto* run = &runs[(size_t) i];
        // Partial runs (wrapped or ending grains) and leftovers fewer than four go one at a time.
        if (i + 4 <= numRuns && coversChunk (run[0]) && coversChunk (run[1]) && coversChunk (run[2]) && coversChunk (run[3]))
        {
            accumulateFourGrains (sums, run, length);
            i += 4;
        }
        else
        {
            accumulateGrain (sums, *run);
            ++i;
        }
    }
}

float QuorvaneAudioProcessor::largerOf (float current, float candidate) noexcept
{
    // Like a raise: a candidate that does not compare larger (NaN included) changes nothing.
    return candidate > current ? candidate : current;
}

void QuorvaneAudioProcessor::raiseActivity (std::atomic<float>& activity, float value) noexcept
{
    // A halving by the editor may interleave; losing one only changes a display.
    if (value > activity.load (std::memory_order_relaxed))
        activity.store (value, std::memory_order_relaxed);
}

void QuorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Flushes denormals while the feedback tails decay.
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    // Output channels that have no input are cleared so they carry silence.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // Limiter settings are refreshed every block from the current parameters.
    feedbackLimiterLeft->setRmsThresholdDb (rmsLimitParam->get());
    feedbackLimiterLeft->setCeilingDb (peakLimitParam->get());
    feedbackLimiterRight->setRmsThresholdDb (rmsLimitParam->get());
    feedbackLimiterRight->setCeilingDb (peakLimitParam->get());

    outputLimiter->updateRelease (releaseParam->get());
    outputLimiter->setRmsTime (releaseParam->get());
    // The output peak ceiling sits 4 dB above the threshold; a threshold of -12 dB gives -8 dB.
    outputLimiter->setCeilingDb (thresholdParam->get() + 4.0f);
    outputLimiter->setRmsThresholdDb (thresholdParam->get());

    // Runs before the early return, so the filters keep tracking parameters even when the engine
    // is skipped.
    updateFeedbackFilters();

    // The engine needs a stereo input and a prepared delay line; otherwise the buffer passes
    // through untouched.
    if (getTotalNumInputChannels() < 2 || buffer.getNumChannels() < 2 || delayLength == 0)
        return;

    // Lets the first queryPlayHead of this block fetch the host position anew.
    blockPositionFetched = false;
    blockPositionValid = false;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    // Grains only start at the first sample of a chunk, and a chunk is never longer than the
    // shortest grain delay, so every grain sample a chunk reads was written before the chunk.
    for (int i = 0; i < numSamples;)
    {
        // Spawns grains if one is due and counts the chunk's first sample.
        scheduleGrains();

        // For example, with 512 samples left, a counter of 99 after scheduling and a shortest
        // delay of 1487, the chunk is at most 100 long. It ends just before the next spawn. max(1,
        // ...) keeps progress when the shortest delay is 0.
        const int length = std::max (1, std::min ({ numSamples - i, samplesToNextGrain + 1,
                                                     shortestActiveDelay(), maxChunkLength }));
        // The first sample was already counted in scheduleGrains; in the example the counter drops
        // to 0, so the next chunk spawns on its first sample.
        samplesToNextGrain -= length - 1;

        sumGrainChunk (leftGrains, delayLineLeft, chunkSumsLeft.data(), length);
        sumGrainChunk (rightGrains, delayLineRight, chunkSumsRight.data(), length);

        // The order is fixed. filterChunk fills the filtered buffers, limitChunk reads them into
        // the wet buffers and output gains, and writeAndMixChunk consumes those.
        filterChunk (length);
        limitChunk (left + i, right + i, length);
        writeAndMixChunk (left + i, right + i, length);

        i += length;
    }
}

// samplesToNextGrain counts down the samples until the next spawn.
void QuorvaneAudioProcessor::scheduleGrains() noexcept
{
    if (samplesToNextGrain < 1)
    {
        // Spacing is read only when a grain spawns, so rate and density changes take effect from
        // the next interval.
        const int spacing = grainSpacing (engineSampleRate, morphRateParam->get(), densityParam->get());
        const int algorithm = algorithmParam->getIndex();

        // With spacing 1000, starts come every 500 samples and each channel gets a grain every
        // 1000.
        if (algorithm == smoothRand || algorithm == phasoid)
        {
            // The channels alternate, each receiving every second grain.
            samplesToNextGrain = spacing / 2;
            if (nextGrainIsRight)
                spawnRightGrain();
            else
                spawnLeftGrain();
            nextGrainIsRight = ! nextGrainIsRight;
        }
        else
        {
            // Both channels start a grain together, once per spacing.
            samplesToNextGrain = spacing;
            spawnLeftGrain();
            spawnRightGrain();
        }
    }

    // Counts the sample about to be processed.
    --samplesToNextGrain;
}

// The rest of a sample's processing runs in three passes over the chunk. Nothing a pass
// computes is read back by the grains within the chunk, and each object (allpass, filter,
// limiter) still sees its samples in order, so every result is the same as sample by sample;
// the passes only let the processor overlap the work of neighbouring samples.

void QuorvaneAudioProcessor::filterChunk (int length) noexcept
{
    // Modulated allpass.
    for (int n = 0; n < length; ++n)
    {
        // The algorithm is read per sample, so a change mid-chunk takes effect on the next sample.
        const int algorithm = algorithmParam->getIndex();
        if (algorithm == smoothRand || algorithm == marchingRand || algorithm == phasoid)
        {
            // The allpass states are cleared when the allpass becomes active again, so no old
            // state is heard.
            if (! allpassActive)
            {
                allpassActive = true;
                allpassLeft.reset();
                allpassRight.reset();
            }

            // The host is queried only once per block; later calls reuse the fetched position.
            queryPlayHead();
            const float m = allpassModulation();
            allpassLeft.setModulation (m);
            allpassRight.setModulation (m);
            chunkSumsLeft[(size_t) n] = allpassLeft.process (chunkSumsLeft[(size_t) n]);
            chunkSumsRight[(size_t) n] = allpassRight.process (chunkSumsRight[(size_t) n]);
        }
        else
        {
            allpassActive = false;
        }
    }

    // Feedback filters: high-pass, low-pass, then peak filter.
    std::copy_n (chunkSumsLeft.begin(), length, chunkFilteredLeft.begin());
    std::copy_n (chunkSumsRight.begin(), length, chunkFilteredRight.begin());
    FeedbackFilter::processSeriesRaw (lowCutFilterLeft, highCutFilterLeft, eqFilterLeft, chunkFilteredLeft.data(), length);
    FeedbackFilter::processSeriesRaw (lowCutFilterRight, highCutFilterRight, eqFilterRight, chunkFilteredRight.data(), length);
}

void QuorvaneAudioProcessor::limitChunk (const float* left, const float* right, int length) noexcept
{
    // The activity values take the largest value of the chunk: the same as raising them sample
    // by sample, with one store instead of one per sample.
    constexpr float none = -std::numeric_limits<float>::infinity();
    // Starting at minus infinity means any finite value raises them, while NaN never does.
    float feedbackRms = none, feedbackPeak = none, outputRms = none, outputPeak = none;

    for (int n = 0; n < length; ++n)
    {
        const auto index = (size_t) n;
        const float filteredL = chunkFilteredLeft[index];
        const float filteredR = chunkFilteredRight[index];

        // Feedback limiters.
        feedbackLimiterLeft->update (filteredL);
        chunkWetLeft[index] = std::min (feedbackLimiterLeft->getPeakGain(), feedbackLimiterLeft->getRmsGain()) * filteredL;
        feedbackLimiterRight->update (filteredR);
        chunkWetRight[index] = std::min (feedbackLimiterRight->getPeakGain(), feedbackLimiterRight->getRmsGain()) * filteredR;

        feedbackRms = largerOf (feedbackRms, largerOf (feedbackLimiterLeft->getRmsActivity(), feedbackLimiterRight->getRmsActivity()));
        feedbackPeak = largerOf (feedbackPeak, largerOf (feedbackLimiterLeft->getPeakActivity(), feedbackLimiterRight->getPeakActivity()));

        // The sidechain detector hears only the dry input.
        outputLimiter->update (std::max (std::abs (left[n]), std::abs (right[n])));
        chunkOutputGain[index] = std::min (outputLimiter->getRmsGain(), outputLimiter->getPeakGain());
        outputPeak = largerOf (outputPeak, outputLimiter->getPeakActivity());
        outputRms = largerOf (outputRms, outputLimiter->getRmsActivity());
    }

    // One store per meter per chunk.
    raiseActivity (feedbackRmsActivity, feedbackRms);
    raiseActivity (feedbackPeakActivity, feedbackPeak);
    raiseActivity (outputPeakActivity, outputPeak);
    raiseActivity (outputRmsActivity, outputRms);
}

void QuorvaneAudioProcessor::writeAndMixChunk (float* left, float* right, int length) noexcept
{
    for (int n = 0; n < length; ++n)
    {
        const auto index = (size_t) n;
        float inL = left[n];
        float inR = right[n];
        float wetL = chunkWetLeft[index];
        float wetR = chunkWetRight[index];

        // Feedback write with crosstalk; the crossed term is subtracted.
        const float density = densityParam->get();
        // Higher density lowers the feedback; amount 6.57 with density 1.4 gives 0.657 - 0.1 =
        // 0.557.
        float fb = amountParam->get() * 0.1f;
        if (density > 1.0f)
            fb = fb - (density - 1.0f) * 0.25f;

        const float xTalk = xTalkParam->get();
        // The sines are recomputed only when crosstalk changes.
        if (xTalk != cachedXTalk)
        {
            cachedXTalk = xTalk;
            // Equal power: a² + b² = 1. Crosstalk 18 gives a ≈ 0.279 and b ≈ 0.960.
            const float x = xTalk * 0.01f;
            crossGain = std::sin (x * halfPi);
            directGain = std::sin ((1.0f - x) * halfPi);
        }
        const float a = crossGain;
        const float b = directGain;

        // Each line gets the dry input plus feedback, and grains read it back after their delay.
        delayLineLeft[(size_t) writePosition] = fb * wetL * b + inL - fb * wetR * a;
        delayLineRight[(size_t) writePosition] = fb * wetR * b + inR - fb * wetL * a;

        // Wet/dry.
        const float mix = mixParam->get();
        // Below 50 the wet level is scaled by mix / 50, and above 50 the dry level by (100 - mix)
        // / 50. Mix 32 gives wet × 0.64, and mix 75 gives dry × 0.5.
        if (mix < 50.0f)
        {
            wetL *= mix * 0.02f;
            wetR *= mix * 0.02f;
        }
        else if (mix > 50.0f)
        {
            inL *= (100.0f - mix) * 0.02f;
            inR *= (100.0f - mix) * 0.02f;
        }

        // The output limiter's gain scales only the wet signal.
        const float outputGain = chunkOutputGain[index];
        wetL *= outputGain;
        wetR *= outputGain;

        left[n] = inL + wetL;
        right[n] = inR + wetR;

        // The write position advances once per sample and wraps at the line's end.
        if (++writePosition >= delayLength)
            writePosition = 0;
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The entry point the host calls to create each plugin instance.
    return new QuorvaneAudioProcessor();
}
