#pragma once

#include <juce_core/juce_core.h>

/** Reads an editor width or height as saved states and old preset roots store it.

    A size is kept as decimal text; -1 means the editor was never opened, and so does a text that
    is empty, negative or holds no number (older states and projects saved before the editor
    first opened). Such a size stays unset, so the next editor opens at the design size; a real
    size is raised to the smallest the editor allows.
*/
namespace StoredEditorSize
{
    /** The unset size: the editor's own default applies when it next opens. */
    constexpr int unset = -1;

    /** The size the text stores, at least minimum, or unset when it stores none. */
    int fromText (const juce::String& text, int minimum);
} // namespace StoredEditorSize
