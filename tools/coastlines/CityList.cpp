/*
 * Turns a file of city records into a map layer of place names. The outer Protobuf reader cuts the
 * file into records, readCity decodes each one, and readCityList puts the cities that named
 * accepts into tiles by position and sorts each tile by population. Positions are stored as
 * differences, so the running longitude and latitude pass through every record in file order,
 * including those that are then left out. Malformed numbers and records end the reading with a
 * MapDataError.
 */
#include "CityList.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace saylark::tools {

namespace {

// A reader that moves forward over bytes it does not own; they must outlive it and the readers
// sliced from it.
class Protobuf {
public:
    Protobuf(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return at_ >= size_; }
    // Seven bits per byte, lowest first, with the top bit set while more follow: the bytes 0xAC
    // 0x02 give 44 + (2 << 7) = 300. Ten bytes are the most a 64-bit number takes; if the tenth
    // still asks for more, this throws.
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= size_) throw MapDataError("the city list ends inside a number");
            const std::uint8_t byte = data_[at_++];
            v |= std::uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return v;
        }
        throw MapDataError("the city list holds a number that is too long");
    }
    // Undoes zigzag coding, which keeps small negative numbers short: 3 becomes -2 and 4 becomes
    // 2.
    std::int64_t svarint() {
        const std::uint64_t v = varint();
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    // Reads a length and hands out a reader limited to that many bytes, while this one moves on
    // behind them. Whatever is left unread in the inner reader therefore does not disturb the next
    // record.
    Protobuf slice() {
        const std::uint64_t length = varint();
        if (length > size_ - at_) throw MapDataError("the city list ends inside a record");
        Protobuf inner(data_ + at_, std::size_t(length));
        at_ += std::size_t(length);
        return inner;
    }
    std::string text() {
        Protobuf inner = slice();
        return std::string(reinterpret_cast<const char*>(inner.data_), inner.size_);
    }
    void skip(int wireType) {
        switch (wireType) {
        case 0: varint(); break;
        case 2: slice(); break;
        case 5: at_ += 4; break;
        case 1: at_ += 8; break;
        default: throw MapDataError("the city list holds an unknown field type");
        }
    }

private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

struct City {
    std::string name, feature;
    std::uint32_t population = 0;
    std::int64_t longitude = 0, latitude = 0;  // 1e-5 degrees
};

// Reads one record; positions run on from the record before.
City readCity(Protobuf record, std::int64_t& longitude, std::int64_t& latitude) {
    City city;
    while (!record.atEnd()) {
        // The key packs the field number above three bits of wire type: 18 is field 2 with wire
        // type 2.
        const std::uint64_t key = record.varint();
        const auto field = key >> 3;
        const int wire = int(key & 7);
        // Wire type and field are tested together, so a known field stored in another form is
        // skipped rather than misread. The population is capped at the largest 32-bit value
        // instead of wrapping.
        if (field == 2 && wire == 2) city.name = record.text();
        else if (field == 7 && wire == 2) city.feature = record.text();
        else if (field == 9 && wire == 0)
            city.population = std::uint32_t(std::min<std::uint64_t>(record.varint(), UINT32_MAX));
        else if (field == 10 && wire == 0) longitude += record.svarint();
        else if (field == 11 && wire == 0) latitude += record.svarint();
        else record.skip(wire);
    }
    // The sums, not the record's own differences, are the position; a record without them stays
    // where the one before was.
    city.longitude = longitude;
    city.latitude = latitude;
    return city;
}

bool named(const City& city) {
    static constexpr const char* left[] = {"PPLX", "PPLH", "PPLQ", "PPLW"};
    if (city.name.empty()) return false;
    return std::none_of(std::begin(left), std::end(left), [&](const char* code) { return city.feature == code; });
}

}  // namespace

MapLayer readCityList(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MapDataError("cannot open " + path);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MapLayer layer;
    layer.kind = MapLayerKind::places;
    layer.minutes = placeTileMinutes;
    // Tiles of 600 minutes make 36 columns and, below, 18 rows.
    layer.columns = 360 * 60 / placeTileMinutes;
    layer.rows = 180 * 60 / placeTileMinutes;
    layer.tiles.resize(std::size_t(layer.columns) * layer.rows);
    Protobuf file(bytes.data(), bytes.size());
    std::int64_t longitude = 0, latitude = 0;
    const double degrees = placeTileMinutes / 60.0;
    while (!file.atEnd()) {
        const City city = readCity(file.slice(), longitude, latitude);
        // Tested only after readCity has run, because the next record's position builds on this
        // one's.
        if (!named(city)) continue;
        // Kept just short of 180, as 180 itself would give column 36, one past the last. The
        // latitude is kept just above -90 for the same reason, since rows count down from the
        // north.
        const double lon = std::clamp(city.longitude * 1e-5, -180.0, 180.0 - 1e-9);
        const double lat = std::clamp(city.latitude * 1e-5, -90.0 + 1e-9, 90.0);
        const auto column = std::size_t((lon + 180.0) / degrees);
        const auto row = std::size_t((90.0 - lat) / degrees);
        // For longitude 12.5 and latitude 41.9 the column is 19 and the row 4, so the tile's
        // corner is 10 east, 40 north, and the point lies at 0.25 and 0.19 of the tile.
        const double west = column * degrees - 180.0, south = 90.0 - (row + 1) * degrees;
        auto& tile = layer.tiles[row * layer.columns + column];
        if (!tile) tile = MapTile{};
        const auto unit = [](double v) { return std::uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * MapTiles::unit)); };
        tile->places.push_back(
            {city.name.substr(0, 255), city.population, {unit((lon - west) / degrees), unit((lat - south) / degrees)}});
    }
    for (auto& tile : layer.tiles) {
        if (!tile) continue;
        // Stable, so places of equal population keep the order of the file.
        std::stable_sort(tile->places.begin(), tile->places.end(),
                         [](const MapPlace& a, const MapPlace& b) { return a.population > b.population; });
    }
    return layer;
}

}  // namespace saylark::tools
