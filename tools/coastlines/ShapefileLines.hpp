#pragma once
// Reads the lines of a shapefile of coastlines (polylines or polygons, in
// degrees of longitude and latitude) into the map's packed coastlines: each
// part of each shape becomes a line in Web Mercator, quantised; a point that
// is not a finite number ends its line there and starts the next; repeated
// quantised points are dropped, and so are lines left with fewer than two.
//
// Thread contract: a plain function.
#include <stdexcept>
#include <string>

#include "saylark/conversation/Coastlines.hpp"

namespace saylark::tools {

struct ShapefileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ShapefileError when the file cannot be opened or holds no lines
// (points, multipoints, patches).
app::Coastlines readShapefileLines(const std::string& path);

}  // namespace saylark::tools
