#include "QuorvaneLegacyLoader.h"

#include "StoredEditorSize.h"
#include "processor/QuorvaneAudioProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
const juce::String oldestTag { "MYPLUGINSETTINGS" };
const juce::String v1Tag { "ZelkQuorvaneV1" };
const juce::String v1aTag { "ZelkQuorvaneV1a" };
const juce::String v1bTag { "ZelkQuorvaneV1b" };

constexpr int maximumTextLength = 99;

/** Moves a normalised fixed delay of the old 1 to 300 ms range onto the current 1 to 700 ms range.
    One unit in the last place above 299/699, so that old values land on the exact new texts. */
float oldFixedDelayFactor()
{
    const juce::uint32 bits = 0x3EDB0291;
    float factor;
    std::memcpy (&factor, &bits, sizeof (factor));
    return factor;
}
} // namespace

QuorvaneLegacyLoader::QuorvaneLegacyLoader (QuorvaneAudioProcessor& processorToRead)
    : processor (&processorToRead)
{
}

bool QuorvaneLegacyLoader::canMap (juce::String rootTagName)
{
    return rootTagName.equalsIgnoreCase (oldestTag)
        || rootTagName.equalsIgnoreCase (v1Tag)
        || rootTagName.equalsIgnoreCase (v1aTag)
        || rootTagName.equalsIgnoreCase (v1bTag);
}

void QuorvaneLegacyLoader::map (const juce::XmlElement& root,
                                juce::StringPairArray& parameterValues,
                                juce::StringPairArray& nonParameterValues)
{
    nonParameterValues.set ("uiWidth", juce::String (StoredEditorSize::widthFromText (root.getStringAttribute ("uiWidth"))));
    nonParameterValues.set ("uiHeight", juce::String (StoredEditorSize::heightFromText (root.getStringAttribute ("uiHeight"))));

    const auto tag = root.getTagName();
    const bool oldFixedDelayScale = tag.equalsIgnoreCase (oldestTag) || tag.equalsIgnoreCase (v1Tag);
    const bool normalised = oldFixedDelayScale || tag.equalsIgnoreCase (v1aTag);
    const bool texts = tag.equalsIgnoreCase (v1bTag);

    if (! normalised && ! texts)
        return;

    for (int i = 0; i < processor->getParameters().size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor->getParameters()[i]);

        if (parameter == nullptr)
            continue;

        const auto& id = parameter->paramID;

        if (texts)
        {
            parameterValues.set (id, root.getStringAttribute (id));
            continue;
        }

        auto number = root.hasAttribute (id) ? root.getDoubleAttribute (id)
                                             : (double) parameter->getValue();

        // The parameter's conversion limits anything outside 0 to 1; only a value that is not a
        // number, or one too large for single precision, needs taming before it becomes a float.
        if (std::isnan (number))
            number = 0.0;

        auto value = (float) juce::jlimit (-1.0e30, 1.0e30, number);

        if (oldFixedDelayScale && id.equalsIgnoreCase ("preDelay"))
            value *= oldFixedDelayFactor();

        parameterValues.set (id, parameter->getText (value, maximumTextLength));
    }
}
