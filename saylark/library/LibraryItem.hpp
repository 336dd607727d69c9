#pragma once
// One conversation of the library as the window knows it without opening the
// archive, and its stored form "meta.json" (compact JSON: dates as seconds
// since 2001-01-01 UTC, the id as upper-case UUID text, absent optionals left
// out; unknown keys are ignored when reading).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

#include "SaylarkCore/base/Date.hpp"
#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/archive/UUID.hpp"
#include "library/PresentationStyle.hpp"

namespace saylark::app {

// The style's raw text in "meta.json", and the style of a raw text.
std::string_view rawValue(PresentationStyle style);
std::optional<PresentationStyle> presentationStyle(std::string_view raw);

struct LibraryItem {
    UUID id;
    QString title;
    std::optional<QString> customTitle;
    bool isGroup = false;
    bool isSample = false;
    std::int64_t messageCount = 0;
    std::optional<Date> first;
    std::optional<Date> last;
    Date addedAt;
    QString sourceLabel;
    std::optional<QString> meName;
    std::optional<PresentationStyle> style;

    // customTitle when it is present and not empty, otherwise title.
    QString shownTitle() const;

    // The item of an archive newly stored in the library, added now.
    static LibraryItem from(const ThreadArchive& archive, bool isSample);

    QByteArray toJSON() const;
    // Nothing when the document is not a readable item: a required key
    // missing, a value of the wrong type, a style that is none of the three.
    static std::optional<LibraryItem> fromJSON(const QByteArray& document);

    friend bool operator==(const LibraryItem&, const LibraryItem&) = default;
};

}  // namespace saylark::app

template <>
struct std::hash<saylark::app::LibraryItem> {
    std::size_t operator()(const saylark::app::LibraryItem& item) const;
};
