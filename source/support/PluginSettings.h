#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The plug-in's user settings that outlive projects: "Quorvane.settings" in the data directory.

    Reads the file at once when it exists; a change is written 250 ms after the last one
    (on the message thread) and pending changes are written when the store is destroyed.
    Message thread only.
*/
class PluginSettings
{
public:
    explicit PluginSettings (const juce::File& dataDirectory);
    ~PluginSettings();

    void setMailSignUpDismissed (const juce::String& value);

    const juce::File dataDirectory;
    const juce::String mailSignUpDismissedKey { "mailSignUpDismissed" };

private:
    static juce::PropertiesFile::Options makeSettingsOptions();

    const juce::PropertiesFile::Options options;

public:
    juce::PropertiesFile propertiesFile;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettings)
};
