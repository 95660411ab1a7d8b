// Gallery pages of ZelkLookAndFeel's own painters. Each page is one function; the table at the end
// lists them.

#include "GalleryPage.h"

#include "lookandfeel/ZelkComponentKeys.h"

namespace
{
//==============================================================================
void paintKnob (juce::Graphics& g, juce::Rectangle<int> area, double position, bool enabled, juce::Colour glow)
{
    // A fresh slider per call, sized to the area and painted once; it has no parent, so it draws
    // with the look and feel installed as default.
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 1.0);
    knob.setValue (position, juce::dontSendNotification);
    knob.setEnabled (enabled);
    // The glow travels in backgroundColourId; rows without a ring pass transparent black.
    knob.setColour (juce::Slider::backgroundColourId, glow);
    knob.setSize (area.getWidth(), area.getHeight());
    gallery::paintComponentAt (g, knob, area.getPosition());
}

/** Knobs at several positions (two of them where a facet faces its light), enabled and disabled,
    with and without the glow ring.
*/
void paintKnobs (juce::Graphics& g, ZelkLookAndFeel&)
{
    struct Row
    {
        const char* caption;
        bool enabled;
        juce::Colour glow;
    };

    const Row rows[] = {
        { "enabled", true, juce::Colours::transparentBlack },
        { "disabled", false, juce::Colours::transparentBlack },
        { "glow ff3030", true, juce::Colour (0xffff3030) },
        { "glow 80ffb000", true, juce::Colour (0x80ffb000) },
        { "disabled, glow", false, juce::Colour (0xffff3030) },
    };

    // 0.38 and 0.93 point the knob at the right and the left facet's light angle.
    const double positions[] = { 0.0, 0.25, 0.38, 0.5, 0.75, 0.93, 1.0 };
    // One column per position, so row r owns cells r * columns to r * columns + columns - 1.
    constexpr int columns = (int) std::size (positions);

    gallery::fillPanelBackground (g);
    // Cells start at x 100 to leave room for the 95-wide row captions; rows are 80 + 16 + 10 = 106
    // high, so five rows end at 540 of 560, and seven columns end at 720, the page width.
    const gallery::CellGrid grid ({ 100, 10 }, columns, 80, 80);

    for (int row = 0; row < (int) std::size (rows); ++row)
    {
        const auto first = grid.cell (row * columns);
        // The row caption shares the first cell's top and height, left of it.
        gallery::drawCaption (g, rows[row].caption, { 0, first.getY(), 95, first.getHeight() });

        for (int column = 0; column < columns; ++column)
        {
            const auto index = row * columns + column;
            paintKnob (g, grid.cell (index), positions[column], rows[row].enabled, rows[row].glow);
            // The 2 gives two decimals, so the captions read "pos 0.38" and "pos 1.00".
            gallery::drawCaption (g, "pos " + juce::String (positions[column], 2), grid.caption (index));
        }
    }
}

/** One knob at scale 1 (400 x 400 pixels = design units) with an opaque glow. */
void paintLargeKnob (juce::Graphics& g, ZelkLookAndFeel&)
{
    gallery::fillPanelBackground (g);
    // The area equals the whole page, so one knob at mid position fills it.
    paintKnob (g, { 0, 0, 400, 400 }, 0.5, true, juce::Colour (0xffff3030));
}

/** Non-square slider areas: the knob fits the smaller side, centred. */
void paintKnobAreas (juce::Graphics& g, ZelkLookAndFeel&)
{
    gallery::fillPanelBackground (g);
    // A wide and a tall area, a small and a large square; the faint frame painted first shows each
    // full area around the fitted knob.
    const juce::Rectangle<int> areas[] = { { 10, 10, 100, 60 }, { 130, 10, 60, 100 }, { 210, 10, 40, 40 }, { 270, 10, 120, 120 } };

    for (const auto& area : areas)
    {
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawRect (area);
        paintKnob (g, area, 0.5, true, juce::Colours::transparentBlack);
    }
}

