// What a host learns from the bundle's factory and buses.

#include "Vst3BoundaryTestSupport.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
using namespace vst3boundary;

/** The class ID text of a VST3 plug-in that replaces a VST2 one: "VST" as six hex digits,
    the VST2 ID as eight, then the first nine bytes of the lower-cased name (0 past its end).
*/
juce::String replacementClassIdText (const char* prefix, const char* vst2Code, const char* pluginName)
{
    // Packs the three prefix bytes into 24 bits, first byte highest; bytes 0x41, 0x42, 0x43 give
    // 0x414243, printed as six hex digits.
    const auto three = (juce::uint32) (((juce::uint8) prefix[0] << 16) | ((juce::uint8) prefix[1] << 8) | (juce::uint8) prefix[2]);
    // Reads the four-character code with its first character as the top byte, so the order is the
    // same on every platform.
    const auto vst2Id = juce::ByteOrder::bigEndianInt (vst2Code);

    auto text = juce::String::toHexString ((juce::int64) three).paddedLeft ('0', 6)
              + juce::String::toHexString ((juce::int64) vst2Id).paddedLeft ('0', 8);

    const auto nameLength = std::strlen (pluginName);
    // Nine name bytes, zero past the name's end. 6 + 8 + 18 hex digits make 32 digits, or 16
    // bytes.
    for (size_t i = 0; i < 9; ++i)
    {
        auto c = i < nameLength ? (juce::uint8) pluginName[i] : (juce::uint8) 0;
        // Only ASCII A to Z are lower-cased; other bytes pass unchanged.
        if (c >= 'A' && c <= 'Z')
            c = (juce::uint8) (c + 'a' - 'A');
        text << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
    }

    // Upper case, so the text matches the expected literal digit for digit.
    return text.toUpperCase();
}

// Reads 32 hex digits as 16 bytes, two digits per byte, in text order.
std::array<juce::uint8, 16> hexBytes (const juce::String& text)
{
    std::array<juce::uint8, 16> bytes {};
    for (int i = 0; i < 16; ++i)
        bytes[(size_t) i] = (juce::uint8) text.substring (i * 2, i * 2 + 2).getHexValue32();
    return bytes;
}

/** JUCE's hosting hash over a range: value * 31 + item. */
template <typename Range>
int hashOf (const Range& range)
{
    // Unsigned, so value * 31 wraps modulo 2^32 without undefined overflow; e.g. {1, 2} gives 1 *
    // 31 + 2 = 33.
    juce::uint32 value = 0;
    for (const auto& item : range)
        value = value * 31 + (juce::uint32) item;
    return (int) value;
}
} // namespace

TEST (Vst3BoundaryIdentity, FactoryDescribesQuorvaneByZelkDspAsStereoDelayEffect)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);
    const auto& description = host->getDescription();

    EXPECT_EQ (description.name, "Quorvane");
    EXPECT_EQ (description.manufacturerName, "ZelkDSP");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx|Delay");
    // Also checks that both words are present, whatever the exact separator.
    EXPECT_TRUE (description.category.contains ("Fx") && description.category.contains ("Delay"));
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto& instance = host->getInstance();
    EXPECT_EQ (instance.getName(), "Quorvane");
    EXPECT_FALSE (instance.acceptsMidi());
    EXPECT_FALSE (instance.producesMidi());
    EXPECT_EQ (instance.getTailLengthSeconds(), 0.0);
}

