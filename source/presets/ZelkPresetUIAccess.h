#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset system as the widgets and the editor see it. Message thread only.

    Nothing is deleted through this interface; the processor owns the preset system.
*/
class ZelkPresetUIAccess
{
public:
    /** The current preset's text for a key (compared ignoring case); empty when absent. */
    virtual juce::String getPresetValue (const juce::String& key) = 0;

    virtual juce::String getCurrentPresetGroup() = 0;
    virtual juce::String getCurrentPresetName() = 0;

    /** The group folders sorted by name (PresetNameOrder), "User" last. */
    virtual juce::StringArray getPresetGroups() = 0;

    /** The preset names of one group, sorted by file name (PresetNameOrder). */
    virtual juce::StringArray getPresetNames (const juce::String& group) = 0;

    /** Saves the live parameters as a "User" preset and makes it current; may ask before overwriting. */
    virtual void saveUserPreset (const juce::String& name, juce::Component* dialogParent) = 0;

    /** Applies a stored preset to the parameters and makes it current. */
    virtual void loadPreset (const juce::String& group, const juce::String& name) = 0;

    /** Reveals the presets folder in the system's file manager. */
    virtual void showPresetFolder() = 0;

protected:
    ~ZelkPresetUIAccess() = default;
};
