// The plug-in's editor opened through its VST3 view in a real X window, as a host shows it,
// while a separate thread keeps processing audio. Needs an X display: CI runs the suite under
// xvfb-run; without DISPLAY these tests are skipped.

#include "BackgroundAudioThread.h"
#include "ComponentStateLayout.h"
#include "EditorHostWindow.h"
#include "FakeXKeyboard.h"
#include "FakeXMouse.h"
#include "LenientXErrorHandler.h"
#include "ScreenLock.h"
#include "Screenshots.h"
#include "Vst3BoundaryTestSupport.h"

#include <cmath>
#include <mutex>
#include <set>

namespace
{
using namespace vst3boundary;

// Xlib's default error handler ends the process; installed before main, so before JUCE or
// the plug-in connect to the display.
const bool lenientXErrorsInstalled = (LenientXErrorHandler::install(), true);

constexpr int settleMilliseconds = 60;
constexpr int paintMilliseconds = 1000;
constexpr int openCloseCycles = 30;
constexpr juce::uint32 hostBackdrop = 0xff000000; // JUCE's VST3 editor fills around the view in black

/** Why a screenshot does not show a drawn editor, or an empty string when it does: every
    quarter holds pixels that are not the host's black backdrop, in more than one colour, and
    the whole shows more than a handful of colours (text, controls).
*/
juce::String describeBlankness (const juce::Image& image)
{
    std::set<juce::uint32> allColours;
    const auto area = image.getBounds();
    const juce::Rectangle<int> quarters[] = { area.withSize (area.getWidth() / 2, area.getHeight() / 2),
                                              area.withTrimmedLeft (area.getWidth() / 2).withHeight (area.getHeight() / 2),
                                              area.withTrimmedTop (area.getHeight() / 2).withWidth (area.getWidth() / 2),
                                              area.withTrimmedLeft (area.getWidth() / 2).withTrimmedTop (area.getHeight() / 2) };

    for (const auto& quarter : quarters)
    {
        std::set<juce::uint32> colours;
        int drawn = 0;

        for (int y = quarter.getY(); y < quarter.getBottom(); ++y)
            for (int x = quarter.getX(); x < quarter.getRight(); ++x)
            {
                const auto argb = image.getPixelAt (x, y).getARGB();
                colours.insert (argb);
                drawn += argb != hostBackdrop ? 1 : 0;
            }

        allColours.insert (colours.begin(), colours.end());

        if (drawn == 0 || colours.size() < 2)
            return "the quarter at " + quarter.toString() + " is blank (" + juce::String ((int) colours.size())
                   + " colour(s), " + juce::String (drawn) + " pixels off the backdrop)";
    }

    if (allColours.size() < 16)
        return "only " + juce::String ((int) allColours.size()) + " colours on screen";

    return {};
}

::testing::AssertionResult showsDrawnEditor (const juce::Image& image, juce::Rectangle<int> editorArea)
{
    if (! image.isValid())
        return ::testing::AssertionFailure() << "no screenshot";

    if (image.getBounds() != editorArea.withZeroOrigin())
        return ::testing::AssertionFailure() << "the screenshot is " << image.getWidth() << " x " << image.getHeight()
                                             << ", the editor " << editorArea.getWidth() << " x " << editorArea.getHeight();

    const auto blankness = describeBlankness (image);
    if (blankness.isNotEmpty())
        return ::testing::AssertionFailure() << blankness;

    return ::testing::AssertionSuccess();
}

/** The loaded plug-in, processing noise on its own audio thread for the whole test. */
class Vst3EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (lenientXErrorsInstalled);

        if (const auto reason = whyThereAreNoRealWindows(); reason.isNotEmpty())
            GTEST_SKIP() << reason;

