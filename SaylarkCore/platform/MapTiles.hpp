#pragma once
// The places map's offline geography in our own tiled file: shorelines (with
// the level of the ground at each tile corner, so that land and water can be
// filled), borders, rivers and place names, each layer at one or more levels
// of detail, cut into tiles of whole degrees so that a painter decodes only
// the tiles it draws. The build tool writes the file; the application maps it
// and reads tiles on demand.
//
// A tile covers `degrees` of longitude and latitude: column 0 starts at 180°
// west, row 0 ends at 90° north. Its points are offsets from the tile's
// south-west corner in 1/65535 of the tile (x east, y north).
//
// File, little-endian:
//   "SLMAPT01"                                   8 bytes
//   layer count                                  u32
//   per layer: kind u8, detail u8, minutes u16 (tile size), columns u16,
//              rows u16, table offset u32
//   per layer's table, row by row: tile offset u32, tile size u32 (0: empty)
//   tile: corner levels u16 (south-west, south-east, north-east, north-west,
//         3 bits each from bit 9 down)
//         line count u32; per line: level u8, first side u8, last side u8,
//         0 u8, point count u32 (≥ 2), points (x, y as u16)
//         place count u32; per place: population u32, x u16, y u16,
//         name length u8, name (UTF-8)
// A side is 0 south, 1 east, 2 north, 3 west, 4 none (a ring inside the tile).
//
// Thread contract: plain values; `MapTiles::Reader` only reads the bytes it
// was given (which must outlive it) and may be used from any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace saylark {

enum class MapLayerKind : std::uint8_t { shore = 0, border = 1, river = 2, places = 3 };

struct MapPoint {
    std::uint16_t x = 0, y = 0;
    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

struct MapLine {
    // Shores: 1 land, 2 lake, 3 island in a lake, 4 pond; borders and rivers: rank (1 the most important).
    std::uint8_t level = 1;
    std::uint8_t firstSide = 4, lastSide = 4;
    std::vector<MapPoint> points;
    friend bool operator==(const MapLine&, const MapLine&) = default;
};

struct MapPlace {
    std::string name;
    std::uint32_t population = 0;
    MapPoint at;
    friend bool operator==(const MapPlace&, const MapPlace&) = default;
};

struct MapTile {
    std::array<std::uint8_t, 4> corners{};  // south-west, south-east, north-east, north-west
    std::vector<MapLine> lines;
    std::vector<MapPlace> places;  // most populous first
    friend bool operator==(const MapTile&, const MapTile&) = default;
};

struct MapLayer {
    MapLayerKind kind = MapLayerKind::shore;
    std::uint8_t detail = 0;  // 0 the coarsest
    std::uint16_t minutes = 600;
    std::uint16_t columns = 0, rows = 0;
    std::vector<std::optional<MapTile>> tiles;  // row by row; only when writing
    friend bool operator==(const MapLayer&, const MapLayer&) = default;
};

namespace MapTiles {

inline constexpr std::uint16_t unit = 65535;

// The file of `layers` (their tiles row by row, columns × rows each).
std::vector<std::uint8_t> write(const std::vector<MapLayer>& layers);

class Reader {
public:
    struct Entry {
        MapLayer layer;  // without tiles
        std::uint32_t table = 0;
    };
    // Nothing when the header or the layer tables are damaged or truncated.
    static std::optional<Reader> open(const std::uint8_t* data, std::size_t size);

    const std::vector<Entry>& layers() const { return layers_; }
    // The layer of `kind` at `detail`, or -1.
    int find(MapLayerKind kind, std::uint8_t detail) const;
    // The tile at column, row of a layer: nothing for an empty tile, a tile
    // outside the layer, or a damaged or truncated tile. Its places stop at
    // the first with fewer people than `leastPopulation` (the rest are not read).
    std::optional<MapTile> tile(int layer, int column, int row, std::uint32_t leastPopulation = 0) const;

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::vector<Entry> layers_;
};

// The level of detail of the shores and lines for a view in which one pixel
// covers `kilometresPerPixel` of ground: 0 (about 25 km between points) up to
// `finestDetail` (about 200 m), the coarsest whose points are no farther apart
// than about two pixels.
inline constexpr std::uint8_t finestDetail = 3;
std::uint8_t detailFor(double kilometresPerPixel);

// The least population of the places named at that scale.
std::uint32_t leastPopulationFor(double kilometresPerPixel);

}  // namespace MapTiles

}  // namespace saylark
