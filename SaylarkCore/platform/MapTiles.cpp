// The map's tiled geography file: writing it, and reading its tiles with every
// count and offset checked against the bytes that are there.
#include "MapTiles.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace saylark::MapTiles {

namespace {

// Turns map layers into one little-endian byte image and decodes single tiles out of it on demand.
// `write` lays down the magic, the layer count and a fixed record per layer, then for each layer a
// table of offsets and lengths followed by its tiles. `Reader::open` checks the header and that
// each table lies inside the data; `Reader::tile` then follows one table entry and parses that
// tile alone through a Cursor. The Reader keeps the caller's pointer, so the bytes must outlive
// it.
constexpr char magic[8] = {'S', 'L', 'M', 'A', 'P', 'T', '0', '1'};
// Kind 1, detail 1, minutes, columns and rows 2 each, table offset 4; `write` and `open` must
// agree on this order.
constexpr std::size_t layerBytes = 12;
// A tile's offset from the start of the file, then its length, 4 bytes each; length 0 means no
// tile.
constexpr std::size_t entryBytes = 8;

class Writer {
public:
    std::vector<std::uint8_t> bytes;
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Overwrites four bytes already written, for offsets known only later.
    void put32At(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

// Reads forward through a span; after any read past the end `failed` is set
// and every further read gives 0.
class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool failed = false;
    // `at_` never passes `size_`, so the subtraction cannot wrap, whereas `at_ + n` could for a
    // huge `n`.
    bool has(std::size_t n) const { return !failed && size_ - at_ >= n; }
    std::size_t left() const { return failed ? 0 : size_ - at_; }
    // Lowest byte first, at most 4 bytes: 0x34 0x12 gives 0x1234.
    std::uint32_t take(int bytes) {
        if (!has(std::size_t(bytes))) {
            failed = true;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= std::uint32_t(data_[at_ + std::size_t(i)]) << (8 * i);
        at_ += std::size_t(bytes);
        return v;
    }
    std::string text(std::size_t n) {
        if (!has(n)) {
            failed = true;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }
    bool atEnd() const { return !failed && at_ == size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

void writeTile(Writer& out, const MapTile& tile) {
    std::uint16_t corners = 0;
    // Packs four 3-bit values with the first corner highest: 1, 2, 3, 4 become 512 + 128 + 24 + 4
    // = 668. `Reader::tile` undoes it with the same shifts.
    for (std::size_t k = 0; k < 4; ++k) corners = std::uint16_t(corners | ((tile.corners[k] & 7) << (9 - 3 * k)));
    out.u16(corners);
    out.u32(static_cast<std::uint32_t>(tile.lines.size()));
    for (const MapLine& line : tile.lines) {
        out.u8(line.level);
        out.u8(line.firstSide);
        out.u8(line.lastSide);
        // Filler that brings the line's header to 8 bytes; `readLines` skips it.
        out.u8(0);
        out.u32(static_cast<std::uint32_t>(line.points.size()));
        for (const MapPoint& p : line.points) {
            out.u16(p.x);
            out.u16(p.y);
        }
    }
    out.u32(static_cast<std::uint32_t>(tile.places.size()));
    for (const MapPlace& place : tile.places) {
        // The length is stored in one byte, so a longer name is cut to its first 255 bytes.
        const std::size_t length = std::min<std::size_t>(place.name.size(), 255);
        out.u32(place.population);
        out.u16(place.at.x);
        out.u16(place.at.y);
        out.u8(static_cast<std::uint8_t>(length));
        out.bytes.insert(out.bytes.end(), place.name.begin(), place.name.begin() + std::ptrdiff_t(length));
    }
}

bool readLines(Cursor& in, MapTile& tile) {
    const std::uint32_t count = in.take(4);
    // Every line takes at least 8 + 2 × 4 bytes: a larger count is damage.
    if (in.failed || count > in.left() / 16) return false;
    tile.lines.resize(count);
    for (MapLine& line : tile.lines) {
        line.level = std::uint8_t(in.take(1));
        line.firstSide = std::uint8_t(in.take(1));
        line.lastSide = std::uint8_t(in.take(1));
        in.take(1);
        const std::uint32_t points = in.take(4);
        // Points take 4 bytes each, so the count is held against the bytes left before the resize;
        // a damaged count cannot ask for a huge allocation.
        if (in.failed || points < 2 || points > in.left() / 4 || line.firstSide > 4 || line.lastSide > 4) return false;
        line.points.resize(points);
        // Braces evaluate left to right, so x is read before y; function call arguments would not
        // promise that order.
        for (MapPoint& p : line.points) p = {std::uint16_t(in.take(2)), std::uint16_t(in.take(2))};
    }
    return !in.failed;
}

// False when damaged; `whole` tells whether every place was read.
bool readPlaces(Cursor& in, MapTile& tile, std::uint32_t leastPopulation, bool& whole) {
    const std::uint32_t count = in.take(4);
    // The shortest place, with an empty name, takes 4 + 2 + 2 + 1 = 9 bytes.
    if (in.failed || count > in.left() / 9) return false;
    tile.places.reserve(count);
    whole = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        MapPlace place;
        place.population = in.take(4);
        place.at = {std::uint16_t(in.take(2)), std::uint16_t(in.take(2))};
        place.name = in.text(in.take(1));
        if (in.failed) return false;
        // The first place below the limit ends the reading, and later ones are not looked at. This
        // relies on places stored by falling population; `writeTile` keeps the order it is given.
        if (place.population < leastPopulation) {
            // Stopping at the last place has still consumed all of them: with 5 places, stopping
            // at index 4 leaves `whole` true, at index 2 false.
            whole = i + 1 == count;
            break;
        }
        tile.places.push_back(std::move(place));
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> write(const std::vector<MapLayer>& layers) {
    Writer out;
    out.bytes.assign(std::begin(magic), std::end(magic));
    out.u32(static_cast<std::uint32_t>(layers.size()));
    std::vector<std::size_t> tableFields;
    for (const MapLayer& layer : layers) {
        out.u8(static_cast<std::uint8_t>(layer.kind));
        out.u8(layer.detail);
        out.u16(layer.minutes);
        out.u16(layer.columns);
        out.u16(layer.rows);
        tableFields.push_back(out.bytes.size());
        // Holds the place of the table offset, filled in by the second loop.
        out.u32(0);
    }
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const MapLayer& layer = layers[l];
        const std::size_t count = std::size_t(layer.columns) * layer.rows;
        const std::size_t table = out.bytes.size();
        out.put32At(tableFields[l], static_cast<std::uint32_t>(table));
        // The zeroed table goes in before the tiles, so cells without a tile keep length 0.
        out.bytes.resize(table + count * entryBytes, 0);
        for (std::size_t t = 0; t < count && t < layer.tiles.size(); ++t) {
            if (!layer.tiles[t]) continue;
            const std::size_t start = out.bytes.size();
            writeTile(out, *layer.tiles[t]);
            out.put32At(table + t * entryBytes, static_cast<std::uint32_t>(start));
            out.put32At(table + t * entryBytes + 4, static_cast<std::uint32_t>(out.bytes.size() - start));
        }
    }
    // A member of a local is not moved by a plain return; without the move the whole file would be
    // copied.
    return std::move(out.bytes);
}

std::optional<Reader> Reader::open(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < sizeof magic + 4 || std::memcmp(data, magic, sizeof magic) != 0) return std::nullopt;
    Cursor in(data + sizeof magic, size - sizeof magic);
    const std::uint32_t count = in.take(4);
    if (count > in.left() / layerBytes) return std::nullopt;
    Reader reader;
    reader.data_ = data;
    reader.size_ = size;
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry entry;
        entry.layer.kind = static_cast<MapLayerKind>(in.take(1));
        entry.layer.detail = std::uint8_t(in.take(1));
        entry.layer.minutes = std::uint16_t(in.take(2));
        entry.layer.columns = std::uint16_t(in.take(2));
        entry.layer.rows = std::uint16_t(in.take(2));
        entry.table = in.take(4);
        const std::size_t tableSize = std::size_t(entry.layer.columns) * entry.layer.rows * entryBytes;
        const std::uint32_t minutes = entry.layer.minutes;
        // The grid must span the world exactly: tiles of 600 minutes need 36 columns and 18 rows.
        // The products of two 16-bit values fit in 32 bits.
        if (in.failed || minutes == 0 || entry.layer.columns * minutes != 360 * 60 ||
            entry.layer.rows * minutes != 180 * 60 || entry.table > size || size - entry.table < tableSize) {
            return std::nullopt;
        }
        reader.layers_.push_back(entry);
    }
    return reader;
}

// Gives the first match, or -1, which `tile` turns into nothing.
int Reader::find(MapLayerKind kind, std::uint8_t detail) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].layer.kind == kind && layers_[i].layer.detail == detail) return static_cast<int>(i);
    }
    return -1;
}

