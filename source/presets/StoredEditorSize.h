#pragma once

#include <juce_core/juce_core.h>

/** Reads an editor width or height as saved states and old preset roots store it.

    A size is kept as decimal text; -1 means the editor was never opened, and so does a text that
    is empty, negative or holds no number (older states and projects saved before the editor
    first opened). Such a size stays unset, so the next editor opens at the design size. A real
    size is kept within the sizes the editor's corner can give, width and height each on its own:
    a damaged or crafted project may hold any number, and a window of that size would take the
    host down.
*/
namespace StoredEditorSize
{
    /** The unset size: the editor's own default applies when it next opens. */
    constexpr int unset = -1;

    constexpr int minimumWidth = 260;
    constexpr int maximumWidth = 1040;
    constexpr int minimumHeight = 300;
    constexpr int maximumHeight = 1200;

    /** The size the text stores, kept within minimum and maximum, or unset when it stores none. */
    int fromText (const juce::String& text, int minimum, int maximum);

    /** A stored width: within 260 to 1040, or unset. */
    inline int widthFromText (const juce::String& text) { return fromText (text, minimumWidth, maximumWidth); }

    /** A stored height: within 300 to 1200, or unset. */
    inline int heightFromText (const juce::String& text) { return fromText (text, minimumHeight, maximumHeight); }
} // namespace StoredEditorSize
