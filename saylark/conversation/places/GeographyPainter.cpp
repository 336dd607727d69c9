/*
 * Paints a vector map in two passes: the ground with its areas, lines and graticule, then the
 * place names, kept clear of the caller's obstacle boxes. Each pass finds the box of the unit
 * square in view, lists the tiles meeting it, takes them decoded from a shared cache and projects
 * their points to view pixels, cutting at the near plane. Cached tiles hold unit coordinates, so
 * they serve any camera and any sideways copy of the world. The cache is emptied only at the start
 * of a ground pass, because pointers into it are held while drawing.
 */
#include "conversation/places/GeographyPainter.hpp"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "conversation/places/MapLabels.hpp"
#include "SaylarkCore/platform/ShoreFaces.hpp"

namespace saylark::app {

namespace {

constexpr double nearest = MapProjection::nearestDepth;
// Counted in tiles and checked when a ground pass starts, so one frame may take the cache past it.
constexpr std::size_t cacheLimit = 3000;
constexpr std::size_t shoreTileLimit = 160;  // beyond this many tiles a coarser level is drawn
// The most populous names in view that go on to be measured and placed; the rest are dropped
// first, which bounds the work on a crowded view.
constexpr std::size_t nameCandidates = 300;
constexpr double namePadding = 3;
constexpr double pinClearance = 16;  // from a point to beyond the edge of a pin standing on it

struct Colours {
    QColor beyond, sea, land, coast, border, river, graticule, name;
};

// The values are listed in the field order of Colours, so a field added or moved there must be
// added or moved in both lists.
Colours coloursFor(bool dark) {
    if (dark) {
        return {QColor(0x141A23), QColor(0x1B2431), QColor(0x2B313B),          QColor(0x5A6E8A),
                QColor(0x7A6C93), QColor(0x33527A), QColor(255, 255, 255, 22), QColor(0xC9D1DC)};
    }
    return {QColor(0xCBD7E6), QColor(0xDCE7F3), QColor(0xF5F2EA),        QColor(0x93A9C4),
            QColor(0xB3A2C6), QColor(0x9CC0E6), QColor(30, 60, 110, 26), QColor(0x3A4150)};
}

MercatorPoint lerp(const MercatorPoint& a, const MercatorPoint& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Appends the view point of `p` unless it lies under half a pixel from the last one.
void append(QPolygonF& out, const MapProjection& project, const MercatorPoint& p, bool last) {
    const MapProjection::Point v = project(p.x, p.y);
    // The distance is |dx| + |dy| from the last point kept, so a step of 0.3 across and 0.2 down
    // is dropped, while many small steps in one direction add up until one is kept. `last` forces
    // a point in: line ends and near plane cuts must stay exact.
    if (!last && !out.isEmpty() && std::abs(v.x - out.back().x()) + std::abs(v.y - out.back().y()) < 0.6) return;
    out.append(QPointF(v.x, v.y));
}

// A ring in view pixels, cut along the near plane of a tilted view.
QPolygonF projectedRing(const std::vector<MercatorPoint>& points, double copy, const MapProjection& project) {
    QPolygonF out;
    out.reserve(int(points.size()));
    const auto moved = [&](std::size_t i) { return MercatorPoint{points[i].x + copy, points[i].y}; };
    if (!project.tilted()) {
        for (std::size_t i = 0; i < points.size(); ++i) append(out, project, moved(i), i + 1 == points.size());
        return out;
    }
    // Starting from the last point makes the closing edge, last to first, the first one tested
    // against the near plane.
    MercatorPoint previous = moved(points.size() - 1);
    double previousDepth = project.depth(previous.x, previous.y);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MercatorPoint p = moved(i);
        const double depth = project.depth(p.x, p.y);
        // The edge into this point crosses the near plane, so the crossing is added, forced in.
        // Depth is taken as linear along the edge: if the plane lies halfway between the two
        // depths, the factor is 0.5 and the cut is the midpoint. The points where the ring leaves
        // and comes back are then joined directly, which keeps the outline closed.
        if ((depth >= nearest) != (previousDepth >= nearest)) {
            append(out, project, lerp(previous, p, (nearest - previousDepth) / (depth - previousDepth)), true);
        }
        if (depth >= nearest) append(out, project, p, i + 1 == points.size());
        previous = p;
        previousDepth = depth;
    }
    return out;
}

// Draws a line in view pixels, in pieces where the near plane cuts it.
void drawProjectedLine(QPainter* painter, const std::vector<MercatorPoint>& points, double copy,
                       const MapProjection& project) {
    QPolygonF piece;
    piece.reserve(int(points.size()));
    double previousDepth = 1;
    MercatorPoint previous;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MercatorPoint p{points[i].x + copy, points[i].y};
        // Without tilt the depth is constant, so no crossing is found and the line stays in one
        // piece.
        const double depth = project.tilted() ? project.depth(p.x, p.y) : 1;
        // The first point has no edge before it, hence i > 0. A line going behind the plane ends
        // its piece at the cut and is drawn at once; a line coming back starts a new piece with
        // the cut. Joining the pieces would draw a false stroke across the view.
        if (i > 0 && (depth >= nearest) != (previousDepth >= nearest)) {
            const MercatorPoint cut = lerp(previous, p, (nearest - previousDepth) / (depth - previousDepth));
            append(piece, project, cut, true);
            if (depth < nearest) {
                if (piece.size() >= 2) painter->drawPolyline(piece);
                piece.clear();
            }
        }
        if (depth >= nearest) append(piece, project, p, i + 1 == points.size());
        previous = p;
        previousDepth = depth;
    }
    if (piece.size() >= 2) painter->drawPolyline(piece);
}

// A ring cut to a box (Sutherland and Hodgman, one side of the box at a time).
std::vector<MercatorPoint> clippedRing(const std::vector<MercatorPoint>& points, const QRectF& box) {
    std::vector<MercatorPoint> ring = points, next;
    // One pass keeps the part of the ring on one side of a line: a crossing edge adds its cut
    // point, and an end point inside is kept. Each pass reads what the one before left in `ring`,
    // so the four results add up to the box. A ring wholly beyond one side comes out empty.
    const auto side = [&](auto inside, auto cut) {
        next.clear();
        for (std::size_t i = 0; i < ring.size(); ++i) {
            // For index 0 this is the last point, so the closing edge is cut too.
            const MercatorPoint& a = ring[(i + ring.size() - 1) % ring.size()];
            const MercatorPoint& b = ring[i];
            if (inside(b) != inside(a)) next.push_back(cut(a, b));
            if (inside(b)) next.push_back(b);
        }
        ring.swap(next);
    };
    const auto atX = [](double x) {
        // Called only when a and b lie on different sides of x, so their x values differ and the
        // division is never by zero. The same holds for y below.
        return [x](const MercatorPoint& a, const MercatorPoint& b) { return lerp(a, b, (x - a.x) / (b.x - a.x)); };
    };
    const auto atY = [](double y) {
        return [y](const MercatorPoint& a, const MercatorPoint& b) { return lerp(a, b, (y - a.y) / (b.y - a.y)); };
    };
    side([&](const MercatorPoint& p) { return p.x >= box.left(); }, atX(box.left()));
    side([&](const MercatorPoint& p) { return p.x <= box.right(); }, atX(box.right()));
    side([&](const MercatorPoint& p) { return p.y >= box.top(); }, atY(box.top()));
    side([&](const MercatorPoint& p) { return p.y <= box.bottom(); }, atY(box.bottom()));
    return ring;
}

// Whether two boxes meet, edges included (a line along a box's edge has no area).
bool overlaps(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Which parts of the view the pins cover, in cells of a few pixels: a world
// of pins holds thousands, and every name asks whether its point is under one.
class PinCover {
public:
    PinCover(const std::vector<QRectF>& pins, QSizeF size)
        : columns_(int(size.width() / cell) + 1),
          rows_(int(size.height() / cell) + 1),
          cells_(std::size_t(columns_ * rows_), false) {
        for (const QRectF& pin : pins) {
            // A pin marks each cell it touches, so cover is slightly generous: a pin from x = 10
            // to 21 takes columns 2 to 5, which is pixels 8 to 24. The limits keep pins that reach
            // over the view's edge inside the grid.
            for (int r = std::max(0, int(pin.top() / cell)); r <= std::min(rows_ - 1, int(pin.bottom() / cell)); ++r) {
                for (int c = std::max(0, int(pin.left() / cell)); c <= std::min(columns_ - 1, int(pin.right() / cell));
                     ++c) {
                    cells_[std::size_t(r * columns_ + c)] = true;
                }
            }
        }
    }
    bool under(QPointF p) const {
        const int c = int(p.x() / cell), r = int(p.y() / cell);
        return c >= 0 && r >= 0 && c < columns_ && r < rows_ && cells_[std::size_t(r * columns_ + c)];
    }

private:
    static constexpr double cell = 4;
    int columns_, rows_;
    std::vector<bool> cells_;
};

std::uint64_t keyOf(int layer, int column, int row) {
    // Column and row get 20 bits each with the layer above them, so keys are distinct while both
    // stay below 1048576. Layer 2, column 5, row 7 gives 2 * 2^40 + 5 * 2^20 + 7. The world copy
    // is left out on purpose: all copies share one decoded tile.
    return (std::uint64_t(std::uint32_t(layer)) << 40) | (std::uint64_t(std::uint32_t(column)) << 20) |
           std::uint64_t(std::uint32_t(row));
}

// The unit-square box that the view shows, from its corners (a tilted view's
// far corners lie much farther than its near ones).
QRectF visibleBox(const MapCamera& camera, QSizeF size) {
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    const double w = size.width(), h = size.height();
    for (const auto& [px, py] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}}) {
        const auto u = camera.unitAt(px, py, w, h);
        // A corner that meets no ground gives no bound, so the box becomes the whole world with
        // one more copy on either side, x from -1 to 2.
        if (!u) return QRectF(-1, 0, 3, 1);
        minX = std::min(minX, u->x);
        maxX = std::max(maxX, u->x);
        minY = std::min(minY, u->y);
        maxY = std::max(maxY, u->y);
    }
    // Only y is held to the unit square. The world repeats sideways, so x may run below 0 or above
    // 1 and the callers split it into copies.
    return QRectF(QPointF(minX, std::max(minY, 0.0)), QPointF(maxX, std::min(maxY, 1.0)));
}

