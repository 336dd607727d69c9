#pragma once
// A bounded least-recently-used cache of decoded thumbnails, keyed by the
// picture and the size it was decoded at; the oldest are dropped once the
// pixels held pass the limit.
//
// Thread contract: every member locks; any thread.
#include <QImage>
#include <QString>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace saylark::app {

class ImageCache {
public:
    static constexpr qsizetype defaultLimit = 48LL * 1024 * 1024;
    explicit ImageCache(qsizetype limitBytes = defaultLimit) : limit_(limitBytes) {}

    std::optional<QImage> find(const QString& key);
    void insert(const QString& key, const QImage& image);
    void clear();
    qsizetype bytes() const;
    std::size_t size() const;

private:
    using Entry = std::pair<QString, QImage>;
    mutable std::mutex lock_;
    std::list<Entry> entries_;  // the most recently used first
    std::unordered_map<QString, std::list<Entry>::iterator> index_;
    qsizetype bytes_ = 0;
    qsizetype limit_;
};

}  // namespace saylark::app
