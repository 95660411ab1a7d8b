/*
 * RecordingGraphicsContext keeps a stack of State values, each holding a transform, a fill, a font
 * and a clip kept as a device-space bounding box. saveState pushes a copy and restoreState pops
 * it. Each drawing call except drawGlyph goes through record, which maps the shape by the current
 * transform and stamps it with a snapshot of the state. shapes and glyphs split the recorded fills
 * by kind. subPathBounds and polygonsOf then take a recorded path apart sub-path by sub-path, so
 * tests can compare its geometry.
 */
#pragma once

// A graphics context that draws nothing and records every fill instead, with its shape in device
// coordinates, its fill (colour with the current opacity, or gradient) and, for text, the glyph,
// its position and font. Painters' geometry can then be checked exactly, without reading pixels.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// One entry per drawing call, in the order the calls were made.
struct RecordedFill
{
    enum class Kind
    {
        rectangle,
        rectangleList,
        path,
        glyph,
        image,
        line
    };

    Kind kind = Kind::path;
    juce::Path shape;                ///< Device coordinates; for a glyph, empty.
    juce::FillType fill;             ///< As set, with the opacity applied to its colour.
    juce::AffineTransform transform; ///< User-to-device transform when the fill happened.
    juce::Font font;                 ///< The current font (meaningful for glyphs).
    // The glyph number for glyph fills; -1 for every other kind.
    int glyph = -1;
    juce::Point<float> glyphOrigin;  ///< Device position of a glyph's origin on its baseline.

    // Bounds of the device-space shape; empty for glyphs, which keep no shape.
    juce::Rectangle<float> bounds() const { return shape.getBounds(); }

    /** The solid colour, or a gradient's first colour. */
    juce::Colour colour() const
    {
        // FillType stores its opacity in the alpha of fill.colour, so a gradient's first colour
        // needs it multiplied in, while a solid colour already carries it.
        return fill.isGradient() ? fill.gradient->getColour (0).withMultipliedAlpha (fill.getOpacity()) : fill.colour;
    }

    bool isGlyph() const { return kind == Kind::glyph; }
};

class RecordingGraphicsContext final : public juce::LowLevelGraphicsContext
{
public:
    // The whole 10000 by 10000 device area starts as the clip, with an identity transform, a black
    // fill and the default font.
    explicit RecordingGraphicsContext (juce::Rectangle<int> deviceBounds = { 0, 0, 10000, 10000 })
    {
        // This bottom state is never popped, so the stack is never empty.
        states.push_back ({ {}, juce::FillType (juce::Colours::black), juce::Font(), deviceBounds.toFloat() });
    }

    std::vector<RecordedFill> fills;

    /** The fills that are not glyphs, in order. */
    std::vector<RecordedFill> shapes() const
    {
        std::vector<RecordedFill> result;

        for (const auto& f : fills)
            if (! f.isGlyph())
                result.push_back (f);

        return result;
    }

    /** The glyph fills, in order. */
    std::vector<RecordedFill> glyphs() const
    {
        std::vector<RecordedFill> result;

        for (const auto& f : fills)
            if (f.isGlyph())
                result.push_back (f);

        return result;
    }

    //==============================================================================
    bool isVectorDevice() const override { return false; }

    // The origin is applied as a translation through addTransform.
    void setOrigin (juce::Point<int> o) override { addTransform (juce::AffineTransform::translation (o)); }

    // The new transform is applied before the existing one: with translation (10, 0) set and a
    // later scale of 2 added, user point (1, 0) becomes (2, 0) and then (12, 0).
    void addTransform (const juce::AffineTransform& t) override { state().transform = t.followedBy (state().transform); }

    // Square root of the absolute determinant, which for a uniform scale is the scale itself: a
    // scale of 2 gives determinant 4 and factor 2.
    float getPhysicalPixelScaleFactor() override { return std::sqrt (std::abs (state().transform.getDeterminant())); }

    // The rectangle is moved to device space before intersecting; under rotation only its bounding
    // box is used, so the clip is a box, not the exact shape.
    bool clipToRectangle (const juce::Rectangle<int>& r) override
    {
        state().clip = state().clip.getIntersection (r.toFloat().transformedBy (state().transform));
        return ! isClipEmpty();
    }

