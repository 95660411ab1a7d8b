#pragma once

#include "ZelkPresetLegacyMapper.h"

class QuorvaneAudioProcessor;

/** Reads the state and preset roots of older Quorvane versions.

    "MYPLUGINSETTINGS" and "ZelkQuorvaneV1" hold normalised values with the fixed delay on the old
    1 to 300 ms scale, "ZelkQuorvaneV1a" normalised values on the current scales and
    "ZelkQuorvaneV1b" display texts; all may carry the editor size on the root. The values are
    turned into display texts with the processor's own parameters, which are only read.
*/
class QuorvaneLegacyLoader final : public ZelkPresetLegacyMapper
{
public:
    explicit QuorvaneLegacyLoader (QuorvaneAudioProcessor& processorToRead);

    bool canMap (juce::String rootTagName) override;
    void map (const juce::XmlElement& root,
              juce::StringPairArray& parameterValues,
              juce::StringPairArray& nonParameterValues) override;

private:
    QuorvaneAudioProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneLegacyLoader)
};
