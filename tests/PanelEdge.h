#pragma once

#include <juce_graphics/juce_graphics.h>

/** Pixels of an editor image's last row and column, the corner handle's square aside, darker than
    any of the panel's edge, a red no darker than 107: what a panel that ends inside the last
    pixel leaves there, its edge blended with the frame beneath or with black.
*/
inline int countDarkEdgePixels (const juce::Image& image)
{
    constexpr int darkestEdgeRed = 96, handleSize = 16;
    int dark = 0;

    for (int x = 0; x < image.getWidth() - handleSize; ++x)
        dark += image.getPixelAt (x, image.getHeight() - 1).getRed() < darkestEdgeRed ? 1 : 0;

    for (int y = 0; y < image.getHeight() - handleSize; ++y)
        dark += image.getPixelAt (image.getWidth() - 1, y).getRed() < darkestEdgeRed ? 1 : 0;

    return dark;
}
