// The timeline's rules on a manual clock: opening, focus, going to a message,
// highlights, style changes keeping the position, day jumps, notes,
// selection, copies and the message menu; and the rows model's arithmetic.
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "conversation/ConversationModel.hpp"
#include "reading/timeline/TimelineController.hpp"
#include "library/LibraryStore.hpp"
#include "support/IcuScope.hpp"

namespace saylark::app {
namespace {

// This is 8400 days of 86400 seconds, which from the start of 2001 in UTC reaches midnight on 1
// January 2024.
constexpr double kJan2024 = 725760000.0;
using Position = TimelineController::Position;

// Days 0 (messages 0..2), 1 (3..5) and 2 (6..7); sessions 0 (0..4) and 1
// (5..6); message 7 names a session that does not exist. Session 0 belongs to
// the topic "Food & Drink".
ThreadArchive threeDays() {
    ThreadArchive a;
    a.meName = "Me";
    a.participants = {Participant{"p", "Ana", {"+1555"}, std::nullopt}};
    // Seconds after the first message. One hour is added below, so messages 0, 3 and 6 fall at
    // 01:00 on their days. The fixture reads them in UTC; another zone could move the borders
    // between the days.
    const double at[] = {0, 60, 120, 86400, 86460, 86520, 172800, 172860};
    for (std::int64_t i = 0; i < 8; ++i) {
        Message m;
        // Ids equal positions in the list, so the tests can use one number for both.
        m.id = i;
        m.date = Date{kJan2024 + at[i] + 3600};
        m.text = "message " + std::to_string(i);
        m.fromMe = i % 3 == 0;
        // Message 7 gets session 9, which has no entry in the list below; the menu test needs such
        // a message.
        m.session = i <= 4 ? 0 : (i <= 6 ? 1 : 9);
        a.messages.push_back(m);
    }
    // Both ends are included: session 0 holds messages 0 to 4 and runs from day 0 into day 1,
    // session 1 holds 5 and 6 and runs from day 1 into day 2.
    a.sessions = {Session{0, 0, 4}, Session{1, 5, 6}};
    Topic food;
    food.id = 0;
    food.title = "Food & Drink";
    food.sessions = {0};
    a.topics = {food};
    return a;
}

// Members are destroyed in reverse order, so the spy and the controller go before the clock, the
// library and the model, to which the controller was given plain pointers. Keep the controller
// declared after them.
struct Fixture {
    explicit Fixture(ThreadArchive archive = threeDays(), std::optional<PresentationStyle> style = std::nullopt) {
        LibraryItem item;
        item.id = UUID::random();
        item.style = style;
        model = std::make_unique<ConversationModel>(std::move(archive), item, root.path().toStdString());
        library = std::make_unique<LibraryStore>(std::filesystem::path(root.path().toStdString()) / "Library");
        // The clock goes in before the conversation, so that work scheduled from then on waits for
        // a test to advance it. The members are already built when this body runs, so the spy is
        // listening by now.
        controller.setScheduler(&clock);
        controller.setLibrary(library.get());
        controller.setConversation(model.get());
    }
    // The scroll requests so far, as (row, mode, animated), then forgotten.
    std::vector<std::tuple<int, int, bool>> scrolls() {
        std::vector<std::tuple<int, int, bool>> list;
        for (const auto& args : spy) list.emplace_back(args[0].toInt(), args[1].toInt(), args[2].toBool());
        // Without this a later call would return the older requests again; some tests call the
        // method only to drop them.
        spy.clear();
        return list;
    }
    test::IcuScope icu{"en_US", "UTC"};
    QTemporaryDir root;
    std::unique_ptr<ConversationModel> model;
    std::unique_ptr<LibraryStore> library;
    ManualClock clock;
    TimelineController controller;
    // Declared last because it connects to the controller, which must exist by then.
    QSignalSpy spy{&controller, &TimelineController::scrollRequested};
};

using Scrolls = std::vector<std::tuple<int, int, bool>>;

TEST(TimelineRows, PositionsByArithmetic) {
    Fixture f;
    TimelineRowsModel& rows = *f.controller.rows();
    // Eight messages and three day headers.
    EXPECT_EQ(rows.rowCount(), 11);
    for (std::int64_t i = 0; i < 8; ++i) EXPECT_EQ(rows.rowId(rows.rowOf(i)), i);
    // A message's row id is its index, while a day's is negative: day 0 gives -1 and day 2 gives
    // -3. The shift by one keeps day 0 apart from message 0.
    for (std::int64_t d = 0; d < 3; ++d) EXPECT_EQ(rows.rowId(rows.rowOfDay(d)), -(d + 1));
    // Messages end at 7 and days at 2, so one past either end has no row.
    EXPECT_EQ(rows.rowOf(8), -1);
    EXPECT_EQ(rows.rowOfDay(3), -1);

    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    rows.setHighlighted(4);
    rows.setHighlighted(6);
    rows.setSelected(2, true);
    rows.setSelected(2, true);     // no change, no signal
    ASSERT_EQ(changed.size(), 4);  // 4 on, then 4 off and 6 on, then 2
    const std::vector<int> touched{changed[0][0].toModelIndex().row(), changed[1][0].toModelIndex().row(),
                                   changed[2][0].toModelIndex().row(), changed[3][0].toModelIndex().row()};
    // The order matters as well: the row losing the highlight is reported before the row that
    // gains it.
    EXPECT_EQ(touched, (std::vector<int>{rows.rowOf(4), rows.rowOf(4), rows.rowOf(6), rows.rowOf(2)}));
    for (const auto& args : changed) EXPECT_EQ(args[0].toModelIndex(), args[1].toModelIndex()) << "one row each";
}

TEST(TimelineRows, KindsFollowTheStyleAndAChangeMakesThemAnew) {
    using Kind = TimelineRowsModel::RowKind;
    Fixture f;
    TimelineRowsModel& rows = *f.controller.rows();
    const auto kindAt = [&](int row) {
        return static_cast<Kind>(rows.data(rows.index(row), TimelineRowsModel::KindRole).toInt());
    };
    // Made after the fixture has set the conversation, so only the resets caused by the loop are
    // counted.
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    const struct {
        PresentationStyle style;
        Kind day, message;
    } cases[] = {
        {PresentationStyle::Transcript, Kind::DayHeader, Kind::TranscriptLine},
        {PresentationStyle::Bubbles, Kind::DayHeader, Kind::Bubble},
        {PresentationStyle::Journal, Kind::JournalCard, Kind::JournalCard},
    };
    for (const auto& c : cases) {
        f.controller.setStyle(c.style);
        EXPECT_EQ(kindAt(0), c.day);
        // In the journal a day is one row and messages have none of their own, so the second day's
        // card is checked. The row of message 4 is asked for after the change of style, when the
        // rows have been made anew.
        const int message = c.style == PresentationStyle::Journal ? 1 : rows.rowOf(4);
        EXPECT_EQ(kindAt(message), c.message);
    }
    EXPECT_EQ(reset.size(), 3) << "each change of style makes the rows anew";
    EXPECT_EQ(rows.roleNames().value(TimelineRowsModel::KindRole), "kind");
}

TEST(TimelineOpening, EndAnchorJournalAndEmpty) {
    {
        Fixture f;
        f.controller.open(-1);
        // With no message to focus (-1) and no row reported yet, the last message is placed at the
        // end. The request comes at once, without the clock being advanced.
        EXPECT_EQ(f.scrolls(), (Scrolls{{f.controller.rows()->rowOf(7), Position::End, false}}));
        // A row reported by the view becomes the anchor; opening again then returns to it, at the
        // top, instead of to the end.
        f.controller.rowCameIntoView(f.controller.rows()->rowOf(4));
        f.controller.open(-1);
        EXPECT_EQ(f.scrolls(), (Scrolls{{f.controller.rows()->rowOf(4), Position::Beginning, false}}));
    }
    {
        // Here the style comes from the library item rather than from setStyle. Three days make
        // cards 0 to 2.
        Fixture f(threeDays(), PresentationStyle::Journal);
        f.controller.open(-1);
        EXPECT_EQ(f.scrolls(), (Scrolls{{2, Position::End, false}})) << "the last day's card";
    }
    {
        Fixture f(ThreadArchive{});
        f.controller.open(-1);
        f.controller.open(3);
        f.controller.jumpToDay(0);
        // Focus waits for the next turn and a day jump for a quarter of a second, so five seconds
        // would bring out any request still pending.
        f.clock.advance(5);
        EXPECT_TRUE(f.scrolls().empty());
    }
}

TEST(TimelineFocus, ConsumedOnTheNextTurnAndHighlighted) {
    Fixture f;
    QSignalSpy consumed(&f.controller, &TimelineController::focusConsumed);
    f.controller.open(5);
    EXPECT_TRUE(f.scrolls().empty());
    EXPECT_EQ(consumed.size(), 0);
    // Advancing by nothing runs the work that is already due, which stands for the next turn of
    // the event loop.
    f.clock.advance(0);
    EXPECT_EQ(f.scrolls(), (Scrolls{{f.controller.rows()->rowOf(5), Position::Center, true}}));
    EXPECT_EQ(consumed.size(), 1);
    EXPECT_EQ(f.controller.highlightedIndex(), 5);
    f.controller.takeFocus(-1);
    EXPECT_EQ(consumed.size(), 1) << "no focus, nothing to consume";
    // The highlight lasts 2.4 seconds from the moment the focus is taken: it is still there at
    // 2.39 and gone at 2.41.
    f.clock.advance(2.39);
    EXPECT_EQ(f.controller.highlightedIndex(), 5);
    f.clock.advance(0.02);
    EXPECT_EQ(f.controller.highlightedIndex(), -1);
}

TEST(TimelineFocus, SecondGoToKeepsItsOwnHighlight) {
    Fixture f;
    f.controller.goToMessage(3);
    f.clock.advance(1.0);
    f.controller.goToMessage(7);
    // Now at 2.5 seconds. Message 3's clearing was due at 2.4 and must leave message 7 alone,
    // whose own clearing is due at 1.0 + 2.4 = 3.4; the two checks below fall at 3.39 and 3.41.
    f.clock.advance(1.5);  // the first highlight's clearing has run
    EXPECT_EQ(f.controller.highlightedIndex(), 7);
    f.clock.advance(0.89);
    EXPECT_EQ(f.controller.highlightedIndex(), 7);
    f.clock.advance(0.02);
    EXPECT_EQ(f.controller.highlightedIndex(), -1);
}

TEST(TimelineStyles, ChangesKeepTheAnchorAndAreSaved) {
    Fixture f;
    auto& rows = *f.controller.rows();
    f.controller.rowCameIntoView(rows.rowOf(4));
    f.controller.setStyle(PresentationStyle::Transcript);
    // The style is stored in the item at once, while the scroll that restores the position comes
    // later.
    EXPECT_EQ(f.model->item().style, PresentationStyle::Transcript);
    EXPECT_TRUE(f.scrolls().empty()) << "the restore waits for the next turn";
    f.clock.advance(0);
    EXPECT_EQ(f.scrolls(), (Scrolls{{rows.rowOf(4), Position::Center, false}}));
    f.controller.setStyle(PresentationStyle::Journal);
    f.clock.advance(0);
    // Message 4 belongs to day 1, so the anchor maps to card 1. A card is placed at the top, a
    // message in the centre.
    EXPECT_EQ(f.scrolls(), (Scrolls{{1, Position::Beginning, false}})) << "the card of the anchor's day, at the top";
    // A tapped card: bubbles, the day's first message centred.
    f.controller.openDay(2);
    f.clock.advance(0);
    EXPECT_EQ(f.model->item().style, PresentationStyle::Bubbles);
    EXPECT_EQ(f.scrolls(), (Scrolls{{rows.rowOf(6), Position::Center, false}}));
    // Going to a message from the journal centres it after the change.
    f.controller.setStyle(PresentationStyle::Journal);
    // Lets the journal's own restoring scroll run; the next line drops it so that only the request
    // from goToMessage is compared.
    f.clock.advance(0);
    f.scrolls();
    f.controller.goToMessage(1);
    f.clock.advance(0);
    // The journal has no row for a message, so the style has to change first. The scroll is then a
    // restore after new rows, hence not animated, unlike a focus in the other styles.
    EXPECT_EQ(f.scrolls(), (Scrolls{{rows.rowOf(1), Position::Center, false}}));
    EXPECT_EQ(f.controller.highlightedIndex(), 1);
}

// The view reports the rows it passes while it places a row; those reports
// do not move the anchor, so a second change of style still finds the row
// the reader was at, and a change during a glide to a message restores that
// message.
TEST(TimelineStyles, PlacingTheAnchorDoesNotMoveIt) {
    Fixture f;
    auto& rows = *f.controller.rows();
    // Plays the view: during each scroll request it reports a row that is not the target, the
    // first card in the journal and message 1 otherwise. The call is direct, so the report arrives
    // while the controller is still placing the row.
    QObject::connect(&f.controller, &TimelineController::scrollRequested, &f.controller,
                     [&](int, int, bool) { f.controller.rowCameIntoView(rows.journal() ? 0 : rows.rowOf(1)); });
    // Reported outside any placement, so this one counts as the reader's position and sets the
    // anchor to message 4.
    f.controller.rowCameIntoView(rows.rowOf(4));
    f.controller.setStyle(PresentationStyle::Transcript);
    f.clock.advance(0);
    EXPECT_EQ(f.scrolls(), (Scrolls{{rows.rowOf(4), Position::Center, false}}));
    f.controller.setStyle(PresentationStyle::Journal);
    f.clock.advance(0);
    EXPECT_EQ(f.scrolls(), (Scrolls{{1, Position::Beginning, false}})) << "message 4's day, not message 1's";
    f.controller.setStyle(PresentationStyle::Bubbles);
    f.clock.advance(0);
    // The card of day 1 stood for message 4. Had the anchor been reduced to the day, message 3
    // would be centred here.
    EXPECT_EQ(f.scrolls(), (Scrolls{{rows.rowOf(4), Position::Center, false}})) << "the message, not its day's first";

    f.controller.goToMessage(6);
    f.controller.setStyle(PresentationStyle::Transcript);  // before the glide brought any row in
    f.clock.advance(0);
    // The first request is the animated glide from goToMessage, the second the restore after the
    // change of style. Both name message 6, though the view has reported message 1 in between.
    EXPECT_EQ(f.scrolls(), (Scrolls{{rows.rowOf(6), Position::Center, true}, {rows.rowOf(6), Position::Center, false}}));
    // The reader's own scrolling moves it again.
    f.controller.rowCameIntoView(rows.rowOf(2));
    f.controller.setStyle(PresentationStyle::Bubbles);
    f.clock.advance(0);
    EXPECT_EQ(f.scrolls(), (Scrolls{{rows.rowOf(2), Position::Center, false}}));
}

TEST(TimelineDays, JumpAfterAQuarterSecond) {
    Fixture f;
    f.controller.jumpToDay(1);
    // The anchor moves at once to the day's first message, before the scroll is asked for, so a
    // change of style in the meantime has the new day to restore.
    EXPECT_EQ(f.controller.anchor(), 3);
    f.clock.advance(0.24);
    EXPECT_TRUE(f.scrolls().empty());
    f.clock.advance(0.02);
    EXPECT_EQ(f.scrolls(), (Scrolls{{f.controller.rows()->rowOfDay(1), Position::Beginning, true}}));
    // Days run from 0 to 2. A day outside them schedules no scroll and leaves the anchor at
    // message 3.
    f.controller.jumpToDay(3);
    f.controller.jumpToDay(-1);
    f.clock.advance(1);
    EXPECT_TRUE(f.scrolls().empty());
    EXPECT_EQ(f.controller.anchor(), 3);
}

TEST(TimelineNotes, ClearingDoesNotLookAtWhichNote) {
    Fixture f;
    f.controller.showNote("first");
    f.clock.advance(1.0);
    f.controller.showNote("second");
    EXPECT_EQ(f.controller.note(), "second");
    // The clock stands at 1.81 seconds. The second note has been up for only 0.81, yet the
    // clearing started with the first note empties whatever is shown.
    f.clock.advance(0.81);
    EXPECT_EQ(f.controller.note(), "") << "gone with the first note's clearing";
}

TEST(TimelineSelection, CopyInOrderAndLeave) {
    Fixture f;
    f.controller.toggle(3);
    EXPECT_EQ(f.controller.selectedCount(), 0) << "not in selection mode";
    f.controller.toggleSelecting();
    // Picked out of order on purpose; the copy must still follow the conversation. Message 6 is
    // then toggled twice, which takes it out again and leaves three.
    for (int i : {7, 3, 5}) f.controller.toggle(i);
    f.controller.toggle(6);
    f.controller.toggle(6);
    EXPECT_EQ(f.controller.selectedCount(), 3);
    f.controller.copySelection();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.indexOf("message 3") < text.indexOf("message 5") &&
                text.indexOf("message 5") < text.indexOf("message 7"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\u2014 "))) << "day headers";
    EXPECT_EQ(f.controller.note(), "3 messages copied");
    // A copy ends the selection mode and empties the selection, unlike an export.
    EXPECT_FALSE(f.controller.selecting());
    EXPECT_EQ(f.controller.selectedCount(), 0);
}

TEST(TimelineSelection, ShiftExtendsAndExportKeepsTheMode) {
    Fixture f;
    f.controller.selectOnly(2);
    EXPECT_TRUE(f.controller.selecting());
    // The range runs from message 2, the one picked before, to 5 with both ends included.
    f.controller.extendTo(5);
    EXPECT_EQ(f.controller.rows()->selected(), (std::set<std::int64_t>{2, 3, 4, 5}));
    f.controller.exportSelection();
    // A copy is kept, because the id is compared with that of the next request further down.
    const ExportRequest request = f.controller.exportRequest();
    EXPECT_TRUE(request.valid());
    EXPECT_EQ(*request.ids, (std::vector<std::int64_t>{2, 3, 4, 5}));
    EXPECT_EQ(request.label, "4 messages");
    EXPECT_TRUE(f.controller.selecting());
    f.controller.exportAll();
    // The four selected messages do not limit this request: it covers all eight and has no label.
    EXPECT_EQ(f.controller.exportRequest().count(), 8);
    EXPECT_FALSE(f.controller.exportRequest().label.has_value());
    EXPECT_NE(f.controller.exportRequest().id, request.id);
    f.controller.toggleSelecting();
    EXPECT_FALSE(f.controller.selecting());
    EXPECT_EQ(f.controller.selectedCount(), 0);
}

TEST(TimelineMenu, ItemsFollowTheMessage) {
    Fixture f;
    auto titles = [&](qint64 message) {
        QStringList list;
        for (const MenuEntry& item : f.controller.menuItems(message)) list << item.title;
        return list;
    };
    // The topic's title is "Food & Drink". Qt takes a single ampersand in a menu title as the mark
    // of a shortcut key, so it is doubled to be shown as one.
    EXPECT_EQ(titles(1), (QStringList{"Copy words", "Copy with name and time", "Copy this conversation", "Select…",
                                      "Topic: Food && Drink"}));
    EXPECT_FALSE(f.controller.menuItems(1).last().enabled);
    EXPECT_EQ(titles(6), (QStringList{"Copy words", "Copy with name and time", "Copy this conversation", "Select…"}));
    // Session 9 cannot be found, so the entry that copies the session is left out, and there is no
    // topic line either.
    EXPECT_EQ(titles(7), (QStringList{"Copy words", "Copy with name and time", "Select…"})) << "no such session";

    f.controller.runMenuItem(6, "session");
    const QString session = QGuiApplication::clipboard()->text();
    // Session 1 is messages 5 and 6. Message 4 is of the same day as 5 but belongs to session 0,
    // so the copy goes by session and not by day.
    EXPECT_TRUE(session.contains("message 5") && session.contains("message 6") && !session.contains("message 4"));
    // Messages 5 and 6 lie on different days, so headers would appear here if they were on.
    EXPECT_FALSE(session.contains(QString::fromUtf8("\u2014 "))) << "no day headers for a session";
    EXPECT_EQ(f.controller.note(), "Conversation of that day copied");
    f.controller.runMenuItem(2, "words");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "message 2");
    // Starts a selection holding just this message, though the mode was off before.
    f.controller.runMenuItem(4, "select");
    EXPECT_EQ(f.controller.rows()->selected(), (std::set<std::int64_t>{4}));
}

}  // namespace
}  // namespace saylark::app
