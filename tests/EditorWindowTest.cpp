// The plug-in window: remembered size, scaling of the 520 x 600 design, size limits, the
// double-click reset, the process-wide look and feel and the size in the saved state.

#include "EditorTestSupport.h"
#include "PanelEdge.h"
#include "WidgetTestSupport.h"
#include "lookandfeel/StylePalette.h"

#include <gtest/gtest.h>

namespace
{
// Adds nothing to EditorFixture, which supplies the hand-set clock, fresh data directory and
// processor for each test.
class EditorWindowTest : public EditorFixture
{
};

juce::Rectangle<int> boundsOf (const juce::Component& c) { return c.getBounds(); }

// The main UI must carry a pure uniform scale: equal x and y factors and no translation, so the
// design is drawn from the window's top-left corner; the returned factor is that scale.
float scaleOf (const MainUI& ui)
{
    const auto t = ui.getTransform();
    EXPECT_FLOAT_EQ (t.mat00, t.mat11);
    EXPECT_EQ (t.mat02, 0.0f);
    EXPECT_EQ (t.mat12, 0.0f);
    return t.mat00;
}

// Paints the editor and all its children into an opaque image the size of the window, for pixel
// checks.
juce::Image paintedEditor (QuorvaneAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}

// A click count of 2 with target as both event and originating component lets mouseDoubleClick be
// called directly, without a window or real mouse input.
juce::MouseEvent doubleClickOn (juce::Component& target)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto centre = target.getLocalBounds().getCentre().toFloat();
    return juce::MouseEvent (source, centre, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, juce::Time::getCurrentTime(), centre,
                             juce::Time::getCurrentTime(), 2, false);
}
} // namespace

// The resizer occupies the 16 x 16 pixels in the bottom-right corner (504 = 520 - 16, 584 = 600 -
// 16), and the opening size is written back to the processor.
TEST_F (EditorWindowTest, FirstOpeningIsTheDesignSizeAtScaleOneAndIsStored)
{
    auto editor = openEditor();

    EXPECT_EQ (editor->getWidth(), 520);
    EXPECT_EQ (editor->getHeight(), 600);
    EXPECT_FLOAT_EQ (scaleOf (editor->getMainUI()), 1.0f);
    EXPECT_EQ (boundsOf (editor->getMainUI()), juce::Rectangle<int> (0, 0, 520, 600));
    EXPECT_EQ (boundsOf (editor->getResizer()), juce::Rectangle<int> (504, 584, 16, 16));
    EXPECT_EQ (processor.getUiWidth(), 520);
    EXPECT_EQ (processor.getUiHeight(), 600);
}

