#include "StoredEditorSize.h"

namespace StoredEditorSize
{
int fromText (const juce::String& text, int minimum, int maximum)
{
    // The integer at the start of the text, after blanks, as JUCE's reading of integers takes it
    // (an optional minus, then digits); read here so that digits beyond an int saturate instead
    // of wrapping round to some other size.
    const auto trimmed = text.trimStart();
    auto character = trimmed.getCharPointer();
    const bool negative = *character == '-';

    if (negative)
        ++character;

    if (! juce::CharacterFunctions::isDigit (*character))
        return unset;

    juce::int64 size = 0;

    for (; juce::CharacterFunctions::isDigit (*character); ++character)
        size = juce::jmin ((juce::int64) maximum + 1, size * 10 + (*character - '0'));

    if (negative && size > 0)
        return unset;

    return (int) juce::jlimit ((juce::int64) minimum, (juce::int64) maximum, size);
}
} // namespace StoredEditorSize
