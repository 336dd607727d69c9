#pragma once
// The model of one open conversation: the archive (with the user's custom
// names put in), its library item and folder, the two photos, and the indexes
// the conversation screen reads, derived once when the model is made: the
// calendar days, the timeline rows (day headers as -(day + 1), then message
// indices), the messages per month, the eight collections, the topic of each
// session, the day of each message and a folded search text per message.
// Rows and days are 32-bit: a conversation holds fewer than 2^31 messages.
// The queries the views ask (sender photo and colour, group starts, the day,
// topic and session of a message, the day to jump to) and the four edits
// (style, shown title, own name, photos), each saved through the library.
//
// Made on any thread (the library makes it on a worker, then moves it to the
// main thread); from then on read and edited on the main thread only. The
// search texts are folded on a worker of their own that the constructor
// starts and does not wait for: a search asked for before they are ready
// waits for them, on its own worker. The image provider reads its
// own copies of the photos and attachment files (ConversationImages). The
// archive is held as an immutable shared value: an edit of the shown names
// puts a changed copy in its place, so a worker that took `snapshot()` (an
// export) keeps reading the archive it was given, and taking one costs no
// copy. Pointers the queries give lead into the archive of the moment.
#include <QColor>
#include <QFuture>
#include <QImage>
#include <QVariantMap>
#include <QUrl>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "conversation/SearchCorpus.hpp"
#include "library/LibraryItem.hpp"
#include "library/LibraryStore.hpp"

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
inline constexpr std::array<Collection, 8> allCollections{Collection::photos, Collection::links,    Collection::places,
                                                          Collection::plans,  Collection::money,    Collection::voice,
                                                          Collection::files,  Collection::questions};
struct CollectionInfo {
    std::string_view rawValue;
    std::string_view title;
    std::string_view symbol;
    int topicColorIndex;
};
const CollectionInfo& info(Collection collection);
// A fixed text of the tables (UTF-8) for Qt.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// The collection's colour: its entry of the topic colours, in the current appearance.
QColor tint(Collection collection);
// Whether a message that is not a system message belongs to the collection.
bool belongs(const Message& message, Collection collection);

class CollectionsModel;
class ConversationImages;

class ConversationModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("conversation/ConversationImages.hpp")
    Q_MOC_INCLUDE("conversation/CollectionsModel.hpp")
    QML_NAMED_ELEMENT(ConversationModelType)
    QML_UNCREATABLE("made by the library when a conversation opens")
    Q_PROPERTY(QString itemId READ itemIdText CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString meName READ meName NOTIFY meNameChanged)
    // The reading style, Bubbles when none was chosen.
    Q_PROPERTY(saylark::app::PresentationStyles::Style style READ style NOTIFY styleChanged)
    Q_PROPERTY(bool hasMePhoto READ hasMePhoto NOTIFY photosChanged)
    Q_PROPERTY(bool hasThemPhoto READ hasThemPhoto NOTIFY photosChanged)
    // Whether the other side's picture is one the user chose (which "Remove
    // photo" takes away) rather than their own picture from the messages.
    Q_PROPERTY(bool themPhotoRemovable READ themPhotoRemovable NOTIFY photosChanged)
    Q_PROPERTY(saylark::app::ConversationImages* images READ images CONSTANT)
    // The collections with members, for the overview's tiles and the search's chips.
    Q_PROPERTY(saylark::app::CollectionsModel* collections READ collectionList CONSTANT)
    Q_PROPERTY(bool isGroup READ isGroup CONSTANT)
    Q_PROPERTY(bool isSample READ isSample CONSTANT)
    Q_PROPERTY(qint64 messageCount READ messageCount CONSTANT)
    Q_PROPERTY(qint64 count READ count CONSTANT)
    Q_PROPERTY(QString dateRangeText READ dateRangeText CONSTANT)
    // "Mar 4, 2021 – Jun 1, 2024": the first and last message's dates; empty without messages.
    Q_PROPERTY(QString firstToLastText READ firstToLastText CONSTANT)

