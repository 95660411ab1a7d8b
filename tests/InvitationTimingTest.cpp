// When the editor offers the mailing-list invitation, and what it stores afterwards.

#include "EditorTestSupport.h"
#include "LoopbackHttpServer.h"

using nettest::LoopbackHttpServer;

#include <gtest/gtest.h>

namespace
{
// Tests set clock.created and clock.now to control the installation's age; the answer is kept in
// the plugin's properties file under mailSignUpDismissedKey, where the editor both reads and
// writes it.
class InvitationTimingTest : public EditorFixture
{
protected:
    // Writes the raw stored string; an empty string is the state of never having answered.
    void storeAnswer (const juce::String& answer)
    {
        processor.pluginSettings.propertiesFile.setValue (processor.pluginSettings.mailSignUpDismissedKey, answer);
    }

    juce::String storedAnswer()
    {
        return processor.pluginSettings.propertiesFile.getValue (processor.pluginSettings.mailSignUpDismissedKey);
    }

    /** Opens an editor with its timer stopped and runs the given number of ticks by hand. */
    std::unique_ptr<QuorvaneAudioProcessorEditor> openAndTick (int ticks)
    {
        auto editor = openEditor();
        // Stopping the timer makes the tick count exact; the loop then calls timerCallback
        // directly, the method the timer itself would call.
        editor->getMainUI().stopTimer();

        for (int i = 0; i < ticks; ++i)
            editor->getMainUI().timerCallback();

        return editor;
    }

    /** An editor whose invitation is shown and answered "Yes, please" with a valid address,
        the form going to the given server. */
    std::unique_ptr<QuorvaneAudioProcessorEditor> openAndAcceptInvitation (const LoopbackHttpServer& server)
    {
        // Points the sign-up post at the loopback server; a creation time of 0 counts as old, so
        // the invitation is due on the 24th tick.
        processor.pluginSettings.propertiesFile.setValue (processor.pluginSettings.subscriptionEndpointKey, server.getBaseUrl());
        clock.created = 0;

        auto editor = openAndTick (24);
        auto* invite = editor->getMainUI().getInvite();
        // EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function
        // that returns a value; the null check below keeps a missing invitation from being
        // dereferenced.
        EXPECT_NE (invite, nullptr);

        if (invite != nullptr)
        {
            // A valid address is entered before clicking yes, so that the post is sent.
            invite->emailEditor.setText ("ann@example.org");
            invite->onYesClicked();
        }

        return editor;
    }

    // The editor is destroyed on return, so each call starts a fresh panel with its own one-time
    // check.
    bool invitationShownAfter24Ticks()
    {
        auto editor = openAndTick (24);
        return editor->getMainUI().getInvite() != nullptr;
    }
};

// Formats with milliseconds, matching the text the editor stores for "later", so converting back
// gives the exact millisecond count.
juce::String isoTime (juce::int64 millis) { return juce::Time (millis).toISO8601 (true); }
} // namespace

