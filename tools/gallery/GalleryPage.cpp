/*
 * Helpers the gallery pages share. They paint the panel gradient and caption text behind and under
 * controls, and swap HOME for a temporary folder while a processor exists. They also paint a
 * component at a point, clipped to its bounds, and place equal cells with caption strips in a
 * grid. A page usually fills the background first, places components with CellGrid cells and
 * paintComponentAt, then labels them with drawCaption in the caption strips.
 */
#include "GalleryPage.h"

#include <cstdlib>

#include "lookandfeel/StylePalette.h"

namespace gallery
{
void fillPanelBackground (juce::Graphics& g)
{
    const auto area = g.getClipBounds();
    // The gradient spans the clip bounds, accentRed at the bottom edge and headerRed at the top,
    // so it covers whatever area the caller left clipped.
    g.setGradientFill (juce::ColourGradient (StylePalette::accentRed, 0.0f, (float) area.getBottom(),
                                             StylePalette::headerRed, 0.0f, (float) area.getY(), false));
    g.fillRect (area);
}

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (StylePalette::textLight);
    g.setFont (juce::Font (11.0f));
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}

// previous keeps the old HOME, empty if it was unset, so the destructor can put it back;
// getNonexistentChildFile picks a name no other folder has.
TemporaryHome::TemporaryHome()
    : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
      folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("QuorvaneGallery", "", false))
{
    folder.createDirectory();
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    // HOME goes back before the folder is deleted; a HOME that was unset comes back as an empty
    // string.
    setenv ("HOME", previous.toRawUTF8(), 1);
    folder.deleteRecursively();
}

void paintComponentAt (juce::Graphics& g, juce::Component& component, juce::Point<int> topLeft)
{
    // The saved state restores origin and clip afterwards, so the next component on the page
    // starts from the page's own coordinates.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (topLeft);
    // As inside a window: nothing a component paints shows outside its bounds.
    g.reduceClipRegion (component.getLocalBounds());
    component.paintEntireComponent (g, true);
}

CellGrid::CellGrid (juce::Point<int> originToUse, int columnsToUse, int cellWidthToUse, int cellHeightToUse,
                    int captionHeightToUse, int spacingToUse)
    : origin (originToUse),
      columns (columnsToUse),
      cellWidth (cellWidthToUse),
      cellHeight (cellHeightToUse),
      captionHeight (captionHeightToUse),
      spacing (spacingToUse)
{
}

juce::Rectangle<int> CellGrid::cell (int index) const
{
    const auto column = index % columns;
    const auto row = index / columns;
    // Cells fill a row, then wrap: with 7 columns of 80 x 80, caption 16 and spacing 10 from (100,
    // 10), index 8 is column 1 of row 1, at (190, 116).
    return { origin.x + column * (cellWidth + spacing), origin.y + row * (cellHeight + captionHeight + spacing), cellWidth, cellHeight };
}

juce::Rectangle<int> CellGrid::caption (int index) const
{
    const auto area = cell (index);
    // The strip starts at the cell's bottom and is widened by half the spacing on each side (with
    // spacing 10: x - 5, width + 10), so captions may run into the gaps.
    return { area.getX() - spacing / 2, area.getBottom(), area.getWidth() + spacing, captionHeight };
}

int CellGrid::heightOfRows (int rows) const
{
    // Each row counts its trailing spacing, so adding this to origin's y gives where a block below
    // the grid can start.
    return rows * (cellHeight + captionHeight + spacing);
}
} // namespace gallery
