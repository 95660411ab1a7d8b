// The palette's constants and derived colours, the typeface names, the component property keys
// and the look and feel's colour table.

#include "lookandfeel/StylePalette.h"
#include "lookandfeel/ZelkComponentKeys.h"
#include "lookandfeel/ZelkLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Holds a reference to the palette constant, so the table reads the static value when the test
// runs. expected is ARGB with alpha in the top byte.
struct PaletteEntry
{
    const char* name;
    const juce::Colour& colour;
    juce::uint32 expected;
};

// Base colours first, then derived ones; helpText and the three section colours repeat others'
// values, so they must stay equal to them.
const PaletteEntry paletteEntries[] = {
    { "pale", StylePalette::pale, 0xffd3ccc5 },
    { "textLightBase", StylePalette::textLightBase, 0xffded7d1 },
    { "panelFill", StylePalette::panelFill, 0x10101010 },
    { "groupTint", StylePalette::groupTint, 0x30101010 },
    { "groupShade", StylePalette::groupShade, 0xb0707070 },
    { "iconDark", StylePalette::iconDark, 0xbe101010 },
    { "overlayDim", StylePalette::overlayDim, 0xc0111111 },
    { "panelDark", StylePalette::panelDark, 0xff202020 },
    { "accentBlue", StylePalette::accentBlue, 0xff9bc6e2 },
    { "greyLight", StylePalette::greyLight, 0xffa0a0a0 },
    { "nearBlack", StylePalette::nearBlack, 0xff101010 },
    // Derived: alpha 0.6 is the byte 153; JUCE's single-precision brightness arithmetic rounds
    // accentRed's green and blue (38.500004) up to 0x27.
    { "paleTranslucent", StylePalette::paleTranslucent, 0x99d3ccc5 },
    { "headerRed", StylePalette::headerRed, 0xffb02e2e },
    { "accentRed", StylePalette::accentRed, 0xff702727 },
    { "titleRed", StylePalette::titleRed, 0xff702727 },
    { "textLight", StylePalette::textLight, 0xffded7d1 },
    { "helpText", StylePalette::helpText, 0xffd3ccc5 },
    { "feedbackSectionColour", StylePalette::feedbackSectionColour, 0x99d3ccc5 },
    { "grainSectionColour", StylePalette::grainSectionColour, 0x99d3ccc5 },
    { "outputSectionColour", StylePalette::outputSectionColour, 0x99d3ccc5 },
};

// On failure, the actual colour is printed as text with its alpha.
TEST (StylePalette, EveryColourHasItsDesignedValue)
{
    for (const auto& entry : paletteEntries)
        EXPECT_EQ (entry.colour.getARGB(), entry.expected) << entry.name << " is " << entry.colour.toDisplayString (true);
}

TEST (StylePalette, PaleTranslucentHasAlphaByte153)
{
    EXPECT_EQ (StylePalette::paleTranslucent.getAlpha(), 153);
}

// These constants must equal the literal names the look and feel uses.
TEST (StylePalette, TypefaceNamesAreTheLookAndFeelsNames)
{
    EXPECT_EQ (StylePalette::exo, "exo");
    EXPECT_EQ (StylePalette::subHeading, "subHeading");
    EXPECT_EQ (StylePalette::heading, "heading");
    EXPECT_EQ (StylePalette::body, "body");
}

TEST (ComponentKeys, KeysAreTheirOwnNamesAndMatchIdentifiersMadeAnywhere)
{
    EXPECT_EQ (ZelkGroupStyle.toString(), "ZelkGroupStyle");
    EXPECT_EQ (ZelkButtonType.toString(), "ZelkButtonType");
    EXPECT_EQ (ZelkButtonColour.toString(), "ZelkButtonColour");
    EXPECT_EQ (ZelkLabelTextSize.toString(), "ZelkLabelTextSize");

    // Identifiers compare by pooled string, so a key made from the same text is the same key.
    juce::Component component;
    // A value set under a freshly made Identifier is read back through the shared key, and a key
    // never set reads as void.
    component.getProperties().set (juce::Identifier ("ZelkGroupStyle"), 3);
    EXPECT_EQ ((int) component.getProperties()[ZelkGroupStyle], 3);
    EXPECT_TRUE (component.getProperties()[ZelkButtonType].isVoid());
}

