#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

/** The icon table of the look and feel: closed polygons stored by icon number.

    1 chevron left, 2 chevron right, 3 save (tray with an arrow), 5 square, 6 to 8 tool outlines;
    there is no icon 4. Each icon is in its own units; the painter scales it into the button.
    Message thread only.
*/
class ZelkIcons
{
public:
    /** Fills the table with the built-in icons. */
    ZelkIcons();

    /** Stores a copy of the path under the number, replacing an earlier one. */
    void setIcon (int number, const juce::Path& path);

    /** Returns a copy of the icon. A number that is not in the table gets an empty path entered
        under it (which stays), and that empty path is returned.
    */
    juce::Path getIcon (int number);

private:
    std::map<int, juce::Path> icons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkIcons)
};