TEST_F (EditorWindowTest, RememberedSizesAreUsedUnchanged)
{
    struct Case { int width, height; float scale; };
    // The scale is the smaller of width / 520 and height / 600: 1040 x 600 gives min (2, 1) = 1;
    // 2080 x 2400 lies beyond the drag limits yet is kept, at scale 4.
    const Case cases[] { { 1040, 600, 1.0f }, { 2080, 2400, 4.0f }, { 390, 450, 0.75f }, { 1040, 1200, 2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        processor.setUiWidth (c.width);
        processor.setUiHeight (c.height);

        auto editor = openEditor();
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_FLOAT_EQ (scaleOf (editor->getMainUI()), c.scale);
        // The main UI keeps its 520 x 600 bounds at every size; only its transform changes.
        EXPECT_EQ (boundsOf (editor->getMainUI()), juce::Rectangle<int> (0, 0, 520, 600));
        EXPECT_EQ (processor.getUiWidth(), c.width);
        EXPECT_EQ (processor.getUiHeight(), c.height);
    }
}

TEST_F (EditorWindowTest, CornerDragKeepsTheLimitsAndTheAspectRatio)
{
    auto editor = openEditor();
    auto& constrainer = editor->getSizeConstrainer();

    EXPECT_EQ (constrainer.getMinimumWidth(), 260);
    EXPECT_EQ (constrainer.getMinimumHeight(), 300);
    EXPECT_EQ (constrainer.getMaximumWidth(), 1040);
    EXPECT_EQ (constrainer.getMaximumHeight(), 1200);
    // This is 520 / 600 rounded to float and widened to double, so the constrainer's ratio holds
    // single precision.
    EXPECT_EQ (constrainer.getFixedAspectRatio(), 0.8666666746139526);
    // Host-driven resizing is off; the size changes only through the corner resizer and this
    // constrainer.
    EXPECT_FALSE (editor->isResizable());

    // What the corner resizer does while it is dragged.
    struct Drag { juce::Rectangle<int> asked; int width, height; float scale; };
    // 3000 x 3000 is clamped to the maximum (scale 2), 100 x 100 to the minimum (scale 0.5), and
    // 390 x 450 lies on the ratio inside the limits and is kept.
    const Drag drags[] {
        { { 0, 0, 3000, 3000 }, 1040, 1200, 2.0f },
        { { 0, 0, 100, 100 }, 260, 300, 0.5f },
        { { 0, 0, 390, 450 }, 390, 450, 0.75f },
    };

    for (const auto& drag : drags)
    {
        // The flags stretch only the bottom and right edges, as a bottom-right corner drag does;
        // every result is also stored in the processor.
        constrainer.setBoundsForComponent (editor.get(), drag.asked, false, false, true, true);
        EXPECT_EQ (editor->getWidth(), drag.width);
        EXPECT_EQ (editor->getHeight(), drag.height);
        EXPECT_FLOAT_EQ (scaleOf (editor->getMainUI()), drag.scale);
        EXPECT_EQ (processor.getUiWidth(), drag.width);
        EXPECT_EQ (processor.getUiHeight(), drag.height);
    }

    // Any drag keeps the width at 520/600 of the height, to whole pixels.
    constrainer.setBoundsForComponent (editor.get(), { 0, 0, 700, 700 }, false, false, true, true);
    // A tolerance of one pixel allows for the constrainer rounding one side to whole pixels.
    EXPECT_NEAR (editor->getWidth(), editor->getHeight() * 520.0 / 600.0, 1.0);
}

TEST_F (EditorWindowTest, RestoredOffRatioSizeReturnsToTheRatioOnTheFirstDrag)
{
    // A stored size above the drag maximum opens unchanged; passing the same bounds through the
    // constrainer once clamps it to 1040 x 1200.
    processor.setUiWidth (2080);
    processor.setUiHeight (2400);
    auto editor = openEditor();

    editor->getSizeConstrainer().setBoundsForComponent (editor.get(), editor->getBounds(), false, false, true, true);
    EXPECT_EQ (editor->getWidth(), 1040);
    EXPECT_EQ (editor->getHeight(), 1200);
}

TEST_F (EditorWindowTest, DoubleClickOnThePanelBackgroundResetsTheSize)
{
    processor.setUiWidth (1040);
    processor.setUiHeight (1200);
    auto editor = openEditor();
    auto& ui = editor->getMainUI();

    // Only a double-click whose target is the main UI itself resets the size; events from a
    // section panel or a knob reach the same handler and must leave the window as it is.
    ui.mouseDoubleClick (doubleClickOn (ui.getGrainSection()));
    EXPECT_EQ (editor->getWidth(), 1040) << "a double-click on a section panel changes nothing";

    ui.mouseDoubleClick (doubleClickOn (*ui.gainKnob));
    EXPECT_EQ (editor->getWidth(), 1040) << "a double-click on a knob is the knob's own";

    ui.mouseDoubleClick (doubleClickOn (ui));
    // The reset returns to the design size at scale 1 and stores it.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 520, 600));
    EXPECT_FLOAT_EQ (scaleOf (ui), 1.0f);
    EXPECT_EQ (processor.getUiWidth(), 520);
    EXPECT_EQ (processor.getUiHeight(), 600);
}

TEST_F (EditorWindowTest, DoubleClickOnAKnobResetsOnlyTheKnob)
{
    processor.setUiWidth (780);
    processor.setUiHeight (900);
    auto editor = openEditor();
    auto& ui = editor->getMainUI();

    // The knob is refreshed by hand so it sees the changed value before its double-click restores
    // the preset's value.
    processor.amountParam->setValueNotifyingHost (0.0f);
    ui.gainKnob->updateFromParameter(); // what its next tick does
    auto event = doubleClickOn (*ui.gainKnob);
    // The same event goes to the knob and then to the main UI, so both handlers run for one
    // double-click.
    ui.gainKnob->mouseDoubleClick (event);
    ui.mouseDoubleClick (event);

    // The knob's handler restores the preset's value while the main UI's handler, seeing a knob as
    // the target, keeps the 780 x 900 size.
    EXPECT_EQ (processor.amountParam->getCurrentValueAsText(), "6.57") << "back to the current preset's value";
    EXPECT_EQ (editor->getWidth(), 780);
    EXPECT_EQ (editor->getHeight(), 900);
}

TEST_F (EditorWindowTest, TheEditorLookAndFeelIsTheDefaultUntilAnyEditorCloses)
{
    // The stock default is kept to check that it comes back.
    auto& stock = juce::LookAndFeel::getDefaultLookAndFeel();
    auto first = openEditor();
    // While an editor is open, the process-wide default look and feel is the editor's own
    // instance.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->getZelkLookAndFeel());
    EXPECT_EQ (&first->getLookAndFeel(), &first->getZelkLookAndFeel());

    QuorvaneAudioProcessor secondProcessor;
    std::unique_ptr<QuorvaneAudioProcessorEditor> second (static_cast<QuorvaneAudioProcessorEditor*> (secondProcessor.createEditor()));
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &second->getZelkLookAndFeel());

    // Closing either editor puts the stock default back even though another is still open; that
    // editor and its main UI keep their own look and feel.
    first.reset();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &second->getZelkLookAndFeel());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &stock);
    EXPECT_EQ (&second->getLookAndFeel(), &second->getZelkLookAndFeel()) << "the other editor keeps its own";
    EXPECT_EQ (&second->getMainUI().getLookAndFeel(), &second->getZelkLookAndFeel());

    second.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &stock);
}

