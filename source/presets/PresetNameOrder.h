#pragma once

#include <juce_core/juce_core.h>

/** The order preset groups and presets are listed in: the order NTFS keeps a folder in, so the
    lists are the same on every machine whatever order the files were written in.

    Names compare code unit by code unit in UTF-16, each unit upper-cased first (as NTFS's upcase
    table and .NET's OrdinalIgnoreCase do). The upper-casing is our own and ignores the process
    locale (a host may set a Turkish one, where 'i' upper-cases to U+0130): it maps the ASCII and
    Latin-1 letters; every other character compares as it is. Names that differ only in case (one
    folder on Linux may hold both) are ordered by their units without upper-casing.
*/
class PresetNameOrder final
{
public:
    /** Negative when a is listed before b, positive when after, zero only for the same name. */
    static int compare (const juce::String& a, const juce::String& b) noexcept;

    /** Sorts the files by their names, extension included (as NTFS orders them). */
    static void sortByFileName (juce::Array<juce::File>& files);
};
