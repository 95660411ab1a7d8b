#include "PresetNameOrder.h"

#include <algorithm>

namespace
{
/** The capital the order uses for a character; a character without one comes back unchanged. */
juce::juce_wchar toUpperCase (juce::juce_wchar character) noexcept
{
    constexpr juce::juce_wchar divisionSign = 0xf7, smallYDiaeresis = 0xff, capitalYDiaeresis = 0x178;

    if (character >= 'a' && character <= 'z')
        return character - ('a' - 'A');

    // Latin-1's small letters sit 0x20 above their capitals, the division sign among them.
    if (character >= 0xe0 && character <= 0xfe && character != divisionSign)
        return character - 0x20;

    if (character == smallYDiaeresis)
        return capitalYDiaeresis;

    return character;
}

/** A key ordered as the character's UTF-16 code units are.

    Characters from U+E000 to U+FFFF are single units above every surrogate, so they go after all
    characters beyond U+FFFF; everything else keeps code point order.
*/
juce::int64 utf16Key (juce::juce_wchar character) noexcept
{
    const auto codePoint = (juce::int64) (juce::uint32) character;

    if (codePoint >= 0xe000 && codePoint <= 0xffff)
        return codePoint + 0x110000;

    return codePoint;
}

int compareCodeUnits (const juce::String& a, const juce::String& b, bool ignoreCase) noexcept
{
    auto pa = a.getCharPointer();
    auto pb = b.getCharPointer();

    for (;;)
    {
        auto ca = pa.getAndAdvance();
        auto cb = pb.getAndAdvance();

        if (ignoreCase)
        {
            ca = toUpperCase (ca);
            cb = toUpperCase (cb);
        }

        if (ca != cb)
            return utf16Key (ca) < utf16Key (cb) ? -1 : 1;

        if (ca == 0)
            return 0;
    }
}
} // namespace

int PresetNameOrder::compare (const juce::String& a, const juce::String& b) noexcept
{
    if (const auto ignoringCase = compareCodeUnits (a, b, true))
        return ignoringCase;

    return compareCodeUnits (a, b, false);
}

void PresetNameOrder::sortByFileName (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return compare (a.getFileName(), b.getFileName()) < 0;
    });
}
