#pragma once
// The places map's geography file (share/saylark/Map/world.map, made at build
// time by saylark-coastlines): mapped into memory once, so that only the
// pages of the tiles that are drawn are ever read. A missing or damaged file
// leaves the map without geography (ground, pins and names of pins remain).
//
// Thread contract: `bundled()` is safe from any thread; a MapGeography is
// read-only once made.
#include <QFile>
#include <memory>
#include <optional>

#include "SaylarkCore/platform/MapTiles.hpp"

namespace saylark::app {

class MapGeography {
public:
    // The file at `path`; one without a usable reader when it cannot be mapped or read.
    explicit MapGeography(const QString& path);
    // The file of the resource folder, opened on the first call.
    static const MapGeography& bundled();

    const std::optional<MapTiles::Reader>& reader() const { return reader_; }
    qint64 sizeOnDisk() const { return size_; }

private:
    std::unique_ptr<QFile> file_;
    qint64 size_ = 0;
    std::optional<MapTiles::Reader> reader_;
};

}  // namespace saylark::app
