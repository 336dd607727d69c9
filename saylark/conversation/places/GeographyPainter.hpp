#pragma once
// Paints the places map's geography under its pins: the ground beyond the
// map's edges, the sea, land with its lakes and the islands in them, rivers,
// national borders and the coasts at the level of detail the view's scale
// asks for, a faint graticule at the widest views, and the names of places
// by importance without overlaps (and off the pins). Every line is cut where
// a tilted view's near edge would put it behind the eye.
//
// Decoded tiles are kept (in Mercator, per tile) so that panning and zooming
// decode only the tiles that come into view; the cache is emptied when it
// grows past a few thousand tiles, between frames.
//
// Main thread only (it belongs to one map item).
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversation/places/MapCamera.hpp"
#include "conversation/places/MapGeography.hpp"

namespace saylark::app {

class GeographyPainter {
public:
    struct Style {
        bool dark = false;
        QFont nameFont;
        // Lines a pixel wide with no joins to work out, for the frames of a
        // gesture: several times cheaper than the outlines of wider lines.
        bool quickLines = false;
    };
    explicit GeographyPainter(const MapGeography& geography) : geography_(geography) {}

    // Paints over the whole view of `size`; names keep off `obstacles`.
    void paint(QPainter* painter, const MapCamera& camera, QSizeF size, const Style& style,
               const std::vector<QRectF>& obstacles);
    // The two halves of `paint`: everything but the names (the graticule
    // only if `graticule`), and the names alone.
    void paintGround(QPainter* painter, const MapCamera& camera, QSizeF size, const Style& style, bool graticule);
    void paintNames(QPainter* painter, const MapCamera& camera, QSizeF size, const Style& style,
                    const std::vector<QRectF>& obstacles);
    // Views wider than this many unit-square units show the graticule.
    static constexpr double graticuleSpan = 0.3;
    // The colour of the ground beyond the map's north and south edges.
    static QColor beyond(bool dark);

    // The memory taken by the decoded tiles, about.
    std::size_t cachedBytes() const;
    // The level of detail of the last paint.
    int lastDetail() const { return lastDetail_; }

private:
    struct Shape {
        std::uint8_t level = 0;
        bool ring = false;  // closed inside its tile (else it crosses the tile's edges)
        std::vector<MercatorPoint> points;
        QRectF bounds;  // of the points, in the unit square: a shape out of view is passed over
    };
    struct Name {
        QString text;
        std::uint32_t population = 0;
        MercatorPoint at;
        mutable double width = -1;  // the text's advance in the names' font, once measured
    };
    struct Decoded {
        std::vector<Shape> areas, lines;
        std::vector<Name> names;
        std::uint32_t namesDownTo = 0;  // the least population read
    };
    struct TileSpot {
        int layer, column, row, copy;
    };
    // The tiles of a layer inside the unit-square box, with their world copy.
    std::vector<TileSpot> tilesIn(int layer, const QRectF& box) const;
    const Decoded* decoded(const TileSpot& spot, std::uint32_t leastPopulation = UINT32_MAX);
    void paintAreas(QPainter* painter, const MapProjection& project, const QRectF& box,
                    const std::vector<TileSpot>& shore, bool dark);
    void paintLines(QPainter* painter, const MapProjection& project, const QRectF& box,
                    const std::vector<TileSpot>& tiles, int maxLevel, const QPen& pen);
    void paintGraticule(QPainter* painter, const MapProjection& project, const QRectF& box, const QColor& colour);
    void placeNames(QPainter* painter, const MapProjection& project, const QRectF& box, double kilometres, QSizeF size,
                    const Style& style, const std::vector<QRectF>& obstacles);

    const MapGeography& geography_;
    std::unordered_map<std::uint64_t, Decoded> cache_;
    QFont measuredFont_;  // the font the names' widths were measured in
    int lastDetail_ = -1;
};

}  // namespace saylark::app