std::optional<MapTile> Reader::tile(int layer, int column, int row, std::uint32_t leastPopulation) const {
    if (layer < 0 || std::size_t(layer) >= layers_.size()) return std::nullopt;
    const Entry& entry = layers_[std::size_t(layer)];
    if (column < 0 || row < 0 || column >= entry.layer.columns || row >= entry.layer.rows) return std::nullopt;
    // Needs no bounds check of its own: `open` has verified the whole table, and column and row
    // are in range here.
    Cursor slot(data_ + entry.table + (std::size_t(row) * entry.layer.columns + std::size_t(column)) * entryBytes,
                entryBytes);
    const std::uint32_t offset = slot.take(4), length = slot.take(4);
    // An empty cell and a damaged entry both give nothing.
    if (length == 0 || offset > size_ || size_ - offset < length) return std::nullopt;
    Cursor in(data_ + offset, length);
    MapTile tile;
    const std::uint32_t corners = in.take(2);
    for (std::size_t k = 0; k < 4; ++k) tile.corners[k] = std::uint8_t((corners >> (9 - 3 * k)) & 7);
    bool whole = true;
    // A tile read to its last place must end exactly at its length; one stopped early by
    // population has bytes left over, so the check is skipped.
    if (!readLines(in, tile) || !readPlaces(in, tile, leastPopulation, whole) || (whole && !in.atEnd()))
        return std::nullopt;
    return tile;
}

std::uint8_t detailFor(double kilometresPerPixel) {
    // The four levels keep points about 25, 5, 1 and 0.2 km apart.
    constexpr double spacing[finestDetail] = {12.0, 2.5, 0.5};
    // Thresholds fall, so the first one reached is the coarsest that fits: 3 km per pixel misses
    // 12 but reaches 2.5, giving level 1.
    for (std::uint8_t d = 0; d < finestDetail; ++d) {
        if (kilometresPerPixel >= spacing[d]) return d;
    }
    return finestDetail;
}

std::uint32_t leastPopulationFor(double kilometresPerPixel) {
    // Places get sparser as the view widens: a few world cities at the whole
    // world, towns of some thousands at city scale.
    const double least = 1000.0 * std::pow(std::max(kilometresPerPixel, 0.0) / 0.04, 1.15);
    // The upper bound stays below 2^32, which keeps the cast defined.
    return static_cast<std::uint32_t>(std::clamp(least, 1000.0, 4.0e9));
}

}  // namespace saylark::MapTiles
