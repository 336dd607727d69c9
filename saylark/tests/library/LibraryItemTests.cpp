// The stored form of a library item: what reads, what is refused, what is written.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "support/ArchiveSamples.hpp"
#include "library/LibraryItem.hpp"
#include "library/LibraryListModel.hpp"

namespace saylark::app {
namespace {

const char* kBase = R"({"id":"0A1B2C3D-0000-4000-8000-00000000ABCD","title":"Sam","isGroup":false,"isSample":false,)"
                    R"("messageCount":12,"addedAt":700000000.5,"sourceLabel":"Messages on this Mac")";

std::optional<LibraryItem> withExtra(const std::string& extra) {
    return LibraryItem::fromJSON(QByteArray::fromStdString(std::string(kBase) + extra + "}"));
}

TEST(LibraryItemJSON, ReadsOptionalKeysAndIgnoresUnknownOnes) {
    struct Case {
        const char* extra;
        bool readable;
    };
    const Case cases[] = {
        {"", true},
        {R"(,"customTitle":null,"meName":null,"style":null,"first":null)", true},
        {R"(,"later":{"x":[1,2]})", true},
        {R"(,"style":"journal","first":1.5,"last":2.5,"customTitle":"","meName":"Me")", true},
        {R"(,"style":"Journal")", false},
        {R"(,"style":"cards")", false},
        {R"(,"first":"yesterday")", false},
        {R"(,"customTitle":7)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(withExtra(c.extra).has_value(), c.readable) << c.extra;

    for (const char* required : {"id", "title", "isGroup", "isSample", "messageCount", "addedAt", "sourceLabel"}) {
        QJsonObject o = QJsonDocument::fromJson(QByteArray(kBase) + "}").object();
        o.remove(QLatin1String(required));
        EXPECT_FALSE(LibraryItem::fromJSON(QJsonDocument(o).toJson())) << "without " << required;
        o.insert(QLatin1String(required), QJsonValue(QJsonArray{}));
        EXPECT_FALSE(LibraryItem::fromJSON(QJsonDocument(o).toJson())) << required << " of the wrong type";
    }
    QJsonObject fractional = QJsonDocument::fromJson(QByteArray(kBase) + "}").object();
    fractional.insert(QStringLiteral("messageCount"), 1.5);
    EXPECT_FALSE(LibraryItem::fromJSON(QJsonDocument(fractional).toJson()));
    EXPECT_FALSE(withExtra(R"(,"id":"not-a-uuid")"));
    EXPECT_FALSE(LibraryItem::fromJSON("[1,2]"));
}

TEST(LibraryItemJSON, WritesCompactlyWithoutAbsentKeysAndReadsBackEqual) {
    auto item = withExtra(R"(,"customTitle":null,"style":"bubbles","first":10,"last":20)");
    ASSERT_TRUE(item);
    const QByteArray json = item->toJSON();
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_FALSE(json.contains("null"));
    EXPECT_FALSE(json.contains("customTitle"));
    EXPECT_TRUE(json.contains(R"("id":"0A1B2C3D-0000-4000-8000-00000000ABCD")"));
    EXPECT_EQ(LibraryItem::fromJSON(json), item);

    const std::hash<LibraryItem> hash;
    EXPECT_EQ(hash(*LibraryItem::fromJSON(json)), hash(*item));
    // Every field takes part in equality and in the hash.
    const std::function<void(LibraryItem&)> changes[] = {
        [](LibraryItem& i) { i.id = *UUID::parse("0A1B2C3D-0000-4000-8000-00000000ABCE"); },
        [](LibraryItem& i) { i.title += "!"; },
        [](LibraryItem& i) { i.customTitle = QString(); },
        [](LibraryItem& i) { i.isGroup = true; },
        [](LibraryItem& i) { i.isSample = true; },
        [](LibraryItem& i) { ++i.messageCount; },
        [](LibraryItem& i) { i.first.reset(); },
        [](LibraryItem& i) { i.last = Date{21}; },
        [](LibraryItem& i) { i.addedAt = Date{i.addedAt.secondsSinceReferenceDate + 1}; },
        [](LibraryItem& i) { i.sourceLabel.clear(); },
        [](LibraryItem& i) { i.meName = QStringLiteral("Me"); },
        [](LibraryItem& i) { i.style = PresentationStyle::Journal; },
    };
    for (std::size_t k = 0; k < std::size(changes); ++k) {
        LibraryItem changed = *item;
        changes[k](changed);
        EXPECT_NE(changed, *item) << k;
        EXPECT_NE(hash(changed), hash(*item)) << k;
    }
}

TEST(LibraryItemJSON, ShownTitleAndMetaLine) {
    LibraryItem item = *withExtra("");
    item.customTitle = QString();
    EXPECT_EQ(item.shownTitle(), QStringLiteral("Sam"));
    item.customTitle = QStringLiteral("Samantha");
    EXPECT_EQ(item.shownTitle(), QStringLiteral("Samantha"));

    struct Case {
        std::int64_t count;
        std::optional<double> first, last;
        const char* line;
    };
    // TZ=UTC: 600000000 is in 2020, 660000000 in 2021, 750000000 in 2024.
    const Case cases[] = {
        {1, std::nullopt, std::nullopt, "1 message"},
        {0, std::nullopt, std::nullopt, "0 messages"},
        {1234, 660000000.0, std::nullopt, "1,234 messages \u00B7 2021"},
        {2, 600000000.0, 750000000.0, "2 messages \u00B7 2020\u20132024"},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases) {
        item.messageCount = c.count;
        item.first = c.first ? std::optional<Date>(Date{*c.first}) : std::nullopt;
        item.last = c.last ? std::optional<Date>(Date{*c.last}) : std::nullopt;
        EXPECT_EQ(metaLine(item).toStdString(), c.line);
    }
}

TEST(LibraryItemJSON, MadeFromAnArchiveCountsOnlyNonSystemMessages) {
    ThreadArchive archive = saylark::test::sampleArchive(4, 20);
    for (Message& m : archive.messages) m.kind = MessageKind::system;
    LibraryItem none = LibraryItem::from(archive, false);
    EXPECT_EQ(none.messageCount, 0);
    EXPECT_FALSE(none.first);
    EXPECT_FALSE(none.toJSON().contains("\"first\""));

    archive.messages[3].kind = MessageKind::text;
    archive.messages[7].kind = MessageKind::media;
    LibraryItem two = LibraryItem::from(archive, true);
    EXPECT_EQ(two.messageCount, 2);
    EXPECT_EQ(two.first, archive.messages[3].date);
    EXPECT_EQ(two.last, archive.messages[7].date);
    EXPECT_TRUE(two.isSample);
}

}  // namespace
}  // namespace saylark::app