TEST_F (EditorWindowTest, TheEditorSizeTravelsThroughTheSavedState)
{
    // The state is captured while the editor stands at 780 x 900; a new processor restored from it
    // opens at that size with scale 780 / 520 = 900 / 600 = 1.5.
    juce::MemoryBlock state;
    {
        auto editor = openEditor();
        editor->getSizeConstrainer().setBoundsForComponent (editor.get(), { 0, 0, 780, 900 }, false, false, true, true);
        processor.getStateInformation (state);
    }

    QuorvaneAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    std::unique_ptr<QuorvaneAudioProcessorEditor> editor (static_cast<QuorvaneAudioProcessorEditor*> (restored.createEditor()));
    EXPECT_EQ (editor->getWidth(), 780);
    EXPECT_EQ (editor->getHeight(), 900);
    EXPECT_FLOAT_EQ (scaleOf (editor->getMainUI()), 1.5f);
}

TEST_F (EditorWindowTest, SizesAHostChoosesOffTheAspectRatioArePaintedToTheLastPixel)
{
    // Hosts may hand the view a size of their own, without asking the view first.
    struct Case { int width, height; float scale; juce::Rectangle<int> strip; };
    // The strip is the part of the window outside the scaled panel: at 392 x 300 the scale is min
    // (0.754, 0.5) = 0.5, the panel is 260 x 300 and a strip 132 wide is left on the right; at 520
    // x 900 the strip is the 300 rows below the panel.
    const Case cases[] {
        { 392, 300, 0.5f, { 260, 0, 132, 300 } },
        { 700, 600, 1.0f, { 520, 0, 180, 600 } },
        { 520, 900, 1.0f, { 0, 600, 520, 300 } },
    };
    // The image is first filled with this colour; any pixel still holding it after painting was
    // left unpainted by the editor.
    const juce::Colour sentinel (0xffff00ff);

    for (const auto& c : cases)
    {
        const auto name = juce::String (c.width) + "x" + juce::String (c.height);
        SCOPED_TRACE (name);
        auto editor = openEditor();
        editor->setSize (c.width, c.height);

        EXPECT_FLOAT_EQ (scaleOf (editor->getMainUI()), c.scale);
        EXPECT_EQ (boundsOf (editor->getMainUI()), juce::Rectangle<int> (0, 0, 520, 600));
        // The resizer follows the window's corner, not the scaled panel's.
        EXPECT_EQ (boundsOf (editor->getResizer()), juce::Rectangle<int> (c.width - 16, c.height - 16, 16, 16));

        juce::Image image (juce::Image::ARGB, c.width, c.height, false);
        {
            juce::Graphics g (image);
            g.fillAll (sentinel);
            editor->paintEntireComponent (g, true);
        }
        widgettest::savePng (image, "editor-host-size-" + name);

        int sentinelPixels = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                sentinelPixels += image.getPixelAt (x, y) == sentinel ? 1 : 0;
        EXPECT_EQ (sentinelPixels, 0);

        // Beside or below the panel the window reads as a dark frame; the panel keeps its place.
        EXPECT_EQ (image.getPixelAt (c.strip.getCentreX(), c.strip.getY() + 4), StylePalette::panelDark);
        // The design point (20, 300), scaled into the window, lies inside the panel, so the panel
        // stays at the top left and is not covered by the frame.
        const auto insidePanel = juce::Point<float> (20.0f, 300.0f) * c.scale;
        EXPECT_NE (image.getPixelAt ((int) insidePanel.x, (int) insidePanel.y), StylePalette::panelDark);
        // A host-chosen size is stored unchanged, even off the ratio.
        EXPECT_EQ (processor.getUiWidth(), c.width);
        EXPECT_EQ (processor.getUiHeight(), c.height);
    }
}