// The ground's kilometres a view pixel at the view's centre.
double kilometresPerPixel(const MapCamera& camera, QSizeF size) {
    // Mercator stretches the ground by 1 / cos(latitude), so the same span covers half as many
    // kilometres at 60 degrees as at the equator. The width is held to at least 1 to avoid
    // dividing by zero.
    return camera.span * MapCamera::earthKilometres / std::max(size.width(), 1.0) *
           std::cos(latitudeOf(camera.centerY) * M_PI / 180.0);
}

}  // namespace

// A missing reader, a negative layer or an empty box gives no tiles, so callers can pass on the
// result of find() unchecked.
std::vector<GeographyPainter::TileSpot> GeographyPainter::tilesIn(int layer, const QRectF& box) const {
    std::vector<TileSpot> spots;
    const auto& reader = geography_.reader();
    if (!reader || layer < 0 || box.isEmpty()) return spots;
    const MapLayer& info = reader->layers()[std::size_t(layer)].layer;
    const double degrees = info.minutes / 60.0;
    // Columns are counted on past the world's edges. floor matters here: a left edge just below 0
    // belongs to column -1, where a plain cast would give 0 and lose that tile.
    const auto firstColumn = static_cast<long>(std::floor(box.left() * 360.0 / degrees));
    const auto lastColumn = static_cast<long>(std::floor(box.right() * 360.0 / degrees));
    // Rows are equal steps of latitude counted down from the north pole, so y must go through
    // latitudeOf first. With tiles of 10 degrees, latitude 45 falls in row 4.
    const int firstRow = std::clamp(int((90.0 - latitudeOf(box.top())) / degrees), 0, info.rows - 1);
    const int lastRow = std::clamp(int((90.0 - latitudeOf(box.bottom())) / degrees), 0, info.rows - 1);
    // However wide the box is, at most three worlds of columns are listed.
    for (long c = firstColumn; c <= lastColumn && c - firstColumn < 3L * info.columns; ++c) {
        // The remainder of a negative number is negative in C++, hence the second addition. With
        // 36 columns, c = -1 wraps to column 35, and the copy below becomes (-1 - 35) / 36 = -1.
        const long wrapped = ((c % info.columns) + info.columns) % info.columns;
        const int copy = static_cast<int>((c - wrapped) / info.columns);
        // The far rows of a tilted view first would not matter: order is by row.
        for (int row = firstRow; row <= lastRow; ++row) spots.push_back({layer, int(wrapped), row, copy});
    }
    return spots;
}

