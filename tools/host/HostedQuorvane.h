#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** One VST3 plug-in loaded from a bundle through JUCE's own VST3 hosting, driven offline.

    Used by the command-line test host and by the tests that check the plug-in through the
    VST3 boundary, so both see exactly what a host sees. Everything here, including
    processing, runs on the message thread: VST3 requires it for loading and for the state
    calls, and an offline render has no separate audio thread. Not thread-safe.
*/
class HostedQuorvane final
{
public:
    /** Loads the first audio effect class of a .vst3 bundle and prepares it for stereo
        processing at the given rate and block size. On failure returns nullptr and fills
        errorMessage.
    */
    static std::unique_ptr<HostedQuorvane> load (const juce::File& bundle,
                                                 double sampleRate,
                                                 int blockSize,
                                                 juce::String& errorMessage);

    ~HostedQuorvane();

    /** The factory's description of the loaded class: name, vendor, version, category, IDs. */
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    /** The hosted plug-in itself, for direct access to buses and parameters. */
    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }

    /** Re-prepares for stereo in and out at a new rate and block size; false when the
        plug-in refuses the stereo layout. Allocates.
    */
    bool prepare (double sampleRate, int blockSize);

    /** Stops processing, as a host does before changing the bus layout. */
    void release();

    double getSampleRate() const noexcept { return currentSampleRate; }
    int getBlockSize() const noexcept { return currentBlockSize; }

    //==============================================================================
    /** The parameter with this name (as the plug-in reports it), or nullptr. */
    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;

    /** Sets a parameter from a display text through the plug-in's own text conversion.
        Returns false when no parameter has that name.
    */
    bool setParameterText (const juce::String& name, const juce::String& text);

    /** The display text of a parameter's current value; empty when there is no such name. */
    juce::String getParameterText (const juce::String& name) const;

    /** Display text of a parameter at any normalised value. */
    static juce::String textFor (juce::AudioProcessorParameter& parameter, float normalisedValue);

    //==============================================================================
    /** Processes a stereo buffer in place, in blocks of at most the prepared block size.
        The buffer must have two channels. Parameter changes made before the call reach the
        plug-in with the first block.
    */
    void process (juce::AudioBuffer<float>& buffer);

    //==============================================================================
    /** The host-side state: JUCE's XML with the component and controller states. */
    juce::MemoryBlock getState();

    /** Restores a block from getState, then refreshes the parameter values from the plug-in. */
    void setState (const juce::MemoryBlock& state);

    /** The plug-in processor's own state inside a host-side state block: the component state
        without the VST2-compatible bank header and JUCE's private trailer. Empty when the
        block cannot be read or the processor stored nothing.
    */
    static juce::MemoryBlock extractProcessorState (const juce::MemoryBlock& hostState);

    /** The stereo-in, stereo-out layout, the only one the plug-in takes. */
    static juce::AudioProcessor::BusesLayout stereoLayout();

private:
    HostedQuorvane (std::unique_ptr<juce::AudioPluginFormatManager> formats,
                    std::unique_ptr<juce::AudioPluginInstance> pluginInstance,
                    const juce::PluginDescription& loadedDescription);

    std::unique_ptr<juce::AudioPluginFormatManager> formatManager;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MidiBuffer midi;
    double currentSampleRate = 0.0;
    int currentBlockSize = 0;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedQuorvane)
};
