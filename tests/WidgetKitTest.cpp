// The small widgets: section panel layout and fill, group frame, icon button and logo.

#include "WidgetTestSupport.h"

#include "lookandfeel/StylePalette.h"
#include "lookandfeel/ZelkComponentKeys.h"
#include "widgets/ZelkButton.h"
#include "widgets/ZelkGroupComponent.h"
#include "widgets/ZelkLogo.h"
#include "widgets/ZelkSectionComponentAlt.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace widgettest;

namespace
{
/** Counts the presses it receives. */
struct PressCounter final : public juce::Component
{
    // Counts every press that reaches this component's mouseDown; the tests read the count to see
    // which of two stacked components a click reached.
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

// The tab is the title's width in Exo Bold 20, rounded up, plus 10, which leaves the 5 pixels each
// side that the text area is inset by; a title measuring 83.2 pixels gives a 94-pixel tab.
int expectedTabWidth (const juce::String& title)
{
    return (int) std::ceil (juce::Font (StylePalette::exo, "Bold", 20.0f).getStringWidthFloat (title)) + 10;
}

/** The smallest rectangle holding every pixel with an alpha above the threshold. */
juce::Rectangle<int> paintedBounds (const juce::Image& image, int alphaThreshold = 40)
{
    // The extremes start past the opposite edges, so the first pixel over the threshold sets all
    // four; right stays -1 when no pixel qualifies.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    // Right and bottom are the last painted column and row, so one is added to make them
    // exclusive: pixels at (3, 4) and (10, 7) give 3, 4, 8 x 4.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

// One layout case: the justification flags, the panel's size and title, and the tab expected for
// them.
struct TabCase
{
    int justification, width, height;
    const char* title;
    // The expected tab, from the title's width in the title font (tw) and w = width - 4.
    std::function<juce::Rectangle<int> (int tw, int w)> tab;
};
} // namespace

// Each case traces to numbers: with width 200, w is 196, so a 60-pixel tab sits at x 138 when
// right-aligned and at 70 when centred. Flags naming no single horizontal side (none, left with
// right, horizontally justified) all centre the tab.
TEST (SectionPanel, TitleTabSitsLeftRightOrCentredByTheHorizontalFlags)
{
    using J = juce::Justification;
    // In the 20-high cases a centred tab of 28 is centred on the panel, (20 - 28) / 2 = -4 above
    // its top, while side tabs take 20 - 4 = 16.
    const TabCase cases[] {
        { J::left, 200, 150, "Feedback EQ", [] (int tw, int) { return juce::Rectangle<int> (2, 2, tw, 28); } },
        { J::right, 200, 150, "Grain", [] (int tw, int w) { return juce::Rectangle<int> (w - tw + 2, 2, tw, 28); } },
        { J::topLeft, 200, 150, "Feedback", [] (int tw, int) { return juce::Rectangle<int> (2, 2, tw, 28); } },
        { J::bottomRight, 200, 150, "Output", [] (int tw, int w) { return juce::Rectangle<int> (w - tw + 2, 2, tw, 28); } },
        { J::centred, 200, 150, "Output", [] (int tw, int w) { return juce::Rectangle<int> ((w - tw) / 2 + 2, 2, tw, 28); } },
        { 0, 200, 150, "Output", [] (int tw, int w) { return juce::Rectangle<int> ((w - tw) / 2 + 2, 2, tw, 28); } },
        { J::left | J::right, 200, 150, "Grain", [] (int tw, int w) { return juce::Rectangle<int> ((w - tw) / 2 + 2, 2, tw, 28); } },
        { J::horizontallyJustified, 200, 150, "Grain", [] (int tw, int w) { return juce::Rectangle<int> ((w - tw) / 2 + 2, 2, tw, 28); } },
        // Only 20 high: side tabs shrink to the panel, a centred tab keeps 28 and rises above it.
        { J::left, 200, 20, "Grain", [] (int tw, int) { return juce::Rectangle<int> (2, 2, tw, 16); } },
        { J::right, 200, 20, "Grain", [] (int tw, int w) { return juce::Rectangle<int> (w - tw + 2, 2, tw, 16); } },
        { J::centred, 200, 20, "Grain", [] (int tw, int w) { return juce::Rectangle<int> ((w - tw) / 2 + 2, -4, tw, 28); } },
        // Narrower than the title: side tabs never exceed the panel, a centred one may.
        { J::left, 30, 60, "Feedback EQ", [] (int, int w) { return juce::Rectangle<int> (2, 2, w, 28); } },
        { J::right, 30, 60, "Feedback EQ", [] (int, int) { return juce::Rectangle<int> (2, 2, 26, 28); } },
        { J::centred, 30, 60, "Feedback EQ", [] (int tw, int w) { return juce::Rectangle<int> ((w - tw) / 2 + 2, 2, tw, 28); } },
    };

    // The text area is checked against the tab rather than the tab itself, so each case tests the
    // tab's position and the inset together.
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.title) + " justification " + juce::String (c.justification) + " at "
                      + juce::String (c.width) + " x " + juce::String (c.height));
        ZelkSectionComponentAlt panel (c.title, c.justification, StylePalette::grainSectionColour);
        panel.setSize (c.width, c.height);

