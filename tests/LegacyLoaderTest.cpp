/*
 * Checks the legacy preset loader: which old root tags it accepts, how it turns each tag's
 * attributes into parameter texts, and how it reads the editor size into the non-parameter array.
 * Each test parses an XML text and hands the root to the loader's map together with two empty
 * string pair arrays. It then reads back the texts the loader filled in. The fixture's processor
 * supplies the current values that some formats fall back to, so a test that changes it must do so
 * before mapping.
 */
#include "PresetTestSupport.h"

#include "presets/QuorvaneLegacyLoader.h"

using namespace presettest;

namespace
{
class LegacyLoader : public ProcessorPresetFixture
{
protected:
    // Both arrays are built with case-insensitive key lookup, so parameters["polarity"] finds the
    // entry whatever case the loader stored it under; the exact-name test therefore checks only
    // how XML attribute names are read.
    struct Mapped
    {
        juce::StringPairArray parameters { true }, nonParameters { true };
    };

    // A document that fails to parse is reported as a test failure and returns both arrays empty
    // instead of dereferencing a null root, so later expectations fail on empty texts rather than
    // crashing.
    Mapped map (const juce::String& document)
    {
        const auto root = juce::parseXML (document);
        EXPECT_NE (root, nullptr);
        Mapped mapped;
        if (root != nullptr)
            loader.map (*root, mapped.parameters, mapped.nonParameters);
        return mapped;
    }

    QuorvaneAudioProcessor processor;
    // Declared after processor, so it is constructed from an already built processor, since
    // members initialise in declaration order.
    QuorvaneLegacyLoader loader { processor };
};
} // namespace

// Matching ignores case and nothing else: a trailing space, a shorter name, an empty tag or a
// later suffix such as c or d is refused.
TEST_F (LegacyLoader, AcceptsTheFourOldTagsInAnyCaseOnly)
{
    for (auto* tag : { "MYPLUGINSETTINGS", "myPluginSettings", "ZelkQuorvaneV1", "zelkquorvanev1", "ZelkQuorvaneV1a",
                       "ZELKQUORVANEV1A", "ZelkQuorvaneV1b", "zElKqUoRvAnEv1B" })
        EXPECT_TRUE (loader.canMap (tag)) << tag;

    for (auto* tag : { "ZelkQuorvaneV1c", "zelkquorvanev1c", "", "ZelkQuorvaneV1d", "ZelkQuorvane", "ZelkQuorvaneV1a " })
        EXPECT_FALSE (loader.canMap (tag)) << tag;
}

TEST_F (LegacyLoader, OldFixedDelayScaleIsMovedOntoTheCurrentOne)
{
    // The same stored preDelay value gives 245.00 for the two oldest tags and 571.42 for V1a, so
    // the conversion depends on the tag.
    EXPECT_EQ (map ("<ZelkQuorvaneV1 preDelay=\"0.81605350971221923828\"/>").parameters["preDelay"], "245.00");
    EXPECT_EQ (map ("<MYPLUGINSETTINGS preDelay=\"0.81605350971221923828\"/>").parameters["preDelay"], "245.00");
    EXPECT_EQ (map ("<ZelkQuorvaneV1a preDelay=\"0.81605350971221923828\"/>").parameters["preDelay"], "571.42");
    // The factor applies to the fixed delay only.
    EXPECT_EQ (map ("<ZelkQuorvaneV1 size=\"0.0071942447684705257416\"/>").parameters["size"], "10.00");
}

TEST_F (LegacyLoader, NormalisedValuesBecomeDisplayTexts)
{
    struct Case { const char* attribute; const char* value; const char* text; };
    // Out-of-range, unreadable and overflowing inputs end at the range limits: 2.5 and 1e400 give
    // the top size text 700.00, while -3 and "not a number" give 5.00, the same as 0. For
    // algorithm, 0.9 and 1 both give Phasoid.
    const Case cases[] {
        { "algorithm", "0.9", "Phasoid" }, { "algorithm", "0.7", "Flangoid" }, { "algorithm", "0", "Clean Rand" },
        { "algorithm", "1", "Phasoid" }, { "morphRate", "0.25", "2" }, { "morphRate", "1", "5" },
        { "size", "0", "5.00" }, { "size", "1", "700.00" }, { "size", "2.5", "700.00" }, { "size", "-3", "5.00" },
        { "size", "not a number", "5.00" }, { "size", "1e400", "700.00" }, { "polarity", "1", "On" },
        { "peakLimit", "1", "-0.00" }, { "highCut", "0.47864517569541931152", "7919" },
    };

    for (auto& c : cases)
    {
        const auto document = juce::String ("<ZelkQuorvaneV1a ") + c.attribute + "=\"" + c.value + "\"/>";
        EXPECT_EQ (map (document).parameters[c.attribute], c.text) << document;
    }
}

