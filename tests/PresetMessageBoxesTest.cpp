/*
 * Tests how the alert-window message boxes route warnings and OK/Cancel questions, depending on
 * three things: whether the caller is on the message thread, whether a display is present, and
 * whether a call can be posted. RoutedBoxes replaces the environment checks with plain switches
 * and the windows with counters. Each test sets switches, calls showWarning or askOkCancel, then
 * checks the counters and the lines a CapturingLogger caught. Cross-thread tests call from a
 * std::thread, join it, then pump the message loop until the posted call has run. A last test
 * checks that ScopedOverride swaps the shared instance for a scope and then restores it.
 */
#include "presets/ZelkAlertWindowMessageBoxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** Collects log lines while installed. */
class CapturingLogger final : public juce::Logger
{
public:
    // Installs itself as the current logger and keeps the one it replaced so the destructor can
    // reinstall it, so instances must be destroyed in reverse order of creation, as scoped locals
    // are.
    CapturingLogger() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (previous); }

    // Locked because log messages may arrive from a thread other than the one reading the lines.
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        lines.add (message);
    }

    // Returns a copy taken under the lock, so a caller never sees the array while another thread
    // adds to it.
    juce::StringArray getLines() const
    {
        const juce::ScopedLock sl (lock);
        return lines;
    }

private:
    juce::Logger* previous;
    juce::CriticalSection lock;
    juce::StringArray lines;
};

/** The product's boxes with the environment and the windows replaced by switches and records. */
class RoutedBoxes final : public ZelkAlertWindowMessageBoxes
{
public:
    // Switches read by the overridden checks and by showModalQuestion; by default there is a
    // message thread, a display, working posting and an OK answer.
    bool messageThread = true, display = true, canPost = true, answer = true;
    // Atomic because the overrides may run on the message thread while another thread started the
    // call.
    std::atomic<int> modalWarnings { 0 }, asyncWarnings { 0 }, modalQuestions { 0 };
    // Lets tests check that posting really moved the warning onto the message thread.
    std::atomic<bool> asyncShownOnMessageThread { false };

protected:
    bool isOnMessageThread() override { return messageThread; }
    bool isDisplayPresent() override { return display; }
    void showModalWarning (const juce::String&, const juce::String&) override { ++modalWarnings; }

    void showAsyncWarning (const juce::String&, const juce::String&) override
    {
        asyncShownOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++asyncWarnings;
    }

    bool showModalQuestion (const juce::String&, const juce::String&, const juce::String&, const juce::String&, juce::Component*) override
    {
        ++modalQuestions;
        return answer;
    }

    // With canPost false the && short-circuits and the call is dropped without reaching the base
    // class; otherwise the base class posts it, so the cross-thread path runs for real.
    bool postToMessageThread (std::function<void()> call) override
    {
        return canPost && ZelkAlertWindowMessageBoxes::postToMessageThread (std::move (call));
    }
};

/** Runs the message loop until the condition holds or a generous bound passes. */
template <typename Condition>
bool pumpMessagesUntil (Condition condition)
{
    // At most 500 rounds of 10 ms, about five seconds; the condition is checked before each round,
    // so one already true costs no pumping.
    for (int i = 0; i < 500 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    // Checked once more so the caller learns whether the condition held or the bound ran out.
    return condition();
}
} // namespace

// With the default switches the warning goes straight to the modal window and nothing is logged.
TEST (PresetMessageBoxes, ModalWarningOnlyOnTheMessageThreadWithADisplay)
{
    CapturingLogger log;
    RoutedBoxes boxes;
    boxes.showWarning ("Load fail", "text");
    EXPECT_EQ (boxes.modalWarnings, 1);
    EXPECT_EQ (boxes.asyncWarnings, 0);
    EXPECT_TRUE (log.getLines().isEmpty());
}

TEST (PresetMessageBoxes, WarningWithoutDisplayOnTheMessageThreadIsLogged)
{
    CapturingLogger log;
    RoutedBoxes boxes;
    boxes.display = false;
    boxes.showWarning ("Load fail", "Could not load preset.");
    EXPECT_EQ (boxes.modalWarnings + boxes.asyncWarnings, 0);
    // Without a display the warning becomes exactly one log line of the form "title: text".
    EXPECT_EQ (log.getLines(), juce::StringArray ({ "Load fail: Could not load preset." }));
}