// Returns the cached tile, decoding it on a miss. UINT32_MAX means that no names are wanted, so
// any cached entry will do. Otherwise the entry must reach down to the asked population: one
// decoded down to 10000 serves a request for 50000, but is decoded again for 1000.
const GeographyPainter::Decoded* GeographyPainter::decoded(const TileSpot& spot, std::uint32_t leastPopulation) {
    const std::uint64_t key = keyOf(spot.layer, spot.column, spot.row);
    auto found = cache_.find(key);
    const bool names = leastPopulation != UINT32_MAX;
    if (found != cache_.end() && (!names || found->second.namesDownTo <= leastPopulation)) return &found->second;
    const MapLayer& info = geography_.reader()->layers()[std::size_t(spot.layer)].layer;
    const std::optional<MapTile> tile =
        geography_.reader()->tile(spot.layer, spot.column, spot.row, names ? leastPopulation : 0);
    Decoded& out = cache_[key];
    // The entry is refilled in place, so pointers to the names or shapes of its earlier decoding
    // are no longer valid after this.
    out = Decoded{};
    out.namesDownTo = names ? leastPopulation : 0;
    // A tile that yields nothing stays cached as an empty entry, so it is not asked for again on
    // each frame.
    if (!tile) return &out;
    const double degrees = info.minutes / 60.0;
    // Points are measured from the tile's south-west corner, while rows count from the north,
    // hence row + 1. Row 4 of 10 degree tiles spans latitudes 50 to 40, so south is 40.
    const double west = -180.0 + spot.column * degrees, south = 90.0 - (spot.row + 1) * degrees;
    const auto unitOf = [&](const MapPoint& p) {
        return mercator(south + p.y * degrees / MapTiles::unit, west + p.x * degrees / MapTiles::unit);
    };
    const auto shapeOf = [&](std::uint8_t level, bool ring, const std::vector<MapPoint>& points) {
        Shape shape{level, ring, {}, {}};
        shape.points.reserve(points.size());
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (const MapPoint& p : points) {
            const MercatorPoint u = unitOf(p);
            shape.points.push_back(u);
            minX = std::min(minX, u.x), maxX = std::max(maxX, u.x), minY = std::min(minY, u.y),
            maxY = std::max(maxY, u.y);
        }
        shape.bounds = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
        return shape;
    };
    if (info.kind == MapLayerKind::shore) {
        for (const ShoreArea& area : ShoreFaces::areas(*tile))
            out.areas.push_back(shapeOf(area.level, area.ring, area.points));
    }
    for (const MapLine& line : tile->lines) out.lines.push_back(shapeOf(line.level, line.firstSide == 4, line.points));
    for (const MapPlace& place : tile->places) {
        out.names.push_back({QString::fromStdString(place.name), place.population, unitOf(place.at)});
    }
    return &out;
}

