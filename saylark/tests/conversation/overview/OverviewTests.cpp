// The overview's numbers, its chart's marks and its copy of the whole
// conversation, in the UTC time zone and C locale the tests run in.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <memory>
#include <QSignalSpy>

#include "AppTestSupport.hpp"

#include "SaylarkCore/export/Transcript.hpp"
#include "conversation/CollectionsModel.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/overview/MonthChart.hpp"
#include "conversation/OverviewStats.hpp"
#include "conversation/TopicShare.hpp"
#include "shell/AppSetup.hpp"
#include "support/ArchiveSamples.hpp"

namespace saylark::app {
namespace {

// Builds small archives with chosen dates and compares the derived figures, labels and chart marks
// with values worked out by hand. Static functions of OverviewStats and MonthChart are called
// directly, while the chart, the view, the copy and the collections go through a
// ConversationModel. Dates are seconds counted from this constant, which is a whole number of
// 86,400-second days and so falls at midnight; adding days moves a message to a known day or
// month. Accessibility tests walk Qt's interface tree, and copy tests use the application's one
// clipboard, which each fills with known content first.
constexpr double kJan2024 = 725760000.0;
constexpr double kDay = 86400.0;

// Message i gets id i and the i-th date, so callers pass dates in ascending order. The report is
// not filled in: a test whose figures come from it must set the report's counts itself.
ThreadArchive archiveWithDates(std::vector<double> dates) {
    ThreadArchive a;
    a.title = "Jordan";
    for (std::size_t i = 0; i < dates.size(); ++i) {
        Message m;
        m.id = static_cast<std::int64_t>(i);
        m.date = Date{dates[i]};
        m.text = "m";
        a.messages.push_back(m);
    }
    return a;
}

// The expected values fit months of 30 days and years of 365, rounded down, with at least one
// month. 59 days give 1 and 60 give 2; 730 days are still 24 months, and from 731 on the span is
// told in years, so 1,095 days are 3.
TEST(OverviewStatsTest, SpanOfTheConversation) {
    const struct {
        double days;
        const char* value;
        const char* label;
    } cases[] = {
        {29, "1", "Months"}, {59, "1", "Months"},  {60, "2", "Months"}, {730, "24", "Months"},
        {731, "2", "Years"}, {1095, "3", "Years"}, {0, "1", "Months"},
    };
    for (const auto& c : cases) {
        // Plus a few hours: whole days are counted, the rest dropped.
        const ThreadArchive a = archiveWithDates({kJan2024, kJan2024 + c.days * kDay + 5 * 3600});
        const auto days = OverviewStats::daySpan(a);
        // The five extra hours must not count: 29 days and 5 hours are 29 days.
        EXPECT_EQ(days, static_cast<std::int64_t>(c.days));
        EXPECT_EQ(OverviewStats::span(days), (OverviewStats::Statistic{c.value, c.label})) << c.days;
    }
    // No messages give a span of zero rather than a read of a first or last message that is not
    // there.
    EXPECT_EQ(OverviewStats::daySpan(archiveWithDates({})), 0);
}

// One of 8 is 12.5 and becomes 13, and one of 200 is 0.5 and becomes 1. No messages at all give 0
// instead of a division by zero.
TEST(OverviewStatsTest, FromYouRoundsHalvesUp) {
    const struct {
        std::int64_t messages, fromMe;
        int percent;
    } cases[] = {{8, 1, 13}, {3, 2, 67}, {0, 0, 0}, {200, 1, 1}, {7, 7, 100}};
    for (const auto& c : cases) EXPECT_EQ(OverviewStats::fromYouPercent(c.messages, c.fromMe), c.percent) << c.messages;
}

TEST(OverviewStatsTest, TheFourTilesAndAnEmptyConversation) {
    ThreadArchive a = archiveWithDates({kJan2024, kJan2024 + 100 * kDay});
    // The first two tiles follow the report and not the message list, which holds only two. 5,000
    // of 12,345 is 40.502 percent, shown as 41%.
    a.report.messages = 12345;
    a.report.fromMe = 5000;
    Attachment photo;
    photo.kind = AttachmentKind::image;
    // Three photos on a single message, so counting attachments would give 3 where the tile must
    // say 1.
    a.messages[0].attachments = {photo, photo, photo};
    const ConversationModel model(std::move(a), LibraryItem{}, "/nonexistent");
    const auto stats = OverviewStats::statistics(model);
    EXPECT_EQ(stats[0], (OverviewStats::Statistic{"12,345", "Messages"}));
    EXPECT_EQ(stats[1], (OverviewStats::Statistic{"41%", "From you"}));
    EXPECT_EQ(stats[2], (OverviewStats::Statistic{"1", "Photos"})) << "messages, not attachments";
    // The dates lie 100 days apart: three months of 30 days, the rest dropped.
    EXPECT_EQ(stats[3], (OverviewStats::Statistic{"3", "Months"}));

    const ConversationModel empty(archiveWithDates({}), LibraryItem{}, "/nonexistent");
    const auto none = OverviewStats::statistics(empty);
    EXPECT_EQ(none[0].value, "0");
    EXPECT_EQ(none[1].value, "0%");
    EXPECT_EQ(none[2].value, "0");
    EXPECT_EQ(none[3], (OverviewStats::Statistic{"1", "Months"}));
    EXPECT_FALSE(OverviewStats::busiestDay(empty.days()));
}

// Two days tie at five messages and the earlier must win. Days are numbered by their place among
// the days that have messages, so January 4 is day 2 although it is three days after the first.
TEST(OverviewStatsTest, BusiestDayIsTheEarliestOfTheLargest) {
    std::vector<double> dates;
    for (int i = 0; i < 3; ++i) dates.push_back(kJan2024 + i);             // day 0: 3
    for (int i = 0; i < 5; ++i) dates.push_back(kJan2024 + kDay + i);      // day 1: 5
    for (int i = 0; i < 5; ++i) dates.push_back(kJan2024 + 3 * kDay + i);  // day 2: 5
    const ConversationModel model(archiveWithDates(dates), LibraryItem{}, "/nonexistent");
    const auto day = OverviewStats::busiestDay(model.days());
    ASSERT_TRUE(day);
    EXPECT_EQ(day->id, 1);
    // The index of the day's first message: day 0 holds messages 0 to 2, so day 1 begins at 3.
    EXPECT_EQ(day->first, 3);
    EXPECT_EQ(OverviewStats::busiestDayLine(*day), QStringLiteral("Busiest day: Jan 2, 2024 \u00B7 5 messages"));
    const ConversationModel one(archiveWithDates({kJan2024}), LibraryItem{}, "/nonexistent");
    EXPECT_TRUE(OverviewStats::busiestDayLine(one.days()[0]).endsWith(QStringLiteral("1 message")));
}

// An empty report is divided by 1, not 0, so 250 messages give 250.0 and never infinity.
TEST(OverviewStatsTest, TopicShareCountsAnEmptyReportAsOne) {
    Topic t;
    t.messageCount = 250;
    ExtractionReport r;
    r.messages = 1000;
    EXPECT_DOUBLE_EQ(topicShare(t, r), 0.25);
    r.messages = 0;
    EXPECT_DOUBLE_EQ(topicShare(t, r), 250.0);
}

// The overview's cards: the first four topics that are not everyday ones, in
// stored order, each with what its card draws (keywords shown).
TEST(OverviewStatsTest, TopTopicsAreTheFirstFourDiscussedWithTheirCardFields) {
    ThreadArchive a = archiveWithDates({kJan2024});
    a.report.messages = 200;
    for (int i = 0; i < 7; ++i) {
        Topic t;
        t.id = i;
        t.title = "T" + std::to_string(i);
        // Counts grow from 10 to 70, so sorting by size would put T6 first. Getting T0, T2, T4 and
        // T5 shows that stored order decides and that T6 is cut off as the fifth.
        t.messageCount = 10 * (i + 1);
        t.sessions = {0};
        t.start = t.end = Date{kJan2024};
        t.keywords = {"lisbon", "tram"};
        // Two everyday topics stand among the first four, so limiting to four before filtering
        // would give two cards only.
        t.isEveryday = i == 1 || i == 3;
        t.symbol = "heart";
        a.topics.push_back(t);
    }
    ConversationModel model(a, LibraryItem{}, "/nonexistent");
    const QVariantList cards = OverviewStatsHelper().topTopics(&model);
    ASSERT_EQ(cards.size(), 4);
    QStringList titles;
    for (const QVariant& c : cards) titles << c.toMap().value(QStringLiteral("title")).toString();
    EXPECT_EQ(titles, (QStringList{"T0", "T2", "T4", "T5"}));
    // The second card is T2, the third topic stored. Its 30 messages of the report's 200 make the
    // share 0.15.
    const QVariantMap third = cards[1].toMap();
    EXPECT_EQ(third.value(QStringLiteral("topicId")).toLongLong(), 2);
    EXPECT_DOUBLE_EQ(third.value(QStringLiteral("share")).toDouble(), 0.15);
    EXPECT_EQ(third.value(QStringLiteral("keywordsText")).toString(), QStringLiteral("lisbon \u00B7 tram"));
    EXPECT_EQ(third.value(QStringLiteral("symbol")).toString(), QStringLiteral("heart"));
    EXPECT_TRUE(third.value(QStringLiteral("accessibleText")).toString().startsWith(QStringLiteral("T2, ")));
}

// In each case the marks run from 0 to the first multiple of the step that reaches the maximum.
// For 7 the step is 2 and the last mark 8; a step of 1 would need eight marks. For 240 the step is
// 100, ending at 300. A maximum of 0 gives the single mark 0.
TEST(MonthChartTest, ValueMarksAtOneTwoFiveTimesAPowerOfTen) {
    const struct {
        std::int64_t max;
        std::vector<std::int64_t> marks;
    } cases[] = {
        {0, {0}},           {3, {0, 1, 2, 3}},         {7, {0, 2, 4, 6, 8}},
        {95, {0, 50, 100}}, {240, {0, 100, 200, 300}}, {1234, {0, 500, 1000, 1500}},
    };
    for (const auto& c : cases) EXPECT_EQ(MonthChart::valueMarks(c.max), c.marks) << c.max;
}

TEST(MonthChartTest, YearsEveryYearUpToSixtyMonthsThenEverySecond) {
    // Months from March 2019: January of each later year opens it.
    const auto months = [](std::size_t count) {
        std::vector<int> years;
        std::vector<bool> starts;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t month = (2 + i) % 12;
            years.push_back(2019 + static_cast<int>((2 + i) / 12));
            starts.push_back(month == 0);
        }
        return std::pair{years, starts};
    };
    const auto [y60, s60] = months(60);
    std::vector<int> labelled;
    for (const auto& [index, year] : MonthChart::yearMarks(y60, s60)) labelled.push_back(year);
    // 2019 has no label, because the months begin in March and its January is not among them.
    EXPECT_EQ(labelled, (std::vector<int>{2020, 2021, 2022, 2023, 2024}));
    // The extra month, March 2024, adds no January. Only the length has changed, and that alone
    // makes the labels skip every second year.
    const auto [y61, s61] = months(61);
    labelled.clear();
    for (const auto& [index, year] : MonthChart::yearMarks(y61, s61)) labelled.push_back(year);
    EXPECT_EQ(labelled, (std::vector<int>{2020, 2022, 2024}));
    EXPECT_EQ(MonthChart::yearMarks(y60, s60).front().first, 10u) << "January 2020 is the eleventh month";
}

// The chart paints its bars itself; assistive technology still reads each
// one as a child of the chart, named by its month and valued by its count.
TEST(MonthChartTest, AssistiveTechnologyReadsEveryBar) {
    // Day 62 is March 3, as January and February 2024 have 60 days together. February therefore
    // has no messages but must still get a bar, so that the months stay evenly spaced.
    ConversationModel model(archiveWithDates({kJan2024 + 4 * kDay, kJan2024 + 5 * kDay, kJan2024 + 62 * kDay}),
                            LibraryItem{}, "/nonexistent");
    MonthChart chart;
    // A chart without a size would have no room for bars, and the heights compared below would
    // mean nothing.
    chart.setSize(QSizeF(600, 150));
    chart.setConversation(&model);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&chart);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Chart);
    EXPECT_EQ(a->text(QAccessible::Name), "Messages per month chart");
    const struct {
        const char* month;
        qlonglong count;
    } bars[] = {{"January 2024", 2}, {"February 2024", 0}, {"March 2024", 1}};
    ASSERT_EQ(a->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* bar = a->child(i);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->text(QAccessible::Name), bars[i].month);
        EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("Messages: %1").arg(bars[i].count));
        ASSERT_NE(bar->valueInterface(), nullptr);
        EXPECT_EQ(bar->valueInterface()->currentValue().toLongLong(), bars[i].count);
        // Child and index must agree in both directions, and each bar must name the chart as its
        // parent; assistive technology moves through the tree by these links.
        EXPECT_EQ(a->indexOfChild(bar), i);
        EXPECT_EQ(bar->parent(), a);
    }
    EXPECT_GT(chart.barRect(0).height(), chart.barRect(2).height());
    EXPECT_GT(chart.barRect(2).height(), 0);
    EXPECT_EQ(chart.barRect(1).height(), 0) << "an empty month has a bar of no height";

    // Another conversation: the children follow it.
    QAccessibleInterface* oldBar = a->child(0);
    // The id is kept because it can still be looked up after the interface it stood for has been
    // deleted.
    const QAccessible::Id oldId = QAccessible::uniqueId(oldBar);
    // Day 40 is February 10, so the new conversation has one month and the chart one child.
    ConversationModel other(archiveWithDates({kJan2024 + 40 * kDay}), LibraryItem{}, "/nonexistent");
    chart.setConversation(&other);
    EXPECT_EQ(a->indexOfChild(oldBar), -1);
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->text(QAccessible::Name), "February 2024");
    EXPECT_EQ(QAccessible::accessibleInterface(oldId), nullptr) << "the old bars are gone";
}