// The cases fix the rule: shown only when the installation is at least five days old and the
// stored answer is neither "yes" in any letter case nor a "later" time from within the last day;
// exactly 24 hours ago still blocks, 25 hours does not, and an unrecognised answer such as "maybe"
// counts as none.
TEST_F (InvitationTimingTest, DecidesFromTheAnswerAndTheAgeOfTheInstallation)
{
    struct Case { const char* name; juce::int64 age; juce::String answer; bool shown; };
    const auto day = ManualClock::day;
    const auto hour = ManualClock::hour;
    const Case cases[] {
        { "four days old, never asked", 4 * day, {}, false },
        { "exactly five days old", 5 * day, {}, true },
        { "five days less a second", 5 * day - 1000, {}, false },
        { "old, answered yes", 30 * day, "yes", false },
        { "old, answered YES", 30 * day, "YES", false },
        { "old, answered yEs", 30 * day, "yEs", false },
        { "old, answered maybe", 30 * day, "maybe", true },
        { "old, later 23 hours ago", 30 * day, isoTime (clock.now - 23 * hour), false },
        { "old, later 25 hours ago", 30 * day, isoTime (clock.now - 25 * hour), true },
        { "old, later exactly a day ago", 30 * day, isoTime (clock.now - day), false },
        { "young, later long ago", 2 * day, isoTime (clock.now - 10 * day), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The age is applied relative to now, so each case holds whatever value clock.now has.
        clock.created = clock.now - c.age;
        storeAnswer (c.answer);
        EXPECT_EQ (invitationShownAfter24Ticks(), c.shown);
    }
}

// A creation time of 0 is how an unknown creation time is given, and it lets the invitation
// through.
TEST_F (InvitationTimingTest, AnUnreadableCreationTimeCountsAsOld)
{
    clock.created = 0;
    EXPECT_TRUE (invitationShownAfter24Ticks());
}

TEST_F (InvitationTimingTest, TheInvitationIsConsideredOnTheTwentyFourthTickOnly)
{
    clock.created = clock.now - 30 * ManualClock::day;
    auto editor = openAndTick (23);
    auto& ui = editor->getMainUI();
    EXPECT_EQ (ui.getInvite(), nullptr);

    ui.timerCallback();
    ASSERT_NE (ui.getInvite(), nullptr);
    // The invitation covers the panel from (0, 0) at 520 × 600.
    EXPECT_EQ (ui.getInvite()->getBounds(), juce::Rectangle<int> (0, 0, 520, 600));
    EXPECT_EQ (ui.getChildComponent (ui.getNumChildComponents() - 1), ui.getInvite()) << "above every other control";
    EXPECT_TRUE (ui.getInvite()->isVisible());

    // Becoming due later in the panel's life changes nothing: the check ran once.
    auto* shown = ui.getInvite();
    for (int i = 0; i < 30; ++i)
        ui.timerCallback();
    EXPECT_EQ (ui.getInvite(), shown);
}

// A panel whose single check found the installation too young shows nothing, even after 50 more
// ticks with the age made old.
TEST_F (InvitationTimingTest, ANotDueInvitationIsNotReconsideredByTheSamePanel)
{
    clock.created = clock.now - ManualClock::day;
    auto editor = openAndTick (24);
    clock.created = clock.now - 30 * ManualClock::day;

    for (int i = 0; i < 50; ++i)
        editor->getMainUI().timerCallback();

    EXPECT_EQ (editor->getMainUI().getInvite(), nullptr);
}

// The real timer runs here; at 33 ms per tick, with 23 intervals and 10% slack, the wait must be
// at least about 683 ms, within a 10-second limit.
TEST_F (InvitationTimingTest, ShownThroughTheMessageLoopAfterAbout24Ticks)
{
    clock.created = 0;
    auto editor = openEditor();
    const auto waited = testhelpers::pumpUntil ([&] { return editor->getMainUI().getInvite() != nullptr; }, 10000);
    EXPECT_GE (waited, 23 * 33.0 * 0.9);
}

// "Later" hides the invitation at once, removes it through the message loop and stores the current
// time as ISO 8601; two days on it returns, "do not show again" stores "yes", and thirty days
// after that it stays away.
TEST_F (InvitationTimingTest, LaterStoresTheTimeAndDoNotShowAgainStoresYes)
{
    clock.created = 0;

    {
        auto editor = openAndTick (24);
        auto& ui = editor->getMainUI();
        ASSERT_NE (ui.getInvite(), nullptr);
        ui.getInvite()->onLaterClicked();
        EXPECT_FALSE (ui.getInvite()->isVisible()) << "hidden at once";
        // pumpUntil's result is only required to be non-negative, which these tests take to mean
        // the condition was reached.
        EXPECT_GE (testhelpers::pumpUntil ([&] { return ui.getInvite() == nullptr; }), 0.0);
        EXPECT_EQ (storedAnswer(), isoTime (clock.now));
        EXPECT_EQ (juce::Time::fromISO8601 (storedAnswer()).toMilliseconds(), clock.now);
    }

    // Two days is more than the one-day wait after "later", so the next panel is due again.
    clock.now += 2 * ManualClock::day;

    {
        auto editor = openAndTick (24);
        auto& ui = editor->getMainUI();
        ASSERT_NE (ui.getInvite(), nullptr);
        ui.getInvite()->onNeverClicked();
        EXPECT_GE (testhelpers::pumpUntil ([&] { return ui.getInvite() == nullptr; }), 0.0);
        EXPECT_EQ (storedAnswer(), "yes");
    }

    clock.now += 30 * ManualClock::day;
    EXPECT_FALSE (invitationShownAfter24Ticks());
}

// Nothing is stored unless an answer's completion runs while the editor exists: closing with the
// invitation open, or straight after clicking later before the message loop delivers the
// completion, leaves the key empty.
TEST_F (InvitationTimingTest, ClosingTheEditorDuringTheInvitationStoresNothing)
{
    clock.created = 0;
    {
        auto editor = openAndTick (24);
        ASSERT_NE (editor->getMainUI().getInvite(), nullptr);
    }
    // Pumping gives any pending completion the chance to run after the editor is gone.
    testhelpers::pumpMessages (100);
    EXPECT_EQ (storedAnswer(), "");

    {
        // Chosen, but its completion has not arrived yet when the window closes.
        auto editor = openAndTick (24);
        editor->getMainUI().getInvite()->onLaterClicked();
    }
    testhelpers::pumpMessages (100);
    EXPECT_EQ (storedAnswer(), "");
    EXPECT_TRUE (invitationShownAfter24Ticks()) << "asked again next time";
}

// "yes" is written only after the server has received exactly one post and the invitation has been
// removed.
TEST_F (InvitationTimingTest, YesIsStoredOnceThePostHasCompleted)
{
    LoopbackHttpServer server;
    auto editor = openAndAcceptInvitation (server);
    auto& ui = editor->getMainUI();

    EXPECT_GE (testhelpers::pumpUntil ([&] { return ui.getInvite() == nullptr; }, 20000), 0.0);
    EXPECT_EQ (server.getRequests().size(), 1u);
    EXPECT_EQ (storedAnswer(), "yes");
}

// With the server stalling, the request arrives but gets no reply; closing the editor then must
// keep "yes" from being stored afterwards.
TEST_F (InvitationTimingTest, ClosingTheEditorDuringThePostStoresNothing)
{
    LoopbackHttpServer server;
    server.setBehaviour (LoopbackHttpServer::Behaviour::stall);

    {
        auto editor = openAndAcceptInvitation (server);
        ASSERT_TRUE (server.waitForRequests (1, 10000));
    }

    testhelpers::pumpMessages (200);
    EXPECT_EQ (storedAnswer(), "");
}

// A new temporary folder's creation time must lie within a minute of now; 0 means the file system
// keeps none, and the test is skipped.
TEST (InvitationClockTest, AFolderIsDatedByItsBirthNotByItsLastChange)
{
    InvitationClock systemClock;
    presettest::TempFolder folder;
    const auto created = systemClock.creationTimeMillis (folder.getFile());

    if (created == 0)
        GTEST_SKIP() << "this file system keeps no birth time (such a folder counts as old)";

    EXPECT_NEAR ((double) created, (double) systemClock.currentTimeMillis(), 60000.0);

    // Adding files changes the folder's inode time, never its birth time.
    juce::Thread::sleep (1100);
    // The sleep of over a second means a time kept at one-second resolution would have moved if a
    // change time were being reported.
    folder.getFile().getChildFile ("added.txt").replaceWithText ("x");
    EXPECT_EQ (systemClock.creationTimeMillis (folder.getFile()), created);
}

// A folder that does not exist reports 0, the same value as an unknown birth time.
TEST (InvitationClockTest, AMissingFolderHasNoCreationTime)
{
    InvitationClock systemClock;
    EXPECT_EQ (systemClock.creationTimeMillis (juce::File ("/nonexistent/quorvane/folder")), 0);
}