std::size_t GeographyPainter::cachedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, tile] : cache_) {
        bytes += sizeof(Decoded) + 64;
        for (const auto* shapes : {&tile.areas, &tile.lines}) {
            for (const Shape& s : *shapes) bytes += sizeof(Shape) + s.points.capacity() * sizeof(MercatorPoint);
        }
        // QString stores UTF-16, two bytes a unit. Capacity is counted rather than size because
        // reserved room takes memory too.
        for (const Name& n : tile.names) bytes += sizeof(Name) + std::size_t(n.text.capacity()) * 2;
    }
    return bytes;
}

void GeographyPainter::paintAreas(QPainter* painter, const MapProjection& project, const QRectF& box,
                                  const std::vector<TileSpot>& shore, bool dark) {
    // Level by level, each level one path: tiles that meet along an edge
    // fill as one area, with no seam between them.
    const Colours colours = coloursFor(dark);
    // The levels must go up, as each paints over the one before. Odd levels are land and even ones
    // sea: a level 2 ring puts water into level 1 land, and a level 3 ring puts land back into
    // that water.
    for (std::uint8_t level = 1; level <= 4; ++level) {
        QPainterPath path;
        // Areas wound the same way stay filled where they overlap; the default odd-even rule would
        // leave a hole there.
        path.setFillRule(Qt::WindingFill);
        for (const TileSpot& spot : shore) {
            const Decoded* tile = decoded(spot);
            for (const Shape& area : tile->areas) {
                // Faces of odd levels (land) go with the first level; rings each with their own.
                const bool take = area.ring ? area.level == level : level == 1 && area.level % 2 == 1;
                if (!take) continue;
                // Cut to the view's box first: a tile's faces reach far beyond a close view.
                const QRectF tileBox = box.translated(-spot.copy, 0);
                if (!overlaps(area.bounds, tileBox)) continue;
                // A ring wholly inside the box is projected as it is, which saves copying and
                // cutting it.
                const QPolygonF ring = tileBox.contains(area.bounds)
                                           ? projectedRing(area.points, spot.copy, project)
                                           : projectedRing(clippedRing(area.points, tileBox), spot.copy, project);
                if (ring.size() >= 3) path.addPolygon(ring);
            }
        }
        // Filled without smoothing (the coast drawn over it is smooth): a
        // fraction of the cost of a smoothed fill of the world's land.
        painter->setRenderHint(QPainter::Antialiasing, false);
        if (!path.isEmpty()) painter->fillPath(path, level % 2 == 1 ? colours.land : colours.sea);
        painter->setRenderHint(QPainter::Antialiasing, true);
    }
}