// Assistive technology walks the window's tree: the overview's chart must
// stand in it with its bars.
TEST(MonthChartTest, TheOverviewOffersItsChartToAssistiveTechnology) {
    ConversationModel model(archiveWithDates({kJan2024, kJan2024 + 40 * kDay}), LibraryItem{}, "/nonexistent");
    QQuickWindow window;
    window.resize(700, 1400);
    QQmlEngine engine;
    addAppImportPath(engine);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Saylark/Conversation/overview/OverviewView.qml")));
    // The view is declared last and destroyed first, while its model, window, engine and component
    // still exist.
    std::unique_ptr<QObject> view(
        component.createWithInitialProperties({{QStringLiteral("conversation"), QVariant::fromValue(&model)}}));
    auto* item = qobject_cast<QQuickItem*>(view.get());
    // The cast also gives null when the component failed to load, and the component's error text
    // then says why.
    ASSERT_NE(item, nullptr) << component.errorString().toStdString();
    item->setSize(window.size());
    // Sets only the visual parent, which places the item in the window's tree; the unique_ptr
    // still owns the view.
    item->setParentItem(window.contentItem());
    // Searches depth first and stops at the first chart. It is a std::function so that it can call
    // itself, and the casts on nullptr give every return the same type, which the deduced return
    // type needs.
    const std::function<QAccessibleInterface*(QAccessibleInterface*)> findChart = [&](QAccessibleInterface* node) {
        if (!node) return static_cast<QAccessibleInterface*>(nullptr);
        if (node->role() == QAccessible::Chart) return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* found = findChart(node->child(i))) return found;
        return static_cast<QAccessibleInterface*>(nullptr);
    };
    QAccessibleInterface* chart = findChart(QAccessible::queryAccessibleInterface(&window));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->text(QAccessible::Name), "Messages per month chart");
    ASSERT_EQ(chart->childCount(), 2);
    EXPECT_EQ(chart->child(1)->text(QAccessible::Name), "February 2024");
}

