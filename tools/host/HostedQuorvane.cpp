/*
 * Loads the first VST3 class in a bundle through JUCE's hosting, fixes a stereo-in, stereo-out
 * layout, and runs the instance over buffers of any length in blocks no longer than the prepared
 * block size. State goes in and out in JUCE's host-side form. extractProcessorState peels that
 * form down to the processor's own block: first the base64 "IComponent" text, then the "VstW"
 * header and "CcnK" bank, then JUCE's private-data trailer. prepare and release pair through the
 * prepared flag, so resources are released once, and the destructor drops the instance before the
 * format manager.
 */
#include "HostedQuorvane.h"

#include <cstring>

namespace
{
constexpr int maximumNameLength = 1024;

/** Reads a big-endian 32-bit field; the VST2-compatible bank stores its fields that way. */
juce::uint32 readBigEndian (const char* data)
{
    return juce::ByteOrder::bigEndianInt (data);
}

/** Strips the "VstW" header and the fxb bank record that JUCE's VST3 client writes when it
    replaces a VST2 plug-in. Returns the bank's chunk, or the block itself when it has no
    such wrapping.
*/
juce::MemoryBlock unwrapVst2Bank (const juce::MemoryBlock& component)
{
    constexpr size_t chunkSizeOffset = 156;
    constexpr size_t chunkOffset = 160;

    const auto* data = static_cast<const char*> (component.getData());
    const auto size = component.getSize();

    if (size < 8 || std::memcmp (data, "VstW", 4) != 0)
        return component;

    // The header length counts the bytes after the first 8, so a stated 8 puts the bank at 16 and
    // the chunk at 16 + 160 = 176.
    const auto headerSize = (size_t) readBigEndian (data + 4) + 8;
    // A block that starts with "VstW" but is too short for a bank, or has no "CcnK" where the
    // header ends, gives an empty block rather than itself.
    if (size < headerSize + chunkOffset || std::memcmp (data + headerSize, "CcnK", 4) != 0)
        return {};

    const auto* bank = data + headerSize;
    const auto available = size - headerSize - chunkOffset;
    // The stated chunk size is clamped to what is present: a 300-byte component leaves 124 bytes
    // after byte 176, so a stated 200 yields 124.
    const auto chunkSize = juce::jmin ((size_t) readBigEndian (bank + chunkSizeOffset), available);
    return { bank + chunkOffset, chunkSize };
}

/** Removes JUCE's private data (the bypass state) that the client appends to the
    processor's own block: an int64 0, the data, its size as int64 and "JUCEPrivateData".
*/
juce::MemoryBlock stripJucePrivateData (const juce::MemoryBlock& chunk)
{
    static constexpr char identifier[] = "JUCEPrivateData";
    constexpr auto identifierSize = sizeof (identifier) - 1;
    constexpr auto sizeFieldSize = sizeof (juce::uint64);

    const auto* data = static_cast<const char*> (chunk.getData());
    auto size = chunk.getSize();

    // Needs at least 31 bytes: 15 for the identifier and 8 each for the leading zero and the size.
    // Without the identifier at the end, the chunk comes back unchanged.
    if (size < identifierSize + 2 * sizeFieldSize
        || std::memcmp (data + size - identifierSize, identifier, identifierSize) != 0)
        return chunk;

    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, data + size - identifierSize - sizeFieldSize, sizeFieldSize);
    // The size was stored little-endian, and swapIfBigEndian turns it into the host's byte order.
    privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

    // The trailer is the data plus the identifier and two int64s. For a 1000-byte chunk that
    // states 40 bytes of data, 71 bytes go and the first 929 remain. A trailer larger than the
    // chunk gives an empty block.
    const auto trailerSize = privateSize + identifierSize + 2 * sizeFieldSize;
    if (trailerSize > size)
        return {};

    size -= (size_t) trailerSize;
    return { data, size };
}
} // namespace

