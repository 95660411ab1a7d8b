// The plug-in's view in a host written against the VST3 interfaces alone: one that follows the
// resize sequence iplugview.h documents, and that may hand the view sizes of its own. Needs an
// X display: CI runs the suite under xvfb-run; without DISPLAY these tests are skipped.

#include "FakeXMouse.h"
#include "LenientXErrorHandler.h"
#include "PanelEdge.h"
#include "ScreenLock.h"
#include "Screenshots.h"
#include "Vst3BoundaryTestSupport.h"
#include "Vst3FrameHost.h"

#include <functional>

namespace
{
// Xlib's default error handler ends the process; installed before main, so before JUCE or
// the plug-in connect to the display.
const bool lenientXErrorsInstalled = (LenientXErrorHandler::install(), true);

// The host's window shows this wherever the plug-in's view leaves it uncovered or unpainted.
const juce::Colour backdrop (0xffff00ff);
// The frame the editor draws beside or below its panel when a host picks an odd size.
const juce::Colour editorFrame (0xff202020);
// What JUCE's VST3 client paints around an editor smaller than the view.
const juce::Colour clientBlack (0xff000000);

int countPixels (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getARGB() == colour.getARGB() ? 1 : 0;

    return count;
}

class Vst3ViewSizing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (lenientXErrorsInstalled);

        if (const auto reason = whyThereAreNoRealWindows(); reason.isNotEmpty())
            GTEST_SKIP() << reason;

        screen = std::make_unique<ScreenLock>();
        openHost (Vst3FrameHost::Embedding::ownWindow);
    }

    void openHost (Vst3FrameHost::Embedding embedding)
    {
        host.reset();
        juce::String error;
        host = Vst3FrameHost::open (vst3boundary::bundle(), backdrop, error, embedding);
        ASSERT_NE (host, nullptr) << error;
        host->runFor (1000);
    }

    /** Drags the corner handle through steps away from where it starts, smaller and then larger
        than the design; calls atEveryStep once the host has had time to follow.
    */
    void dragCornerThroughSizes (const std::function<void()>& atEveryStep)
    {
        FakeXMouse mouse;
        ASSERT_TRUE (mouse.isAvailable());

        // The corner handle is the bottom-right 16 x 16 pixels.
        const auto grab = host->getViewArea().getBottomRight() - juce::Point<int> (6, 6);
        mouse.moveTo (grab);
        host->runFor (100);
        mouse.setButtonDown (true);
        host->runFor (100);

        const juce::Point<int> offsets[] { { -40, -40 }, { -100, -90 }, { -200, -230 }, { -90, -60 },
                                           { 20, 30 },   { 110, 100 },  { 180, 200 } };

        for (auto offset : offsets)
        {
            SCOPED_TRACE ("dragged by " + offset.toString());
            const auto requestsBefore = host->getRequestedSizes().size();
            mouse.moveTo (grab + offset);
            host->runFor (250);

            ASSERT_GT (host->getRequestedSizes().size(), requestsBefore) << "the plug-in asked for no new size";
            atEveryStep();
        }

        mouse.setButtonDown (false);
        host->runFor (200);
    }

    /** The window's pixels once the plug-in has painted all of it (it paints on its own timer). */
    juce::Image captureOnceDrawn()
    {
        juce::String error;
        juce::Image image;

        for (int attempt = 0; attempt < 40; ++attempt)
        {
            image = host->captureViewArea (error);
            if (image.isValid() && countPixels (image, backdrop, image.getBounds()) == 0
                && countPixels (image, clientBlack, image.getBounds()) < image.getWidth() * image.getHeight() / 2)
                break;

            host->runFor (100);
        }

        EXPECT_TRUE (image.isValid()) << error;
        return image;
    }

    /** The host's window, the view's size and the plug-in's own window agree. */
    ::testing::AssertionResult viewFillsWindow()
    {
        const auto window = host->getWindowBounds().withZeroOrigin();
        const auto view = host->getViewSize();
        const auto pluginWindow = host->getPluginWindowBounds();

        if (window.isEmpty() || view != window || pluginWindow != window)
            return ::testing::AssertionFailure() << "window " << window.toString() << ", view " << view.toString()
                                                 << ", plug-in window " << pluginWindow.toString();

        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<ScreenLock> screen;
    std::unique_ptr<Vst3FrameHost> host;
};
} // namespace

TEST_F (Vst3ViewSizing, OpensAtTheDesignSizeAndFillsTheWindow)
{
    EXPECT_EQ (host->getWindowBounds().withZeroOrigin().toString(), "0 0 520 600");
    EXPECT_TRUE (viewFillsWindow());

    const auto image = captureOnceDrawn();
    keepScreenshot (image, "frame-host-520x600");
    EXPECT_EQ (countPixels (image, backdrop, image.getBounds()), 0);
}