        // w is width - 4 because the panel keeps a 2-pixel margin on each side, the same margin
        // the fill area starts at.
        const auto tab = c.tab (expectedTabWidth (c.title), c.width - 4);
        // The text area is the tab inset by 5 across and 1 down, its size never negative: a tab at
        // (2, 2, 94, 28) gives (7, 3, 84, 26).
        EXPECT_EQ (panel.getTextArea(), juce::Rectangle<int> (tab.getX() + 5, tab.getY() + 1,
                                                              juce::jmax (0, tab.getWidth() - 10), juce::jmax (0, tab.getHeight() - 2)));
        // The fill area depends only on the size, whatever the justification or the tab.
        EXPECT_EQ (panel.getFillArea(), juce::Rectangle<float> (2.0f, 2.0f, (float) c.width - 4.0f, (float) c.height - 4.0f));
    }
}

TEST (SectionPanel, TwentyPixelsHighGivesASixteenPixelTabAndAFourteenPixelTextArea)
{
    // Flags 1 and 2 are JUCE's left and right, the two side-tab cases.
    for (int justification : { 1, 2 })
    {
        ZelkSectionComponentAlt panel ("Grain", justification, StylePalette::grainSectionColour);
        panel.setSize (160, 20);
        // A 16-high tab at y 2, inset by 1, gives a text area at y 3 that is 16 - 2 = 14 high.
        EXPECT_EQ (panel.getTextArea().getY(), 3);
        EXPECT_EQ (panel.getTextArea().getHeight(), 14);
    }
}

TEST (SectionPanel, TinyPanelHasEmptyAreasAndNothingBeforeTheFirstResize)
{
    // Before any setSize the panel is 0 x 0, so both areas are empty; the title is not the
    // component's name.
    ZelkSectionComponentAlt panel ("Output", 2, StylePalette::outputSectionColour);
    EXPECT_TRUE (panel.getTextArea().isEmpty());
    EXPECT_TRUE (panel.getFillArea().isEmpty());
    EXPECT_EQ (panel.getColour(), StylePalette::outputSectionColour);
    EXPECT_EQ (panel.getName(), "");

    panel.setSize (3, 3);
    // At 3 x 3 the fill width and height, 3 - 4, come out as zero rather than negative.
    EXPECT_EQ (panel.getFillArea(), juce::Rectangle<float> (2.0f, 2.0f, 0.0f, 0.0f));
    // The tab still sits at (2, 2), so the text area starts at (7, 3) with its size clamped to
    // zero.
    EXPECT_EQ (panel.getTextArea(), juce::Rectangle<int> (7, 3, 0, 0));
}

