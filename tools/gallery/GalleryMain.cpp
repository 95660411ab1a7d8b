// Renders every gallery page into PNG files at 1x and 2x, for a person to compare with the design.
// Usage: QuorvaneGallery [output folder, default gallery/ in the current directory]
// Writes <folder>/<page>@1x.png and <folder>/<page>@2x.png; needs no display.

#include "GalleryPage.h"

#include <iostream>

namespace
{
/** Every source of pages, in the order they are written. A new group of pages adds one line. */
const std::function<std::vector<GalleryPage>()> pageSources[] = {
    lookAndFeelPages,
    widgetPages,
    editorPages,
};

bool writePage (const GalleryPage& page, ZelkLookAndFeel& lookAndFeel, int scale, const juce::File& folder)
{
    juce::Image image (juce::Image::ARGB, page.width * scale, page.height * scale, true);

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        page.paint (g, lookAndFeel);
    }

    const auto file = folder.getChildFile (page.name + "@" + juce::String (scale) + "x.png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "Cannot write " << file.getFullPathName() << "\n";
        return false;
    }

    std::cout << file.getFullPathName() << "\n";
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "gallery");

    if (! folder.createDirectory())
    {
        std::cerr << "Cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // As in the editor: the look and feel is JUCE's default while anything paints, so fonts made by
    // typeface name reach its typefaces.
    auto lookAndFeel = std::make_unique<ZelkLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    juce::Typeface::clearTypefaceCache();

    bool allWritten = true;

    for (const auto& source : pageSources)
        for (const auto& page : source())
            for (const auto scale : { 1, 2 })
                allWritten = writePage (page, *lookAndFeel, scale, folder) && allWritten;

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();
    return allWritten ? 0 : 1;
}