        screen = std::make_unique<ScreenLock>();

        ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
            << "DISPLAY is set to \"" << juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})
            << "\" but no X display could be opened there";

        host = loadPlugin();
        ASSERT_NE (host, nullptr);

        audio = std::make_unique<BackgroundAudioThread> (host->getInstance(), sampleRate, blockSize);
        audio->start();
    }

    void TearDown() override
    {
        if (audio != nullptr)
        {
            audio->stop();
            EXPECT_TRUE (audio->isOutputFinite());
        }

        audio.reset();
        host.reset();
    }

    std::unique_ptr<EditorHostWindow> openEditor()
    {
        juce::String error;
        auto window = EditorHostWindow::open (host->getInstance(), error);
        EXPECT_NE (window, nullptr) << error;
        return window;
    }

    /** An editor at the screen's top-left corner, wholly on the screen where the pointer
        reaches every part of it, once it has drawn itself.
    */
    std::unique_ptr<EditorHostWindow> openEditorInCorner()
    {
        auto window = openEditor();

        if (window != nullptr)
        {
            window->setTopLeftPosition (0, 0);
            captureOnceDrawn (*window);
        }

        return window;
    }

    static void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Lets the message loop run until the audio thread has finished more blocks, so what
        was checked before happened while audio was being processed.
    */
    ::testing::AssertionResult audioKeepsRunning()
    {
        const auto before = audio->getBlocksProcessed();

        for (int attempt = 0; attempt < 500 && audio->getBlocksProcessed() == before; ++attempt)
            runMessageLoop (10);

        if (audio->getBlocksProcessed() == before)
            return ::testing::AssertionFailure() << "the audio thread is stuck after " << before << " blocks";

        return ::testing::AssertionSuccess();
    }

    /** The editor, the plug-in's own window in it and the desktop window all have one size. */
    static ::testing::AssertionResult windowMatchesView (EditorHostWindow& window)
    {
        const auto editor = window.getEditor().getBounds();
        const auto view = window.getPluginViewBounds();
        auto* peer = window.getPeer();
        const auto desktopWindow = peer != nullptr ? peer->getBounds() : juce::Rectangle<int>();

        if (editor.isEmpty() || view != editor.withZeroOrigin() || desktopWindow.getWidth() != editor.getWidth()
            || desktopWindow.getHeight() != editor.getHeight())
            return ::testing::AssertionFailure() << "editor " << editor.toString() << ", plug-in view "
                                                 << view.toString() << ", desktop window " << desktopWindow.toString();

        return ::testing::AssertionSuccess();
    }

    /** The editor's pixels once the plug-in has drawn all of it: the plug-in paints
        asynchronously, on its own repaint timer, and on a busy machine that can take a while.
        Gives the last capture when that never happens.
    */
    static juce::Image captureOnceDrawn (EditorHostWindow& window)
    {
        juce::String error;
        juce::Image image;

        for (int attempt = 0; attempt < 40; ++attempt)
        {
            image = window.captureEditor (error);
            if (image.isValid() && describeBlankness (image).isEmpty())
                break;

            runMessageLoop (250);
        }

        EXPECT_TRUE (image.isValid()) << error;
        EXPECT_TRUE (window.capturesOffscreen()) << "the X server has no Composite extension; the capture "
                                                    "is read from the screen and other windows may cover it";
        return image;
    }

    std::unique_ptr<ScreenLock> screen;
    std::unique_ptr<HostedQuorvane> host;
    std::unique_ptr<BackgroundAudioThread> audio;
};

/** Sizes a host asks for through its frame, alternately larger and smaller than the editor. */
juce::Point<int> requestedSize (int cycle, juce::Rectangle<int> base)
{
    return cycle % 2 == 0 ? juce::Point<int> (base.getWidth() + 120, base.getHeight() + 80)
                          : juce::Point<int> (juce::jmax (100, base.getWidth() - 60), juce::jmax (100, base.getHeight() - 90));
}

/** True when a size is the base size times a scale, to the pixel JUCE may round either way. */
bool isScaled (juce::Rectangle<int> size, juce::Rectangle<int> base, float scale)
{
    return std::abs (size.getWidth() - base.getWidth() * scale) <= 1.0f
           && std::abs (size.getHeight() - base.getHeight() * scale) <= 1.0f;
}
} // namespace

