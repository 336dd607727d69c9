// saylark-coastlines SHAPEFILE OUTPUT: packs the lines of a coastline
// shapefile into the places map's resource.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "ShapefileLines.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: saylark-coastlines SHAPEFILE OUTPUT\n";
        return 2;
    }
    try {
        const auto set = saylark::tools::readShapefileLines(argv[1]);
        const auto bytes = saylark::app::Coastlines::pack(set);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::cerr << "saylark-coastlines: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const saylark::tools::ShapefileError& error) {
        std::cerr << "saylark-coastlines: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
