#pragma once
// The model of one open conversation: the archive (with the user's custom
// names put in), its library item and folder, the two photos, and the indexes
// the conversation screen reads, derived once when the model is made: the
// calendar days, the timeline rows (day headers as -(day + 1), then message
// indices), the messages per month, the eight collections, the topic of each
// session, the day of each message and a folded search text per message.
//
// Main thread only. The archive is held as an immutable shared value: an edit
// of the shown names puts a changed copy in its place, so a worker that took
// `snapshot()` (an export) keeps reading the archive it was given, and taking
// one costs no copy.
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "shell/LibraryItem.hpp"

namespace saylark::app {

struct DaySection {
    std::int64_t id = 0;
    Date date;  // the first instant of the day
    std::int64_t first = 0;
    std::int64_t last = 0;  // inclusive
    friend bool operator==(const DaySection&, const DaySection&) = default;
};

struct MonthCount {
    Date month;  // the first instant of the month
    std::int64_t count = 0;
    friend bool operator==(const MonthCount&, const MonthCount&) = default;
};

enum class Collection { photos, links, places, plans, money, voice, files, questions };
inline constexpr std::array<Collection, 8> allCollections{Collection::photos, Collection::links, Collection::places,
                                                          Collection::plans,  Collection::money, Collection::voice,
                                                          Collection::files,  Collection::questions};
struct CollectionInfo {
    std::string_view rawValue;
    std::string_view title;
    std::string_view symbol;
    int topicColorIndex;
};
const CollectionInfo& info(Collection collection);
// The collection's colour: its entry of the topic colours, in the current appearance.
QColor tint(Collection collection);
// Whether a message that is not a system message belongs to the collection.
bool belongs(const Message& message, Collection collection);

class ConversationModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConversationModelType)
    QML_UNCREATABLE("made by the library when a conversation opens")
    Q_PROPERTY(QString itemId READ itemIdText CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(qint64 messageCount READ messageCount CONSTANT)
    Q_PROPERTY(QString dateRangeText READ dateRangeText CONSTANT)

public:
    // The sender filter of the conversation's search.
    enum class Who { everyone, me, them };
    Q_ENUM(Who)

    // Derives every index on the calling thread.
    ConversationModel(ThreadArchive archive, LibraryItem item, std::filesystem::path folder, QObject* parent = nullptr);

    const ThreadArchive& archive() const { return *archive_; }
    // The archive as it is now, safe to read on any thread for as long as it is held.
    std::shared_ptr<const ThreadArchive> snapshot() const { return archive_; }
    const LibraryItem& item() const { return item_; }
    const std::filesystem::path& folder() const { return folder_; }
    const std::optional<Bytes>& themPhoto() const { return themPhoto_; }
    const std::optional<Bytes>& mePhoto() const { return mePhoto_; }
    void setThemPhoto(std::optional<Bytes> bytes) { themPhoto_ = std::move(bytes); }
    void setMePhoto(std::optional<Bytes> bytes) { mePhoto_ = std::move(bytes); }

    const std::vector<DaySection>& days() const { return days_; }
    const std::vector<std::int64_t>& timelineRows() const { return timelineRows_; }
    const std::vector<MonthCount>& monthCounts() const { return monthCounts_; }
    // The members of a collection, ascending; empty when it has none.
    const std::vector<std::int64_t>& members(Collection collection) const;
    bool hasEntry(Collection collection) const { return collections_.count(collection) != 0; }
    const std::map<std::int64_t, std::int64_t>& topicOfSession() const { return topicOfSession_; }
    const std::vector<std::int64_t>& dayOfMessage() const { return dayOfMessage_; }
    const std::vector<std::string>& folded() const { return folded_; }

    // The folded search text of one message: its text, then its attachments'
    // names, its links and its place's label, each after a space.
    static std::string searchText(const Message& message);

    QString itemIdText() const { return QString::fromStdString(item_.id.text()); }
    QString title() const { return QString::fromStdString(archive_->title); }
    qint64 messageCount() const { return item_.messageCount; }
    QString dateRangeText() const;

private:
    void rebuild();

    std::shared_ptr<const ThreadArchive> archive_;
    LibraryItem item_;
    std::filesystem::path folder_;
    std::optional<Bytes> themPhoto_;
    std::optional<Bytes> mePhoto_;
    std::vector<DaySection> days_;
    std::vector<std::int64_t> timelineRows_;
    std::vector<MonthCount> monthCounts_;
    std::map<Collection, std::vector<std::int64_t>> collections_;
    std::map<std::int64_t, std::int64_t> topicOfSession_;
    std::vector<std::int64_t> dayOfMessage_;
    std::vector<std::string> folded_;
};

}  // namespace saylark::app