TEST_F (EditorWindowTest, SizesTheCornerGivesOffTheRatioByUnderAPixelShowThePanelToTheLastPixel)
{
    // The constrainer rounds the height to whole pixels, so most sizes the corner gives are off
    // the 520:600 ratio by a fraction of a pixel; 442 x 510 lies on it.
    const int askedWidths[] { 634, 584, 300, 701, 1039, 442 };

    for (const auto askedWidth : askedWidths)
    {
        auto editor = openEditor();
        // Only the right edge stretches, so the constrainer derives the height from the asked
        // width and ignores the asked 2000: 442 gives 442 x 600 / 520 = 510 exactly, while 634
        // gives about 731.5, rounded to a whole pixel.
        editor->getSizeConstrainer().setBoundsForComponent (editor.get(), { 0, 0, askedWidth, 2000 }, false, false, false, true);
        const auto width = editor->getWidth(), height = editor->getHeight();
        const auto name = juce::String (width) + "x" + juce::String (height);
        SCOPED_TRACE (name);
        ASSERT_NEAR (width, height * 520.0 / 600.0, 1.0);

        // Both coordinates of the design's far corner must land on the window's corner, so no row
        // or column at the edge is left outside the panel.
        const auto corner = juce::Point<float> (520.0f, 600.0f).transformedBy (editor->getMainUI().getTransform());
        EXPECT_NEAR (corner.x, (float) width, 0.01f) << "the design's far corner lands on the window's";
        EXPECT_NEAR (corner.y, (float) height, 0.01f);

        const auto image = paintedEditor (*editor);
        widgettest::savePng (image, "editor-corner-size-" + name);
        EXPECT_EQ (countDarkEdgePixels (image), 0) << "the last row or column is the panel's edge";
    }
}
