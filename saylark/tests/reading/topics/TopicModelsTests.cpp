// The topics tab, a topic's page and a session's page over a small
// conversation in UTC: shares, counts and keyword lines, sessions by year,
// the copies, the headline's escaping, a session's topic line and row menus,
// pages for sessions that do not exist,
// and the symbols the views name.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QLocale>

#include "SaylarkCore/export/Transcript.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/TopicCardFields.hpp"
#include "design/Symbols.hpp"
#include "reading/topics/SessionPageModel.hpp"
#include "reading/topics/TopicDetailModel.hpp"
#include "reading/topics/TopicListModel.hpp"
#include "conversation/TopicShare.hpp"

namespace saylark::app {
namespace {

constexpr double kHour = 3600.0;
// Session starts, in seconds since 2001-01-01 UTC.
constexpr double k2022Mar = 667785600.0;
constexpr double k2022Jun = 675734400.0;
// With two hours added it ends at 01:00 on 1 January 2023, so its start and end lie in different
// years.
constexpr double k2022NewYearsEve = 694220400.0;  // 23:00, runs past midnight
constexpr double k2024Feb = 728438400.0;
constexpr double k2024Aug = 744163200.0;

// The message count is passed in and not derived from the sessions, so a topic can claim 250
// messages in an archive of 15 and give round shares.
Topic topicOf(std::int64_t id, std::string title, std::int64_t messages, std::vector<std::int64_t> sessions,
              double start, double end, std::vector<std::string> keywords = {}, bool everyday = false) {
    Topic t;
    t.id = id;
    t.title = std::move(title);
    t.messageCount = messages;
    t.sessions = std::move(sessions);
    t.start = Date{start};
    t.end = Date{end};
    t.keywords = std::move(keywords);
    t.isEveryday = everyday;
    t.symbol = "heart";
    return t;
}

// Five sessions of three messages each (the New Year's Eve one two hours
// long), listed by the first topic out of date order and with an id that
// names no session.
std::unique_ptr<ConversationModel> conversation(std::string senderName = "Ana") {
    ThreadArchive a;
    a.title = "Ana";
    a.meName = "Me";
    Participant ana;
    ana.name = std::move(senderName);
    ana.handles = {"+15550001"};
    a.participants = {ana};
    // In order of session id, not of date: by date the sessions run 0, 4, 2, 1, 3. This lets the
    // tests tell sorting by date from sorting by id.
    const double starts[] = {k2022Mar, k2024Feb, k2022NewYearsEve, k2024Aug, k2022Jun};
    for (std::int64_t s = 0; s < 5; ++s) {
        Session session;
        session.id = s;
        // Session s owns messages 3s to 3s + 2, both included; session 2 has 6, 7 and 8.
        session.first = 3 * s;
        session.last = 3 * s + 2;
        session.start = Date{starts[s]};
        session.end = Date{starts[s] + 2 * kHour};
        // The middle message, such as 7 for session 2. It is from the other participant, so the
        // headline shows the sender name passed to this function.
        session.headline = 3 * s + 1;
        a.sessions.push_back(session);
        for (int k = 0; k < 3; ++k) {
            Message m;
            m.id = 3 * s + k;
            m.date = Date{starts[s] + k * kHour};
            m.fromMe = k == 0;
            // The handle must equal the one given to the participant above, as it is the message's
            // only tie to that name.
            m.handle = m.fromMe ? std::nullopt : std::optional<std::string>("+15550001");
            // The text names its session and its place there: message 4 reads "s1 m1".
            m.text = "s" + std::to_string(s) + " m" + std::to_string(k);
            m.session = s;
            a.messages.push_back(m);
        }
    }
    std::vector<std::string> eight{"a", "b", "c", "d", "e", "f", "g", "h"};
    std::vector<std::string> twelve{"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k11", "k12"};
    a.topics = {topicOf(0, "Trips", 250, {0, 1, 2, 3, 99}, k2022Mar, k2024Aug, twelve),
                topicOf(1, "Everyday", 1200, {4}, k2022Jun, k2022Jun, eight, true)};
    // The category shares id 0 with "Trips" and session 4 with "Everyday", so a lookup that mixed
    // the two lists would show.
    a.categories = {topicOf(0, "Travel", 1, {4}, k2022Jun, k2022Jun)};
    a.report.messages = 1000;
    return std::make_unique<ConversationModel>(std::move(a), LibraryItem{}, "/tmp");
}

// The default QLocale is shared by the whole process. The old one is saved before the body
// replaces it and is put back at the end of the scope, so later tests do not inherit English.
struct EnglishLocale {
    QLocale old;
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(old); }
};

TEST(TopicCards, ShareCountsAndKeywords) {
    EnglishLocale english;
    const auto model = conversation();
    const Topic& trips = model->archive().topics[0];
    ExtractionReport report;
    report.messages = 1000;
    // 250 of the report's 1000 messages.
    EXPECT_DOUBLE_EQ(topicShare(trips, report), 0.25);
    // Zero and a negative number must not reach the division: both become 1, and 250 / 1 leaves
    // 250.
    for (std::int64_t none : {0, -3}) {
        report.messages = none;
        EXPECT_DOUBLE_EQ(topicShare(trips, report), 250.0) << "a report below 1 counts as 1";
    }

    // One of each takes the singular, and a start and end in the same year give a single year
    // instead of a range.
    EXPECT_EQ(topicCountsText(model->archive().categories[0]),
              QString::fromUtf8("1 message \u00B7 1 conversation \u00B7 2022"));
    // Five conversations, although id 99 names no session: the count is that of the topic's list.
    EXPECT_EQ(topicCountsText(trips), QString::fromUtf8("250 messages \u00B7 5 conversations \u00B7 2022\u20132024"));
    // The first five of twelve keywords.
    EXPECT_EQ(topicKeywordsText(trips, true), QString::fromUtf8("k1 \u00B7 k2 \u00B7 k3 \u00B7 k4 \u00B7 k5"));
    EXPECT_EQ(topicKeywordsText(trips, false), QString());
    EXPECT_EQ(topicKeywordsText(model->archive().topics[1], true), QString()) << "an everyday topic shows none";

    TopicListModel list;
    list.setConversation(model.get());
    EXPECT_EQ(list.mode(), TopicListModel::Discussed);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.data(list.index(0), TopicListModel::TitleRole).toString(), "Trips");
    EXPECT_FALSE(list.data(list.index(0), TopicListModel::KeywordsRole).toString().isEmpty());
    // 1200 of 1000 messages; the model passes the share on above 1.
    EXPECT_DOUBLE_EQ(list.data(list.index(1), TopicListModel::ShareRole).toDouble(), 1.2) << "left for the bar to clamp";
    list.setMode(TopicListModel::General);
    ASSERT_EQ(list.rowCount(), 1);
    // The general mode lists the archive's categories in place of its topics.
    EXPECT_EQ(list.data(list.index(0), TopicListModel::TitleRole).toString(), "Travel");
    EXPECT_EQ(list.data(list.index(0), TopicListModel::KeywordsRole).toString(), QString());
}

