// The open conversation's queries (group starts, sender colours and photos,
// days, topics, sessions), its edits through the library, its image decoding
// and the navigation values, in the UTC time zone the tests run in.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <fstream>
#include <sys/stat.h>
#include <unordered_set>

#include "AppTestSupport.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "conversation/ConversationImages.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/OpenConversation.hpp"
#include "conversation/ExportRequest.hpp"
#include "conversation/NavigationValues.hpp"
#include "conversation/Routes.hpp"
#include "library/LibraryListModel.hpp"
#include "library/LibraryStore.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/IcuScope.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {
namespace fs = std::filesystem;
using saylark::test::TempDir;

constexpr double kJan2024 = 725760000.0;  // 2024-01-01 00:00:00 UTC
constexpr double kDay = 86400.0;

// A message from me drops the handle even when one is passed, so sender tests can rely on my
// messages never having one.
Message message(std::int64_t id, double date, bool fromMe = false, std::optional<std::string> handle = "+1555",
                MessageKind kind = MessageKind::text) {
    Message m;
    m.id = id;
    m.date = Date{date};
    m.fromMe = fromMe;
    m.handle = fromMe ? std::nullopt : handle;
    m.kind = kind;
    return m;
}

// The model comes on the heap, and its default folder does not exist, so tests that use this
// helper look at the in-memory state and not at stored files.
std::unique_ptr<ConversationModel> modelOf(ThreadArchive archive, fs::path folder = "/nonexistent",
                                           LibraryItem item = {}) {
    return std::make_unique<ConversationModel>(std::move(archive), std::move(item), std::move(folder));
}

ThreadArchive archiveOf(std::vector<Message> messages) {
    ThreadArchive a;
    a.title = "Jordan";
    a.meName = "Me";
    a.messages = std::move(messages);
    return a;
}

TEST(ConversationQueries, GroupStarts) {
    // One hour past midnight, so the cases 600 and 601 seconds later stay on the same day and test
    // the time gap alone.
    const double t = kJan2024 + 3600;
    // The pair at 23:58 and 00:02 is 240 seconds apart, well under the 600 that keep a group
    // together, so only the change of day can split it.
    const double late = kJan2024 + kDay - 120;  // 23:58
    const struct {
        const char* what;
        Message before, at;
        bool starts;
    } cases[] = {
        {"600 s apart keeps the group", message(0, t), message(1, t + 600), false},
        {"601 s apart starts one", message(0, t), message(1, t + 601), true},
        {"23:58 and 00:02 are two days", message(0, late), message(1, late + 240), true},
        {"the other sender", message(0, t, true), message(1, t + 5), true},
        {"another handle", message(0, t, false, "+1555"), message(1, t + 5, false, "+1666"), true},
        {"no handle after one", message(0, t, false, "+1555"), message(1, t + 5, false, std::nullopt), true},
        {"two missing handles are equal", message(0, t, false, std::nullopt), message(1, t + 5, false, std::nullopt),
         false},
        {"after a system message", message(0, t, false, "+1555", MessageKind::system), message(1, t + 5), true},
        {"a system message itself", message(0, t), message(1, t + 5, false, "+1555", MessageKind::system), true},
    };
    // Each case is a conversation of two messages. The first always starts a group, having nothing
    // before it; the second starts one when the gap, day, sender, handle or a system message on
    // either side separates them.
    for (const auto& c : cases) {
        const auto model = modelOf(archiveOf({c.before, c.at}));
        EXPECT_TRUE(model->startsGroup(0)) << c.what;
        EXPECT_EQ(model->startsGroup(1), c.starts) << c.what;
    }
    const auto model = modelOf(archiveOf({message(0, t), message(1, t + 5)}));
    // An index outside the list answers true instead of reading past the messages. 2 is the first
    // index past the end of this two-message conversation.
    for (qint64 outside : {-1LL, 2LL, 1000LL}) EXPECT_TRUE(model->startsGroup(outside)) << outside;
}