    // A list clips by its bounding box.
    bool clipToRectangleList (const juce::RectangleList<int>& list) override { return clipToRectangle (list.getBounds()); }
    // Excluding a rectangle leaves the clip box unchanged.
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}

    // Only the path's transformed bounds clip, not its outline.
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        state().clip = state().clip.getIntersection (p.getBoundsTransformed (t.followedBy (state().transform)));
    }

    // Only t is applied here, and the result is rounded outward to whole pixels; clipToRectangle
    // then applies the current transform.
    void clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& t) override
    {
        clipToRectangle (image.getBounds().toFloat().transformedBy (t).getSmallestIntegerContainer());
    }

    bool clipRegionIntersects (const juce::Rectangle<int>& r) override
    {
        return state().clip.intersects (r.toFloat().transformedBy (state().transform));
    }

    juce::Rectangle<int> getClipBounds() const override
    {
        const auto& s = states.back();
        // Maps the device clip back through the inverse transform and rounds outward, so the
        // result is in user coordinates.
        return s.clip.transformedBy (s.transform.inverted()).getSmallestIntegerContainer();
    }

    bool isClipEmpty() const override { return states.back().clip.isEmpty(); }

    // Copies the whole state, so transform, fill, font and clip all come back on restore.
    void saveState() override { states.push_back (states.back()); }

    void restoreState() override
    {
        // An unbalanced restore leaves the bottom state in place, so state() always has an entry.
        if (states.size() > 1)
            states.pop_back();
    }

    // Layers are not composited: only their state nesting is kept, and the layer opacity is
    // ignored.
    void beginTransparencyLayer (float) override { saveState(); }
    void endTransparencyLayer() override { restoreState(); }

    void setFill (const juce::FillType& f) override { state().fill = f; }
    // Changes only the fill in the current state, so a later restoreState brings back the earlier
    // opacity.
    void setOpacity (float o) override { state().fill.setOpacity (o); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}

    // Both overloads record a rectangle path; the integer one ignores its flag.
    void fillRect (const juce::Rectangle<int>& r, bool) override { record (RecordedFill::Kind::rectangle, rectanglePath (r.toFloat())); }
    void fillRect (const juce::Rectangle<float>& r) override { record (RecordedFill::Kind::rectangle, rectanglePath (r)); }

    // All rectangles go into one path, one sub-path each, so subPathBounds returns them in list
    // order.
    void fillRectList (const juce::RectangleList<float>& list) override
    {
        juce::Path p;

        for (const auto& r : list)
            p.addRectangle (r);

        record (RecordedFill::Kind::rectangleList, p);
    }

    // The call's own transform is applied first, and record then applies the context's transform.
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        auto copy = p;
        copy.applyTransform (t);
        record (RecordedFill::Kind::path, copy);
    }

    // Records only the image's outline rectangle, not its pixels.
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        juce::Path p;
        p.addRectangle (image.getBounds().toFloat());
        p.applyTransform (t);
        record (RecordedFill::Kind::image, p);
    }

    // An open two-point path, so polygonsOf gives two points with closed false.
    void drawLine (const juce::Line<float>& line) override
    {
        juce::Path p;
        p.startNewSubPath (line.getStart());
        p.lineTo (line.getEnd());
        record (RecordedFill::Kind::line, p);
    }

    void setFont (const juce::Font& f) override { state().font = f; }
    const juce::Font& getFont() override { return state().font; }

    // Glyphs bypass record and keep an empty shape; only the glyph transform's (0, 0) origin is
    // mapped to device space.
    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        auto f = makeFill (RecordedFill::Kind::glyph, {});
        f.glyph = glyphNumber;
        f.glyphOrigin = juce::Point<float>().transformedBy (t.followedBy (state().transform));
        fills.push_back (f);
    }

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::FillType fill;
        juce::Font font;
        juce::Rectangle<float> clip; // device coordinates, as a bounding box
    };

    std::vector<State> states;

    // Always has an entry, because the stack keeps its bottom state.
    State& state() { return states.back(); }

    static juce::Path rectanglePath (juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addRectangle (r);
        return p;
    }

    // Copies the current state's values, so later changes to the state do not alter fills already
    // recorded.
    RecordedFill makeFill (RecordedFill::Kind kind, const juce::Path& shape)
    {
        RecordedFill f;
        f.kind = kind;
        f.shape = shape;
        f.fill = state().fill;
        f.transform = state().transform;
        f.font = state().font;
        return f;
    }

    // Takes the shape by value and moves that copy to device space before recording it.
    void record (RecordedFill::Kind kind, juce::Path shape)
    {
        shape.applyTransform (state().transform);
        fills.push_back (makeFill (kind, shape));
    }
};

//==============================================================================
/** Bounds of each sub-path's points (end and control points), in order. */
inline std::vector<juce::Rectangle<float>> subPathBounds (const juce::Path& path)
{
    // Each extent starts from its sub-path's first point, so it needs no empty starting value.
    struct Extent
    {
        float left, top, right, bottom;

        void include (float x, float y)
        {
            left = juce::jmin (left, x);
            right = juce::jmax (right, x);
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
        }
    };

    std::vector<Extent> extents;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                // A new sub-path starts with its first point as all four edges.
                extents.push_back ({ it.x1, it.y1, it.x1, it.y1 });
                break;
            // The fallthrough gathers every point of an element: a cubic adds x3,y3, x2,y2 and
            // x1,y1; a quadratic adds x2,y2 and x1,y1; a line adds x1,y1. Control points count, so
            // a curve's box can exceed its drawn extent.
            case juce::Path::Iterator::cubicTo:
                extents.back().include (it.x3, it.y3);
                [[fallthrough]];
            case juce::Path::Iterator::quadraticTo:
                extents.back().include (it.x2, it.y2);
                [[fallthrough]];
            case juce::Path::Iterator::lineTo:
                extents.back().include (it.x1, it.y1);
                break;
            case juce::Path::Iterator::closePath:
                break;
        }
    }

    std::vector<juce::Rectangle<float>> result;

    for (const auto& e : extents)
        result.push_back (juce::Rectangle<float>::leftTopRightBottom (e.left, e.top, e.right, e.bottom));

    return result;
}

/** The points of each sub-path of a path made of straight lines, and whether each was closed. */
struct Polygon
{
    std::vector<juce::Point<float>> points;
    bool closed = false;
};

inline std::vector<Polygon> polygonsOf (const juce::Path& path)
{
    std::vector<Polygon> result;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                // A sub-path's start is the polygon's first point; closed stays false until a
                // closePath arrives.
                result.push_back ({ { { it.x1, it.y1 } }, false });
                break;
            case juce::Path::Iterator::lineTo:
                result.back().points.push_back ({ it.x1, it.y1 });
                break;
            case juce::Path::Iterator::closePath:
                result.back().closed = true;
                break;
            case juce::Path::Iterator::quadraticTo:
            case juce::Path::Iterator::cubicTo:
                // NaN never compares equal, so any point comparison fails when a curve appears.
                result.back().points.push_back ({ NAN, NAN }); // a curve: never expected in a polygon
                break;
        }
    }

    return result;
}
