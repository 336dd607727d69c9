/*
 * Maps the whole geography file and opens a tile reader on its bytes, leaving the reader empty
 * when opening or mapping fails.
 */
#include "conversation/places/MapGeography.hpp"

#include "SaylarkCore/platform/ResourcePaths.hpp"

namespace saylark::app {

MapGeography::MapGeography(const QString& path) : file_(std::make_unique<QFile>(path)) {
    if (!file_->open(QIODevice::ReadOnly)) return;
    size_ = file_->size();
    // The mapping ends when the QFile is destroyed, so file_ is kept beside the reader.
    const uchar* bytes = size_ > 0 ? file_->map(0, size_) : nullptr;
    if (bytes != nullptr) reader_ = MapTiles::Reader::open(bytes, static_cast<std::size_t>(size_));
}

const MapGeography& MapGeography::bundled() {
    static const MapGeography geography(QString::fromStdString((ResourcePaths::root() / "Map" / "world.map").string()));
    return geography;
}

}  // namespace saylark::app
