// The conversation's search: the scan over the folded texts, the controller's
// pause, generations and workers, the snippet and its highlight.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include <QLocale>
#include <QSignalSpy>
#include <QThreadPool>

#include "AppTestSupport.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/search/SearchController.hpp"
#include "conversation/search/SearchResultsModel.hpp"
#include "conversation/search/SearchSnippet.hpp"
#include "support/ArchiveSamples.hpp"

namespace saylark::app {
namespace {

constexpr double kJan2024 = 725760000.0;

Message message(std::int64_t id, std::string text, bool fromMe = false, MessageKind kind = MessageKind::text) {
    Message m;
    m.id = id;
    m.date = Date{kJan2024 + 60.0 * static_cast<double>(id)};
    m.text = std::move(text);
    m.fromMe = fromMe;
    m.kind = kind;
    return m;
}

std::unique_ptr<ConversationModel> modelOf(std::vector<Message> messages) {
    ThreadArchive a;
    a.title = "Jordan";
    a.meName = "Me";
    a.messages = std::move(messages);
    return std::make_unique<ConversationModel>(std::move(a), LibraryItem{}, "/nonexistent");
}

using Who = ConversationModel::Who;

TEST(Search, MatchesFoldedWordsAmongNonSystemMessagesOfTheSender) {
    std::vector<Message> ms{
        message(0, "Dinner at the café tonight?"),
        message(1, "CAFE was closed", true),
        message(2, "ｃａｆｅ again"),
        message(3, "café", false, MessageKind::system),
        message(4, "tea\tcafe"),
        message(5, "nothing here"),
    };
    ms[5].links = {"https://cafe.example"};
    const auto model = modelOf(ms);
    const struct {
        const char* query;
        Who who;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {"CAFE", Who::everyone, {5, 4, 2, 1, 0}},  // newest first; links count; the system message never
        {"  cafe  ", Who::me, {1}},
        {"cafe", Who::them, {5, 4, 2, 0}},
        {"cafe tonight", Who::everyone, {0}},  // every word
        {"tea\tcafe", Who::everyone, {4}},     // a tab stays inside the word
        {"tea cafe", Who::everyone, {4}},
        {"   ", Who::everyone, {5, 4, 2, 1, 0}},  // no words: every non-system message
        {"zebra", Who::everyone, {}},
    };
    for (const auto& c : cases) {
        const auto answer = model->search(QString::fromUtf8(c.query), c.who, std::nullopt, 3000);
        EXPECT_EQ(answer.ids, c.ids) << c.query;
        EXPECT_EQ(answer.total, static_cast<std::int64_t>(c.ids.size())) << c.query;
    }
}

TEST(Search, KeepsTheNewestHitsUnderTheLimitAndCountsThemAll) {
    std::vector<Message> ms;
    for (int i = 0; i < 3600; ++i) ms.push_back(message(i, i % 7 == 6 ? "update" : "hello world", i % 2 == 0));
    ms[10].kind = MessageKind::system;
    const auto model = modelOf(ms);
    const auto answer = model->search(QStringLiteral("hello"), Who::everyone, std::nullopt, 3000);
    const std::int64_t hits = 3600 - 514 - 1;  // 514 updates, one system message
    EXPECT_EQ(answer.total, hits);
    ASSERT_EQ(answer.ids.size(), 3000u);
    EXPECT_EQ(answer.ids.front(), 3599);
    EXPECT_TRUE(std::is_sorted(answer.ids.rbegin(), answer.ids.rend()));
}

// The scan runs over all texts at once, in pieces from the newest: it must
// agree with a text-by-text check, never match across two texts (one ending
// "pla", the next starting "n"), count a text once however often it holds a
// word, and keep the newest-first order across its pieces.
TEST(Search, AgreesWithATextByTextCheckAcrossThePieces) {
    const std::vector<std::string> vocabulary{"plan", "pla", "n", "dinner", "planet", "tonight", "plan plan"};
    std::vector<Message> ms;
    std::vector<std::string> texts;
    for (int i = 0; i < 10'000; ++i) {
        std::string text;
        for (int k = 0; k <= i % 3; ++k)
            text += (k ? " " : "") + vocabulary[static_cast<std::size_t>((i * 7 + k * 13) % 7)];
        texts.push_back(text);
        ms.push_back(message(i, text, i % 5 == 0, i % 97 == 0 ? MessageKind::system : MessageKind::text));
    }
    const auto model = modelOf(ms);
    // The texts are folded in runs on several cores and joined in order.
    ASSERT_EQ(model->folded().size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(model->folded()[i], texts[i]) << i;
    const struct {
        const char* query;
        Who who;
    } cases[] = {{"plan", Who::everyone},       {"planet plan", Who::everyone},           {"n pla", Who::me},
                 {"dinner tonight", Who::them}, {"tonight dinner planet", Who::everyone}, {"plann", Who::everyone}};
    for (const auto& c : cases) {
        const auto words = QString::fromUtf8(c.query).split(QLatin1Char(' '));
        std::vector<std::int64_t> expected;
        for (int i = 9'999; i >= 0; --i) {
            const Message& m = ms[static_cast<std::size_t>(i)];
            if (m.kind == MessageKind::system || (c.who == Who::me && !m.fromMe) || (c.who == Who::them && m.fromMe))
                continue;
            if (std::all_of(words.begin(), words.end(), [&](const QString& w) {
                    return texts[static_cast<std::size_t>(i)].find(w.toStdString()) != std::string::npos;
                }))
                expected.push_back(i);
        }
        const auto answer = model->search(QString::fromUtf8(c.query), c.who, std::nullopt, 100'000);
        EXPECT_EQ(answer.ids, expected) << c.query;
        EXPECT_EQ(answer.total, static_cast<std::int64_t>(expected.size())) << c.query;
    }
}

TEST(Search, CollectionsLimitTheCandidates) {
    std::vector<Message> ms{message(0, "see this"), message(1, "see that"),
                            message(2, "see", false, MessageKind::system)};
    ms[1].flags = MessageFlags{MessageFlags::question};
    ms[2].flags = MessageFlags{MessageFlags::question};
    const auto model = modelOf(ms);
    EXPECT_EQ(model->search({}, Who::everyone, Collection::questions, 3000).ids, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(model->search(QStringLiteral("see"), Who::everyone, Collection::questions, 3000).ids,
              (std::vector<std::int64_t>{1}));
    EXPECT_EQ(model->search({}, Who::everyone, Collection::money, 3000).total, 0) << "a collection without entry";
}

// The controller

// The pause runs on a manual clock; a scan's answer is in once the worker
// pool is idle and the posted answer delivered, so nothing here waits on
// wall time.
struct ControllerTest : ::testing::Test {
    std::unique_ptr<ConversationModel> model = [] {
        std::vector<Message> ms;
        for (int i = 0; i < 3512; ++i) ms.push_back(message(i, "plan " + std::to_string(i), i % 3 == 0));
        ms.push_back(message(3512, "only once"));
        return modelOf(std::move(ms));
    }();
    ManualClock clock;
    SearchController controller;
    void SetUp() override {
        controller.setScheduler(&clock);
        controller.setConversation(model.get());
    }
    // Every scan started so far has answered, and its answer was handed over.
    void settle() {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    // The pause runs out, then the scan it started answers.
    void pauseAndSettle() {
        clock.advance(SearchController::pauseMs / 1000.0);
        settle();
    }
};

TEST_F(ControllerTest, PausesThenAnswersWithItsHeader) {
    EXPECT_EQ(controller.phase(), QStringLiteral("start"));
    controller.setQuery(QStringLiteral("plan"));
    EXPECT_TRUE(controller.searching());
    clock.advance(0.139);
    settle();
    EXPECT_TRUE(controller.searching()) << "no scan before the pause is over";
    controller.setQuery(QStringLiteral("plan "));  // a key restarts the pause
    clock.advance(0.139);
    settle();
    EXPECT_TRUE(controller.searching()) << "the pause restarts with each key";
    EXPECT_EQ(controller.results()->count(), 0);
    clock.advance(0.001);
    settle();
    EXPECT_FALSE(controller.searching());
    EXPECT_EQ(controller.phase(), QStringLiteral("results"));
    EXPECT_EQ(controller.results()->count(), 3000);
    EXPECT_EQ(controller.total(), 3512);
    EXPECT_EQ(controller.header(),
              QStringLiteral("Showing the newest %1 of %2").arg(QLocale().toString(3000), QLocale().toString(3512)));
    EXPECT_EQ(controller.results()->rows().front(), 3511);

    controller.setQuery(QStringLiteral("once"));
    pauseAndSettle();
    EXPECT_EQ(controller.header(), QStringLiteral("1 message"));

    controller.setQuery(QStringLiteral("nothing like it"));
    pauseAndSettle();
    EXPECT_EQ(controller.phase(), QStringLiteral("none"));

    // The chosen chip again clears it; with an empty query the start returns.
    controller.setQuery({});
    controller.toggleCollection(QStringLiteral("questions"));
    EXPECT_EQ(controller.collection(), QStringLiteral("questions"));
    controller.toggleCollection(QStringLiteral("questions"));
    EXPECT_EQ(controller.collection(), QString());
    EXPECT_EQ(controller.phase(), QStringLiteral("start"));
}

// While a new key waits for its answer, the last answer stays whole: its
// phase, header and rows; an empty key shows the start at once, without rows.
TEST_F(ControllerTest, KeepsTheLastAnswerUntilTheNextReplacesIt) {
    controller.setQuery(QStringLiteral("once"));
    pauseAndSettle();
    ASSERT_EQ(controller.phase(), QStringLiteral("results"));
    const auto rows = controller.results()->rows();
    const QString header = controller.header();

    QSignalSpy phases(&controller, &SearchController::phaseChanged);
    QSignalSpy answers(&controller, &SearchController::answered);
    controller.setQuery(QStringLiteral("plan"));
    clock.advance(0.1);
    settle();
    EXPECT_TRUE(controller.searching());
    EXPECT_EQ(controller.phase(), QStringLiteral("results"));
    EXPECT_EQ(controller.header(), header);
    EXPECT_EQ(controller.results()->rows(), rows);
    EXPECT_EQ(phases.count(), 0);
    EXPECT_EQ(answers.count(), 0);
    clock.advance(0.04);
    settle();
    EXPECT_EQ(controller.results()->count(), 3000) << "the new answer replaced the old";

    controller.setQuery(QStringLiteral("nothing like it"));
    pauseAndSettle();
    ASSERT_EQ(controller.phase(), QStringLiteral("none"));
    controller.setQuery(QStringLiteral("nothing like it at all"));
    EXPECT_EQ(controller.phase(), QStringLiteral("none")) << "an empty answer stays shown as well";

    controller.setQuery({});
    EXPECT_FALSE(controller.searching());
    EXPECT_EQ(controller.phase(), QStringLiteral("start")) << "no pause before the start shows";
    EXPECT_EQ(controller.results()->count(), 0);
    EXPECT_EQ(controller.total(), 0);
    clock.advance(1);
    settle();
    EXPECT_EQ(controller.phase(), QStringLiteral("start"));
}

TEST_F(ControllerTest, OnlyTheLastOfAQuickSeriesIsStored) {
    QSignalSpy answers(&controller, &SearchController::answered);
    for (const char* q : {"p", "pl", "pla", "plan 35"}) {
        controller.setQuery(QString::fromUtf8(q));
        clock.advance(0.1);
    }
    pauseAndSettle();
    clock.advance(1);  // the pauses of the earlier keys ran out long ago
    settle();
    EXPECT_EQ(answers.count(), 1);
    // Two words, each anywhere: every "plan <n>" whose number holds 35.
    std::int64_t expected = 0;
    for (int i = 0; i < 3512; ++i) expected += std::to_string(i).find("35") != std::string::npos;
    EXPECT_EQ(controller.total(), expected);
}

TEST_F(ControllerTest, AStaleAnswerIsNeverStored) {
    controller.setQuery(QStringLiteral("plan"));
    controller.flush();    // the scan is on its way
    controller.setWho(1);  // a newer key before its answer arrives
    pauseAndSettle();
    EXPECT_EQ(controller.total(), 1171) << "the user's messages only";
}

// The texts are folded after the model is made; a search typed before that
// is done waits for them and gives the answer it would have given later.
TEST(SearchWhileFolding, AnswersAsOnceTheTextsAreFolded) {
    // Accented texts take the slow way through the folding, so that it is
    // still running when the search starts.
    std::vector<Message> ms;
    for (int i = 0; i < 100'000; ++i) ms.push_back(message(i, "Crème brûlée n°" + std::to_string(i), i % 4 == 0));
    const auto model = modelOf(std::move(ms));
    const bool stillFolding =
        model->searchCorpusWhenFolded().wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    SearchController controller;
    controller.setConversation(model.get());
    controller.setQuery(QStringLiteral("CREME n°9999"));
    controller.flush();
    ASSERT_TRUE(test::waitUntil([&] { return !controller.searching(); }));
    // n°9999 and n°99990 ... n°99999, the user's among them included.
    EXPECT_EQ(controller.total(), 11);
    EXPECT_EQ(controller.results()->rows().front(), 99'999);
    EXPECT_EQ(controller.results()->rows().back(), 9'999);
    RecordProperty("stillFoldingAtTheSearch", stillFolding ? "yes" : "no");
}

TEST(SearchControllerLifetime, AControllerGoneMidScanDropsItsAnswer) {
    // Large enough that the scan is still running when the controller goes.
    std::vector<Message> ms;
    for (int i = 0; i < 200000; ++i) ms.push_back(message(i, "a fairly long message text number " + std::to_string(i)));
    const auto model = modelOf(std::move(ms));
    for (int round = 0; round < 5; ++round) {
        auto controller = std::make_unique<SearchController>();
        controller->setConversation(model.get());
        controller->setQuery(QStringLiteral("number 1"));
        controller->flush();
        controller.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    SUCCEED();
}

// Snippets and highlights

TEST(SearchSnippetTest, StartsSixtyCharactersBeforeTheFirstWord) {
    QString preview;
    for (int i = 0; i < 200; ++i) preview += QChar(u'a' + (i % 26 == 0 ? 1 : 0));
    preview.replace(150, 4, QStringLiteral("Éclr"));
    const QString s = SearchSnippet::snippet(preview, QStringLiteral("eclr other"));
    EXPECT_EQ(s, QStringLiteral("\u2026") + preview.mid(90));
    EXPECT_EQ(SearchSnippet::snippet(preview.left(160), QStringLiteral("eclr")), preview.left(160)) << "160 characters";
    EXPECT_EQ(SearchSnippet::snippet(preview, QStringLiteral("zzz")), preview);
    EXPECT_EQ(SearchSnippet::snippet(preview, QStringLiteral("   ")), preview);

    // Characters, not code units: 200 flags are 200 characters of 4 units each.
    QString flags;
    for (int i = 0; i < 200; ++i) flags += QStringLiteral("\U0001F1E9\U0001F1EA");
    flags += QStringLiteral(" word");
    EXPECT_EQ(SearchSnippet::snippet(flags, QStringLiteral("word")),
              QStringLiteral("\u2026") + flags.mid(4 * (201 - 60)));
}

// A hit in a text of megabytes: the word is found anywhere in it, also
// across the stretches it is looked at in, and the snippet holds at most
// 4,000 units from its start, so its row lays out quickly.
TEST(SearchSnippetTest, LongTextsAreSearchedWholeAndShownInPart) {
    const QString filler = QString(QStringLiteral("x ")).repeated(1'500'000);
    const auto withWordAt = [&](qsizetype at) {
        QString text = filler;
        text.replace(at, 6, QStringLiteral("Needle"));
        return text;
    };
    for (const qsizetype at : {qsizetype(10), qsizetype(65536 - 3), qsizetype(2'999'000)}) {
        const QString text = withWordAt(at);
        const QString s = SearchSnippet::snippet(text, QStringLiteral("needle"));
        const qsizetype from = std::max<qsizetype>(0, at - 60);
        const QString start = from == 0 ? QString() : QStringLiteral("\u2026");
        const QString body = text.mid(from, 4000);
        const QString end = from + 4000 < text.size() ? QStringLiteral("\u2026") : QString();
        EXPECT_EQ(s, start + body + end) << at;
    }
    const QString none = SearchSnippet::snippet(filler, QStringLiteral("needle"));
    EXPECT_EQ(none, filler.left(4000) + QStringLiteral("\u2026")) << "no hit: the beginning";
}

TEST(SearchSnippetTest, HighlightsEscapedPiecesOnly) {
    const QColor ink(0x11, 0x22, 0x33), mark(0xFF, 0xEE, 0x00);
    const QString open = QStringLiteral("<span style=\"color:#112233; background-color:#ffee00; font-weight:600\">");
    const QString close = QStringLiteral("</span>");
    const struct {
        const char* text;
        const char* query;
        QString html;
    } cases[] = {
        {"<b>bold</b> & <img src=x>", "bold", "&lt;b&gt;" + open + "bold" + close + "&lt;/b&gt; &amp; &lt;img src=x&gt;"},
        {"fish &amp; chips", "amp", "fish &amp;" + open + "amp" + close + "; chips"},
        {"a & b", "amp", "a &amp; b"},  // never inside our own escape
        {"Crème brûlée", "creme BRULEE", open + "Crème" + close + " " + open + "brûlée" + close},
        {"ｃａｆｅ", "cafe", "ｃａｆｅ"},  // found by the search, not highlighted
        {"aaaa", "aa", open + "aaaa" + close},
        {"two\nlines", "lines", "two<br>" + open + "lines" + close},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchSnippet::highlighted(QString::fromUtf8(c.text), QString::fromUtf8(c.query), ink, mark), c.html)
            << c.text;
    // An accent written as its own mark belongs to its letter's character.
    const auto found = SearchSnippet::occurrences(QStringLiteral("cafe\u0301 x"), QStringLiteral("cafe"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::pair<qsizetype, qsizetype>{0, 5}));
}

}  // namespace
}  // namespace saylark::app