TEST(OverviewCopy, ThePasteboardHoldsTheTranscriptAlone) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* html = new QMimeData();
    html->setHtml(QStringLiteral("<b>before</b>"));
    // The clipboard takes ownership of the data, so it is not deleted here. The HTML is there to
    // show later that a copy replaces the whole content and not just the plain text.
    clipboard->setMimeData(html, QClipboard::Clipboard);

    ThreadArchive a = saylark::test::sampleArchive(6, 40);
    // A system message is included, so the copied text must treat it just as Transcript::text
    // does.
    a.messages[3].kind = MessageKind::system;
    ConversationModel model(a, LibraryItem{}, "/nonexistent");
    QSignalSpy copied(&model, &ConversationModel::copiedEverything);
    model.copyEverything();
    // The copy finishes some time after the call returns, so the clipboard is read only once the
    // signal has come.
    ASSERT_TRUE(test::waitUntil([&] { return copied.count() == 1; }));

    TranscriptStyle style;
    // The copy is expected with these three turned on and everything else in the style at its
    // default.
    style.dayHeaders = style.attachments = style.reactions = true;
    const QString expected = QString::fromStdString(Transcript::text(model.archive().messages, model.archive(), style));
    const QMimeData* now = clipboard->mimeData(QClipboard::Clipboard);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->text(), expected);
    EXPECT_FALSE(now->hasHtml()) << "the old content is gone";
    // Guards the comparison above, which two empty texts would also pass.
    EXPECT_FALSE(expected.isEmpty());
}

