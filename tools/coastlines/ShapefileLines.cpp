/*
 * Reads the lines and polygon outlines of a shapefile into one set of Mercator lines with their
 * bounds. readShapefileLines walks shapes, parts and vertices and feeds them to a LineCollector,
 * which projects and rounds each point and adds a finished line to the set. finish must follow
 * every part, or the next part would be joined on to it.
 */
#include "ShapefileLines.hpp"

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace saylark::tools {

namespace {

// Lets unique_ptr close the C library's handle on every way out, exceptions included;
// DestroyObject does the same for shapes.
struct CloseShapefile {
    void operator()(SHPInfo* handle) const { SHPClose(handle); }
};
struct DestroyObject {
    void operator()(SHPObject* object) const { SHPDestroyObject(object); }
};

bool isLineType(int type) {
    switch (type) {
        case SHPT_ARC: case SHPT_POLYGON: case SHPT_ARCZ: case SHPT_POLYGONZ: case SHPT_ARCM: case SHPT_POLYGONM:
            return true;
        default:
            return false;
    }
}

// Clamped first, so a point projected outside the unit square lands on its edge instead of
// wrapping in 16 bits.
std::uint16_t quantise(double unit) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(unit, 0.0, 1.0) * app::Coastlines::scale));
}

// Collects the points of one part, cutting it at points that are not finite.
class LineCollector {
public:
    explicit LineCollector(app::Coastlines& set) : set_(set) {}
    void add(double longitude, double latitude) {
        // A point that is not finite ends the current line, and the next finite one starts
        // another, so nothing is drawn across the gap.
        if (!std::isfinite(longitude) || !std::isfinite(latitude)) {
            finish();
            return;
        }
        const app::MercatorPoint m = app::mercator(latitude, std::clamp(longitude, -180.0, 180.0));
        const app::Coastlines::Point p{quantise(m.x), quantise(m.y)};
        // Points that round to the same place are stored once. A part small enough to fall on one
        // point is therefore dropped by finish.
        if (!points_.empty() && points_.back() == p) return;
        points_.push_back(p);
    }
    void finish() {
        if (points_.size() >= 2) {
            app::Coastlines::Line line;
            line.min = line.max = points_.front();
            for (const auto& p : points_) {
                line.min = {std::min(line.min.x, p.x), std::min(line.min.y, p.y)};
                line.max = {std::max(line.max.x, p.x), std::max(line.max.y, p.y)};
            }
            line.points = std::move(points_);
            set_.lines.push_back(std::move(line));
        }
        // Needed on both paths: it drops a single leftover point, and gives the list a known state
        // after the move.
        points_.clear();
    }

private:
    app::Coastlines& set_;
    std::vector<app::Coastlines::Point> points_;
};

}  // namespace

app::Coastlines readShapefileLines(const std::string& path) {
    std::unique_ptr<SHPInfo, CloseShapefile> handle(SHPOpen(path.c_str(), "rb"));
    if (!handle) throw ShapefileError("cannot open the shapefile " + path);
    int entities = 0, type = 0;
    SHPGetInfo(handle.get(), &entities, &type, nullptr, nullptr);
    if (!isLineType(type)) throw ShapefileError("the shapefile holds shapes of type " + std::to_string(type) + ", not lines");
    app::Coastlines set;
    LineCollector collector(set);
    for (int i = 0; i < entities; ++i) {
        std::unique_ptr<SHPObject, DestroyObject> object(SHPReadObject(handle.get(), i));
        // Shapes that cannot be read or have no vertices are passed over, not treated as errors.
        if (!object || object->nVertices <= 0) continue;
        // A shape that lists no parts is read as one part over all its vertices.
        const int parts = std::max(object->nParts, 1);
        for (int part = 0; part < parts; ++part) {
            const int first = object->nParts > 0 ? object->panPartStart[part] : 0;
            // A part ends where the next begins, the last one at the vertex count: starts 0 and 5
            // with 9 vertices give 0 to 4 and 5 to 8.
            const int end = part + 1 < object->nParts ? object->panPartStart[part + 1] : object->nVertices;
            for (int v = std::max(first, 0); v < std::min(end, object->nVertices); ++v) {
                collector.add(object->padfX[v], object->padfY[v]);
            }
            collector.finish();
        }
    }
    return set;
}

}  // namespace saylark::tools
