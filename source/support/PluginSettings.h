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

    /** Scheme and host of the mailing-list subscription endpoint, without a trailing slash:
        the key "subscriptionEndpoint", "https://zelkdsp.example" when it is not set.
    */
    juce::String getSubscriptionEndpoint() const;

    /** The token the subscription form carries as its "signature" field: the key
        "subscriptionSignature", the built-in token when it is not set.
    */
    juce::String getSubscriptionSignature() const;

    const juce::File dataDirectory;
    const juce::String mailSignUpDismissedKey { "mailSignUpDismissed" };
    const juce::String subscriptionEndpointKey { "subscriptionEndpoint" };
    const juce::String subscriptionSignatureKey { "subscriptionSignature" };

private:
    static juce::PropertiesFile::Options makeSettingsOptions();

    const juce::PropertiesFile::Options options;

public:
    juce::PropertiesFile propertiesFile;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettings)
};
