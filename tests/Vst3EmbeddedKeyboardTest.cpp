// Keys in a host that keeps the X focus on its own window, as Ardour does: its plug-in window
// embeds the view in a socket and takes the X focus back whenever the view takes it, so keys
// reach the plug-in only as the socket passes them on. Whatever the user clicked in the
// editor before, a value typed into a knob's box must reach the host. Needs an X display: CI runs
// the suite under xvfb-run; without DISPLAY these tests are skipped.

#include "FakeXKeyboard.h"
#include "FakeXMouse.h"
#include "LenientXErrorHandler.h"
#include "ScreenLock.h"
#include "Vst3BoundaryTestSupport.h"
#include "Vst3FrameHost.h"

namespace
{
// Xlib's default error handler ends the process; installed before main, so before the plug-in
// connects to the display.
const bool lenientXErrorsInstalled = (LenientXErrorHandler::install(), true);

// Places in the 520 x 600 design: the "Fix Delay" knob and the value box of "Density".
const juce::Point<float> fixDelayKnobCentre { 369.0f, 194.0f };
const juce::Point<float> densityValueBoxCentre { 275.0f, 251.0f };

class Vst3EmbeddedKeyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (lenientXErrorsInstalled);

        if (const auto reason = whyThereAreNoRealWindows(); reason.isNotEmpty())
            GTEST_SKIP() << reason;

        if (! mouse.isAvailable() || ! keyboard.isAvailable())
            GTEST_SKIP() << "the X server has no XTEST extension to drive the pointer and keyboard with";

        screen = std::make_unique<ScreenLock>();

        juce::String error;
        host = Vst3FrameHost::open (vst3boundary::bundle(), juce::Colour (0xffff00ff), error, Vst3FrameHost::Embedding::likeArdour);
        ASSERT_NE (host, nullptr) << error;
        host->runFor (1000);

        density = host->findParameterId ("Density");
        ASSERT_GE (density, 0);
    }

    /** A point of the design on the screen, at the editor's current scale. */
    juce::Point<int> onScreen (juce::Point<float> designPosition) const
    {
        const auto area = host->getViewArea();
        return area.getPosition() + (designPosition * ((float) area.getWidth() / 520.0f)).roundToInt();
    }

    void clickAt (juce::Point<int> position)
    {
        mouse.moveTo (position);
        host->runFor (100);
        mouse.click();
        host->runFor (400);
    }

    void dragBy (juce::Point<int> from, juce::Point<int> offset)
    {
        mouse.moveTo (from);
        host->runFor (100);
        mouse.setButtonDown (true);
        host->runFor (100);

        for (int step = 1; step <= 8; ++step)
        {
            mouse.moveTo (from + offset * step / 8);
            host->runFor (100);
        }

        mouse.setButtonDown (false);
        host->runFor (500);
    }

    FakeXMouse mouse;
    FakeXKeyboard keyboard;
    std::unique_ptr<ScreenLock> screen;
    std::unique_ptr<Vst3FrameHost> host;
    juce::int64 density = -1;
};
} // namespace

TEST_F (Vst3EmbeddedKeyboard, AValueTypedAfterOtherClicksInTheEditorReachesTheHost)
{
    ASSERT_TRUE (host->hostWindowHasFocus());

    // What a user does before typing: turns a knob and makes the window larger by its corner
    // (this time the host lets the editor keep the focus it asks for), then works in the host's
    // main window for a while and comes back to type a value.
    host->setTakesFocusBackFromView (false);
    clickAt (onScreen (fixDelayKnobCentre));
    dragBy (onScreen (fixDelayKnobCentre), { 0, -30 });
    const auto corner = host->getViewArea().getBottomRight() - juce::Point<int> (5, 5);
    dragBy (corner, { 114, 132 });
    ASSERT_GT (host->getViewArea().getWidth(), 600) << host->getViewArea().toString();

    host->focusAnotherHostWindow();
    host->runFor (300);
    host->setTakesFocusBackFromView (true);

    {
        SCOPED_TRACE ("a value typed into the box and confirmed with Return");
        host->clearEdits();
        clickAt (onScreen (densityValueBoxCentre));
        keyboard.type ("1.9");
        keyboard.pressReturn();
        host->runFor (500);

        EXPECT_TRUE (host->hostWindowHasFocus());
        EXPECT_EQ (host->describeEdits (density).toStdString(), "begin value end");
        EXPECT_EQ (host->editedValueTexts (density).joinIntoString (" ").toStdString(), "1.90");
        EXPECT_EQ (host->getParameterText (density).toStdString(), "1.90");
    }

    {
        SCOPED_TRACE ("a value typed into the box and abandoned with Escape");
        host->clearEdits();
        clickAt (onScreen (densityValueBoxCentre));
        keyboard.type ("0.7");
        keyboard.pressEscape();
        host->runFor (500);

        EXPECT_EQ (host->editedValueTexts (density).joinIntoString (" ").toStdString(), "");
        EXPECT_EQ (host->getParameterText (density).toStdString(), "1.90");

        // The box is closed: typing now changes nothing.
        keyboard.type ("1.2");
        keyboard.pressReturn();
        host->runFor (500);
        EXPECT_EQ (host->getParameterText (density).toStdString(), "1.90");
    }
}
