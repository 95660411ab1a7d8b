// Typeface resolution by name, style and case; fonts made at a point size; label fonts.

#include "lookandfeel/StylePalette.h"
#include "lookandfeel/ZelkComponentKeys.h"
#include "lookandfeel/ZelkLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Names the three embedded typefaces the look-and-feel makes, plus system for any typeface that is
// none of them.
enum class Face
{
    semiBold,
    light,
    heading,
    system
};

struct ResolutionCase
{
    const char* name;
    const char* style;
    Face expected;
};

// Lets gtest print a case by its name and style in parameter names and failure messages.
std::ostream& operator<< (std::ostream& os, const ResolutionCase& c)
{
    return os << "\"" << c.name << "\" style \"" << c.style << "\"";
}

class TypefaceResolution : public ::testing::TestWithParam<ResolutionCase>
{
protected:
    ZelkLookAndFeel lookAndFeel;

    // Maps a Face to the typeface returned by the look-and-feel's font makers. system has no
    // single expected typeface and yields nullptr, so it is never compared directly.
    juce::Typeface::Ptr face (Face f) const
    {
        switch (f)
        {
            case Face::semiBold: return lookAndFeel.makeBodyFont (13.0f).getTypefacePtr();
            case Face::light: return lookAndFeel.makeSubHeadingFont().getTypefacePtr();
            case Face::heading: return lookAndFeel.makeHeadingFont().getTypefacePtr();
            case Face::system: break;
        }

        return nullptr;
    }
};

TEST_P (TypefaceResolution, ResolvesNamesExactlyAndExoByTheWholeWordBold)
{
    const auto& c = GetParam();
    const auto resolved = lookAndFeel.getTypefaceForFont (juce::Font (c.name, c.style, 14.0f));
    ASSERT_NE (resolved, nullptr);

    // What the platform returns for an unknown name varies, so a system case only demands that the
    // result is none of the three own typefaces.
    if (c.expected == Face::system)
    {
        for (const auto own : { Face::semiBold, Face::light, Face::heading })
            EXPECT_NE (resolved, face (own)) << "got " << resolved->getName() << " " << resolved->getStyle();
    }
    else
    {
        EXPECT_EQ (resolved, face (c.expected)) << "got " << resolved->getName() << " " << resolved->getStyle();
    }
}

// Names match case-sensitively: exo, body, subHeading and heading resolve, while Exo, EXO, Body,
// subheading and Heading reach the system. For exo, semi-bold is chosen only when the style holds
// Bold as a whole, capitalised word, as in Bold, Bold Italic and Extra Bold; bold, SemiBold and
// Boldface give light. body is always semi-bold and subHeading always light, whatever the style.
INSTANTIATE_TEST_SUITE_P (
    LookAndFeelFonts,
    TypefaceResolution,
    ::testing::Values (ResolutionCase { "exo", "Bold", Face::semiBold },
                       ResolutionCase { "exo", "Bold Italic", Face::semiBold },
                       ResolutionCase { "exo", "Extra Bold", Face::semiBold },
                       ResolutionCase { "exo", "Regular", Face::light },
                       ResolutionCase { "exo", "Italic", Face::light },
                       ResolutionCase { "exo", "bold", Face::light },
                       ResolutionCase { "exo", "SemiBold", Face::light },
                       ResolutionCase { "exo", "Boldface", Face::light },
                       ResolutionCase { "body", "Regular", Face::semiBold },
                       ResolutionCase { "body", "Bold", Face::semiBold },
                       ResolutionCase { "subHeading", "Regular", Face::light },
                       ResolutionCase { "subHeading", "Bold", Face::light },
                       ResolutionCase { "heading", "Regular", Face::heading },
                       ResolutionCase { "Exo", "Bold", Face::system },
                       ResolutionCase { "EXO", "Regular", Face::system },
                       ResolutionCase { "Body", "Regular", Face::system },
                       ResolutionCase { "subheading", "Regular", Face::system },
                       ResolutionCase { "Heading", "Regular", Face::system },
                       ResolutionCase { "DejaVu Sans", "Book", Face::system }));

