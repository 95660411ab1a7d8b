#pragma once

#include "lookandfeel/ZelkLookAndFeel.h"

#include <functional>
#include <vector>

/** One picture of the gallery: a name (the PNG file's stem), its size at 1x and a function that
    paints it in 1x coordinates (the gallery scales the context for 2x). The look and feel is
    JUCE's default while pages paint, so components drawn by a page use it.
*/
struct GalleryPage
{
    juce::String name;
    int width;
    int height;
    std::function<void (juce::Graphics&, ZelkLookAndFeel&)> paint;
};

/** The look and feel's own painters: knobs, toggle buttons, button faces and icons, groups, header. */
std::vector<GalleryPage> lookAndFeelPages();

/** The widgets on their own: algorithm buttons, a section with knobs, the preset row, the meter. */
std::vector<GalleryPage> widgetPages();

/** The whole plug-in window: at rest, with glowing limiter knobs, with the invitation. */
std::vector<GalleryPage> editorPages();

//==============================================================================
/** Helpers shared by the pages. */
namespace gallery
{
/** The main panel's red gradient over the whole page, the usual ground of the controls. */
void fillPanelBackground (juce::Graphics& g);

/** A small caption in a neutral face, centred in the area. */
void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area);

/** Points HOME at a temporary folder while it exists, so processors made for a page keep their
    files out of the user's own data folder. */
struct TemporaryHome
{
    TemporaryHome();
    ~TemporaryHome();

    juce::String previous;
    juce::File folder;
};

/** Paints the component (and its children) with its top-left corner at the given position. */
void paintComponentAt (juce::Graphics& g, juce::Component& component, juce::Point<int> topLeft);

/** Lays out cells of one size in rows of a given number of columns, each with a caption strip
    below it.
*/
class CellGrid
{
public:
    CellGrid (juce::Point<int> origin, int columns, int cellWidth, int cellHeight, int captionHeight = 16, int spacing = 10);

    /** The drawing area of cell i, counted row by row. */
    juce::Rectangle<int> cell (int index) const;

    /** The caption strip below cell i. */
    juce::Rectangle<int> caption (int index) const;

    /** The height taken by the given number of rows, spacing included. */
    int heightOfRows (int rows) const;

private:
    juce::Point<int> origin;
    int columns, cellWidth, cellHeight, captionHeight, spacing;
};
} // namespace gallery