void GeographyPainter::paintLines(QPainter* painter, const MapProjection& project, const QRectF& box,
                                  const std::vector<TileSpot>& tiles, int maxLevel, const QPen& pen) {
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    for (const TileSpot& spot : tiles) {
        // The box moves back by the copy instead of each shape moving forward, so cached bounds
        // can be used unchanged. For copy 1, a box from 1.2 to 1.4 is tested as 0.2 to 0.4.
        const QRectF tileBox = box.translated(-spot.copy, 0);
        for (const Shape& line : decoded(spot)->lines) {
            if (line.level > maxLevel || !overlaps(line.bounds, tileBox)) continue;
            if (!line.ring) {
                drawProjectedLine(painter, line.points, spot.copy, project);
                continue;
            }
            std::vector<MercatorPoint> closed = line.points;
            // A ring may be stored without repeating its first point; drawn as it is, its last
            // edge would be missing.
            if (closed.front() != closed.back()) closed.push_back(closed.front());
            drawProjectedLine(painter, closed, spot.copy, project);
        }
    }
}

void GeographyPainter::paintGraticule(QPainter* painter, const MapProjection& project, const QRectF& box,
                                      const QColor& colour) {
    // A pixel wide whatever the scale: a cosmetic pen is drawn directly, a
    // scaled one of the same width is filled as an outline. Each line is
    // cut to the box in view first.
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    const double top = std::max(box.top(), 0.0), bottom = std::min(box.bottom(), 1.0);
    for (long copy = long(std::floor(box.left())); copy <= long(std::floor(box.right())); ++copy) {
        // The part of this copy in view, in the copy's own coordinates from 0 to 1. A box from 0.9
        // to 1.2 gives 0.9 to 1 for copy 0 and 0 to 0.2 for copy 1.
        const double left = std::max(box.left() - double(copy), 0.0), right = std::min(box.right() - double(copy), 1.0);
        if (left >= right || top >= bottom) continue;
        // Stops short of 180, since that meridian is the -180 line of the next copy. The colour is
        // translucent, so drawing it twice would show as a darker or brighter line.
        for (int lon = -180; lon < 180; lon += 30) {
            const double x = (lon + 180.0) / 360.0;
            if (x >= left && x <= right) drawProjectedLine(painter, {{x, top}, {x, bottom}}, double(copy), project);
        }
        for (int lat = -60; lat <= 60; lat += 30) {
            const double y = mercator(lat, 0).y;
            if (y >= top && y <= bottom) drawProjectedLine(painter, {{left, y}, {right, y}}, double(copy), project);
        }
    }
}

