#include "StoredEditorSize.h"

namespace StoredEditorSize
{
namespace
{
/** True when the text starts, after blanks, with an integer that JUCE's reading of
    integers takes (an optional minus, then digits). */
bool startsWithNumber (const juce::String& text)
{
    auto rest = text.trimStart();

    if (rest.startsWithChar ('-'))
        rest = rest.substring (1);

    return juce::CharacterFunctions::isDigit (rest[0]);
}
} // namespace

int fromText (const juce::String& text, int minimum)
{
    if (! startsWithNumber (text))
        return unset;

    const auto size = text.getIntValue();
    return size < 0 ? unset : juce::jmax (minimum, size);
}
} // namespace StoredEditorSize