TEST (SectionPanel, PaintsTheFaintFillInsideATwoPixelMarginAndTheTitleInItsTextArea)
{
    ZelkSectionComponentAlt panel ("Feedback", 1, StylePalette::feedbackSectionColour);
    panel.setSize (240, 120);
    const auto image = paintToImage (panel);
    savePng (image, "SectionPanel");

    // Columns 0 and 1, 238 and 239 and the matching rows are the transparent 2-pixel margin of the
    // 240 x 120 panel.
    EXPECT_EQ (image.getPixelAt (1, 60).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (238, 60).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (120, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (120, 118).getAlpha(), 0);

    // Columns 2 and 237 and row 117 are the fill's outermost pixels; (200, 10) lies in the fill to
    // the right of the left-aligned tab.
    for (auto p : { juce::Point<int> (2, 60), juce::Point<int> (237, 60), juce::Point<int> (120, 117), juce::Point<int> (200, 10) })
    {
        const auto pixel = image.getPixelAt (p.x, p.y);
        EXPECT_EQ (pixel.getAlpha(), StylePalette::panelFill.getAlpha()) << p.toString();
        EXPECT_NEAR (pixel.getRed(), 0x10, 1) << p.toString();
    }

    // The title is drawn in pale translucent text, only inside its text area.
    const auto title = paintedBounds (image, 0x40);
    ASSERT_FALSE (title.isEmpty());
    EXPECT_TRUE (panel.getTextArea().contains (title)) << title.toString();
}

TEST (GroupFrame, IsStyleThreeAndLetsClicksOnItsOwnAreaReachWhatLiesBehind)
{
    HeadlessWindow window (200, 100);
    PressCounter behind, child;
    ZelkGroupComponent frame ("preset", "Preset");

    EXPECT_EQ (frame.getName(), "preset");
    EXPECT_EQ (frame.getText(), "Preset");
    EXPECT_EQ (frame.getTextLabelPosition().getFlags(), juce::Justification::left);
    // The style is stored as an int property, which the assertions check before reading its value.
    EXPECT_TRUE (frame.getProperties()[ZelkGroupStyle].isInt());
    EXPECT_EQ ((int) frame.getProperties()[ZelkGroupStyle], 3);

    window.addAndMakeVisible (behind);
    behind.setBounds (0, 0, 200, 100);
    window.addAndMakeVisible (frame);
    frame.setBounds (10, 10, 150, 80);
    frame.addAndMakeVisible (child);
    child.setBounds (100, 40, 20, 20);

    // (30, 30) in the frame lies outside its child, so the press passes through the frame to the
    // component behind it.
    window.click (frame, { 30, 30 });
    EXPECT_EQ (behind.presses, 1);

    window.pause();
    // A click on the child is handled by the child, and behind's count stays at 1.
    window.click (child, { 5, 5 });
    EXPECT_EQ (child.presses, 1);
    EXPECT_EQ (behind.presses, 1);
}

TEST (IconButton, StoresItsIconTypeAndTheLightFaceAndHasNoImages)
{
    // Every type gets the same light face and no images; only the stored type differs.
    for (int type : { 1, 2, 3, 6 })
    {
        ZelkButton button ("icon", type);
        const auto& properties = button.getProperties();

        ASSERT_TRUE (properties[ZelkButtonType].isInt());
        EXPECT_EQ ((int) properties[ZelkButtonType], type);
        // 0, not a missing key: a missing key would select the dark face.
        ASSERT_TRUE (properties[ZelkButtonColour].isInt());
        EXPECT_EQ ((int) properties[ZelkButtonColour], 0);
        EXPECT_EQ (button.getName(), "icon");
        // The button draws no images of its own; both image getters return null.
        EXPECT_EQ (button.getStyle(), juce::DrawableButton::ImageFitted);
        EXPECT_EQ (button.getNormalImage(), nullptr);
        EXPECT_EQ (button.getCurrentImage(), nullptr);
    }
}

TEST (IconButton, ClicksReachItsListeners)
{
    HeadlessWindow window (100, 100);
    ZelkButton button ("", 3);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    window.addAndMakeVisible (button);
    button.setBounds (10, 10, 36, 36);

    // (18, 18) is the centre of the 36 x 36 button.
    window.click (button, { 18, 18 });
    EXPECT_EQ (clicks, 1);
}

TEST (Logo, HasTheEmbeddedArtworkAndTheMakersWebPage)
{
    // A freshly made logo has artwork, a web page and a default opener.
    ZelkLogo logo;
    ASSERT_NE (logo.getLogoDrawable(), nullptr);
    EXPECT_EQ (logo.getWebPage().toString (false), "https://zelkdsp.example");
    EXPECT_EQ (logo.getName(), "");
    EXPECT_TRUE (logo.openWebPage != nullptr);
}

TEST (Logo, AClickOnTheLogoItselfOpensTheWebPage)
{
    HeadlessWindow window (300, 100);
    ZelkLogo logo;
    juce::StringArray opened;
    // The opener is replaced, so the click records the page instead of opening it.
    logo.openWebPage = [&] (const juce::URL& url) { opened.add (url.toString (false)); };
    window.addAndMakeVisible (logo);
    logo.setBounds (0, 0, 300, 60);

    window.click (logo, { 150, 30 });
    EXPECT_EQ (opened, juce::StringArray ("https://zelkdsp.example"));

    // Presses it hears about as another component's mouse listener do not count.
    PressCounter other;
    window.addAndMakeVisible (other);
    other.setBounds (0, 60, 300, 40);
    // With this listener the logo hears presses on the other component, though none on the logo
    // itself.
    other.addMouseListener (&logo, false);
    window.pause();
    window.click (other, { 10, 10 });
    other.removeMouseListener (&logo);

    EXPECT_EQ (other.presses, 1);
    EXPECT_EQ (opened.size(), 1);
}

TEST (Logo, FitTransformFillsOneDirectionAndCentresTheOther)
{
    struct Case { juce::Rectangle<float> bounds; float width, height; juce::Rectangle<float> expected; };
    const Case cases[] {
        // Wider in proportion than the logo: fills the width, centred vertically.
        { { 0.0f, 0.0f, 200.0f, 100.0f }, 100.0f, 100.0f, { 0.0f, 25.0f, 100.0f, 50.0f } },
        { { 22.0f, 10.0f, 1143.0f, 180.0f }, 300.0f, 100.0f, { 0.0f, 50.0f - 180.0f * 300.0f / 1143.0f / 2.0f, 300.0f, 180.0f * 300.0f / 1143.0f } },
        // Taller: fills the height, centred horizontally, whatever the artwork's origin.
        { { 10.0f, 20.0f, 50.0f, 100.0f }, 100.0f, 100.0f, { 25.0f, 0.0f, 50.0f, 100.0f } },
        { { -40.0f, -5.0f, 10.0f, 40.0f }, 60.0f, 20.0f, { 27.5f, 0.0f, 5.0f, 20.0f } },
    };

    for (auto& c : cases)
    {
        // fitTransform scales the bounds to fit the target and centres them: 200 x 100 into 100 x
        // 100 scales by 0.5 to 100 x 50, placed (100 - 50) / 2 = 25 down.
        const auto mapped = c.bounds.transformedBy (ZelkLogo::fitTransform (c.bounds, c.width, c.height));
        EXPECT_NEAR (mapped.getX(), c.expected.getX(), 0.001f) << c.bounds.toString();
        EXPECT_NEAR (mapped.getY(), c.expected.getY(), 0.001f) << c.bounds.toString();
        EXPECT_NEAR (mapped.getWidth(), c.expected.getWidth(), 0.001f) << c.bounds.toString();
        // In the last case 10 x 40 at (-40, -5) scales by 0.5 to 5 x 20 and moves to x (60 - 5) /
        // 2 = 27.5; the artwork's origin drops out.
        EXPECT_NEAR (mapped.getHeight(), c.expected.getHeight(), 0.001f) << c.bounds.toString();
    }

    // Bounds with no width or no height give the identity rather than a scale derived from zero.
    EXPECT_TRUE (ZelkLogo::fitTransform ({ 5.0f, 5.0f, 0.0f, 10.0f }, 100.0f, 100.0f).isIdentity());
    EXPECT_TRUE (ZelkLogo::fitTransform ({ 5.0f, 5.0f, 10.0f, 0.0f }, 100.0f, 100.0f).isIdentity());
}

TEST (Logo, PaintsTheArtworkFittedAndCentred)
{
    ZelkLogo logo;

    // The artwork is about 6.4 : 1; a 3 : 1 logo is filled across, a 12 : 1 one top to bottom.
    logo.setSize (300, 100);
    // At 300 x 100 the artwork fills the width and is about 300 / 6.4 ≈ 47 high, so it starts near
    // y 26, more than 20.
    auto image = paintToImage (logo);
    savePng (image, "LogoWide");
    auto painted = paintedBounds (image);
    EXPECT_LE (painted.getX(), 1);
    EXPECT_GE (painted.getRight(), 299);
    // Centred: the gaps above and below are within 2 pixels of each other, allowing for
    // antialiased edges.
    EXPECT_NEAR (painted.getY(), 100 - painted.getBottom(), 2);
    EXPECT_GT (painted.getY(), 20);

    // At 600 x 50 it fills the height and is about 50 × 6.4 = 320 wide, so it starts near x 140,
    // more than 100.
    logo.setSize (600, 50);
    image = paintToImage (logo);
    savePng (image, "LogoFlat");
    painted = paintedBounds (image);
    EXPECT_LE (painted.getY(), 1);
    EXPECT_GE (painted.getBottom(), 49);
    EXPECT_NEAR (painted.getX(), 600 - painted.getRight(), 2);
    EXPECT_GT (painted.getX(), 100);
}
