// Saved state through the VST3 wrapper: what one instance saves, another restores.

#include "Vst3BoundaryTestSupport.h"

namespace
{
using namespace vst3boundary;

// name is the parameter name that setParameterText looks up; text is the value to type and the
// text expected back.
struct Setting
{
    const char* name;
    const char* text;
};

// A value away from the default for every parameter.
const Setting nonDefaultSettings[numPluginParameters] = {
    { "Algorithm", "Marching Rand" },
    { "Grain Rate", "5" },
    { "Density", "0.73" },
    { "Fix Delay", "123.45" },
    { "Var Delay", "66.60" },
    { "Rand Grain Polarity", "On" },
    { "Gain", "2.22" },
    { "Crosstalk", "81.00" },
    { "Low Cut", "333" },
    { "High Cut", "9876" },
    { "Peak Limit", "-0.00" },
    { "RMS Limit", "-31.41" },
    { "Freq", "4321" },
    { "Cut / Boost", "-7.77" },
    { "Width", "1.99" },
    { "Wet/Dry", "64.50" },
    { "Threshold", "-44.44" },
    { "Release", "250.05" },
};

/** The eighteen texts in host order, joined so that a failure shows them all. */
std::string parameterTexts (HostedQuorvane& host)
{
    // The result is returned as std::string so it compares directly with the std::string built
    // from the settings.
    juce::StringArray texts;
    const auto& parameters = host.getInstance().getParameters();
    for (int i = 0; i < numPluginParameters; ++i)
        texts.add (HostedQuorvane::textFor (*parameters[i], parameters[i]->getValue()));
    return texts.joinIntoString (" | ").toStdString();
}

/** Lays out a component state the way JUCE's VST3 client writes it when it replaces a
    VST2 plug-in: "VstW" header, fxb bank record, the processor's block, JUCE's private data.
*/
juce::MemoryBlock wrappedComponentState (const juce::MemoryBlock& processorState, const juce::MemoryBlock& privateData)
{
    // Packs four characters into a big-endian 32-bit code.
    const auto fourCC = [] (const char* code) { return juce::ByteOrder::bigEndianInt (code); };

    juce::MemoryOutputStream out;
    // The header is four big-endian ints: the code, then 8, 1 and 0.
    for (auto field : { fourCC ("VstW"), 8u, 1u, 0u })
        out.writeIntBigEndian ((int) field);

    // The record is zero-filled, so any byte not written below stays zero.
    juce::MemoryBlock bank (160, true);
    auto* bankBytes = static_cast<char*> (bank.getData());
    const auto putBigEndian = [bankBytes] (int offset, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            bankBytes[offset + i] = (char) ((value >> (24 - 8 * i)) & 0xff);
    };
    // The chunk counts the processor block, the 8-byte zero, the private data, its 8-byte size and
    // the 15 characters of "JUCEPrivateData"; in the first test that gives 18 + 8 + 5 + 8 + 15 =
    // 54.
    const auto chunkSize = (juce::uint32) (processorState.getSize() + 8 + privateData.getSize() + 8 + 15);
    putBigEndian (0, fourCC ("CcnK"));
    // This counts the bytes after the first eight of the record; with the 54 above it gives 152 +
    // 54 = 206.
    putBigEndian (4, 160 - 8 + chunkSize);
    putBigEndian (8, fourCC ("FBCh"));
    putBigEndian (12, 2);
    putBigEndian (16, fourCC ("Pwa7"));
    putBigEndian (20, 0x10000);
    putBigEndian (156, chunkSize);
    out.write (bank.getData(), bank.getSize());

    out.write (processorState.getData(), processorState.getSize());
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    // The private data is followed by its own size and then the magic, so the magic ends the
    // block.
    out.writeInt64 ((juce::int64) privateData.getSize());
    out << "JUCEPrivateData";

    juce::XmlElement xml ("VST3PluginState");
    // The component bytes are base64 text under VST3PluginState/IComponent, stored in binary form
    // with copyXmlToBinary; this is the host-state form that extractProcessorState takes.
    xml.createNewChildElement ("IComponent")->addTextElement (out.getMemoryBlock().toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    return hostState;
}
} // namespace

TEST (Vst3BoundaryState, ProcessorStateIsFoundInsideTheWrapping)
{
    // The 18 bytes are exactly the characters of the tag, with no terminator.
    const juce::MemoryBlock processorState ("<ZelkQuorvaneV1c/>", 18);
    const juce::MemoryBlock privateData ("\x01\x02\x03\x04\x05", 5);

    EXPECT_EQ (HostedQuorvane::extractProcessorState (wrappedComponentState (processorState, privateData)), processorState);
    // An empty processor block gives an empty result, and so do bytes that are not a host state at
    // all.
    EXPECT_EQ (HostedQuorvane::extractProcessorState (wrappedComponentState ({}, privateData)).getSize(), 0u);
    EXPECT_EQ (HostedQuorvane::extractProcessorState (juce::MemoryBlock ("junk", 4)).getSize(), 0u);
}

TEST (Vst3BoundaryState, SecondInstanceRestoresAllParameterTextsOfTheFirst)
{
    auto source = loadPlugin();
    ASSERT_NE (source, nullptr);

    juce::StringArray expectedTexts;
    for (const auto& setting : nonDefaultSettings)
    {
        ASSERT_TRUE (source->setParameterText (setting.name, setting.text));
        expectedTexts.add (setting.text);
    }
    const auto expected = expectedTexts.joinIntoString (" | ").toStdString();
    ASSERT_EQ (parameterTexts (*source), expected);

    // Let the values reach the processor before saving, as in a running host.
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    source->process (buffer);

    // The state is saved after processing, as a host would save a running instance.
    const auto state = source->getState();
    ASSERT_GT (state.getSize(), 0u);

    ASSERT_FALSE (HostedQuorvane::extractProcessorState (state).isEmpty()) << "the processor wrote no state";

    auto restored = loadPlugin();
    ASSERT_NE (restored, nullptr);
    // The state goes into a second, separate instance, so the texts it shows can only have come
    // from the saved state.
    restored->setState (state);

    EXPECT_EQ (parameterTexts (*restored), expected);
}