TEST_F (LegacyLoader, NumericFormatsGiveMissingParametersTheirCurrentText)
{
    // Set before mapping, because the numeric formats copy absent parameters from the processor's
    // current state.
    processor.polarityParam->setValueNotifyingHost (1.0f);
    processor.mixParam->setValueNotifyingHost (processor.mixParam->convertTo0to1 (77.0f));

    const auto mapped = map ("<ZelkQuorvaneV1a algorithm=\"0.9\"/>");
    // The document names one attribute, yet all 18 parameters come back, with polarity and mix
    // taken from the values set above.
    EXPECT_EQ (mapped.parameters.size(), 18);
    EXPECT_EQ (mapped.parameters["polarity"], "On");
    EXPECT_EQ (mapped.parameters["mix"], "77.00");

    // Feeding the mapped texts back keeps polarity On, so a filled-in text round-trips through the
    // processor.
    processor.setParameterValues (mapped.parameters);
    EXPECT_EQ (parameterTexts (processor)["polarity"], "On");
}

TEST_F (LegacyLoader, TextFormatPassesTextsThroughAndLeavesMissingOnesEmpty)
{
    // The text format copies attribute texts unchecked, even "whatever" for mix, and still lists
    // all 18 keys, giving the absent ones an empty text instead of the current value.
    const auto mapped = map ("<ZelkQuorvaneV1b algorithm=\"Smooth Rand\" mix=\"whatever\"/>");
    EXPECT_EQ (mapped.parameters.size(), 18);
    EXPECT_EQ (mapped.parameters["algorithm"], "Smooth Rand");
    EXPECT_EQ (mapped.parameters["mix"], "whatever");
    EXPECT_TRUE (mapped.parameters.getAllKeys().contains ("release"));
    EXPECT_EQ (mapped.parameters["release"], "");
}

TEST_F (LegacyLoader, AttributeNamesAreComparedExactly)
{
    processor.polarityParam->setValueNotifyingHost (1.0f);
    // POLARITY is not read as polarity, so the current On stays for V1a; for V1b, ALGORITHM is
    // ignored and algorithm keeps an empty text.
    EXPECT_EQ (map ("<ZelkQuorvaneV1a POLARITY=\"0\"/>").parameters["polarity"], "On");
    EXPECT_EQ (map ("<ZelkQuorvaneV1b ALGORITHM=\"Phasoid\"/>").parameters["algorithm"], "");
}

TEST_F (LegacyLoader, EditorSizeIsKeptWithinTheCornersLimitsOrUnsetWhenTheRootHoldsNone)
{
    struct Case { const char* attributes; const char* width; const char* height; };
    // The size is read for every tag, Unknown included. Missing, unparsable or negative values
    // give -1. Small values rise to 260 by 300, and 0 width also gives 260. An empty height stays
    // -1. Large or overflowing values fall to 1040 by 1200. Uppercase names are not read.
    const Case cases[] {
        { "", "-1", "-1" }, { "uiWidth=\"100\" uiHeight=\"100\"", "260", "300" },
        { "uiWidth=\"400\" uiHeight=\"500\"", "400", "500" }, { "uiWidth=\"abc\" uiHeight=\"-7\"", "-1", "-1" },
        { "uiWidth=\"0\" uiHeight=\"\"", "260", "-1" }, { "UIWIDTH=\"400\"", "-1", "-1" },
        { "uiWidth=\"1041\" uiHeight=\"1201\"", "1040", "1200" }, { "uiWidth=\"100000\" uiHeight=\"100000\"", "1040", "1200" },
        { "uiWidth=\"2147483647\" uiHeight=\"12345678901234567890\"", "1040", "1200" },
    };

    for (auto* tag : { "MYPLUGINSETTINGS", "ZelkQuorvaneV1", "ZelkQuorvaneV1a", "ZelkQuorvaneV1b", "Unknown" })
    {
        for (auto& c : cases)
        {
            const auto mapped = map (juce::String ("<") + tag + " " + c.attributes + "/>");
            EXPECT_EQ (mapped.nonParameters["uiWidth"], c.width) << tag << " " << c.attributes;
            EXPECT_EQ (mapped.nonParameters["uiHeight"], c.height) << tag << " " << c.attributes;
        }
    }
}

TEST_F (LegacyLoader, UnknownTagYieldsNoParameterValues)
{
    // An unaccepted tag fills no parameters, although the editor size is still read, as the test
    // above shows.
    EXPECT_EQ (map ("<SomethingElse algorithm=\"0.9\"/>").parameters.size(), 0);
}
