#pragma once

#include <juce_core/juce_core.h>

class ZelkPresetSystem;

/** The plug-in processor as the preset system sees it.

    Value sets are StringPairArrays keyed by parameter ID (keys ignore case) that hold
    each parameter's display text; the non-parameter set holds "uiWidth" and "uiHeight".
*/
class ZelkPresettable
{
public:
    virtual ~ZelkPresettable() = default;

    /** Sets the display text of every parameter under its ID; other pairs stay. */
    virtual void getParameterValues (juce::StringPairArray& values) = 0;

    /** Sets "uiWidth" and "uiHeight" to the raw editor size (-1 while unset). */
    virtual void getNonParameterValues (juce::StringPairArray& values) = 0;

    /** Sets every parameter from its text; an absent or empty text restores the default. */
    virtual void setParameterValues (const juce::StringPairArray& values) = 0;

    /** Takes the editor size, raised to at least 260 x 300; a size that is absent, negative or
        not a number leaves it unset (-1), so the next editor opens at the design size. */
    virtual void setNonParameterValues (const juce::StringPairArray& values) = 0;

    /** The one preset system the processor owns; not owned by the caller. */
    virtual ZelkPresetSystem* getPresetSystem() = 0;
};
