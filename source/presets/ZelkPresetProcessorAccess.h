#pragma once

#include <juce_core/juce_core.h>

class ZelkPresetUIAccess;
class ZelkPresetLegacyMapper;

/** The preset system as the processor sees it.

    The state calls run on whichever thread the host uses for state requests; no lock is taken.
    Nothing is deleted through this interface.
*/
class ZelkPresetProcessorAccess
{
public:
    /** The same preset system seen through its user-interface interface. */
    virtual ZelkPresetUIAccess* getUIAccess() = 0;

    /** Appends a mapper of old formats; the preset system takes ownership. */
    virtual void addLegacyMapper (ZelkPresetLegacyMapper* mapper) = 0;

    /** Replaces the block's content with the host state block. */
    virtual void saveStateForHost (juce::MemoryBlock& destData) = 0;

    /** Restores parameters, editor size and current preset from a host state block. */
    virtual void loadStateFromHost (const void* data, int sizeInBytes) = 0;

protected:
    ~ZelkPresetProcessorAccess() = default;
};
