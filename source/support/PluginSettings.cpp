/*
 * Opens an XML properties file in the data directory as the plug-in's settings store and reads or
 * writes three keys, the getters falling back to built-in defaults when a key is unset.
 */
#include "PluginSettings.h"

PluginSettings::PluginSettings (const juce::File& directory)
    : dataDirectory (directory),
      options (makeSettingsOptions()),
      propertiesFile (dataDirectory.getChildFile ("Quorvane.settings"), options)
{
}

PluginSettings::~PluginSettings() = default;

juce::PropertiesFile::Options PluginSettings::makeSettingsOptions()
{
    juce::PropertiesFile::Options o;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = 250;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    o.processLock = nullptr;
    return o;
}

void PluginSettings::setMailSignUpDismissed (const juce::String& value)
{
    propertiesFile.setValue (mailSignUpDismissedKey, value);
}

juce::String PluginSettings::getSubscriptionEndpoint() const
{
    return propertiesFile.getValue (subscriptionEndpointKey, "https://zelkdsp.example");
}

juce::String PluginSettings::getSubscriptionSignature() const
{
    return propertiesFile.getValue (subscriptionSignatureKey, "qvmelrok");
}
