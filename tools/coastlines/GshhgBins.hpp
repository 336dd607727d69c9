#pragma once
// Reads one file of binned shorelines, borders or rivers (the netCDF files of
// the GSHHG and WDBII data, one per resolution) into a layer of the map's
// tiles: the files' bins are whole degrees from 0° east, with points relative
// to a bin's south-west corner in 1/65535 of the bin, so a bin becomes the
// tile of the same place, moved to columns that start at 180° west.
//
// Shores keep the bin's corner levels and each piece's sides; the Antarctic
// grounding line (level 6, an alternative to the ice front) is left out.
// Borders keep the national ones (level 1); rivers the permanent ones up to
// level `riverLevels`.
//
// Thread contract: a plain function.
#include <stdexcept>
#include <string>

#include "SaylarkCore/platform/MapTiles.hpp"

namespace saylark::tools {

struct MapDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint8_t riverLevels = 4;

// Throws MapDataError when the file cannot be read or lacks a variable.
MapLayer readBinnedLayer(const std::string& path, MapLayerKind kind, std::uint8_t detail);

}  // namespace saylark::tools