TEST (PresetMessageBoxes, WarningFromAnotherThreadIsShownAsynchronouslyOnTheMessageThread)
{
    CapturingLogger log;
    RoutedBoxes boxes;
    boxes.messageThread = false;

    // Joining first means the host thread only posts the call; it runs once the test pumps the
    // loop.
    std::thread host ([&] { boxes.showWarning ("Load fail", "text"); });
    host.join();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return boxes.asyncWarnings.load() > 0; }));
    EXPECT_EQ (boxes.asyncWarnings, 1);
    EXPECT_EQ (boxes.modalWarnings, 0);
    EXPECT_TRUE (boxes.asyncShownOnMessageThread);
    EXPECT_TRUE (log.getLines().isEmpty());
}

TEST (PresetMessageBoxes, WarningFromAnotherThreadWithoutDisplayIsLoggedOnTheMessageThread)
{
    CapturingLogger log;
    RoutedBoxes boxes;
    boxes.messageThread = false;
    boxes.display = false;

    std::thread host ([&] { boxes.showWarning ("Partial Load fail", "text (3)"); });
    host.join();

    // The line appears only after the posted call runs, so the wait is on the logger rather than
    // on a counter.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! log.getLines().isEmpty(); }));
    EXPECT_EQ (log.getLines(), juce::StringArray ({ "Partial Load fail: text (3)" }));
    EXPECT_EQ (boxes.modalWarnings + boxes.asyncWarnings, 0);
}

TEST (PresetMessageBoxes, WarningThatCannotBePostedIsLogged)
{
    CapturingLogger log;
    RoutedBoxes boxes;
    boxes.messageThread = false;
    boxes.canPost = false;
    // With posting refused the warning is logged at once on the calling thread, so no pumping is
    // needed.
    boxes.showWarning ("Load fail", "text");
    EXPECT_EQ (log.getLines(), juce::StringArray ({ "Load fail: text" }));
}

TEST (PresetMessageBoxes, QuestionIsAskedOnlyOnTheMessageThreadWithADisplay)
{
    // Each row gives the switches, then the expected return, the modal-question count and whether
    // one line was logged; only the two rows on the message thread with a display reach the window
    // and return the answer, every other row returns false and logs.
    struct Case { bool messageThread, display, answer, expected; int modalQuestions; bool logged; };
    const Case cases[] {
        { true, true, true, true, 1, false },
        { true, true, false, false, 1, false },
        { true, false, true, false, 0, true },
        { false, true, true, false, 0, true },
        { false, false, true, false, 0, true },
    };

    for (auto& c : cases)
    {
        CapturingLogger log;
        RoutedBoxes boxes;
        boxes.messageThread = c.messageThread;
        boxes.display = c.display;
        boxes.answer = c.answer;

        EXPECT_EQ (boxes.askOkCancel ("File Already Exists", "That file already exists, are you sure?", "Save", "Cancel", nullptr), c.expected);
        EXPECT_EQ (boxes.modalQuestions, c.modalQuestions);
        EXPECT_EQ (log.getLines().size(), c.logged ? 1 : 0);
        if (c.logged)
        {
            // Only the start of the line is pinned down; whatever follows the title and text is
            // left open.
            EXPECT_TRUE (log.getLines()[0].startsWith ("File Already Exists: That file already exists, are you sure?"));
        }
    }
}

TEST (PresetMessageBoxes, ProductBoxesWithoutDisplayLogAndDecline)
{
    // Uses the real class, so the outcome depends on the machine; skipped whenever the DISPLAY
    // environment variable is set.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
        GTEST_SKIP() << "a display is present; this pins down the headless behaviour";

    CapturingLogger log;
    ZelkAlertWindowMessageBoxes boxes;
    boxes.showWarning ("Load fail", "text");
    EXPECT_FALSE (boxes.askOkCancel ("Q", "q", "Save", "Cancel", nullptr));
    // One line for the warning and one for the declined question; only the first is checked
    // exactly.
    ASSERT_EQ (log.getLines().size(), 2);
    EXPECT_EQ (log.getLines()[0], "Load fail: text");
}

TEST (PresetMessageBoxes, ScopedOverrideInstallsAndRestores)
{
    auto& product = ZelkMessageBoxes::getInstance();
    RoutedBoxes replacement;
    {
        // Scoped in an inner block so the test can check the override is undone on leaving it.
        ZelkMessageBoxes::ScopedOverride scope (replacement);
        EXPECT_EQ (&ZelkMessageBoxes::getInstance(), &replacement);
    }
    EXPECT_EQ (&ZelkMessageBoxes::getInstance(), &product);
}