TEST_F (Vst3ViewSizing, CornerDragResizesTheWindowAtTheAspectRatioAtEveryStep)
{
    if (! FakeXMouse().isAvailable())
        GTEST_SKIP() << "the X server has no XTEST extension to move the pointer with";

    captureOnceDrawn();
    ASSERT_EQ (host->getWindowBounds().withZeroOrigin().toString(), "0 0 520 600");
    std::vector<juce::Rectangle<int>> sizes;

    dragCornerThroughSizes ([&]
    {
        const auto window = host->getWindowBounds().withZeroOrigin();
        EXPECT_EQ (window.toString(), host->getRequestedSizes().back().toString()) << "the window took the size the plug-in asked for";
        EXPECT_TRUE (viewFillsWindow());
        EXPECT_NEAR (window.getWidth(), window.getHeight() * 520.0 / 600.0, 1.0) << window.toString();

        const auto image = captureOnceDrawn();
        EXPECT_EQ (countPixels (image, backdrop, image.getBounds()), 0);
        EXPECT_EQ (countPixels (image, clientBlack, image.getBounds().removeFromRight (8)), 0) << "the panel reaches the right edge";
        EXPECT_EQ (countPixels (image, clientBlack, image.getBounds().removeFromBottom (8)), 0) << "the panel reaches the bottom";
        EXPECT_EQ (countDarkEdgePixels (image), 0) << "the last row and column are the panel's edge";
        sizes.push_back (window);
    });

    ASSERT_EQ (sizes.size(), 7u);
    EXPECT_LT (sizes[2].getWidth(), 400) << "smaller than the design";
    EXPECT_GT (sizes.back().getWidth(), 600) << "larger than the design";
    keepScreenshot (captureOnceDrawn(), "frame-host-after-corner-drag");
}

TEST_F (Vst3ViewSizing, CornerDragInAHostLikeArdoursFillsItsSocketToTheLastPixel)
{
    if (! FakeXMouse().isAvailable())
        GTEST_SKIP() << "the X server has no XTEST extension to move the pointer with";

    // Ardour sizes its socket from the size the plug-in asks for and never calls onSize for a
    // view that cannot be resized; the socket makes the plug-in's window as large as itself.
    openHost (Vst3FrameHost::Embedding::likeArdour);
    captureOnceDrawn();
    ASSERT_EQ (host->getViewArea().withZeroOrigin().toString(), "0 0 520 600");
    int sizesOffTheRatio = 0;

    dragCornerThroughSizes ([&]
    {
        const auto area = host->getViewArea().withZeroOrigin();
        EXPECT_EQ (area.toString(), host->getRequestedSizes().back().toString()) << "the socket took the size the plug-in asked for";
        EXPECT_EQ (host->getPluginWindowBounds().toString(), area.toString()) << "the plug-in's window fills the socket";
        EXPECT_NEAR (area.getWidth(), area.getHeight() * 520.0 / 600.0, 1.0) << area.toString();
        sizesOffTheRatio += area.getWidth() * 600 != area.getHeight() * 520 ? 1 : 0;

        // The whole socket, not only the editor's bounds.
        const auto image = captureOnceDrawn();
        EXPECT_EQ (countPixels (image, backdrop, image.getBounds()), 0);
        EXPECT_EQ (countPixels (image, clientBlack, image.getBounds().removeFromRight (8)), 0) << "the panel reaches the right edge";
        EXPECT_EQ (countPixels (image, clientBlack, image.getBounds().removeFromBottom (8)), 0) << "the panel reaches the bottom";
        EXPECT_EQ (countDarkEdgePixels (image), 0) << "the last row and column are the panel's edge";
    });

    EXPECT_GE (sizesOffTheRatio, 4) << "most sizes the corner gives end between two pixels at the design's scale";
    keepScreenshot (captureOnceDrawn(), "frame-host-like-ardour-after-corner-drag");
}

TEST_F (Vst3ViewSizing, SizesTheHostChoosesOffTheAspectRatioArePaintedToTheLastPixel)
{
    struct Case { int width, height; juce::Rectangle<int> strip; };
    const Case cases[] {
        { 392, 300, { 262, 0, 130, 300 } },
        { 700, 600, { 522, 0, 178, 600 } },
        { 520, 900, { 0, 602, 520, 298 } },
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String (c.width) + "x" + juce::String (c.height);
        SCOPED_TRACE (name);

        host->setSizeFromHost (c.width, c.height);
        host->runFor (300);
        EXPECT_EQ (host->getWindowBounds().withZeroOrigin(), juce::Rectangle<int> (c.width, c.height)) << host->getWindowBounds().toString();
        EXPECT_TRUE (viewFillsWindow());

        const auto image = captureOnceDrawn();
        keepScreenshot (image, "frame-host-" + name);

        EXPECT_EQ (countPixels (image, backdrop, image.getBounds()), 0);
        // Beside or below the panel: the editor's dark frame, apart from the corner handle.
        const auto strip = c.strip.withTrimmedBottom (c.strip.getBottom() == c.height ? 16 : 0);
        EXPECT_EQ (countPixels (image, editorFrame, strip), strip.getWidth() * strip.getHeight());
    }
}