//==============================================================================
/** Toggle buttons lit and off with several tick colours, enabled and disabled, 20 and 16 high. */
void paintToggles (juce::Graphics& g, ZelkLookAndFeel&)
{
    struct Tick
    {
        const char* caption;
        juce::Colour colour;
        bool useDefault;
    };

    // useDefault leaves tickColourId unset so the look and feel's own default shows; the empty
    // colour in that row is never applied.
    const Tick ticks[] = {
        { "default (red)", {}, true },
        { "green", juce::Colour (0xff30d030), false },
        { "blue", juce::Colour (0xff3a8cff), false },
        { "amber", juce::Colour (0xffffb000), false },
        { "grey (hue 0)", juce::Colour (0xff808080), false },
        { "white (hue 0)", juce::Colours::white, false },
    };

    struct Row
    {
        const char* caption;
        int height;
        bool lit;
        bool enabled;
    };

    const Row rows[] = {
        { "20 lit", 20, true, true },
        { "20 off", 20, false, true },
        { "20 lit disabled", 20, true, false },
        { "20 off disabled", 20, false, false },
        { "16 lit", 16, true, true },
        { "16 off", 16, false, true },
    };

    constexpr int columns = (int) std::size (ticks);
    gallery::fillPanelBackground (g);
    // Six 120-wide columns end at 100 + 6 * 130 - 10 = 870, the page width; six rows of 20 + 12 +
    // 10 end at 262 of 270.
    const gallery::CellGrid grid ({ 100, 10 }, columns, 120, 20, 12, 10);

    for (int row = 0; row < (int) std::size (rows); ++row)
    {
        const auto first = grid.cell (row * columns);
        gallery::drawCaption (g, rows[row].caption, { 0, first.getY(), 95, first.getHeight() });

        for (int column = 0; column < columns; ++column)
        {
            const auto index = row * columns + column;
            // A new button per cell with the same text throughout, so only tick colour, state,
            // enablement and height differ.
            juce::ToggleButton button ("Marching Rand");

            if (! ticks[column].useDefault)
                button.setColour (juce::ToggleButton::tickColourId, ticks[column].colour);

            button.setToggleState (rows[row].lit, juce::dontSendNotification);
            button.setEnabled (rows[row].enabled);
            // Width comes from the cell and height from the row, so 16-high rows show the smaller
            // toggle in the same column width.
            button.setSize (grid.cell (index).getWidth(), rows[row].height);
            gallery::paintComponentAt (g, button, grid.cell (index).getPosition());
            gallery::drawCaption (g, ticks[column].caption, grid.caption (index));
        }
    }
}

//==============================================================================
void paintDrawableButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::var& face, const juce::var& type, bool down)
{
    juce::DrawableButton button ("button", juce::DrawableButton::ImageFitted);

    // A void value leaves the property unset, so the cell shows the drawing used when the key is
    // absent.
    if (! face.isVoid())
        button.getProperties().set (ZelkButtonColour, face);

    if (! type.isVoid())
        button.getProperties().set (ZelkButtonType, type);

    button.setSize (area.getWidth(), area.getHeight());
    // The state is set directly, so the down face shows without any mouse input.
    button.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
    gallery::paintComponentAt (g, button, area.getPosition());
}

/** Every icon on the light face (up and down), the dark face and no face, at 30 x 30 and 60 x 60,
    plus the buttons without a type (JUCE's own drawing) and icon 4, which does not exist.
*/
void paintButtons (juce::Graphics& g, ZelkLookAndFeel&)
{
    struct Row
    {
        const char* caption;
        juce::var face;
        bool down;
    };

    const Row rows[] = {
        { "light (0)", 0, false },
        { "light, down", 0, true },
        { "dark (1)", 1, false },
        { "no key: dark", {}, false },
        { "no face (2)", 2, false },
    };

    // Column order follows this array; typeCaption turns the void entry into "no type" and each
    // other one into "icon N".
    const juce::var types[] = { 1, 2, 3, 5, 6, 7, 8, 4, {} };
    constexpr int columns = (int) std::size (types);
    const auto typeCaption = [] (const juce::var& type) { return type.isVoid() ? juce::String ("no type") : "icon " + type.toString(); };

    gallery::fillPanelBackground (g);
    // The small grid spaces 30-wide cells by 40 so captions get 70 pixels; the large grid starts
    // below all five small rows, at 10 + 5 * (30 + 14 + 40) = 430, and ends at 850 of 860.
    const gallery::CellGrid small ({ 100, 10 }, columns, 30, 30, 14, 40);
    const gallery::CellGrid large ({ 100, 10 + small.heightOfRows ((int) std::size (rows)) }, columns, 60, 60, 14, 10);

    for (int row = 0; row < (int) std::size (rows); ++row)
    {
        // Each row is painted in the small grid, then in the large, with the same face, type and
        // state.
        for (const auto* grid : { &small, &large })
        {
            const auto first = grid->cell (row * columns);
            gallery::drawCaption (g, rows[row].caption, { 0, first.getY(), 95, first.getHeight() });

            for (int column = 0; column < columns; ++column)
            {
                const auto index = row * columns + column;
                paintDrawableButton (g, grid->cell (index), rows[row].face, types[column], rows[row].down);
                gallery::drawCaption (g, typeCaption (types[column]), grid->caption (index));
            }
        }
    }
}