TEST(ConversationQueries, SenderColoursAndPhotosInAGroup) {
    ThreadArchive a = archiveOf({});
    a.isGroup = true;
    // Ten participants are more than the eight colours in use, so the last two have to wrap
    // around. Only P1 gets a picture, which shows that photos are found through the handle and not
    // just taken from the first participant.
    for (int p = 0; p < 10; ++p) {
        Participant person;
        person.name = "P" + std::to_string(p);
        person.handles = {"h" + std::to_string(p)};
        if (p == 1) person.imageData = Bytes{1, 2, 3};
        a.participants.push_back(person);
    }
    // Message p comes from participant p, so the message index in the checks below is also the
    // participant's position.
    for (int p = 0; p < 10; ++p) a.messages.push_back(message(p, kJan2024 + p, false, "h" + std::to_string(p)));
    a.messages.push_back(message(10, kJan2024 + 10, false, "stranger"));
    a.messages.push_back(message(11, kJan2024 + 11, true));
    const auto model = modelOf(a);
    const auto& m = model->archive().messages;
    EXPECT_EQ(model->senderColorIndex(m[2]), 2);
    // The colour is the participant's position modulo eight: 8 gives 0 and 9 gives 1. An unknown
    // handle also gets 0, while my own messages get the separate accent value.
    EXPECT_EQ(model->senderColorIndex(m[8]), 0) << "the ninth participant";
    EXPECT_EQ(model->senderColorIndex(m[9]), 1) << "the tenth participant";
    EXPECT_EQ(model->senderColorIndex(m[10]), 0) << "no participant for the handle";
    EXPECT_EQ(model->senderColorIndex(m[11]), ConversationModel::accentColor);
    EXPECT_EQ(model->senderPhoto(m[1]), std::optional<Bytes>(Bytes{1, 2, 3}));
    EXPECT_FALSE(model->senderPhoto(m[10]));
    // The variants that take an index accept one past the end (99 of 12 messages) and answer with
    // colour 0 and an empty photo.
    EXPECT_EQ(model->senderColorIndexAt(99), 0);
    EXPECT_TRUE(model->senderPhotoAt(99).isEmpty());
}

TEST(ConversationQueries, OneToOnePhotosFallBackToTheParticipant) {
    ThreadArchive a = archiveOf({message(0, kJan2024), message(1, kJan2024 + 1, true)});
    // This participant has no handles although the message carries "+1555", so outside a group the
    // picture has to be found without matching handles.
    a.participants.push_back(Participant{});
    a.participants[0].imageData = Bytes{9};
    const auto model = modelOf(a);
    const auto& m = model->archive().messages;
    EXPECT_EQ(model->senderPhoto(m[0]), std::optional<Bytes>(Bytes{9}));
    EXPECT_EQ(model->senderColorIndex(m[0]), 0);
    // My own messages never borrow the participant's picture; they have none until one is set for
    // me.
    EXPECT_FALSE(model->senderPhoto(m[1]));
    model->setThemPhoto(Bytes{7});
    model->setMePhoto(Bytes{8});
    // The chosen photo wins over the participant's own picture, which is still in the archive.
    EXPECT_EQ(model->senderPhoto(m[0]), std::optional<Bytes>(Bytes{7}));
    EXPECT_EQ(model->senderPhoto(m[1]), std::optional<Bytes>(Bytes{8}));
}