//==============================================================================
std::unique_ptr<HostedQuorvane> HostedQuorvane::load (const juce::File& bundle,
                                                      double sampleRate,
                                                      int blockSize,
                                                      juce::String& errorMessage)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! bundle.exists())
    {
        errorMessage = "No plug-in bundle at " + bundle.getFullPathName();
        return {};
    }

    auto formats = std::make_unique<juce::AudioPluginFormatManager>();
    auto* vst3 = new juce::VST3PluginFormat();
    // The manager takes ownership of the format, and vst3 stays in use as a plain pointer for the
    // scan.
    formats->addFormat (vst3);

    juce::OwnedArray<juce::PluginDescription> types;
    vst3->findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        errorMessage = "No VST3 plug-in class found in " + bundle.getFullPathName();
        return {};
    }

    const auto description = *types.getFirst();
    auto instance = formats->createPluginInstance (description, sampleRate, blockSize, errorMessage);

    if (instance == nullptr)
    {
        if (errorMessage.isEmpty())
            errorMessage = "The plug-in could not be created";
        return {};
    }

    std::unique_ptr<HostedQuorvane> hosted (new HostedQuorvane (std::move (formats), std::move (instance), description));

    // When prepare fails, destroying hosted releases nothing, since prepared stays false.
    if (! hosted->prepare (sampleRate, blockSize))
    {
        errorMessage = "The plug-in refuses stereo in and stereo out";
        return {};
    }

    errorMessage.clear();
    return hosted;
}

HostedQuorvane::HostedQuorvane (std::unique_ptr<juce::AudioPluginFormatManager> formats,
                                std::unique_ptr<juce::AudioPluginInstance> pluginInstance,
                                const juce::PluginDescription& loadedDescription)
    : formatManager (std::move (formats)),
      description (loadedDescription),
      instance (std::move (pluginInstance))
{
}

HostedQuorvane::~HostedQuorvane()
{
    release();

    // The instance holds the module; it goes before the format manager that loaded it.
    instance.reset();
}

juce::AudioProcessor::BusesLayout HostedQuorvane::stereoLayout()
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return layout;
}

bool HostedQuorvane::prepare (double sampleRate, int blockSize)
{
    // Releasing first lets prepare be called again on a prepared instance; a refused layout leaves
    // the instance released with prepared false.
    release();

    if (! instance->setBusesLayout (stereoLayout()))
        return false;

    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    // Reserves space in the MIDI buffer that every block of process reuses.
    midi.ensureSize (256);

    currentSampleRate = sampleRate;
    currentBlockSize = blockSize;
    prepared = true;
    return true;
}

void HostedQuorvane::release()
{
    if (prepared)
        instance->releaseResources();

    prepared = false;
}

//==============================================================================
juce::AudioProcessorParameter* HostedQuorvane::findParameter (const juce::String& name) const
{
    // Returns the first parameter whose name, read at up to 1024 characters, equals the given name
    // exactly, or nullptr when none does.
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (maximumNameLength) == name)
            return parameter;

    return nullptr;
}

bool HostedQuorvane::setParameterText (const juce::String& name, const juce::String& text)
{
    auto* parameter = findParameter (name);
    if (parameter == nullptr)
        return false;

    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return true;
}

juce::String HostedQuorvane::getParameterText (const juce::String& name) const
{
    if (auto* parameter = findParameter (name))
        return textFor (*parameter, parameter->getValue());

    return {};
}

juce::String HostedQuorvane::textFor (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    return parameter.getText (normalisedValue, maximumNameLength);
}

//==============================================================================
void HostedQuorvane::process (juce::AudioBuffer<float>& buffer)
{
    jassert (prepared && buffer.getNumChannels() == 2);

    const int total = buffer.getNumSamples();

    // Splits the buffer into blocks of at most currentBlockSize: 1000 samples at 256 run as 256,
    // 256, 256 and 232.
    for (int start = 0; start < total; start += currentBlockSize)
    {
        const int length = juce::jmin (currentBlockSize, total - start);

        // Refers to the caller's samples; no copy and no allocation.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        // Clearing before each call keeps any MIDI the instance left in the buffer from reaching
        // the next block.
        midi.clear();
        instance->processBlock (block, midi);
    }
}

//==============================================================================
juce::MemoryBlock HostedQuorvane::getState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void HostedQuorvane::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock HostedQuorvane::extractProcessorState (const juce::MemoryBlock& hostState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr)
        return {};

    const auto* componentElement = xml->getChildByName ("IComponent");
    if (componentElement == nullptr)
        return {};

    juce::MemoryBlock component;
    if (! component.fromBase64Encoding (componentElement->getAllSubText()))
        return {};

    // Bank unwrapping comes first because the private-data trailer ends the bank's chunk, not the
    // whole component.
    return stripJucePrivateData (unwrapVst2Bank (component));
}