// Only heading's name is checked, not its style; the header title font must share the heading
// typeface object itself.
TEST (LookAndFeelFonts, OwnTypefacesAreTheEmbeddedFonts)
{
    ZelkLookAndFeel lookAndFeel;
    const auto semiBold = lookAndFeel.makeBodyFont (13.0f).getTypefacePtr();
    const auto light = lookAndFeel.makeSubHeadingFont().getTypefacePtr();
    const auto heading = lookAndFeel.makeHeadingFont().getTypefacePtr();

    EXPECT_EQ (semiBold->getName(), "Exo 2");
    EXPECT_EQ (semiBold->getStyle(), "SemiBold");
    EXPECT_EQ (light->getName(), "Exo 2");
    EXPECT_EQ (light->getStyle(), "Light");
    EXPECT_EQ (heading->getName(), "Macondo");
    EXPECT_EQ (lookAndFeel.getHeadingFont().getTypefacePtr(), heading);
}

TEST (LookAndFeelFonts, FontsAreMadeOnTheTypefaceAtAPointSize)
{
    ZelkLookAndFeel lookAndFeel;

    struct Case
    {
        const char* what;
        juce::Font font;
        float points;
    };

    const Case cases[] = {
        { "body 13", lookAndFeel.makeBodyFont (13.0f), 13.0f },
        { "body 12.8", lookAndFeel.makeBodyFont (12.8f), 12.8f },
        { "sub-heading", lookAndFeel.makeSubHeadingFont(), 16.0f },
        { "heading", lookAndFeel.makeHeadingFont(), 32.0f },
        { "header title", lookAndFeel.getHeadingFont(), 32.0f },
    };

    for (const auto& c : cases)
    {
        // The height is the point size divided by the typeface's height-to-points factor, so each
        // font reports exactly the requested size in points, such as 12.8 for body 12.8.
        const auto factor = c.font.getTypefacePtr()->getHeightToPointsFactor();
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.points / factor) << c.what;
        // The font carries the typeface's own name and style, not one of the resolver's names.
        EXPECT_EQ (c.font.getTypefaceName(), c.font.getTypefacePtr()->getName()) << c.what;
        EXPECT_EQ (c.font.getTypefaceStyle(), c.font.getTypefacePtr()->getStyle()) << c.what;
    }
}

TEST (LookAndFeelFonts, FontNamedExoReachesTheEmbeddedTypefaceWhenDefault)
{
    ZelkLookAndFeel lookAndFeel;
    // Installing this look-and-feel as default makes fonts built from a name resolve through it.
    // The cache is cleared first so typefaces resolved earlier cannot answer.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();

    const juce::Font sectionTitle (StylePalette::exo, "Bold", 20.0f);
    const juce::Font plainExo (StylePalette::exo, "Regular", 20.0f);
    EXPECT_EQ (sectionTitle.getTypefacePtr(), lookAndFeel.makeBodyFont (13.0f).getTypefacePtr());
    EXPECT_EQ (plainExo.getTypefacePtr(), lookAndFeel.makeSubHeadingFont().getTypefacePtr());

    // Both are reset so later tests get the platform defaults again; EXPECT failures do not return
    // early, so this always runs.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

//==============================================================================
struct LabelCase
{
    const char* what;
    juce::var textSize;
    float expectedPoints;
};

// The label's own 30-point italic font is ignored: the result always uses the semi-bold typeface,
// and only the ZelkLabelTextSize property picks the size.
TEST (LookAndFeelFonts, LabelFontFollowsTextSizeKeyWhateverFontTheLabelHas)
{
    ZelkLookAndFeel lookAndFeel;
    const auto semiBold = lookAndFeel.makeBodyFont (13.0f).getTypefacePtr();

    // An absent key and a key of 0 both give 13 points; 1 gives 11.
    const LabelCase cases[] = {
        { "no key", {}, 13.0f },
        { "key 0", 0, 13.0f },
        { "key 1", 1, 11.0f },
    };

    for (const auto& c : cases)
    {
        juce::Label label;
        label.setFont (juce::Font (30.0f, juce::Font::italic));

        // A void var marks the no-key case, where no property is stored at all.
        if (! c.textSize.isVoid())
            label.getProperties().set (ZelkLabelTextSize, c.textSize);

        const auto font = lookAndFeel.getLabelFont (label);
        EXPECT_EQ (font.getTypefacePtr(), semiBold) << c.what;
        EXPECT_NEAR (font.getHeightInPoints(), c.expectedPoints, 1.0e-4f) << c.what;
    }
}
} // namespace