// Gathers the names in view, ranks them by population, offers several boxes for each and draws
// those that MapLabels::place finds room for. Candidates point into cached tiles, so the cache
// must not be emptied while this runs.
void GeographyPainter::placeNames(QPainter* painter, const MapProjection& project, const QRectF& box, double kilometres,
                                  QSizeF size, const Style& style, const std::vector<QRectF>& obstacles) {
    const int layer = geography_.reader()->find(MapLayerKind::places, 0);
    const std::uint32_t least = MapTiles::leastPopulationFor(kilometres);
    struct Candidate {
        const Name* name;
        QPointF at;
    };
    std::vector<Candidate> candidates;
    const QRectF view(QPointF(0, 0), size);
    for (const TileSpot& spot : tilesIn(layer, box)) {
        for (const Name& name : decoded(spot, least)->names) {
            // A cached tile may hold smaller places than this view wants. Ending at the first one
            // relies on a tile's names running from most to least populous.
            if (name.population < least) break;
            const MapProjection::Point v = project(name.at.x + spot.copy, name.at.y);
            if (v.depth >= nearest && view.contains(v.x, v.y)) candidates.push_back({&name, QPointF(v.x, v.y)});
        }
    }
    // The stable sort keeps places of equal population in tile order, so ties are settled the same
    // way for the same list of tiles.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.name->population > b.name->population; });
    if (candidates.size() > nameCandidates) candidates.resize(nameCandidates);
    const QFontMetricsF metrics(style.nameFont);
    if (style.nameFont != measuredFont_) {
        // Another text size: every width measured so far is stale.
        for (auto& [key, tile] : cache_) {
            for (const Name& name : tile.names) name.width = -1;
        }
        measuredFont_ = style.nameFont;
    }
    const PinCover covered(obstacles, size);
    std::vector<std::vector<QRectF>> choices;
    choices.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        // A negative width means not yet measured in this font. The result stays with the cached
        // name, so later frames skip the measuring.
        if (c.name->width < 0) c.name->width = metrics.horizontalAdvance(c.name->text);
        const QSizeF text(c.name->width, metrics.height());
        const double x = c.at.x(), y = c.at.y(), w = text.width(), h = text.height();
        // Beside the dot, else clear of a pin that stands on it; a little
        // room around each name keeps neighbours apart.
        std::vector<QRectF> spots;
        const bool underPin = covered.under(c.at);
        // Each reach offers four boxes: right, left, above and below. A name in the open gets four
        // choices at 5 pixels; one under a pin gets twelve, at 5, 16 and 32. For text 40 by 12 at
        // (100, 100), the first box runs from x 105 to 145 and y 94 to 106.
        for (const double reach : {5.0, pinClearance, 2 * pinClearance}) {
            if (reach > 5.0 && !underPin) break;
            spots.insert(spots.end(), {QRectF(x + reach, y - h / 2, w, h), QRectF(x - reach - w, y - h / 2, w, h),
                                       QRectF(x - w / 2, y - reach - h, w, h), QRectF(x - w / 2, y + reach, w, h)});
        }
        // The room counts for placing only and is taken off again before the text is drawn.
        for (QRectF& spot : spots) spot.adjust(-namePadding, -1, namePadding, 1);
        choices.push_back(std::move(spots));
    }
    // One result per candidate: the index of its chosen box, or a negative number when none was
    // chosen. The inset view leaves names out of the outermost two pixels.
    const std::vector<int> chosen = MapLabels::place(choices, obstacles, view.adjusted(2, 2, -2, -2));
    // One name for each 9000 square pixels, but no fewer than six allowed: 800 by 600 allows 53,
    // while 200 by 200 would allow 4 and gets 6. Candidates are still ranked by population, so the
    // limit drops the smallest places.
    const std::size_t most = std::max<std::size_t>(6, std::size_t(size.width() * size.height() / 9000));
    const QColor ink = coloursFor(style.dark).name;
    painter->setFont(style.nameFont);
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < candidates.size() && drawn < most; ++i) {
        if (chosen[i] < 0) continue;
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawEllipse(candidates[i].at, 2.2, 2.2);
        painter->setPen(ink);
        const QRectF spot = choices[i][std::size_t(chosen[i])].adjusted(namePadding, 1, -namePadding, -1);
        painter->drawText(spot, Qt::AlignCenter | Qt::TextSingleLine, candidates[i].name->text);
        ++drawn;
    }
}

QColor GeographyPainter::beyond(bool dark) { return coloursFor(dark).beyond; }

// The ground goes first because it fills the whole view and would cover the names. The graticule
// is drawn here only when the span is above graticuleSpan.
void GeographyPainter::paint(QPainter* painter, const MapCamera& camera, QSizeF size, const Style& style,
                             const std::vector<QRectF>& obstacles) {
    paintGround(painter, camera, size, style, camera.span > graticuleSpan);
    paintNames(painter, camera, size, style, obstacles);
}