TEST(TopicPage, SessionsByYearAndChips) {
    const auto model = conversation();
    TopicDetailModel detail;
    detail.setConversation(model.get());
    detail.setTopic(model->archive().topics[0]);

    const auto years = detail.sessionsByYear();
    // Session 2 starts on 31 December 2022 and ends on 1 January 2023. Grouping by its end would
    // add a third year.
    ASSERT_EQ(years.size(), 2u) << "no 2023: the New Year's Eve session counts under the year it started";
    EXPECT_EQ(years[0].first, 2024);
    EXPECT_EQ(years[1].first, 2022);
    auto ids = [](const std::vector<Session>& sessions) {
        std::vector<std::int64_t> out;
        for (const Session& s : sessions) out.push_back(s.id);
        return out;
    };
    // August before February. In 2022 below, December comes before March.
    EXPECT_EQ(ids(years[0].second), (std::vector<std::int64_t>{3, 1}));
    EXPECT_EQ(ids(years[1].second), (std::vector<std::int64_t>{2, 0})) << "newest first; id 99 is skipped";
    ASSERT_EQ(detail.rowCount(), 4);
    EXPECT_EQ(detail.data(detail.index(0), TopicDetailModel::YearRole).toString(), "2024");
    // Eight of the topic's twelve keywords become chips, more than the five on its card.
    EXPECT_EQ(detail.chips().size(), 8);

    detail.setTopic(model->archive().topics[1]);
    // This topic does have eight keywords; it is the everyday mark that hides them.
    EXPECT_TRUE(detail.chips().isEmpty()) << "an everyday topic has no chips";
    detail.setTopic(model->archive().categories[0]);
    EXPECT_TRUE(detail.chips().isEmpty());
}