TEST_F (Vst3EditorWindow, EditorPaintsItsWholeAreaInARealWindowWhileAudioRuns)
{
    auto window = openEditor();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_EQ (host->getInstance().getActiveEditor(), &window->getEditor());

    // Long enough for many timer ticks and repaints of the plug-in's own window.
    runMessageLoop (paintMilliseconds);
    EXPECT_TRUE (audioKeepsRunning());
    EXPECT_TRUE (windowMatchesView (*window));

    const auto image = captureOnceDrawn (*window);
    keepScreenshot (image, "vst3-editor-window");
    EXPECT_TRUE (showsDrawnEditor (image, window->getEditor().getLocalBounds()));

    window.reset();
    runMessageLoop (settleMilliseconds);
    EXPECT_EQ (host->getInstance().getActiveEditor(), nullptr);
    EXPECT_TRUE (audioKeepsRunning());
}

TEST_F (Vst3EditorWindow, WindowFollowsWhenThePluginResizesItsOwnView)
{
    auto window = openEditor();
    ASSERT_NE (window, nullptr);
    runMessageLoop (settleMilliseconds);
    const auto base = window->getEditor().getLocalBounds();

    // The content scale makes the plug-in resize its editor and ask for the new size through
    // IPlugFrame::resizeView; the host's editor and the window must take it.
    constexpr float scale = 1.5f;
    window->setEditorScale (scale);
    runMessageLoop (paintMilliseconds);

    EXPECT_TRUE (isScaled (window->getEditor().getLocalBounds(), base, scale))
        << "editor " << window->getEditor().getLocalBounds().toString() << " after scaling " << base.toString();
    EXPECT_TRUE (windowMatchesView (*window));
    EXPECT_TRUE (audioKeepsRunning());

    // The plug-in's window covers the grown area, with nothing of the host's backdrop left.
    const auto image = captureOnceDrawn (*window);
    keepScreenshot (image, "vst3-editor-window-scaled");
    EXPECT_TRUE (showsDrawnEditor (image, window->getEditor().getLocalBounds()));
}

TEST_F (Vst3EditorWindow, EditorSurvivesRepeatedOpeningResizingAndClosingWhileAudioRuns)
{
    juce::Rectangle<int> base;
    const float scales[] = { 1.25f, 0.75f, 1.5f };

    for (int cycle = 0; cycle < openCloseCycles; ++cycle)
    {
        SCOPED_TRACE ("cycle " + std::to_string (cycle));

        auto window = openEditor();
        ASSERT_NE (window, nullptr);
        runMessageLoop (settleMilliseconds);

        // Every new view starts at the host's scale 1, whatever the last one was set to.
        if (cycle == 0)
            base = window->getEditor().getLocalBounds();
        EXPECT_EQ (window->getEditor().getLocalBounds(), base);
        EXPECT_TRUE (windowMatchesView (*window));

        // A request from the host frame: the view takes it, corrects it or, when it cannot be
        // resized, keeps its size; either way the editor ends at the view's size.
        const auto request = requestedSize (cycle, base);
        const auto granted = window->requestEditorSize (request.x, request.y);
        runMessageLoop (settleMilliseconds);
        EXPECT_EQ (window->getEditor().getLocalBounds(), granted);
        EXPECT_TRUE (windowMatchesView (*window));

        const auto scale = scales[cycle % juce::numElementsInArray (scales)];
        window->setEditorScale (scale);
        runMessageLoop (settleMilliseconds);
        EXPECT_TRUE (isScaled (window->getEditor().getLocalBounds(), granted, scale))
            << "editor " << window->getEditor().getLocalBounds().toString() << " after scaling " << granted.toString();
        EXPECT_TRUE (windowMatchesView (*window));

        EXPECT_TRUE (audioKeepsRunning());
        window.reset();
        runMessageLoop (settleMilliseconds);
        EXPECT_EQ (host->getInstance().getActiveEditor(), nullptr);
    }

    // The plug-in still opens and draws a working editor after all that.
    auto window = openEditor();
    ASSERT_NE (window, nullptr);
    runMessageLoop (paintMilliseconds);
    EXPECT_TRUE (audioKeepsRunning());
    EXPECT_TRUE (showsDrawnEditor (captureOnceDrawn (*window), window->getEditor().getLocalBounds()));
}