TEST (Vst3BoundaryIdentity, ClassIdFollowsTheVst2ReplacementRule)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);
    const auto& description = host->getDescription();

    const auto idText = replacementClassIdText ("VST", "Pwa7", "Quorvane");
    // Pins the derived text, so a change to the helper or its inputs shows up here first.
    ASSERT_EQ (idText, "5653545077613771756F7276616E6500");

    // The normalised ID is the text read as four 32-bit numbers, the same on every platform.
    const auto bytes = hexBytes (idText);
    std::array<juce::uint32, 4> longs {};
    for (size_t i = 0; i < 4; ++i)
        longs[i] = juce::ByteOrder::bigEndianInt (bytes.data() + i * 4);

    EXPECT_NE (description.uniqueId, 0);
    EXPECT_EQ (description.uniqueId, hashOf (longs));

    // The raw ID bytes are in GUID order on Windows and in text order elsewhere.
    auto rawBytes = bytes;
   #if JUCE_WINDOWS
    // The first 4-byte field and the next two 2-byte fields are stored low byte first in GUID
    // order; the last 8 bytes keep text order.
    std::reverse (rawBytes.begin(), rawBytes.begin() + 4);
    std::reverse (rawBytes.begin() + 4, rawBytes.begin() + 6);
    std::reverse (rawBytes.begin() + 6, rawBytes.begin() + 8);
   #endif
    std::array<char, 16> rawChars {};
    for (size_t i = 0; i < 16; ++i)
        rawChars[i] = (char) rawBytes[i];

    EXPECT_NE (description.deprecatedUid, 0);
    EXPECT_EQ (description.deprecatedUid, hashOf (rawChars));
}

TEST (Vst3BoundaryIdentity, ClassIdIsTheSameOnEveryLoad)
{
    auto first = loadPlugin();
    // A second, separate load of the bundle.
    auto second = loadPlugin();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    EXPECT_EQ (first->getDescription().uniqueId, second->getDescription().uniqueId);
    EXPECT_EQ (first->getDescription().deprecatedUid, second->getDescription().deprecatedUid);
    // The identifier string a host stores must also match between the two loads.
    EXPECT_EQ (first->getDescription().createIdentifierString(), second->getDescription().createIdentifierString());
}

//==============================================================================
namespace
{
struct LayoutCase
{
    const char* label;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
};

// One input bus and one output bus with the case's channel sets.
juce::AudioProcessor::BusesLayout layoutOf (const LayoutCase& layoutCase)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (layoutCase.input);
    layout.outputBuses.add (layoutCase.output);
    return layout;
}
} // namespace

TEST (Vst3BoundaryIdentity, HasOneStereoInputBusAndOneStereoOutputBus)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);
    auto& instance = host->getInstance();

    ASSERT_EQ (instance.getBusCount (true), 1);
    ASSERT_EQ (instance.getBusCount (false), 1);
    EXPECT_EQ (instance.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance.getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance.getTotalNumOutputChannels(), 2);
}

TEST (Vst3BoundaryIdentity, AcceptsOnlyStereoInStereoOut)
{
    auto host = loadPlugin();
    ASSERT_NE (host, nullptr);
    auto& instance = host->getInstance();
    // The instance is released before any layout is requested and prepared again at the end.
    host->release();

    EXPECT_TRUE (instance.checkBusesLayoutSupported (HostedQuorvane::stereoLayout()));

    using Set = juce::AudioChannelSet;
    const LayoutCase refused[] = {
        { "mono in, mono out", Set::mono(), Set::mono() },
        { "mono in, stereo out", Set::mono(), Set::stereo() },
        { "stereo in, mono out", Set::stereo(), Set::mono() },
        { "LCR in, LCR out", Set::createLCR(), Set::createLCR() },
        { "quadraphonic", Set::quadraphonic(), Set::quadraphonic() },
        { "5.1", Set::create5point1(), Set::create5point1() },
        { "stereo in, 5.1 out", Set::stereo(), Set::create5point1() },
    };

    for (const auto& layoutCase : refused)
    {
        // Labels any failure with the layout being tried.
        SCOPED_TRACE (layoutCase.label);
        EXPECT_FALSE (instance.checkBusesLayoutSupported (layoutOf (layoutCase)));
        EXPECT_FALSE (instance.setBusesLayout (layoutOf (layoutCase)));
        // A refused request must leave the current stereo layout in place.
        EXPECT_EQ (instance.getBusesLayout(), HostedQuorvane::stereoLayout());
    }

    // Still usable after the refusals.
    ASSERT_TRUE (host->prepare (sampleRate, blockSize));
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    host->process (buffer);
    EXPECT_EQ (instance.getBusesLayout(), HostedQuorvane::stereoLayout());
}
