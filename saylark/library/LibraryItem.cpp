/*
 * Makes a library item from an archive and converts it to and from compact JSON. `toJSON` and
 * `fromJSON` spell the same keys separately, so a key changed in one must change in the other.
 * Reading is all or nothing: required keys are checked first, then the optional ones share a
 * single `ok` flag that is tested once at the end. `kStyles` serves both directions of the style
 * text.
 */
#include "library/LibraryItem.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cmath>
#include <utility>

#include "SaylarkCore/base/Hashing.hpp"

namespace saylark::app {
namespace {

// These texts are what stored items contain, so renaming one makes `fromJSON` refuse items already
// saved with it. The first entry is also the fallback of `rawValue`.
constexpr std::array<std::pair<PresentationStyle, std::string_view>, 3> kStyles{{
    {PresentationStyle::Bubbles, "bubbles"},
    {PresentationStyle::Transcript, "transcript"},
    {PresentationStyle::Journal, "journal"},
}};

// A key that is missing or null reads as absent; `ok` turns false when the
// value has the wrong type.
std::optional<QString> optionalText(const QJsonObject& o, const char* key, bool& ok) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    // `ok` is only ever lowered, so one flag can gather several calls. The empty text returned for
    // a wrong type must not be used; the caller drops the whole item.
    if (!v.isString()) ok = false;
    return v.toString();
}

std::optional<Date> optionalDate(const QJsonObject& o, const char* key, bool& ok) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble() || !std::isfinite(v.toDouble())) ok = false;
    return Date{v.toDouble()};
}

}  // namespace

std::string_view rawValue(PresentationStyle style) {
    for (const auto& [s, raw] : kStyles)
        if (s == style) return raw;
    // Reached only for a style that has no row in the table, which is then written as "bubbles".
    return kStyles[0].second;
}

std::optional<PresentationStyle> presentationStyle(std::string_view raw) {
    for (const auto& [s, name] : kStyles)
        if (name == raw) return s;
    return std::nullopt;
}

QString LibraryItem::shownTitle() const { return customTitle && !customTitle->isEmpty() ? *customTitle : title; }

LibraryItem LibraryItem::from(const ThreadArchive& archive, bool isSample) {
    LibraryItem item;
    item.id = archive.id;
    item.title = QString::fromStdString(archive.title);
    item.isGroup = archive.isGroup;
    item.isSample = isSample;
    item.sourceLabel = QString::fromStdString(archive.source.label);
    for (const Message& m : archive.messages) {
        // System messages neither count nor set dates. With a system message at 10 and others at
        // 20 and 30, the count is 2, `first` is 20 and `last` is 30; with system messages alone,
        // both dates stay unset.
        if (m.kind == MessageKind::system) continue;
        ++item.messageCount;
        if (!item.first) item.first = m.date;
        // Overwritten on each pass, so this is the last message in the archive's order, not the
        // largest date found.
        item.last = m.date;
    }
    // The library sorts its own items by this time, newest first. `customTitle`, `meName` and
    // `style` stay unset in a new item.
    item.addedAt = Date::now();
    return item;
}

QByteArray LibraryItem::toJSON() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), QString::fromStdString(id.text()));
    o.insert(QStringLiteral("title"), title);
    if (customTitle) o.insert(QStringLiteral("customTitle"), *customTitle);
    o.insert(QStringLiteral("isGroup"), isGroup);
    o.insert(QStringLiteral("isSample"), isSample);
    o.insert(QStringLiteral("messageCount"), static_cast<qint64>(messageCount));
    if (first) o.insert(QStringLiteral("first"), first->secondsSinceReferenceDate);
    if (last) o.insert(QStringLiteral("last"), last->secondsSinceReferenceDate);
    o.insert(QStringLiteral("addedAt"), addedAt.secondsSinceReferenceDate);
    o.insert(QStringLiteral("sourceLabel"), sourceLabel);
    if (meName) o.insert(QStringLiteral("meName"), *meName);
    // `fromUtf8` reads up to a terminating zero, which a string_view does not promise. It holds
    // here because each text in `kStyles` is a whole string literal.
    if (style) o.insert(QStringLiteral("style"), QString::fromUtf8(rawValue(*style).data()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<LibraryItem> LibraryItem::fromJSON(const QByteArray& document) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();

    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue title = o.value(QLatin1String("title"));
    const QJsonValue isGroup = o.value(QLatin1String("isGroup"));
    const QJsonValue isSample = o.value(QLatin1String("isSample"));
    const QJsonValue count = o.value(QLatin1String("messageCount"));
    const QJsonValue addedAt = o.value(QLatin1String("addedAt"));
    const QJsonValue source = o.value(QLatin1String("sourceLabel"));
    // A missing key yields an undefined value, which fails these type tests too, so absent and
    // mistyped keys are refused together.
    if (!id.isString() || !title.isString() || !isGroup.isBool() || !isSample.isBool() || !count.isDouble() ||
        !addedAt.isDouble() || !source.isString())
        return std::nullopt;
    const double countValue = count.toDouble();
    // Doubles hold every whole number up to 2^53, about 9.007e15, so within this bound the later
    // cast to int64 is exact. A count of 12.5 differs from its floor, 12, and is refused.
    if (countValue != std::floor(countValue) || std::fabs(countValue) > 9.0e15) return std::nullopt;
    const auto uuid = UUID::parse(id.toString().toStdString());
    if (!uuid || !std::isfinite(addedAt.toDouble())) return std::nullopt;

    LibraryItem item;
    bool ok = true;
    item.id = *uuid;
    item.title = title.toString();
    item.customTitle = optionalText(o, "customTitle", ok);
    item.isGroup = isGroup.toBool();
    item.isSample = isSample.toBool();
    item.messageCount = static_cast<std::int64_t>(countValue);
    item.first = optionalDate(o, "first", ok);
    item.last = optionalDate(o, "last", ok);
    item.addedAt = Date{addedAt.toDouble()};
    item.sourceLabel = source.toString();
    item.meName = optionalText(o, "meName", ok);
    if (const auto style = optionalText(o, "style", ok)) {
        item.style = presentationStyle(style->toStdString());
        // An unknown text such as "mosaic" refuses the item, while a missing or null style just
        // leaves it unset.
        if (!item.style) ok = false;
    }
    if (!ok) return std::nullopt;
    return item;
}

}  // namespace saylark::app

std::size_t std::hash<saylark::app::LibraryItem>::operator()(const saylark::app::LibraryItem& item) const {
    // Lists the same fields that the defaulted equality compares, so equal items hash alike. A new
    // field left out here would keep that true but make items differing only in it collide.
    return saylark::hashAll(item.id, item.title, item.customTitle, item.isGroup, item.isSample, item.messageCount,
                            item.first, item.last, item.addedAt, item.sourceLabel, item.meName, item.style);
}