//==============================================================================
namespace
{
/** What a host hears about one parameter from the plug-in: value changes and gestures, in
    the order they come.
*/
struct HostSideRecorder final : juce::AudioProcessorParameter::Listener
{
    explicit HostSideRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostSideRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float newValue) override
    {
        ++valueChanges;
        const std::lock_guard<std::mutex> lock (eventsLock);
        events.add ("value");
        values.push_back (newValue);
    }

    void parameterGestureChanged (int, bool starting) override
    {
        ++(starting ? gestureBegins : gestureEnds);
        const std::lock_guard<std::mutex> lock (eventsLock);
        events.add (starting ? "begin" : "end");
    }

    void reset()
    {
        valueChanges = gestureBegins = gestureEnds = 0;
        const std::lock_guard<std::mutex> lock (eventsLock);
        events.clear();
        values.clear();
    }

    /** The events as a short text, e.g. "begin value end". */
    juce::String describe() const
    {
        const std::lock_guard<std::mutex> lock (eventsLock);
        return events.joinIntoString (" ");
    }

    /** The values the host was told, in order. */
    std::vector<float> toldValues() const
    {
        const std::lock_guard<std::mutex> lock (eventsLock);
        return values;
    }

    juce::AudioProcessorParameter& parameter;
    std::atomic<int> valueChanges { 0 }, gestureBegins { 0 }, gestureEnds { 0 };

private:
    mutable std::mutex eventsLock;
    juce::StringArray events;
    std::vector<float> values;
};

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;

    return nullptr;
}

/** A point of the editor's 520 x 600 design on the screen, at the design size. */
juce::Point<int> onScreen (EditorHostWindow& window, juce::Point<int> designPosition)
{
    return window.getEditor().getScreenPosition() + designPosition;
}

// Places in the design: the "Density" knob (bounds 230, 151, 90 x 108, its value box the bottom
// 16 pixels, 50 wide and centred) and the "Phasoid" button of the algorithm column.
const juce::Point<int> densityKnobCentre { 275, 197 };
const juce::Point<int> densityValueBoxCentre { 275, 251 };
const juce::Point<int> phasoidButtonCentre { 67, 141 };

/** The centre of the "Gain" knob (above its value box) on the screen, at the design size. */
juce::Point<int> gainKnobCentreOnScreen (EditorHostWindow& window)
{
    constexpr int knobX = 15, knobY = 311, knobWidth = 75, knobHeight = 88, valueBoxHeight = 16;
    return window.getEditor().getScreenPosition()
           + juce::Point<int> (knobX + knobWidth / 2, knobY + (knobHeight - valueBoxHeight) / 2);
}
} // namespace

TEST_F (Vst3EditorWindow, DraggingAKnobTellsTheHostWithAGestureAroundIt)
{
    FakeXMouse mouse;
    if (! mouse.isAvailable())
        GTEST_SKIP() << "the X server has no XTEST extension to move the pointer with";

    auto* gain = findParameter (host->getInstance(), "Gain");
    ASSERT_NE (gain, nullptr);
    HostSideRecorder hostSide (*gain);

    auto window = openEditorInCorner();
    ASSERT_NE (window, nullptr);

    const auto before = gain->getValue();
    const auto centre = gainKnobCentreOnScreen (*window);
    mouse.moveTo (centre);
    runMessageLoop (150);
    hostSide.reset();

    mouse.setButtonDown (true);
    runMessageLoop (100);

    for (int step = 1; step <= 8; ++step)
    {
        mouse.moveTo (centre.translated (0, -6 * step));
        runMessageLoop (60);
    }

    mouse.setButtonDown (false);
    runMessageLoop (200);

    EXPECT_EQ (hostSide.gestureBegins.load(), 1);
    EXPECT_EQ (hostSide.gestureEnds.load(), 1);
    EXPECT_GE (hostSide.valueChanges.load(), 3) << "every change of a drag is sent to the host";
    EXPECT_GT (gain->getValue(), before) << "dragging upwards turns the knob up";
    EXPECT_TRUE (audioKeepsRunning());
}