TEST(TopicPage, CopyIsTheTranscriptOfItsSessionsInOrder) {
    const auto model = conversation();
    TopicDetailModel detail;
    detail.setConversation(model.get());
    detail.setTopic(model->archive().topics[0]);
    // The messages of sessions 0 to 3 by index, not by date: session 1 is from 2024 but stands
    // before session 2 from 2022. Id 99 adds nothing.
    const std::vector<std::int64_t> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(detail.messageIds(), expected);

    std::vector<Message> messages;
    for (std::int64_t i : expected) messages.push_back(model->archive().messages[std::size_t(i)]);
    // The texts are compared in full, so this style has to stay equal to the one the page copies
    // with.
    const TranscriptStyle style{TranscriptStyle::Lines::timeAndName, true, true, true, false};
    const QString text = detail.copyText();
    EXPECT_EQ(text.toStdString(), Transcript::text(messages, model->archive(), style));
    EXPECT_TRUE(text.contains(QString::fromUtf8("\u2014 "))) << "with day headers";

    detail.copyAll();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

TEST(TopicPage, HeadlineTextIsEscaped) {
    // The sender's name holds markup. It has to come out as plain characters in a text that is
    // itself marked up.
    const auto model = conversation("<b>x</b> & co");
    const QString text = sessionHeadlineText(*model, model->archive().sessions[0], QColor("#112233"));
    EXPECT_TRUE(text.contains("&lt;b&gt;x&lt;/b&gt; &amp; co: ")) << text.toStdString();
    EXPECT_FALSE(text.contains("<b>x</b>"));
    EXPECT_TRUE(text.contains("s0 m1"));
    // A copy, so that taking the headline away does not touch the model.
    Session none = model->archive().sessions[0];
    none.headline.reset();
    EXPECT_EQ(sessionHeadlineText(*model, none, QColor("#112233")), QString());
}

TEST(SessionPage, RowsFocusCopyAndTarget) {
    const auto model = conversation();
    SessionPageModel page;
    page.setConversation(model.get());
    page.setSessionId(2);  // New Year's Eve, over midnight
    ASSERT_TRUE(page.valid());
    ASSERT_EQ(page.rowCount(), 3);
    EXPECT_EQ(page.data(page.index(0), SessionPageModel::MessageIndexRole).toLongLong(), 6);
    EXPECT_EQ(page.focusRow(), -1);
    // Without a focus the timeline opens at the session's first message; once message 7 is focused
    // below, it opens there.
    EXPECT_EQ(page.timelineTarget(), 6);
    EXPECT_EQ(page.copyLabel(), "Copy all");

    page.copyAll();
    const QString copied = QGuiApplication::clipboard()->text();
    // The session runs past midnight, so a header would show here if they were on.
    EXPECT_FALSE(copied.contains(QString::fromUtf8("\u2014 "))) << "no day headers in a session's copy";
    EXPECT_TRUE(copied.contains("s2 m0") && copied.contains("s2 m2"));
    EXPECT_EQ(page.copyLabel(), "Copied");

    page.setFocus(7);
    // Message 7 less the session's first message, 6, is row 1.
    EXPECT_EQ(page.focusRow(), 1);
    EXPECT_TRUE(page.data(page.index(1), SessionPageModel::HighlightedRole).toBool());
    EXPECT_FALSE(page.data(page.index(0), SessionPageModel::HighlightedRole).toBool());
    EXPECT_EQ(page.timelineTarget(), 7);
}

// The header names the session's discussed topic, and only when it has one;
// the rows' menus copy and name the copy on the button, only inside the session.
TEST(SessionPage, TopicLineAndRowMenus) {
    const auto model = conversation();
    // Copied from the model and stripped of its topics; session 0 is then under no topic.
    ThreadArchive untopical = model->archive();
    untopical.topics.clear();
    ConversationModel none(std::move(untopical), LibraryItem{}, "/tmp");
    struct Case {
        ConversationModel* conversation;
        qint64 session;
        QString topic;  // empty for no topic line
    };
    // Session 4 is also in the category "Travel", but the line shows "Everyday": only the
    // discussed topics count.
    for (const Case& c : {Case{model.get(), 0, "Trips"}, Case{model.get(), 4, "Everyday"}, Case{&none, 0, ""}}) {
        SessionPageModel page;
        page.setConversation(c.conversation);
        page.setSessionId(c.session);
        EXPECT_EQ(page.hasTopic(), !c.topic.isEmpty()) << c.session;
        EXPECT_EQ(page.topicTitle(), c.topic);
    }

    SessionPageModel page;
    page.setConversation(model.get());
    page.setSessionId(1);  // messages 3 to 5
    // Menus take the index of a message in the conversation, not a row of the page; as a row, 2
    // would be the last of the three.
    EXPECT_TRUE(page.menuItems(2).isEmpty()) << "the message before the session";
    EXPECT_TRUE(page.menuItems(6).isEmpty()) << "the message after it";
    QStringList actions;
    for (const MenuEntry& item : page.menuItems(4)) actions << item.action;
    EXPECT_EQ(actions, (QStringList{"words", "nameAndTime", "session", "select", "topic"}));

    page.runMenuItem(4, "select");
    page.runMenuItem(4, "topic");
    EXPECT_EQ(page.copyLabel(), "Copy all") << "nothing to select, the topic line copies nothing";
    page.runMenuItem(4, "words");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "s1 m1");
    EXPECT_EQ(page.copyLabel(), "Words copied");
    page.runMenuItem(2, "nameAndTime");
    // The clipboard still holds the words copied before, as the refused action leaves it alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "s1 m1") << "a message outside the session";
    page.runMenuItem(3, "session");
    // The session entry of any row copies what the page's own copy button does.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page.copyText());
    EXPECT_EQ(page.copyLabel(), "Conversation of that day copied");
}

