#pragma once

#include <juce_core/juce_core.h>

/** Converts the root of an old state or preset format into value sets.

    Runs on whichever thread calls the preset system operation that consults it.
*/
class ZelkPresetLegacyMapper
{
public:
    virtual ~ZelkPresetLegacyMapper() = default;

    /** True when this mapper converts roots with this tag name. */
    virtual bool canMap (juce::String rootTagName) = 0;

    /** Fills the two value sets from the old root; the caller passes both empty and decides which it applies. */
    virtual void map (const juce::XmlElement& root,
                      juce::StringPairArray& parameterValues,
                      juce::StringPairArray& nonParameterValues) = 0;
};
