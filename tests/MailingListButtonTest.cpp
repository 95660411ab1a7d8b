/*
 * Tests the mailing-list button's name, stored colours and painting by rendering it into ARGB
 * images and comparing pixels. paintButton sets a button state and paints the whole component.
 * paintReference draws the expected result with plain Graphics calls: a rounded face, then a
 * caption fitted into a one-pixel inset. The button matches it only if it uses the same radius,
 * 17-point font, style and layout. sameImage demands exact equality, so any change in how the
 * button paints fails these tests.
 */
#include "mailinglist/MailingListButton.h"

#include <gtest/gtest.h>

namespace
{
// The image takes the button's current size and starts fully transparent, so the button must be
// sized before this is called.
juce::Image paintButton (MailingListButton& button, juce::Button::ButtonState state)
{
    button.setState (state);
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintEntireComponent (g, true);
    return image;
}

/** What the button should draw, painted here with plain Graphics calls. */
juce::Image paintReference (int width, int height, juce::Colour face, const juce::String& caption,
                            juce::Colour textColour, int fontStyle)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (face);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 0.75f);
    g.setColour (textColour);
    g.setFont (juce::Font (17.0f, fontStyle));
    // One line at most. For a width of 1 or 2 the inset area has no width, so no caption pixels
    // appear.
    g.drawFittedText (caption, juce::Rectangle<int> (width, height).reduced (1), juce::Justification::centred, 1);
    return image;
}

// Different sizes never match; otherwise every pixel's ARGB value must be equal.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;

    return true;
}

// Proves that something was drawn at all, so that a comparison of two empty images cannot pass
// unnoticed.
bool anyPixelDiffersFrom (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getARGB() != colour.getARGB())
                return true;

    return false;
}
} // namespace

TEST (MailingListButton, IsNamedMailingListButtonAndKeepsItsColours)
{
    MailingListButton button ("Later", juce::Colour (0xff202020), juce::Colour (0xffa0a0a0));
    EXPECT_EQ (button.getName(), "mailingListButton");
    EXPECT_EQ (button.caption, "Later");
    EXPECT_EQ (button.textColour, juce::Colour (0xff202020));
    EXPECT_EQ (button.fillColour, juce::Colour (0xffa0a0a0));
}

TEST (MailingListButton, AHighlightedFaceIsTenPercentBrighterAndAPressedOneLooksTheSame)
{
    const struct
    {
        juce::uint32 fill, highlighted;
    } cases[] { { 0xff9bc6e2, 0xffacdcfc }, { 0xffa0a0a0, 0xffbababa } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.fill));
        MailingListButton button ("Caption", juce::Colour (0xff101010), juce::Colour (c.fill));
        button.setSize (120, 32);

        // A corner pixel inside the face is clear of the centred caption.
        EXPECT_EQ (paintButton (button, juce::Button::buttonNormal).getPixelAt (3, 3).getARGB(), c.fill);
        EXPECT_EQ (paintButton (button, juce::Button::buttonOver).getPixelAt (3, 3).getARGB(), c.highlighted);
        EXPECT_EQ (paintButton (button, juce::Button::buttonDown).getPixelAt (3, 3).getARGB(), c.highlighted);
    }
}

TEST (MailingListButton, AnOpaqueFaceGetsABoldCaption)
{
    MailingListButton button ("Later", juce::Colour (0xff202020), juce::Colour (0xffa0a0a0));
    button.setSize (120, 32);
    const auto painted = paintButton (button, juce::Button::buttonNormal);

    EXPECT_TRUE (sameImage (painted, paintReference (120, 32, juce::Colour (0xffa0a0a0), "Later", juce::Colour (0xff202020), juce::Font::bold)));
    // The two references differ only in bold against plain, so this shows that the style, not just
    // the colours, is checked.
    EXPECT_FALSE (sameImage (painted, paintReference (120, 32, juce::Colour (0xffa0a0a0), "Later", juce::Colour (0xff202020), juce::Font::plain)));
}

TEST (MailingListButton, ATransparentFaceDrawsOnlyThePlainCaptionAndHoveringChangesNothing)
{
    MailingListButton button ("Do not show again", juce::Colour (0xff9bc6e2), juce::Colours::transparentBlack);
    button.setSize (120, 32);

    const auto normal = paintButton (button, juce::Button::buttonNormal);
    const auto reference = paintReference (120, 32, juce::Colours::transparentBlack, "Do not show again",
                                           juce::Colour (0xff9bc6e2), juce::Font::plain);

    EXPECT_TRUE (sameImage (normal, reference));
    EXPECT_TRUE (sameImage (paintButton (button, juce::Button::buttonOver), normal));
    // The face stays fully transparent, while the last check ensures the caption itself was
    // painted.
    EXPECT_EQ (normal.getPixelAt (3, 3).getARGB(), 0u);
    EXPECT_TRUE (anyPixelDiffersFrom (normal, juce::Colours::transparentBlack)) << "no caption was drawn";
}

TEST (MailingListButton, AButtonTwoPixelsWideOrLessDrawsItsFaceButNoCaption)
{
    for (int width : { 1, 2 })
    {
        SCOPED_TRACE (width);
        MailingListButton button ("Yes, please", juce::Colours::white, juce::Colour (0xff9bc6e2));
        button.setSize (width, 32);

        const auto painted = paintButton (button, juce::Button::buttonNormal);
        // The bold style here has no effect, because the reference draws an empty caption.
        const auto faceOnly = paintReference (width, 32, juce::Colour (0xff9bc6e2), {}, juce::Colours::white, juce::Font::bold);
        EXPECT_TRUE (sameImage (painted, faceOnly));
    }
}
