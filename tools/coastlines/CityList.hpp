#pragma once
// Reads the list of the world's towns and cities (a file of length-prefixed
// protocol-buffer records: name, country, feature code, population and the
// position as running differences in 1e-5 degrees) into the map's layer of
// place names: tiles of 10°, each place at its point with its population,
// the most populous first. Historical, abandoned and destroyed places and the
// sections of a city are left out.
//
// Thread contract: a plain function.
#include <string>

#include "GshhgBins.hpp"

namespace saylark::tools {

inline constexpr std::uint16_t placeTileMinutes = 600;

// Throws MapDataError when the file cannot be read or ends inside a record.
MapLayer readCityList(const std::string& path);

}  // namespace saylark::tools
