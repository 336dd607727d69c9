/*
 * Keeps a list in order of use and a hash index of iterators into it, so lookup, promotion and
 * eviction need no search through the list. The list, the index and the byte total change together
 * under one mutex.
 */
#include "conversation/ImageCache.hpp"

namespace saylark::app {

std::optional<QImage> ImageCache::find(const QString& key) {
    std::lock_guard guard(lock_);
    const auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    // splice relinks the node without copying it, so the iterator stored in index_ stays valid.
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->second;
}

void ImageCache::insert(const QString& key, const QImage& image) {
    // An image larger than the whole limit would push out every entry and then itself.
    if (image.isNull() || image.sizeInBytes() > limit_) return;
    std::lock_guard guard(lock_);
    if (const auto it = index_.find(key); it != index_.end()) {
        // A replaced image gives its bytes back before the new one is counted.
        bytes_ -= it->second->second.sizeInBytes();
        entries_.erase(it->second);
        index_.erase(it);
    }
    entries_.emplace_front(key, image);
    index_[key] = entries_.begin();
    bytes_ += image.sizeInBytes();
    while (bytes_ > limit_ && !entries_.empty()) {
        bytes_ -= entries_.back().second.sizeInBytes();
        // The index entry goes first, while the list node still holds its key.
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
}

qsizetype ImageCache::bytes() const {
    std::lock_guard guard(lock_);
    return bytes_;
}

void ImageCache::clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

std::size_t ImageCache::size() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

}  // namespace saylark::app