public:
    // The sender filter of the conversation's search.
    enum class Who { everyone, me, them };
    Q_ENUM(Who)
    // senderColorIndex's answer for the user's own messages (Palette.accent);
    // every other answer is a position in the eight topic colours.
    static constexpr int accentColor = -1;

    // Derives every index but the search texts before it returns; those are
    // folded on the other cores meanwhile and afterwards.
    ConversationModel(ThreadArchive archive, LibraryItem item, std::filesystem::path folder, QObject* parent = nullptr);
    ~ConversationModel() override;

    const ThreadArchive& archive() const { return *archive_; }
    // The archive as it is now, safe to read on any thread for as long as it is held.
    std::shared_ptr<const ThreadArchive> snapshot() const { return archive_; }
    const LibraryItem& item() const { return item_; }
    const std::filesystem::path& folder() const { return folder_; }
    const std::optional<Bytes>& themPhoto() const { return themPhoto_; }
    // The picture shown for the other side everywhere (sidebar, overview,
    // editor, rows): the chosen photo, else, in a one-to-one conversation,
    // the participant's own picture from the messages. The library's
    // "them.jpg" holds the same picture.
    const std::optional<Bytes>& shownThemPhoto() const;
    // The participant's own picture of a one-to-one conversation.
    const std::optional<Bytes>& participantPicture() const;
    const std::optional<Bytes>& mePhoto() const { return mePhoto_; }
    // The library fills the photos while opening; no file is written.
    void setThemPhoto(std::optional<Bytes> bytes);
    void setMePhoto(std::optional<Bytes> bytes);
    ConversationImages* images() const { return images_; }
    CollectionsModel* collectionList() const { return collectionList_; }

    const std::vector<DaySection>& days() const { return days_; }
    const std::vector<std::int32_t>& timelineRows() const { return timelineRows_; }
    const std::vector<MonthCount>& monthCounts() const { return monthCounts_; }
    // The members of a collection, ascending; empty when it has none.
    const std::vector<std::int64_t>& members(Collection collection) const;
    bool hasEntry(Collection collection) const { return collections_->count(collection) != 0; }
    const std::map<std::int64_t, std::int64_t>& topicOfSession() const { return topicOfSession_; }
    const std::vector<std::int32_t>& dayOfMessage() const { return dayOfMessage_; }
    // What every search scans, shared with the workers that scan it; these
    // two wait for the folding when it is still running.
    const FoldedTexts& folded() const { return searchCorpus()->folded(); }
    const std::shared_ptr<const SearchCorpus>& searchCorpus() const { return corpus_.get(); }
    // The same without waiting: for a worker, which waits on it instead.
    const std::shared_future<std::shared_ptr<const SearchCorpus>>& searchCorpusWhenFolded() const { return corpus_; }
    // The newest `limit` hits of the query (trimmed, folded, split at spaces)
    // among the non-system messages of the sender filter and the collection,
    // and the number of all hits. On the calling thread.
    SearchCorpus::Answer search(const QString& query, Who who, std::optional<Collection> collection,
                                std::size_t limit) const;

    // The folded search text of one message: its text, then its attachments'
    // names, its links and its place's label, each after a space.
    static std::string searchText(const Message& message);

    // Queries. Indices and ids outside their lists give nothing.
    // The picture of the message's sender: the user's photo; in a one-to-one
    // conversation the other side's photo, else the first participant's
    // picture; in a group the picture of the sender's participant.
    const std::optional<Bytes>& senderPhoto(const Message& message) const;
    // accentColor for the user, else the sender's participant's position
    // modulo 8 in a group, else 0.
    int senderColorIndex(const Message& message) const;
    QColor senderColor(const Message& message) const;
    // Whether message i opens a new run of bubbles; true for an index outside
    // the messages.
    Q_INVOKABLE bool startsGroup(qint64 i) const;
    std::optional<DaySection> daySection(std::int64_t messageIndex) const;
    const Topic* topic(const Message& message) const;
    const Topic* topic(std::int64_t id) const;
    const Session* session(std::int64_t id) const;
    // The first day on or after the date's day; the last day for a later
    // date; nothing without days.
    std::optional<std::int64_t> dayIndex(Date onOrAfter) const;

    // The same for QML, by message index; -1 for nothing.
    Q_INVOKABLE int senderColorIndexAt(qint64 i) const;
    Q_INVOKABLE QUrl senderPhotoAt(qint64 i) const;
    Q_INVOKABLE QString senderNameAt(qint64 i) const;
    Q_INVOKABLE qint64 dayOfMessageAt(qint64 i) const;
    Q_INVOKABLE qint64 dayIndexOnOrAfter(double secondsSinceReferenceDate) const;

    // The files of an attachment (library/AttachmentFiles.cpp): the best
    // file on this machine (stored full-size copy, own file, stored preview),
    // its picture at most 4096 pixels long (decodes: for workers), and
    // whether it is the picture itself rather than its preview.
    std::optional<std::filesystem::path> fileURL(const Attachment& attachment) const;
    QImage fullImage(const Attachment& attachment) const;
    bool isOriginalFile(const Attachment& attachment) const;
    // For the photo viewer, by message and attachment index: "filePath" (empty
    // without a file), "fileState" ("file", "absent" when none was saved
    // here, "refused" when its source file is not its own), "name",
    // "fileLine" (name · size · preview), "sender",
    // "senderPhoto", "senderColor", "fromMe", "dateTime", "text".
    Q_INVOKABLE QVariantMap viewerInfo(qint64 message, int attachment) const;
    // The user's own name as set, empty when none was.
    Q_PROPERTY(QString customMeName READ customMeName NOTIFY meNameChanged)
    QString customMeName() const { return item_.meName.value_or(QString()); }
    // Removes the user's (isMe) or the other side's chosen photo; the other
    // side's own picture, if any, then shows again (and is what "them.jpg" holds).
    Q_INVOKABLE bool removePhoto(bool isMe, saylark::app::LibraryStore* library);

    // Edits. Each keeps the new value in the model, saves it in the
    // conversation's folder and reloads the library list; when the file
    // cannot be written the answer is false and library.lastError holds the
    // sentence to show (the next opening shows what is stored).
    bool setStyle(std::optional<PresentationStyle> style, LibraryStore& library);
    bool setCustomTitle(const QString& title, LibraryStore& library);
    bool setMeName(const QString& name, LibraryStore& library);
    bool setPhoto(bool isMe, std::optional<Bytes> data, LibraryStore& library);
    // For QML: the chosen style.
    Q_INVOKABLE bool pickStyle(saylark::app::PresentationStyles::Style style, saylark::app::LibraryStore* library);
    Q_INVOKABLE bool setCustomTitleText(const QString& title, saylark::app::LibraryStore* library);
    Q_INVOKABLE bool setMeNameText(const QString& name, saylark::app::LibraryStore* library);

    // Puts the whole conversation on the clipboard as text (every message in
    // order, day headers, time and name, attachments and reactions). The
    // text is made on a worker from the messages themselves, which never
    // change once the model is made, and a copy of the names; it reaches the
    // clipboard on the main thread, then copiedEverything() is emitted.
    // A model that goes away first waits for the worker and copies nothing.
    Q_INVOKABLE void copyEverything();

    QString itemIdText() const { return QString::fromStdString(item_.id.text()); }
    QString title() const { return QString::fromStdString(archive_->title); }
    QString meName() const { return QString::fromStdString(archive_->meName); }
    PresentationStyle style() const { return item_.style.value_or(PresentationStyle::Bubbles); }
    bool hasMePhoto() const { return mePhoto_.has_value(); }
    bool hasThemPhoto() const { return shownThemPhoto().has_value(); }
    bool themPhotoRemovable() const { return themPhoto_ && themPhoto_ != participantPicture(); }
    bool isGroup() const { return archive_->isGroup; }
    bool isSample() const { return item_.isSample; }
    qint64 messageCount() const { return item_.messageCount; }
    qint64 count() const { return static_cast<qint64>(archive_->messages.size()); }
    QString dateRangeText() const;
    QString firstToLastText() const;

signals:
    void titleChanged();
    void meNameChanged();
    void styleChanged();
    void photosChanged();
    void copiedEverything();

private:
    void rebuild();
    // Starts folding the search texts into the corpus on a worker.
    void foldLater();
    // Puts a changed copy of the archive in the place of the current one.
    void editArchive(const std::function<void(ThreadArchive&)>& change);
    const Message* messageAt(qint64 i) const;
    void photosEdited();

    std::shared_ptr<const ThreadArchive> archive_;
    LibraryItem item_;
    std::filesystem::path folder_;
    std::optional<Bytes> themPhoto_;
    std::optional<Bytes> mePhoto_;
    std::vector<DaySection> days_;
    std::vector<std::int32_t> timelineRows_;
    std::vector<MonthCount> monthCounts_;
    std::shared_ptr<const Collections> collections_;  // never null once built
    std::map<std::int64_t, std::int64_t> topicOfSession_;
    std::vector<std::int32_t> dayOfMessage_;
    std::shared_future<std::shared_ptr<const SearchCorpus>> corpus_;
    ConversationImages* images_ = nullptr;        // a child
    CollectionsModel* collectionList_ = nullptr;  // a child
    QFuture<void> copying_;
};

}  // namespace saylark::app
