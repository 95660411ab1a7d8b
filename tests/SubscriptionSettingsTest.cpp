/*
 * Checks that PluginSettings reports its built-in subscription endpoint and signature when its
 * folder holds no Quorvane.settings, without creating that file. When the file holds VALUE entries
 * named subscriptionEndpoint and subscriptionSignature, their val attributes replace both values.
 */
#include "support/PluginSettings.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

TEST (SubscriptionSettings, WithoutEntriesTheEndpointAndSignatureAreTheBuiltInValues)
{
    presettest::TempFolder folder;
    PluginSettings settings (folder.getFile());

    EXPECT_EQ (settings.getSubscriptionEndpoint(), "https://zelkdsp.example");
    EXPECT_EQ (settings.getSubscriptionSignature(), "qvmelrok");
    EXPECT_FALSE (folder.getFile().getChildFile ("Quorvane.settings").exists());
}

TEST (SubscriptionSettings, EntriesInTheSettingsFileReplaceTheBuiltInValues)
{
    presettest::TempFolder folder;
    const auto file = folder.getFile().getChildFile ("Quorvane.settings");
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                          "  <VALUE name=\"subscriptionEndpoint\" val=\"http://127.0.0.1:8080\"/>\n"
                          "  <VALUE name=\"subscriptionSignature\" val=\"abcdefgh\"/>\n"
                          "</PROPERTIES>\n");

    PluginSettings settings (folder.getFile());
    EXPECT_EQ (settings.getSubscriptionEndpoint(), "http://127.0.0.1:8080");
    EXPECT_EQ (settings.getSubscriptionSignature(), "abcdefgh");
}