TEST_F (Vst3EditorWindow, HostAutomationMovesTheKnobWithoutBeingSentBack)
{
    auto* gain = findParameter (host->getInstance(), "Gain");
    ASSERT_NE (gain, nullptr);
    HostSideRecorder hostSide (*gain);

    auto window = openEditor();
    ASSERT_NE (window, nullptr);
    const auto first = captureOnceDrawn (*window);

    const auto knobArea = juce::Rectangle<int> (15, 311, 75, 72);
    hostSide.reset();

    for (int step = 0; step <= 10; ++step)
    {
        gain->setValue ((float) step / 10.0f); // what automation does: no notification
        runMessageLoop (100);
    }

    EXPECT_EQ (hostSide.valueChanges.load(), 0) << "the knob's refresh must never echo automation to the host";
    EXPECT_EQ (hostSide.gestureBegins.load(), 0);

    // The knob shows the automated value: its pixels changed.
    juce::String error;
    const auto last = window->captureEditor (error);
    ASSERT_TRUE (last.isValid()) << error;
    int differing = 0;

    for (int y = knobArea.getY(); y < knobArea.getBottom(); ++y)
        for (int x = knobArea.getX(); x < knobArea.getRight(); ++x)
            differing += first.getPixelAt (x, y) != last.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 50);
}

TEST_F (Vst3EditorWindow, TypedValuesWheelStepsAndResetsReachTheHostOnceInsideAGesture)
{
    FakeXMouse mouse;
    FakeXKeyboard keyboard;
    if (! mouse.isAvailable() || ! keyboard.isAvailable())
        GTEST_SKIP() << "the X server has no XTEST extension to drive the pointer and keyboard with";

    auto* density = findParameter (host->getInstance(), "Density");
    ASSERT_NE (density, nullptr);
    HostSideRecorder hostSide (*density);

    auto window = openEditorInCorner();
    ASSERT_NE (window, nullptr);

    {
        SCOPED_TRACE ("a value typed into the knob's box");
        hostSide.reset();
        mouse.moveTo (onScreen (*window, densityValueBoxCentre));
        runMessageLoop (100);
        mouse.click();
        runMessageLoop (300);
        keyboard.type ("1.75");
        keyboard.pressReturn();
        runMessageLoop (300);

        ASSERT_EQ (hostSide.describe(), "begin value end");
        EXPECT_EQ (HostedQuorvane::textFor (*density, hostSide.toldValues()[0]), "1.75");
        EXPECT_EQ (HostedQuorvane::textFor (*density, density->getValue()), "1.75");
    }

    {
        SCOPED_TRACE ("a wheel step over the knob");
        const auto before = density->getValue();
        hostSide.reset();
        mouse.moveTo (onScreen (*window, densityKnobCentre));
        runMessageLoop (100);
        mouse.scrollWheel (false);
        runMessageLoop (300);

        ASSERT_EQ (hostSide.describe(), "begin value end");
        EXPECT_LT (hostSide.toldValues()[0], before) << "a step towards the user turns the knob down";
        EXPECT_EQ (hostSide.toldValues()[0], density->getValue());
    }

    {
        SCOPED_TRACE ("a double-click returning the knob to the preset's value");
        hostSide.reset();
        mouse.click();
        runMessageLoop (40);
        mouse.click();
        runMessageLoop (400);

        // Each of the two presses is a gesture of its own that changes nothing; the reset is
        // one more, with the value inside it.
        EXPECT_EQ (hostSide.describe(), "begin end begin end begin value end");
        ASSERT_EQ (hostSide.toldValues().size(), 1u);
        EXPECT_EQ (HostedQuorvane::textFor (*density, hostSide.toldValues()[0]), "1.40") << "the value of \"Ridororaduz\"";
        EXPECT_EQ (HostedQuorvane::textFor (*density, density->getValue()), "1.40");
    }

    {
        SCOPED_TRACE ("host automation afterwards");
        hostSide.reset();
        density->setValue (0.9f); // what automation does: no notification
        runMessageLoop (300);
        EXPECT_EQ (hostSide.describe(), "") << "the knob's refresh must never echo automation to the host";
    }

    EXPECT_TRUE (audioKeepsRunning());
}

