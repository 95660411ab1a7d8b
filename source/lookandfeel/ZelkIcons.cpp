/*
 * Builds the look and feel's icon table from closed straight-line polygons. The constructor stores
 * each one under a fixed number with setIcon. getIcon hands back copies by number through the
 * map's operator[].
 */
#include "ZelkIcons.h"

#include <initializer_list>

namespace
{
/** Adds one closed sub-path of straight lines through the points to the path. */
void addPolygon (juce::Path& path, std::initializer_list<juce::Point<float>> points)
{
    // The list must hold at least one point. The first point starts the sub-path, and each later
    // one adds a straight edge.
    auto point = points.begin();
    path.startNewSubPath (*point);

    while (++point != points.end())
        path.lineTo (*point);

    // Closing joins the last point back to the first, so the lists never repeat their starting
    // point.
    path.closeSubPath();
}
} // namespace

ZelkIcons::ZelkIcons()
{
    juce::Path chevronLeft;
    addPolygon (chevronLeft, { { 0, 50 }, { 30, 100 }, { 40, 100 }, { 20, 50 }, { 40, 0 }, { 30, 0 } });
    setIcon (1, chevronLeft);

    // The right chevron is the left one mirrored inside its own 40-unit width.
    auto chevronRight = chevronLeft;
    // The matrix maps x to 40 - x and leaves y alone. For example (0, 50) goes to (40, 50) and
    // (30, 0) to (10, 0).
    chevronRight.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 40.0f, 0.0f, 1.0f, 0.0f));
    setIcon (2, chevronRight);

    juce::Path save;
    addPolygon (save, { { 0, 35 }, { 10, 40 }, { 10, 55 }, { 50, 55 }, { 50, 40 }, { 60, 35 }, { 60, 65 }, { 0, 65 } });
    // The save icon is two sub-paths in one path: a tray from y 35 to 65 and an arrow from y 0
    // down to its tip at y 45.
    addPolygon (save, { { 30, 45 }, { 10, 20 }, { 25, 25 }, { 25, 0 }, { 35, 0 }, { 35, 25 }, { 50, 20 } });
    setIcon (3, save);

    juce::Path square;
    addPolygon (square, { { 0, 0 }, { 60, 0 }, { 60, 60 }, { 0, 60 } });
    setIcon (5, square);

    juce::Path tool;
    // The tool outlines use a 200-unit square, not the 60 or so of the other icons. Their size
    // does not matter, since the painter scales each icon to fit its button.
    addPolygon (tool, { { 10, 160 }, { 30, 130 }, { 50, 130 }, { 160, 20 }, { 170, 20 }, { 180, 30 }, { 180, 40 }, { 70, 150 },
                        { 70, 170 }, { 40, 190 }, { 40, 180 }, { 50, 170 }, { 50, 150 }, { 30, 150 }, { 20, 160 } });
    setIcon (6, tool);

    juce::Path forkedTool;
    addPolygon (forkedTool, { { 10, 160 }, { 30, 130 }, { 50, 130 }, { 130, 50 }, { 130, 30 }, { 160, 10 }, { 160, 20 }, { 150, 30 },
                              { 150, 50 }, { 170, 50 }, { 180, 40 }, { 190, 40 }, { 170, 70 }, { 150, 70 }, { 70, 150 }, { 70, 170 },
                              { 40, 190 }, { 40, 180 }, { 50, 170 }, { 50, 150 }, { 30, 150 }, { 20, 160 } });
    setIcon (7, forkedTool);

    juce::Path broadTool;
    addPolygon (broadTool, { { 10, 130 }, { 50, 70 }, { 90, 70 }, { 150, 10 }, { 160, 30 }, { 180, 30 }, { 190, 50 }, { 130, 110 },
                             { 130, 150 }, { 70, 190 }, { 70, 170 }, { 90, 150 }, { 90, 110 }, { 50, 110 }, { 30, 130 } });
    setIcon (8, broadTool);
}

void ZelkIcons::setIcon (int number, const juce::Path& path)
{
    // operator[] creates the entry if needed and then assigns, so a repeated number replaces the
    // earlier path.
    icons[number] = path;
}

juce::Path ZelkIcons::getIcon (int number)
{
    // Looking up an unknown number deliberately leaves an empty entry behind.
    return icons[number];
}