//==============================================================================
/** Every group style, the default for 0, 5 and -1, and titled frames with each justification. */
void paintGroups (juce::Graphics& g, ZelkLookAndFeel&)
{
    struct Cell
    {
        const char* caption;
        juce::var style;
        juce::String text;
        juce::Justification justification;
    };

    const Cell cells[] = {
        { "no key", {}, "Grain", juce::Justification::left },
        { "style 0", 0, "Grain", juce::Justification::left },
        { "style 5", 5, "Grain", juce::Justification::left },
        { "style -1", -1, "Grain", juce::Justification::left },
        { "style 1 left", 1, "Algorithm", juce::Justification::left },
        { "style 1 centred", 1, "Algorithm", juce::Justification::centred },
        { "style 1 right", 1, "Algorithm", juce::Justification::right },
        { "style 2", 2, "Preset", juce::Justification::left },
        { "style 3 left", 3, "Group", juce::Justification::left },
        { "style 3 centred", 3, "Group", juce::Justification::centred },
        { "style 3 right", 3, "Group", juce::Justification::right },
        { "style 3 no text", 3, {}, juce::Justification::left },
        { "style 3 long text", 3, "A title far too long for this frame", juce::Justification::centred },
        { "style 4", 4, "Help", juce::Justification::left },
        { "no key, long text", {}, "A title far too long for this frame", juce::Justification::left },
    };

    gallery::fillPanelBackground (g);
    // Four 170 x 90 columns: fifteen cells take three full rows and three cells of a fourth,
    // ending at 10 + 4 * 116 = 474 of the 480-pixel page.
    const gallery::CellGrid grid ({ 10, 10 }, 4, 170, 90, 16, 10);

    for (int i = 0; i < (int) std::size (cells); ++i)
    {
        juce::GroupComponent group ("group", cells[i].text);
        // The justification places the title; the cell with no text has none to place.
        group.setTextLabelPosition (cells[i].justification);

        if (! cells[i].style.isVoid())
            group.getProperties().set (ZelkGroupStyle, cells[i].style);

        // Each group is sized from its own cell before painting, and destroyed when the iteration
        // ends.
        group.setSize (grid.cell (i).getWidth(), grid.cell (i).getHeight());
        gallery::paintComponentAt (g, group, grid.cell (i).getPosition());
        gallery::drawCaption (g, cells[i].caption, grid.caption (i));
    }
}

//==============================================================================
/** The main panel's background at its design size. */
void paintHeader (juce::Graphics& g, ZelkLookAndFeel& lookAndFeel)
{
    // drawHeader is called directly on the gallery's look and feel with a rectangle the size of
    // the page, with no component involved.
    lookAndFeel.drawHeader (g, { 0.0f, 0.0f, 520.0f, 600.0f }, "Quorvane", "V1.0.2");
}

/** A header area only 40 pixels high: band 40, title 30, version 22. */
void paintShortHeader (juce::Graphics& g, ZelkLookAndFeel& lookAndFeel)
{
    // The same call with the height cut to 40, the page's full height.
    lookAndFeel.drawHeader (g, { 0.0f, 0.0f, 520.0f, 40.0f }, "Quorvane", "V1.0.2");
}
} // namespace

std::vector<GalleryPage> lookAndFeelPages()
{
    // Each width and height is the page's 1x size; the main program multiplies them by the scale,
    // so the layouts in the painters above are laid out to fit these numbers.
    return {
        { "knobs", 720, 560, paintKnobs },
        { "knob-large", 400, 400, paintLargeKnob },
        { "knob-areas", 400, 140, paintKnobAreas },
        { "toggles", 870, 270, paintToggles },
        { "buttons", 740, 860, paintButtons },
        { "groups", 730, 480, paintGroups },
        { "header", 520, 600, paintHeader },
        { "header-short", 520, 40, paintShortHeader },
    };
}