TEST_F (Vst3EditorWindow, AnAlgorithmClickReachesTheHostOnceInsideAGesture)
{
    FakeXMouse mouse;
    if (! mouse.isAvailable())
        GTEST_SKIP() << "the X server has no XTEST extension to move the pointer with";

    auto* algorithm = findParameter (host->getInstance(), "Algorithm");
    ASSERT_NE (algorithm, nullptr);
    HostSideRecorder hostSide (*algorithm);

    auto window = openEditorInCorner();
    ASSERT_NE (window, nullptr);

    mouse.moveTo (onScreen (*window, phasoidButtonCentre));
    runMessageLoop (100);
    hostSide.reset();
    mouse.click();
    runMessageLoop (300);

    ASSERT_EQ (hostSide.describe(), "begin value end");
    EXPECT_EQ (hostSide.toldValues()[0], 1.0f);
    EXPECT_EQ (HostedQuorvane::textFor (*algorithm, algorithm->getValue()), "Phasoid");

    hostSide.reset();
    algorithm->setValue (0.25f); // automation: the buttons follow and tell nobody
    runMessageLoop (300);
    EXPECT_EQ (hostSide.describe(), "");
    EXPECT_TRUE (audioKeepsRunning());
}

//==============================================================================
namespace
{
/** A project's saved state of the plug-in, as the VST3 client writes it around the processor's XML. */
juce::MemoryBlock projectStateHolding (const juce::String& processorXml)
{
    using Layout = ComponentStateLayout;
    const auto chunk = Layout::withPrivateData (Layout::processorBlock (processorXml), Layout::privateData (false));
    return Layout::hostState (Layout::withVstwHeader (Layout::inBank (chunk), false).bytes);
}
} // namespace

TEST_F (Vst3EditorWindow, AReloadedProjectOpensTheEditorAtItsRememberedSizeWithinTheLimitsOrTheDesignSize)
{
    auto neverOpened = loadPlugin();
    ASSERT_NE (neverOpened, nullptr);

    struct Case { const char* name; juce::MemoryBlock state; int width, height; };
    const Case cases[] {
        { "saved before the editor ever opened", neverOpened->getState(), 520, 600 },
        { "no size entries", projectStateHolding ("<ZelkQuorvaneV1c><paramValues algorithm=\"Phasoid\"/><nonParamValues/></ZelkQuorvaneV1c>"), 520, 600 },
        { "an older format without a size", projectStateHolding ("<ZelkQuorvaneV1b algorithm=\"Phasoid\"/>"), 520, 600 },
        { "a remembered size", projectStateHolding ("<ZelkQuorvaneV1c><paramValues/><nonParamValues uiWidth=\"390\" uiHeight=\"450\"/></ZelkQuorvaneV1c>"), 390, 450 },
        { "a size below the smallest", projectStateHolding ("<ZelkQuorvaneV1c><paramValues/><nonParamValues uiWidth=\"100\" uiHeight=\"100\"/></ZelkQuorvaneV1c>"), 260, 300 },
        { "a size far above the largest", projectStateHolding ("<ZelkQuorvaneV1c><paramValues/><nonParamValues uiWidth=\"100000\" uiHeight=\"100000\"/></ZelkQuorvaneV1c>"), 1040, 1200 },
    };
    neverOpened.reset();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto reloaded = loadPlugin();
        ASSERT_NE (reloaded, nullptr);
        reloaded->setState (c.state);

        juce::String error;
        auto window = EditorHostWindow::open (reloaded->getInstance(), error);
        ASSERT_NE (window, nullptr) << error;
        runMessageLoop (settleMilliseconds);

        EXPECT_EQ (window->getEditor().getLocalBounds().toString(), juce::Rectangle<int> (c.width, c.height).toString());
        EXPECT_TRUE (windowMatchesView (*window));

        window.reset();
        runMessageLoop (settleMilliseconds);
    }
}
