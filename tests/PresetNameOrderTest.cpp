// The order preset groups and presets are listed in: file names as NTFS orders them.

#include "presets/PresetNameOrder.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
// The literals hold UTF-8 bytes, so they are decoded explicitly rather than passed to the const
// char* constructor.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

/** Switches the C library's locale for a scope, as a host may for the whole process. */
class ScopedLocale
{
public:
    // Relies on previous being declared before available: members initialise in declaration order,
    // so the current name is copied before the second setlocale call can overwrite the buffer it
    // came from; if the locale is missing, setlocale returns null and leaves the locale unchanged.
    explicit ScopedLocale (const char* name)
        : previous (std::setlocale (LC_ALL, nullptr)),
          available (std::setlocale (LC_ALL, name) != nullptr) {}

    // Runs even when the requested locale was unavailable, in which case it sets the locale that
    // was already current.
    ~ScopedLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    bool isAvailable() const { return available; }

private:
    std::string previous;
    bool available;
};

struct OrderedPair { const char* first; const char* second; const char* why; };

// Each pair is in its expected order with the reason in why; every pair is checked in both
// directions and against itself.
const OrderedPair orderedPairs[] {
    { "80s Sportsday", "Amphitheater", "digits before letters" },
    { "Isomorph 160bpm", "Isomorph 80bpm", "digit by digit, not by number" },
    { "amphitheater", "Bellwood Quarry", "case ignored" },
    { "ix", "Iy", "i upper-cases to I, whatever the locale" },
    { "zeta", "_under", "'_' after letters, which compare upper-cased" },
    { "Echo 2.zpf", "Echo.zpf", "space before the extension's dot" },
    { "Echo.zpf", "Echoes.zpf", "dot before letters" },
    { "Echo", "Echoes", "a prefix first" },
    { "USER", "User", "equal ignoring case: plain code units decide" },
    { "User", "user", "equal ignoring case: plain code units decide" },
    { "A.zpf", "a.zpf", "equal ignoring case: plain code units decide" },
    { "\xc3\xa9" "a", "\xc3\x89" "b", "Latin-1 letters compare upper-cased" },
    { "\xc3\x89", "\xc3\xa9", "\xc3\xa9 and \xc3\x89 equal ignoring case: plain code units decide" },
    { "Zebra", "\xc3\xa9" "b\xc3\xa8" "ne", "Latin-1 capitals after ASCII" },
    { "\xc3\x97" "b", "\xc3\xb7" "a", "the division sign has no capital" },
    { "\xc5\xb8" "a", "\xc3\xbf" "b", "y diaeresis upper-cases to U+0178" },
    { "\xe4\xb8\x80", "\xf0\x9f\x98\x80", "U+4E00 before U+1F600" },
    { "\xf0\x9f\x98\x80", "\xef\xbc\x81", "by UTF-16 unit: a surrogate pair before U+FF01" },
};

void expectOrderedPairs()
{
    for (auto& pair : orderedPairs)
    {
        const auto first = utf8 (pair.first), second = utf8 (pair.second);
        SCOPED_TRACE (first + " < " + second + " (" + utf8 (pair.why) + ")");

        // Only the sign of compare's result is checked: negative, positive or zero.
        EXPECT_LT (PresetNameOrder::compare (first, second), 0);
        EXPECT_GT (PresetNameOrder::compare (second, first), 0);
        EXPECT_EQ (PresetNameOrder::compare (first, first), 0);
    }
}
} // namespace

TEST (PresetNameOrder, OrdersNamesAsNtfsDoes)
{
    expectOrderedPairs();
}

TEST (PresetNameOrder, IsTheSameInEveryLocale)
{
    // "C" upper-cases only ASCII in the C library; the UTF-8 locales upper-case far more.
    for (auto* name : { "C", "C.UTF-8", "en_US.UTF-8", "tr_TR.UTF-8" })
    {
        const ScopedLocale locale (name);

        // Locales missing on the machine are skipped rather than failed.
        if (! locale.isAvailable())
            continue;

        SCOPED_TRACE (name);
        expectOrderedPairs();
    }
}

TEST (PresetNameOrder, SortsFilesByTheirNamesWithTheExtensionNotByTheirFolders)
{
    juce::Array<juce::File> files { juce::File ("/c/echoes.zpf"), juce::File ("/b/Echo.zpf"),
                                    juce::File ("/d/Echo 2.zpf"), juce::File ("/a/Echo_b.zpf") };

    // Folders a to d play no part; "Echo 2.zpf" comes first because a space sorts before the dot,
    // and "Echo_b.zpf" comes last because underscore sorts after letters.
    PresetNameOrder::sortByFileName (files);

    juce::StringArray names;
    for (auto& file : files)
        names.add (file.getFileName());

    EXPECT_EQ (names, juce::StringArray ({ "Echo 2.zpf", "Echo.zpf", "echoes.zpf", "Echo_b.zpf" }));
}
