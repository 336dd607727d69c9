// saylark-coastlines GSHHG_FOLDER CITY_LIST OUTPUT: packs the binned
// shorelines, borders and rivers of a folder (binned_GSHHS_c.nc ... _h.nc,
// binned_border_*.nc, binned_river_*.nc) and the city list into the places
// map's tiled geography file.
#include <fstream>
#include <iostream>

#include "CityList.hpp"
#include "GshhgBins.hpp"

// Builds one geography file from three kinds of binned layer at successive detail levels plus a
// city list. The layers are gathered in memory, coarsest detail first and the cities last, then
// packed by MapTiles::write into a single byte block. The output is opened only after that, so a
// MapDataError leaves an existing file untouched. Exit status is 2 for a wrong argument count and
// 1 for bad input or a failed write.
int main(int argc, char** argv) {
    using namespace saylark;
    if (argc != 4) {
        std::cerr << "usage: saylark-coastlines GSHHG_FOLDER CITY_LIST OUTPUT\n";
        return 2;
    }
    try {
        const std::string folder = argv[1];
        static constexpr char resolutions[] = {'c', 'l', 'i', 'h'};
        static constexpr std::pair<const char*, MapLayerKind> files[] = {
            {"GSHHS", MapLayerKind::shore}, {"border", MapLayerKind::border}, {"river", MapLayerKind::river}};
        std::vector<MapLayer> layers;
        for (std::uint8_t detail = 0; detail <= MapTiles::finestDetail; ++detail) {
            for (const auto& [name, kind] : files) {
                // The detail number doubles as the index into resolutions, so finestDetail must
                // not exceed 3. Detail 0 with "border" gives binned_border_c.nc.
                const std::string path = folder + "/binned_" + name + "_" + resolutions[detail] + ".nc";
                layers.push_back(tools::readBinnedLayer(path, kind, detail));
            }
        }
        layers.push_back(tools::readCityList(argv[2]));
        const auto bytes = MapTiles::write(layers);
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test after
        // flushing covers those too.
        if (!out.flush()) {
            std::cerr << "saylark-coastlines: cannot write " << argv[3] << "\n";
            return 1;
        }
    } catch (const tools::MapDataError& error) {
        std::cerr << "saylark-coastlines: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