void GeographyPainter::paintGround(QPainter* painter, const MapCamera& camera, QSizeF size, const Style& style,
                                   bool graticule) {
    const bool dark = style.dark;
    const Colours colours = coloursFor(dark);
    const MapProjection project(camera, size.width(), size.height());
    // Emptied between frames only: a frame holds on to the tiles it draws.
    if (cache_.size() >= cacheLimit) cache_.clear();
    // Stays visible wherever no copy of the world reaches, such as above and below the map.
    painter->fillRect(QRectF(QPointF(0, 0), size), colours.beyond);
    const QRectF box = visibleBox(camera, size);
    for (long copy = long(std::floor(box.left())); copy <= long(std::floor(box.right())); ++copy) {
        // The world's rectangle cut to the box in view: a close view of a
        // turned map would otherwise fill a polygon millions of pixels wide.
        const double left = std::max(box.left() - double(copy), 0.0), right = std::min(box.right() - double(copy), 1.0);
        const double top = std::max(box.top(), 0.0), bottom = std::min(box.bottom(), 1.0);
        if (left >= right || top >= bottom) continue;
        const QPolygonF world =
            projectedRing({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, double(copy), project);
        if (world.size() >= 3) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(colours.sea);
            painter->drawPolygon(world);
        }
    }
    // Stays -1 when there is no reader; the view then shows plain sea without land or lines.
    lastDetail_ = -1;
    if (!geography_.reader()) return;
    const double kilometres = kilometresPerPixel(camera, size);
    int detail = MapTiles::detailFor(kilometres);
    std::vector<TileSpot> shore = tilesIn(geography_.reader()->find(MapLayerKind::shore, std::uint8_t(detail)), box);
    // The detail fits the scale at the view's centre, but a tilted or large view may need too many
    // tiles at that level. Level 0 is drawn whatever its count. Rivers and borders below use the
    // lowered level as well, so that they match the coast.
    while (detail > 0 && shore.size() > shoreTileLimit) {
        --detail;
        shore = tilesIn(geography_.reader()->find(MapLayerKind::shore, std::uint8_t(detail)), box);
    }
    lastDetail_ = detail;
    // span / width is one pixel in unit coordinates. The margin moves the straight edges left by
    // cutting the land out of sight.
    const double margin = 2 * camera.span / std::max(size.width(), 1.0);  // two pixels
    paintAreas(painter, project, box.adjusted(-margin, -margin, margin, margin), shore, dark);
    // Lines that only come within a line's width of the view are kept.
    const QRectF lineBox = box.adjusted(-2 * margin, -2 * margin, 2 * margin, 2 * margin);
    const double lineWidth = kilometres > 8 ? 0.8 : 1.1;
    const auto pen = [&](const QColor& colour, Qt::PenCapStyle cap) {
        if (style.quickLines) return QPen(colour, 0);  // cosmetic: a pixel wide, drawn directly
        return QPen(colour, lineWidth, Qt::SolidLine, cap, Qt::RoundJoin);
    };
    // Finer rivers appear as the view closes in: at 2 km a pixel levels up to 2 are drawn, at 5
    // only level 1. From 8 on there are none, and their tiles are not even listed.
    const int riverLevels = kilometres < 0.6 ? 4 : kilometres < 3 ? 2 : kilometres < 8 ? 1 : 0;
    if (riverLevels > 0) {
        paintLines(painter, project, lineBox,
                   tilesIn(geography_.reader()->find(MapLayerKind::river, std::uint8_t(detail)), box), riverLevels,
                   pen(colours.river, Qt::RoundCap));
    }
    if (kilometres < 25) {
        paintLines(painter, project, lineBox,
                   tilesIn(geography_.reader()->find(MapLayerKind::border, std::uint8_t(detail)), box), 1,
                   pen(colours.border, Qt::FlatCap));
    }
    // After the fills, so that the smooth coast hides their jagged edges, and after the rivers, so
    // that it covers their ends. The shore tiles were already decoded for the areas.
    paintLines(painter, project, lineBox, shore, 4, pen(colours.coast, Qt::RoundCap));
    if (graticule) paintGraticule(painter, project, box, colours.graticule);
}

// Works out its own projection and box from the camera, so it takes nothing from paintGround. Both
// need the same camera and size for the names to sit on their places.
void GeographyPainter::paintNames(QPainter* painter, const MapCamera& camera, QSizeF size, const Style& style,
                                  const std::vector<QRectF>& obstacles) {
    if (!geography_.reader()) return;
    const MapProjection project(camera, size.width(), size.height());
    placeNames(painter, project, visibleBox(camera, size), kilometresPerPixel(camera, size), size, style, obstacles);
}

}  // namespace saylark::app