TEST(SessionPage, AnIdNamingNoSessionGivesAnEmptyPage) {
    const auto model = conversation();
    // Valid ids are 0 to 4, so these are one below, one past the end and one far off.
    for (qint64 id : {-1, 5, 1000}) {
        SessionPageModel page;
        page.setConversation(model.get());
        page.setSessionId(id);
        // Message 3 exists, but without a session there is no row to focus and no target in the
        // timeline.
        page.setFocus(3);
        EXPECT_FALSE(page.valid());
        EXPECT_EQ(page.rowCount(), 0);
        EXPECT_EQ(page.focusRow(), -1);
        EXPECT_EQ(page.timelineTarget(), -1);
        EXPECT_EQ(page.titleText(), QString());
        page.copyAll();
        EXPECT_EQ(page.copyLabel(), "Copy all") << "nothing is copied";
    }
}

// Every symbol named by these views has its own glyph: none falls back to the dot.
TEST(TopicViewsSymbols, NoneFallsBack) {
    const char* files[] = {"reading/topics/TopicsView.qml",       "reading/topics/TopicCard.qml",
                           "reading/topics/TopicDetailView.qml",  "reading/topics/SessionView.qml",
                           "reading/topics/SessionRow.qml",       "reading/topics/FlowChips.qml",
                           "conversation/export/ExportSheet.qml", "conversation/export/FormatOption.qml"};
    // A string literal on a line that names a symbol: `symbol: "doc"`, `name: a ? "x" : "y"`.
    const QRegularExpression line(R"((symbol|name)\s*:)");
    // Takes lower-case words with optional dotted parts and captures them without the quotes. Any
    // such string on a matching line is checked as a symbol, so other lower-case text should not
    // share the line.
    const QRegularExpression literal(R"re("([a-z][a-z0-9]*(\.[a-z0-9]+)*)")re");
    int seen = 0;
    for (const char* name : files) {
        QFile file(QStringLiteral(SAYLARK_SOURCE_DIR "/saylark/") + name);
        // A file that was moved or renamed stops the test here instead of being passed over.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        for (const QString& text : QString::fromUtf8(file.readAll()).split('\n')) {
            // Lines that set an objectName are skipped whole, since their strings may be
            // identifiers rather than symbols.
            if (!line.match(text).hasMatch() || text.contains("objectName")) continue;
            // One line can hold several literals, as a choice between two symbols does, and each
            // is checked.
            for (auto it = literal.globalMatch(text); it.hasNext();) {
                const std::string symbol = it.next().captured(1).toStdString();
                ++seen;
                EXPECT_TRUE(Symbols::isKnown(symbol)) << symbol << " in " << name;
            }
        }
    }
    // Guards against an empty pass: if the patterns stopped matching the views, no symbol would be
    // checked and nothing above would fail.
    EXPECT_GE(seen, 10);
}

}  // namespace
}  // namespace saylark::app