//==============================================================================
struct TableEntry
{
    // colourId is the JUCE colour id looked up on the look and feel.
    const char* name;
    int colourId;
    juce::uint32 expected;
};

// The value box reuses accentRed at partial alpha and textLight; the tick is pure red.
const TableEntry colourTable[] = {
    { "GroupComponent::outlineColourId", juce::GroupComponent::outlineColourId, 0x40101010 },
    { "GroupComponent::textColourId", juce::GroupComponent::textColourId, 0xffded7d1 },
    { "Label::textColourId", juce::Label::textColourId, 0xffded7d1 },
    { "TextEditor::focusedOutlineColourId", juce::TextEditor::focusedOutlineColourId, 0xffded7d1 },
    { "ToggleButton::textColourId", juce::ToggleButton::textColourId, 0xffded7d1 },
    { "ToggleButton::tickColourId", juce::ToggleButton::tickColourId, 0xffff0000 },
    { "Slider::textBoxBackgroundColourId", juce::Slider::textBoxBackgroundColourId, 0x66702727 }, // alpha 102
    { "Slider::textBoxOutlineColourId", juce::Slider::textBoxOutlineColourId, 0x80702727 },    // alpha 128
    { "Slider::textBoxTextColourId", juce::Slider::textBoxTextColourId, 0xffded7d1 },
    { "Slider::textBoxHighlightColourId", juce::Slider::textBoxHighlightColourId, 0xe6ded7d1 }, // alpha 230
};

// Each listed id must resolve on a default-constructed ZelkLookAndFeel to its ARGB value.
TEST (LookAndFeelColourTable, SetsTheDesignedColours)
{
    ZelkLookAndFeel lookAndFeel;

    for (const auto& entry : colourTable)
        EXPECT_EQ (lookAndFeel.findColour (entry.colourId).getARGB(), entry.expected)
            << entry.name << " is " << lookAndFeel.findColour (entry.colourId).toDisplayString (true);
}

TEST (LookAndFeelColourTable, LeavesOtherColoursAsLookAndFeelV3HasThem)
{
    ZelkLookAndFeel lookAndFeel;
    juce::LookAndFeel_V3 v3;

    // A knob shows no glow ring until its own background colour is set.
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::backgroundColourId).getAlpha(), 0);

    // These sampled ids must equal a plain LookAndFeel_V3's, so they are outside the table.
    for (const auto id : { (int) juce::Slider::backgroundColourId, (int) juce::Slider::thumbColourId,
                           (int) juce::TextButton::buttonColourId, (int) juce::PopupMenu::backgroundColourId,
                           (int) juce::AlertWindow::backgroundColourId, (int) juce::ComboBox::backgroundColourId })
        EXPECT_EQ (lookAndFeel.findColour (id), v3.findColour (id)) << "colour id 0x" << juce::String::toHexString (id);
}

// A rotary knob with its box below creates the box as a Label child, and that Label must take the
// Slider text box colours from the table.
TEST (LookAndFeelColourTable, KnobValueBoxTakesTheSliderColours)
{
    ZelkLookAndFeel lookAndFeel;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setLookAndFeel (&lookAndFeel);
    knob.setBounds (0, 0, 80, 100);

    // The first child must be the text box Label, or the test stops cleanly here.
    auto* box = dynamic_cast<juce::Label*> (knob.getChildComponent (0));
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId).getARGB(), 0x66702727u);
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId).getARGB(), 0x80702727u);
    EXPECT_EQ (box->findColour (juce::Label::textColourId).getARGB(), 0xffded7d1u);

    // Detaches the look and feel before the knob and lookAndFeel go out of scope.
    knob.setLookAndFeel (nullptr);
}
} // namespace