// The model is destroyed straight after the copy is asked for, at the end of the inner scope.
// Events are then processed, so a clipboard write that was still queued would run and replace
// "kept".
TEST(OverviewCopy, AModelGoneFirstWaitsAndCopiesNothing) {
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    {
        ConversationModel model(saylark::test::sampleArchive(8, 20000), LibraryItem{}, "/nonexistent");
        model.copyEverything();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

// The question stands in the first message and the links in the two after it, yet links come
// first: the list does not follow the order of the messages. Collections without members are left
// out, so just two rows remain.
TEST(CollectionsModelTest, ListsOnlyCollectionsWithMembersInOrder) {
    ThreadArchive a = archiveWithDates({kJan2024, kJan2024 + 1, kJan2024 + 2});
    a.messages[0].flags = MessageFlags{MessageFlags::question};
    a.messages[1].links = {"https://example.org"};
    a.messages[2].links = {"https://example.com"};
    const ConversationModel model(std::move(a), LibraryItem{}, "/nonexistent");
    const CollectionsModel& list = *model.collectionList();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.data(list.index(0), CollectionsModel::NameRole).toString(), QStringLiteral("links"));
    EXPECT_EQ(list.data(list.index(0), CollectionsModel::CountRole).toLongLong(), 2);
    EXPECT_EQ(list.data(list.index(1), CollectionsModel::TitleRole).toString(), QStringLiteral("Questions"));
}

}  // namespace
}  // namespace saylark::app
