#pragma once

#include "ZelkIcons.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's one look and feel.

    Keeps LookAndFeel_V3's drawing for everything it does not override and adds the embedded
    typefaces (resolved by the names "exo", "body", "subHeading" and "heading"), the label fonts,
    the colour table, and the painters of knobs, toggle buttons, icon buttons, group frames and the
    editor header. Component property keys (ZelkComponentKeys.h) choose the group style, the face
    and icon of drawable buttons and the label text size at every paint.

    Created, used and destroyed on the message thread. The typefaces, the heading and label fonts
    and the paths are built once in the constructor; the painters keep no state between calls.
*/
class ZelkLookAndFeel final : public juce::LookAndFeel_V3,
                              public ZelkIcons
{
public:
    /** Builds the typefaces from the embedded font files, the fonts, the colour table and paths. */
    ZelkLookAndFeel();
    ~ZelkLookAndFeel() override;

    //==============================================================================
    /** "exo" gives the semi-bold face when the style holds the whole word "Bold" (case-sensitive),
        else the light one; "body" the semi-bold, "subHeading" the light, "heading" the heading
        face. Names are compared exactly, case included; any other name gets JUCE's default
        resolution (the system's fonts).
    */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** Text beside a circular LED; the highlighted and down flags do not change the drawing. */
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Face from ZelkButtonColour, icon from ZelkButtonType (absent: JUCE's own drawing, no icon). */
    void drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The body face at 13 points, or at 11 points when the label carries ZelkLabelTextSize 1;
        the label's own font is ignored.
    */
    juce::Font getLabelFont (juce::Label& label) override;

    /** The knob, drawn in a 400 x 400 design space scaled into min (width, height) and centred at
        (width / 2, height / 2); x and y are not used.
    */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** One of five styles chosen by the group's ZelkGroupStyle (absent or not 1 to 4: plain). */
    void drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                    const juce::Justification& justification, juce::GroupComponent& group) override;

    //==============================================================================
    /** The header title font: the heading face at 32 points. */
    juce::Font getHeadingFont() const;

    /** The semi-bold face at the given size in points. */
    juce::Font makeBodyFont (float pointSize) const;

    /** The light face at 16 points. */
    juce::Font makeSubHeadingFont() const;

    /** The heading face at 32 points. */
    juce::Font makeHeadingFont() const;

    //==============================================================================
    /** Grey level of a knob facet: 0.3 x min (1, 1 - |lightAngle - angle| x 0.5) + 1/13. */
    static float facetBrightness (float lightAngle, float angle) noexcept;

    /** The toggle LED in the box (4, y, width, height), lit in the hue of the tick colour. */
    void drawToggleTick (juce::Graphics& g, float y, float width, float height, bool lit, juce::Colour tickColour) const;

    /** The light button face; only the size of the bounds is used, the face starts at (0, 0).
        While down a green glow fills it.
    */
    void drawButtonBackgroundLight (juce::Graphics& g, juce::Rectangle<int> bounds, bool isDown) const;

    /** The dark button face; only the size of the bounds is used, the face starts at (0, 0). */
    void drawButtonBackgroundDark (juce::Graphics& g, juce::Rectangle<int> bounds) const;

    /** Fills icon number iconNumber scaled to fit the button less 5 pixels on every side, in
        textLight for colour variant 1, else in iconDark. An unknown number draws nothing.
    */
    void drawButtonIcon (juce::Graphics& g, juce::Button& button, int colourVariant, int iconNumber);

    //==============================================================================
    /** The default group style: faint fill inset by 2 and the title in the outline colour. */
    void drawPlainGroup (juce::Graphics& g, int width, int height, const juce::String& text,
                         const juce::Justification& justification, juce::GroupComponent& group) const;

    /** The gradient background of group styles 1 and 2. */
    void drawGroupBackground (juce::Graphics& g, int width, int height) const;

    /** A rule along the top of the group, broken by the title (group styles 1 and 3). */
    void drawTitledFrame (juce::Graphics& g, int width, const juce::String& text, const juce::Justification& justification) const;

    /** The flat tint of group style 4; no text. */
    void fillGroupTint (juce::Graphics& g, int width, int height) const;

    /** The main panel's background: red gradient, background shape, pale band, title and version. */
    void drawHeader (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, const juce::String& version) const;

    /** The decorative silhouette of the header background, in the context's own coordinates. */
    void drawBackgroundShape (juce::Graphics& g) const;

private:
    void setupColours();
    void buildPaths();

    const float facetLightAngleLeft;
    const float facetLightAngleRight;
    juce::Typeface::Ptr semiBoldTypeface;
    juce::Typeface::Ptr lightTypeface;
    juce::Typeface::Ptr headingTypeface;
    juce::Font headingFont;
    juce::Font labelFont;
    juce::Font smallLabelFont;
    juce::Path facetPathLeft, facetPathRight;
    juce::Path backgroundShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkLookAndFeel)
};