TEST(ConversationQueries, DayToJumpTo) {
    // Days: Jan 1, Jan 2, Jan 20 (a silent week before it).
    const auto model = modelOf(archiveOf(
        {message(0, kJan2024 + 3600), message(1, kJan2024 + kDay + 60), message(2, kJan2024 + 19 * kDay + 10)}));
    // A date goes to the first day with messages that is not before it, and dates past the end go
    // to the last day. 10 January lies in the silence between days 1 and 2 and so leads to 2, the
    // day after the gap.
    const struct {
        const char* what;
        double date;
        std::optional<std::int64_t> day;
    } cases[] = {
        {"before the first", kJan2024 - 30 * kDay, 0},     {"late on the first day", kJan2024 + kDay - 1, 0},
        {"the second day", kJan2024 + kDay + 3 * 3600, 1}, {"in the silent week", kJan2024 + 9 * kDay, 2},
        {"after the last", kJan2024 + 400 * kDay, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(model->dayIndex(Date{c.date}), c.day) << c.what;
    // Without any day there is nothing to clamp to, so the answer is no value and not 0.
    EXPECT_EQ(modelOf(archiveOf({}))->dayIndex(Date{kJan2024}), std::nullopt);

    // Across a clock change the day is the calendar's.
    const saylark::test::IcuScope scope("en_US", "America/Havana");
    const double mar10 = 731721600.0;  // 2024-03-10 00:00 UTC, the night of Havana's change
    const auto havana = modelOf(archiveOf({message(0, mar10 - 2 * kDay), message(1, mar10 + kDay)}));
    // 0.6 days after 00:00 UTC is 14:24 UTC, which is 10:24 on 10 March in Havana. The second
    // message falls at 20:00 local time on that same day, so section 1 is expected.
    EXPECT_EQ(havana->dayIndex(Date{mar10 + 0.6 * kDay}), 1);
}

TEST(ConversationQueries, LookupsOutsideTheirListsGiveNothing) {
    ThreadArchive a = archiveOf({message(0, kJan2024), message(1, kJan2024 + 1)});
    // Only message 1 is moved to session 1, the one session that the topic lists.
    a.messages[1].session = 1;
    a.sessions = {Session{0, 0, 0}, Session{1, 1, 1}};
    Topic t;
    t.id = 0;
    t.title = "Trips";
    t.sessions = {1};
    a.topics = {t};
    const auto model = modelOf(a);
    const auto& m = model->archive().messages;
    ASSERT_TRUE(model->topic(m[1]));
    EXPECT_EQ(model->topic(m[1])->title, "Trips");
    EXPECT_FALSE(model->topic(m[0])) << "session 0 belongs to no topic";
    // A plain number is looked up as a topic, not as a session: session 1 does have a topic, but
    // there is no topic 1.
    EXPECT_FALSE(model->topic(std::int64_t{1}));
    EXPECT_FALSE(model->topic(std::int64_t{-1}));
    EXPECT_FALSE(model->session(2));
    EXPECT_FALSE(model->session(-1));
    // The argument is a message index. Both messages share the single day 0, so index 1 finds that
    // section and index 2 is already outside.
    EXPECT_EQ(model->daySection(1)->id, 0);
    EXPECT_FALSE(model->daySection(2));
    EXPECT_FALSE(model->daySection(-1));
    EXPECT_EQ(model->dayOfMessageAt(5), -1);
}

// Edits

struct EditTest : ::testing::Test {
    // The order of these members matters: the root is built from the directory and the store from
    // the root. Destruction runs backwards, so the model and the store are gone before the
    // temporary directory.
    TempDir dir;
    fs::path root = dir / "Library";
    LibraryStore store{root};
    std::shared_ptr<ConversationModel> model;
    fs::path folder;

    void SetUp() override {
        ThreadArchive a = saylark::test::sampleArchive(4, 20);
        const LibraryItem item = store.save(a, {}, false);
        model = openNow(store, item);
        folder = root / item.id.text();
    }
    // Reloading first makes the store read its folder again, so the checks see what an edit wrote
    // and not what the store still had in memory. Taking item 0 is enough only while a test keeps
    // a single conversation.
    LibraryItem stored() {
        store.reload();
        return store.items().at(0);
    }
};

TEST_F(EditTest, EmptyTextsShowTheOwnTitleAndMe) {
    // The spy has to be attached before the first edit; it counts one signal for setting the title
    // and one for clearing it.
    QSignalSpy titles(model.get(), &ConversationModel::titleChanged);
    EXPECT_TRUE(model->setCustomTitle(QStringLiteral("Jo"), store));
    EXPECT_EQ(model->title(), QStringLiteral("Jo"));
    EXPECT_TRUE(model->setCustomTitle(QString(), store));
    EXPECT_EQ(model->title(), model->item().title);
    // The cleared title is stored as a present, empty string. Qt treats null and empty strings as
    // equal, but an optional without a value would not match.
    EXPECT_EQ(stored().customTitle, std::optional<QString>(QString()));
    EXPECT_EQ(titles.count(), 2);

    EXPECT_TRUE(model->setMeName(QString(), store));
    EXPECT_EQ(model->meName(), QStringLiteral("Me"));
    EXPECT_TRUE(model->setStyle(PresentationStyle::Journal, store));
    EXPECT_EQ(stored().style, PresentationStyle::Journal);
    EXPECT_EQ(model->style(), PresentationStyle::Journal);
    EXPECT_TRUE(store.lastError().isEmpty());
}

TEST_F(EditTest, AnEditOfTheNamesLetsTheArchiveItReplacesGo) {
    // The images read attachments from the model's archive: after an edit
    // they read the new one, so the conversation is not held twice. The
    // search folding holds the archive it reads until it is done.
    ASSERT_TRUE(model->searchCorpus());
    // The shared pointer from the snapshot is a temporary that ends with this statement, so the
    // test itself does not keep the archive alive. Holding it in a variable would make the expiry
    // check fail.
    const std::weak_ptr<const ThreadArchive> opened = model->snapshot();
    EXPECT_TRUE(model->setCustomTitle(QStringLiteral("Jo"), store));
    EXPECT_TRUE(opened.expired());
    const std::weak_ptr<const ThreadArchive> retitled = model->snapshot();
    EXPECT_TRUE(model->setMeName(QStringLiteral("Sam"), store));
    EXPECT_TRUE(retitled.expired());
    // An export's snapshot keeps the archive it took for as long as it holds it.
    const std::shared_ptr<const ThreadArchive> exporting = model->snapshot();
    // The edit must put a new archive in place and not change the shared one: the export goes on
    // seeing "Jo" while the model already shows "Jo again".
    EXPECT_TRUE(model->setCustomTitle(QStringLiteral("Jo again"), store));
    EXPECT_EQ(exporting->title, "Jo");
    EXPECT_EQ(model->archive().title, "Jo again");
}

TEST_F(EditTest, AnEditThatCannotBeSavedSaysSoAndKeepsTheValue) {
    // A folder where meta.json belongs cannot be replaced, also as root.
    fs::remove(folder / "meta.json");
    fs::create_directory(folder / "meta.json");
    // The result reports only whether saving worked. The new title stays in the model, so what the
    // user typed is not lost, and the store's last error tells why.
    EXPECT_FALSE(model->setCustomTitle(QStringLiteral("Kept"), store));
    EXPECT_EQ(model->title(), QStringLiteral("Kept"));
    EXPECT_FALSE(store.lastError().isEmpty());

    fs::create_directory(folder / "me.jpg");
    // The entry inside matters: an empty folder could be deleted by a plain remove, and then
    // taking the photo away would succeed.
    fs::create_directory(folder / "me.jpg" / "inside");
    EXPECT_FALSE(model->setPhoto(true, Bytes{1, 2}, store));
    EXPECT_EQ(model->mePhoto(), std::optional<Bytes>(Bytes{1, 2}));
    EXPECT_FALSE(model->setPhoto(true, std::nullopt, store)) << "a non-empty folder is not removed";
}

// One picture is shown for the other side everywhere: the chosen photo, else
// their own; "them.jpg", which the sidebar shows, always holds it, and only a
// chosen photo can be removed.
TEST_F(EditTest, ThePictureShownForThemIsTheSameEverywhere) {
    ThreadArchive a = saylark::test::sampleArchive(6, 20);
    ASSERT_FALSE(a.isGroup);
    // The three byte strings in play differ only in their last byte, which is enough to tell their
    // own picture from the chosen one. Nothing is decoded here; bytes and addresses are compared.
    const Bytes own{0xFF, 0xD8, 1};
    a.participants.at(0).imageData = own;
    const LibraryItem item = store.save(a, {}, false);
    // The fixture's model and folder are pointed at this second conversation. The one from the
    // set-up stays in the store, so rows have to be found by id.
    model = openNow(store, item);
    folder = root / item.id.text();
    // An empty answer means either no photo or no such row, so the later check for a non-empty one
    // also proves that the row was found.
    const auto sidebarPhoto = [&] {
        const LibraryListModel* rows = store.itemsModel();
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex index = rows->index(row);
            if (rows->data(index, LibraryListModel::IdRole).toString().toStdString() == item.id.text())
                return rows->data(index, LibraryListModel::PhotoRole).toString();
        }
        return QString();
    };
    // No value stands for a missing file, which keeps it apart from a file that exists but is
    // empty.
    const auto themFile = [&]() -> std::optional<Bytes> {
        if (!fs::exists(folder / "them.jpg")) return std::nullopt;
        const auto bytes = saylark::test::readBytes(folder / "them.jpg");
        return Bytes(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(model->shownThemPhoto(), own);
    EXPECT_FALSE(model->themPhotoRemovable()) << "their own picture is not offered for removal";

    const Bytes chosen{0xFF, 0xD8, 2};
    EXPECT_TRUE(model->setPhoto(false, chosen, store));
    EXPECT_EQ(model->shownThemPhoto(), chosen);
    EXPECT_TRUE(model->themPhotoRemovable());
    EXPECT_EQ(themFile(), chosen);

    // Removing the chosen photo does not just delete the file: it is written again with their own
    // picture, because the sidebar reads the file and not the archive.
    EXPECT_TRUE(model->removePhoto(false, &store));
    EXPECT_EQ(model->shownThemPhoto(), own) << "their own picture shows again";
    EXPECT_FALSE(model->themPhotoRemovable());
    EXPECT_EQ(themFile(), own) << "the sidebar shows the same picture";
    EXPECT_FALSE(sidebarPhoto().isEmpty());
    EXPECT_FALSE(model->images()->themPhoto().isEmpty());
    // The picture must be asked for on a message from the other side, so the second message is
    // taken when the first is mine.
    EXPECT_EQ(model->senderPhoto(model->archive().messages.at(0).fromMe ? model->archive().messages.at(1)
                                                                        : model->archive().messages.at(0)),
              own);

    // Opened again, the kept copy of their own picture is still not removable.
    model = openNow(store, item);
    // After the removal above, the folder holds a copy of their own picture. Opening must not take
    // that file for a chosen photo, or it would be offered for removal.
    EXPECT_EQ(model->shownThemPhoto(), own);
    EXPECT_FALSE(model->themPhotoRemovable());

    // Without a picture of their own, removing leaves none anywhere.
    EXPECT_TRUE(model->setPhoto(false, chosen, store));
    // With the participant's picture cleared there is nothing to fall back on, so removing the
    // chosen photo has to delete the file and leave the address empty.
    ThreadArchive bare = saylark::test::sampleArchive(8, 20);
    bare.participants.at(0).imageData.reset();
    const LibraryItem bareItem = store.save(bare, {}, false);
    auto bareModel = openNow(store, bareItem);
    EXPECT_TRUE(bareModel->setPhoto(false, chosen, store));
    EXPECT_TRUE(bareModel->themPhotoRemovable());
    EXPECT_TRUE(bareModel->removePhoto(false, &store));
    EXPECT_FALSE(bareModel->shownThemPhoto());
    EXPECT_FALSE(fs::exists(root / bareItem.id.text() / "them.jpg"));
    EXPECT_TRUE(bareModel->images()->themPhoto().isEmpty());
}

TEST_F(EditTest, PhotoEditsBumpTheImageRevision) {
    QSignalSpy photos(model->images(), &ConversationImages::photosChanged);
    const QUrl before = model->images()->mePhoto();
    EXPECT_TRUE(model->setPhoto(true, Bytes{0xFF, 0xD8}, store));
    EXPECT_TRUE(fs::is_regular_file(folder / "me.jpg"));
    const QUrl after = model->images()->mePhoto();
    // The address itself has to change with the photo, since QML keeps loaded images by their
    // address and would go on showing the old one. Without a photo the address is empty.
    EXPECT_NE(before, after);
    EXPECT_FALSE(after.isEmpty());
    EXPECT_TRUE(model->setPhoto(true, std::nullopt, store));
    EXPECT_FALSE(fs::exists(folder / "me.jpg"));
    EXPECT_TRUE(model->images()->mePhoto().isEmpty());
    EXPECT_EQ(photos.count(), 2);
}

// Image decoding

QByteArray pngOf(int w, int h) {
    // Each test picture gets its own size, so the size of a decoded image tells which file it came
    // from.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeFile(const fs::path& path, const QByteArray& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // ready to be read. A failed write is not reported here.
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

TEST(ConversationImagesDecoding, PreviewsAndTheirFallbacks) {
    TempDir dir;
    fs::create_directories(dir / "previews");
    // The name ends in .jpg but the content is PNG, so the preview has to be recognised by its
    // bytes and not by its extension.
    writeFile(dir / "previews" / "p0-0.jpg", pngOf(8, 6));
    fs::create_directories(dir / "Attachments");
    writeFile(dir / "Attachments" / "own.png", pngOf(20, 10));
    writeFile(dir / "secret.png", pngOf(5, 5));
    ::mkfifo((dir / "Attachments" / "fifo").c_str(), 0600);
    using File = ConversationImages::AttachmentFile;
    const std::string own = (dir / "Attachments" / "own.png").string();
    // A case gives the preview's name, the attachment's own file, its kind and whether it is
    // missing. Opening a FIFO for reading normally waits for a writer, and none ever comes, so a
    // plain open there would hang the test instead of failing it.
    const struct {
        const char* what;
        File file;
        QSize size;  // empty: no image
    } cases[] = {
        {"the stored preview", {"p0-0.jpg", own, AttachmentKind::image, false}, {8, 6}},
        {"preview gone, the photo's own file", {"gone.jpg", own, AttachmentKind::image, false}, {20, 10}},
        {"preview gone, a video shows nothing", {"gone.jpg", own, AttachmentKind::video, false}, {}},
        {"a missing attachment", {std::nullopt, own, AttachmentKind::image, true}, {}},
        {"a preview name leaving the folder", {"../secret.png", std::nullopt, AttachmentKind::image, false}, {}},
        {"a FIFO answers at once",
         {std::nullopt, (dir / "Attachments" / "fifo").string(), AttachmentKind::image, false},
         {}},
        {"a picture outside the attachments",
         {std::nullopt, (dir / "secret.png").string(), AttachmentKind::image, false},
         {}},
        {"a folder", {std::nullopt, dir.path().string(), AttachmentKind::image, false}, {}},
        {"no file at all", {std::nullopt, std::nullopt, AttachmentKind::image, false}, {}},
    };
    for (const auto& c : cases) {
        const QImage image = ConversationImages::previewImage(dir.path(), c.file);
        // An empty pair of braces gives a default QSize of -1 by -1, which counts as empty. The
        // else belongs to this if even without braces, because GoogleTest's macros guard against
        // taking it over.
        if (c.size.isEmpty()) EXPECT_TRUE(image.isNull()) << c.what;
        else EXPECT_EQ(image.size(), c.size) << c.what;
    }
    // The requested size bounds the decoded one.
    EXPECT_EQ(ConversationImages::decodeFile(own, QSize(10, 10)).size(), QSize(10, 5));
}

TEST(ConversationImagesDecoding, RefusesImagesOverThePixelLimit) {
    // A PNG header claiming 20000 x 20000 pixels, nothing behind it.
    QByteArray png = pngOf(1, 1);
    // PNG stores its numbers with the highest byte first: 20000 is 0x4E20 and is written as 00 00
    // 4E 20.
    const auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    };
    // In a PNG the signature takes 8 bytes and the header chunk's length and type 8 more, so the
    // width begins at byte 16 and the height at byte 20.
    put32(16, 20000);
    put32(20, 20000);
    const Bytes bytes(png.begin(), png.end());
    EXPECT_TRUE(ConversationImages::decodeBytes(bytes).isNull());
    EXPECT_TRUE(ConversationImages::decodeBytes(Bytes{1, 2, 3}).isNull());
}

// Navigation values

TEST(NavigationValuesTest, RoutesCompareAndHashMemberwise) {
    // The second value is the focus. Having none and having message 0 are different routes, so an
    // absent focus must not be treated as zero.
    const SessionRoute a{3, std::nullopt}, b{3, 0}, c{3, 0};
    EXPECT_NE(a, b);
    EXPECT_EQ(b, c);
    EXPECT_NE(std::hash<SessionRoute>{}(a), std::hash<SessionRoute>{}(b)) << "no focus differs from focus 0";
    EXPECT_EQ(std::hash<SessionRoute>{}(b), std::hash<SessionRoute>{}(c));
    Topic t;
    t.id = 2;
    t.title = "Trips";
    const TopicRoute x{t, false}, y{t, true};
    EXPECT_NE(x, y);
    // The routes x and y hold the same topic and differ only in their flag, so both stay in the
    // set, while the repeated x is dropped.
    std::unordered_set<TopicRoute> routes{x, y, x};
    EXPECT_EQ(routes.size(), 2u);

    NavigationValues values;
    using Destination = NavigationValues::Destination;
    EXPECT_EQ(values.destinationOf(QVariant::fromValue(a)), Destination::Session);
    EXPECT_EQ(values.destinationOf(QVariant::fromValue(x)), Destination::Topic);
    EXPECT_EQ(values.destinationOf(values.collection(QStringLiteral("voice"))), Destination::Collection);
    EXPECT_EQ(values.destinationOf(QVariant::fromValue(ExportRequest::whole(3))), Destination::Export);
    // A value of a type that is no route gives None, and an unknown collection name gives an
    // invalid QVariant instead of some default collection.
    EXPECT_EQ(values.destinationOf(QVariant(3)), Destination::None);
    EXPECT_FALSE(values.collection(QStringLiteral("nothing")).isValid());
}

TEST(NavigationValuesTest, ExportRequests) {
    const ExportRequest whole = ExportRequest::whole(3);
    EXPECT_EQ(*whole.ids, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_FALSE(whole.label);
    // The two requests cover the same messages, yet their ids differ, so asking twice for the same
    // export counts as two requests.
    EXPECT_NE(ExportRequest::whole(3).id, whole.id) << "each request is new";

    const ExportRequest one = ExportRequest::selection({7});
    EXPECT_EQ(one.label, std::optional<QString>(QStringLiteral("1 message")));
    const ExportRequest many = ExportRequest::selection({9, 2, 5, 2});
    // A selection is sorted and freed of duplicates before it is counted: four entries with 2
    // twice become three ids and the label "3 messages".
    EXPECT_EQ(*many.ids, (std::vector<std::int64_t>{2, 5, 9}));
    EXPECT_EQ(many.label, std::optional<QString>(QStringLiteral("3 messages")));

    ThreadArchive a = archiveOf({});
    for (int i = 0; i < 10; ++i) a.messages.push_back(message(i, kJan2024 + i));
    // A session gives its id and its first and last message, both included: session 2 covers
    // messages 6 to 9.
    a.sessions = {Session{0, 0, 2}, Session{1, 3, 5}, Session{2, 6, 9}};
    Topic t;
    t.title = "Trips";
    t.sessions = {2, 0, 7};  // out of order, one the archive does not hold
    const ExportRequest topic = ExportRequest::topic(a, t);
    // Session 0 adds 0 to 2 and session 2 adds 6 to 9, in archive order although the topic names
    // session 2 first. Session 7 is skipped without an error.
    EXPECT_EQ(*topic.ids, (std::vector<std::int64_t>{0, 1, 2, 6, 7, 8, 9}));
    EXPECT_EQ(topic.label, std::optional<QString>(QStringLiteral("Trips")));
}

}  // namespace
}  // namespace saylark::app
