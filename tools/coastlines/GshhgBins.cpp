/*
 * Reads a netCDF file of binned lines into a map layer, one bin to one tile. The NetCDF class owns
 * the open file and gives out whole variables; shoreSegments and lineSegments bring the two ways
 * of describing segments into one form, so that readBinnedLayer can walk bins, segments and points
 * with the same loops for each kind. Bins are renumbered at the end, because the file and the
 * layer start their columns at different meridians.
 */
#include "GshhgBins.hpp"

#include <netcdf.h>

#include <memory>
#include <vector>

namespace saylark::tools {

namespace {

class NetCDF {
public:
    // When opening fails the constructor throws, so the destructor does not run and no invalid id
    // is closed.
    explicit NetCDF(const std::string& path) : path_(path) {
        if (nc_open(path.c_str(), NC_NOWRITE, &id_) != NC_NOERR) throw MapDataError("cannot open " + path);
    }
    ~NetCDF() { nc_close(id_); }
    // A copy would close the same file id a second time.
    NetCDF(const NetCDF&) = delete;
    NetCDF& operator=(const NetCDF&) = delete;

    bool has(const char* name) const {
        int var = 0;
        return nc_inq_varid(id_, name, &var) == NC_NOERR;
    }
    // A whole variable as ints, whatever its integer type.
    std::vector<int> ints(const char* name) const {
        int var = 0, dims = 0;
        // Accepts one-dimensional variables only, since the length below is read from a single
        // dimension.
        if (nc_inq_varid(id_, name, &var) != NC_NOERR || nc_inq_varndims(id_, var, &dims) != NC_NOERR || dims != 1) {
            throw MapDataError(path_ + " has no variable " + name);
        }
        int dim = 0;
        std::size_t length = 0;
        nc_inq_vardimid(id_, var, &dim);
        nc_inq_dimlen(id_, dim, &length);
        std::vector<int> values(length);
        // The library converts to int while reading, whatever integer type is stored. A variable
        // of length zero is not read and gives an empty list.
        if (length > 0 && nc_get_var_int(id_, var, values.data()) != NC_NOERR)
            throw MapDataError("cannot read " + std::string(name) + " of " + path_);
        return values;
    }
    // Single values are stored as variables with one dimension too, so this takes the first
    // element.
    int scalar(const char* name) const {
        const auto values = ints(name);
        if (values.empty()) throw MapDataError(path_ + " has an empty " + name);
        return values.front();
    }

private:
    std::string path_;
    int id_ = -1;
};

// Parallel lists: the same index in each describes one segment, and start and count pick its run
// in the point lists.
struct Segments {
    std::vector<int> level, first, last, start, count;
};

Segments shoreSegments(const NetCDF& file) {
    Segments s;
    const auto info = file.ints("Embedded_npts_levels_exit_entry_for_a_segment");
    s.start = file.ints("Id_of_first_point_in_a_segment");
    // One number packs four values: 51298 is 100 points (51298 >> 9), level 1, first side 4 and
    // last side 2, three bits for each of the last three.
    for (int v : info) {
        s.count.push_back(v >> 9);
        s.level.push_back((v >> 6) & 7);
        s.first.push_back((v >> 3) & 7);
        s.last.push_back(v & 7);
    }
    return s;
}

Segments lineSegments(const NetCDF& file) {
    Segments s;
    s.count = file.ints("N_points_for_a_segment");
    // Keeps the low 16 bits, so a count stored as a signed 16-bit number and read as -25536
    // becomes 40000 again.
    for (int& n : s.count) n &= 0xffff;
    s.level = file.ints("Hierarchial_level_of_a_segment");
    s.start = file.ints("Id_of_first_point_in_a_segment");
    // Sides are not read for these segments; both lists are filled to the full length so they can
    // be indexed like those of a shore.
    s.first.assign(s.count.size(), 4);
    s.last.assign(s.count.size(), 4);
    return s;
}

bool kept(MapLayerKind kind, int level) {
    switch (kind) {
    case MapLayerKind::shore: return level >= 1 && level <= 4;
    case MapLayerKind::border: return level == 1;
    // Rivers, and whatever kind has no case of its own, are kept from level 1 to riverLevels.
    default: return level >= 1 && level <= riverLevels;
    }
}

}  // namespace

MapLayer readBinnedLayer(const std::string& path, MapLayerKind kind, std::uint8_t detail) {
    const NetCDF file(path);
    MapLayer layer;
    layer.kind = kind;
    layer.detail = detail;
    layer.minutes = static_cast<std::uint16_t>(file.scalar("Bin_size_in_minutes"));
    layer.columns = static_cast<std::uint16_t>(file.scalar("N_bins_in_360_longitude_range"));
    layer.rows = static_cast<std::uint16_t>(file.scalar("N_bins_in_180_degree_latitude_range"));
    // The bins must cover the world exactly: at 600 minutes that takes 36 columns and 18 rows. The
    // tile numbers computed below rely on it.
    if (layer.minutes == 0 || layer.columns * layer.minutes != 360 * 60 || layer.rows * layer.minutes != 180 * 60) {
        throw MapDataError(path + " has bins that do not tile the world");
    }
    const auto firstSegment = file.ints("Id_of_first_segment_in_a_bin");
    const auto segmentCount = file.ints("N_segments_in_a_bin");
    // Only shores have corner levels; zeros for the other kinds let the loop below treat all
    // alike.
    const auto corners = kind == MapLayerKind::shore ? file.ints("Embedded_node_levels_in_a_bin")
                                                     : std::vector<int>(firstSegment.size(), 0);
    const Segments seg = kind == MapLayerKind::shore ? shoreSegments(file) : lineSegments(file);
    const auto dx = file.ints("Relative_longitude_from_SW_corner_of_bin");
    const auto dy = file.ints("Relative_latitude_from_SW_corner_of_bin");
    const std::size_t bins = std::size_t(layer.columns) * layer.rows;
    // Checked before the loop, which indexes all three lists by bin.
    if (firstSegment.size() < bins || segmentCount.size() < bins || corners.size() < bins)
        throw MapDataError(path + " has too few bins");
    layer.tiles.resize(bins);
    for (std::size_t b = 0; b < bins; ++b) {
        MapTile tile;
        // Four corners of three bits, highest first: 529 gives 1, 0, 2, 1.
        for (std::size_t k = 0; k < 4; ++k) tile.corners[k] = std::uint8_t((corners[b] >> (9 - 3 * k)) & 7);
        // Stops at the end of the segment lists, and a negative first id gives no segments at all.
        for (int s = firstSegment[b];
             s >= 0 && s < firstSegment[b] + segmentCount[b] && std::size_t(s) < seg.count.size(); ++s) {
            if (!kept(kind, seg.level[std::size_t(s)])) continue;
            MapLine line{std::uint8_t(seg.level[std::size_t(s)]),
                         std::uint8_t(seg.first[std::size_t(s)]),
                         std::uint8_t(seg.last[std::size_t(s)]),
                         {}};
            // Likewise ends with the point list. The mask restores offsets stored as signed 16-bit
            // numbers, so -1 becomes 65535.
            for (int p = seg.start[std::size_t(s)];
                 p < seg.start[std::size_t(s)] + seg.count[std::size_t(s)] && p >= 0 && std::size_t(p) < dx.size(); ++p) {
                line.points.push_back(
                    {std::uint16_t(dx[std::size_t(p)] & 0xffff), std::uint16_t(dy[std::size_t(p)] & 0xffff)});
            }
            // One point makes no line, so shorter pieces are dropped.
            if (line.points.size() >= 2) tile.lines.push_back(std::move(line));
        }
        // The files count columns from 0° east; the tiles from 180° west.
        const std::size_t row = b / layer.columns, column = (b % layer.columns + layer.columns / 2u) % layer.columns;
        // A bin without lines is still kept if a corner has a level other than 0; otherwise its
        // tile stays unset.
        const bool empty = tile.lines.empty() && tile.corners == std::array<std::uint8_t, 4>{};
        if (!empty) layer.tiles[row * layer.columns + column] = std::move(tile);
    }
    return layer;
}

}  // namespace saylark::tools
