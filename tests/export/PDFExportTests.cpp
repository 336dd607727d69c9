/*
 * Tests the PDF export stage by stage, then as a finished document. Messages become styled text in
 * messageText, laid-out blocks in makeBlocks, and placed parts of pages in paginate; each stage is
 * checked for its exact text, heights or positions. The parallel layout must equal the serial one.
 * The last tests render whole documents and read them back with the poppler command-line tools, as
 * text and as grey pixels, and are skipped where those tools are not installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#include "SaylarkCore/export/PDFExporter.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/IcuScope.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

using namespace PDFExporter;

// Text without blanks: letter-spaced capitals come out of pdftotext one letter at a time.
std::string squeezed(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Every run's text of a block, paragraphs joined by "\n".
std::string plain(const StyledText& text) {
    std::string out;
    for (const auto& p : text) {
        // The line break is added once there is text before it, so an empty first paragraph leaves
        // no blank line.
        if (!out.empty()) out += '\n';
        for (const auto& r : p.runs) out += r.text;
    }
    return out;
}

class PDFExportTest : public ::testing::Test {
protected:
    // Comes before the formatter below, so that it is made under this locale and zone. Times then
    // read like "8:00 AM", with a narrow no-break space before AM.
    test::IcuScope scope{"en_US", "UTC"};
    ThreadArchive archive = [] {
        ThreadArchive a;
        a.title = "Ana Lopez";
        a.meName = "Me";
        a.isGroup = true;
        a.participants = {Participant{.id = "p", .name = "Ana", .handles = {"ana@x.org"}}};
        return a;
    }();
    DateFormatter time{DateStyle::none, DateStyle::shortStyle};

    // The base time is 08:00 UTC on 5 March 2024, and hours count from there. The id is the number
    // of messages now in the archive; it goes up only when the test appends to the archive itself.
    Message message(std::string text, double hours = 0, bool fromMe = false) {
        return Message{.id = std::int64_t(archive.messages.size()),
                       .date = Date::fromUnix(1709625600 + hours * 3600),
                       .fromMe = fromMe,
                       .service = Service::iMessage,
                       .handle = "ana@x.org",
                       .text = std::move(text)};
    }
};

TEST_F(PDFExportTest, MessageBlockText) {
    auto sms = message("see you", 0);
    sms.service = Service::sms;
    sms.edited = true;
    sms.effect = "Slam";
    // Sizes are decimal, so 2000 bytes read "2 KB". Being missing adds the note at the end of the
    // line.
    sms.attachments = {Attachment{.name = "a.jpg", .bytes = 2000, .kind = AttachmentKind::image, .missing = true}};
    sms.place = Place{.latitude = 1.5, .longitude = -2.25, .source = PlaceSource::photo};
    // The second handle belongs to no participant, so its reaction is credited to "them".
    sms.reactions = {Reaction{.kind = ReactionKind::like, .fromMe = true},
                     Reaction{.kind = ReactionKind::laugh, .handle = "who@else"}};
    EXPECT_EQ(plain(messageText(sms, archive, time)),
              "Ana   8:00\u202FAM \u00B7 SMS \u00B7 Edited \u00B7 sent with Slam\n"
              "see you\n"
              "Photo \u00B7 a.jpg \u00B7 2 KB \u00B7 not on this device\n"
              "Place \u00B7 1.50000, -2.25000\n"
              "\U0001F44D liked by Me   \U0001F602 laughed at by them");

    // With neither text nor attachments, the kind alone supplies the line "Voice message".
    Message voice{.date = sms.date, .fromMe = true, .service = Service::iMessage, .kind = MessageKind::audio};
    EXPECT_EQ(plain(messageText(voice, archive, time)), "Me   8:00\u202FAM\nVoice message");

    Message photoOnly = voice;
    photoOnly.kind = MessageKind::media;
    // No size was given, so the line goes from the name straight to its end and does not say 0
    // bytes.
    photoOnly.attachments = {Attachment{.name = "b.png", .kind = AttachmentKind::image}};
    EXPECT_EQ(plain(messageText(photoOnly, archive, time)), "Me   8:00\u202FAM\nPhoto \u00B7 b.png");

    Message system{.date = sms.date, .kind = MessageKind::system, .text = "Ana left the conversation"};
    // A system message is a single line with the time last. The reactions are set to show that
    // they are left out.
    system.reactions = sms.reactions;
    EXPECT_EQ(plain(messageText(system, archive, time)), "Ana left the conversation  \u00B7  8:00\u202FAM");
}

TEST_F(PDFExportTest, ReplyQuotesAreCutAfterEightyCharacters) {
    // Both messages are made while the archive is empty and so share the id 0. That replyTo 1
    // still finds the second one shows that it is a position in the archive, not an id.
    archive.messages = {message(std::string(80, 'a')), message(std::string(81, 'b'))};
    auto reply = message("ok");
    reply.replyTo = 0;
    EXPECT_NE(plain(messageText(reply, archive, time)).find("Replying to Ana: \u201C" + std::string(80, 'a') + "\u201D"),
              std::string::npos);
    // One character over the limit: 80 are kept and an ellipsis stands for the rest.
    reply.replyTo = 1;
    EXPECT_NE(plain(messageText(reply, archive, time)).find("\u201C" + std::string(80, 'b') + "\u2026\u201D"),
              std::string::npos);
    reply.replyTo = 2;  // out of range: no reply line
    EXPECT_EQ(plain(messageText(reply, archive, time)).find("Replying"), std::string::npos);
}

TEST_F(PDFExportTest, BlocksBeginWithADayHeaderPerDay) {
    const Typesetter typesetter;
    // The times are 08:00, 09:00 and 14:00 on the next day. That makes two day headers and three
    // messages, hence five blocks.
    const auto blocks = makeBlocks(typesetter, {message("a"), message("b", 1), message("c", 30)}, archive);
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(blocks[0].kind, BlockKind::day);
    EXPECT_EQ(blocks[1].kind, BlockKind::message);
    EXPECT_EQ(blocks[2].kind, BlockKind::message);
    EXPECT_EQ(blocks[3].kind, BlockKind::day);
    // A header line and a body line, rounded up, plus the block's padding.
    EXPECT_EQ(blocks[1].height, std::ceil(9.5 * 1.35 + 15) + 9);
}

// Blocks of given heights over one short laid-out line (placement uses the heights).
std::vector<Block> blocksOf(const Typesetter& t, std::initializer_list<std::pair<BlockKind, double>> spec) {
    // The blocks share this one text. Their stated heights need not match it, because whole blocks
    // are placed by height alone.
    auto text = std::make_shared<const LaidText>(t, StyledText{Paragraph{{Run{"x", Styles::body(true)}}}}, kTextWidth);
    std::vector<Block> out;
    for (auto [kind, height] : spec) out.push_back(Block{kind, false, text, height});
    return out;
}

TEST_F(PDFExportTest, PaginationKeepsDayHeadersWithWhatFollows) {
    const Typesetter t;
    // 600 points used, then a header of 30 that needs room for min(656/3, 100) below it: moves on.
    auto pages = paginate(blocksOf(t, {{BlockKind::message, 600}, {BlockKind::day, 30}, {BlockKind::message, 100}}));
    // The 600 points leave 56 on the page, and the header with its room below needs 130. Header
    // and message therefore move on together.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 1u);
    EXPECT_EQ(pages[1].size(), 2u);
    // Page coordinates grow upwards and y is a block's lower edge, so a block at the top of a page
    // ends at kContentTop.
    EXPECT_EQ(pages[1][0].y + pages[1][0].height, kContentTop);

    // A block of exactly the usable height stays whole; on an empty page nothing moves.
    pages = paginate(blocksOf(t, {{BlockKind::message, 656}, {BlockKind::message, 10}}));
    ASSERT_EQ(pages.size(), 2u);
    // 656 points reach exactly from kContentTop to kBottomMargin, so a full block rests on the
    // margin and the next one needs a new page.
    EXPECT_EQ(pages[0][0].y, kBottomMargin);
    // No blocks give no pages at all, not one empty page.
    EXPECT_TRUE(paginate({}).empty());
}

TEST_F(PDFExportTest, TallBlocksAreSplitByLinesOnFreshPages) {
    const Typesetter t;
    StyledText tall;
    // Run is qualified because inside a fixture the bare name finds the Run method of gtest's own
    // Test class.
    for (int i = 0; i < 60; ++i)
        tall.push_back(Paragraph{{PDFExporter::Run{"line " + std::to_string(i), Styles::body(true)}}});
    auto text = std::make_shared<const LaidText>(t, tall, kTextWidth);
    ASSERT_EQ(text->lineCount(), 60u);
    std::vector<Block> blocks = blocksOf(t, {{BlockKind::message, 100}});
    blocks.push_back(Block{BlockKind::message, false, text, std::ceil(text->height()) + 9});  // 909 points
    blocks.push_back(blocksOf(t, {{BlockKind::message, 20}})[0]);
    const auto pages = paginate(blocks);
    // The 100-point block, 43 lines, 17 lines and the last block take a page each. Only whole
    // lines are placed, so 43 of them use 645 of the 656 points.
    ASSERT_EQ(pages.size(), 4u);  // the block after the split starts a page of its own
    ASSERT_EQ(pages[1].size(), 1u);
    EXPECT_EQ(pages[1][0].firstLine, 0u);   // the split starts on a fresh page
    EXPECT_EQ(pages[1][0].lineCount, 43u);  // 656 / 15
    EXPECT_EQ(pages[2][0].firstLine, 43u);
    EXPECT_EQ(pages[2][0].lineCount, 17u);
    EXPECT_EQ(pages[2].size(), 1u);  // the rest of the last part's page stays empty
    // Placed parts point into the vector of blocks, which must therefore outlive the pages and not
    // grow after pagination.
    EXPECT_EQ(pages[3][0].block, &blocks[2]);
}

TEST_F(PDFExportTest, BlocksLaidOutInParallelAreTheSerialOnes) {
    // Runs of messages on several workers: day headers where a run starts on
    // the same day as the run before it, or on a new one, as in one pass.
    const ThreadArchive sample = test::sampleArchive(3, {.messages = 1500, .group = true});
    // Used by the serial pass alone; the parallel call is not handed a typesetter.
    const Typesetter typesetter;
    const std::vector<Block> serial = makeBlocks(typesetter, sample.messages, sample);
    const std::vector<Block> parallel = makeBlocksInParallel(sample.messages, sample);
    // The sizes must agree before the loop indexes both lists together.
    ASSERT_EQ(parallel.size(), serial.size());
    for (std::size_t i = 0; i < serial.size(); ++i) {
        ASSERT_EQ(parallel[i].kind, serial[i].kind) << i;
        EXPECT_EQ(parallel[i].fromMe, serial[i].fromMe) << i;
        EXPECT_EQ(parallel[i].height, serial[i].height) << i;
        EXPECT_EQ(parallel[i].text->lineCount(), serial[i].text->lineCount()) << i;
    }
    // Stopped before it starts: no run is laid out.
    std::stop_source stop;
    stop.request_stop();
    // A stopped layout returns an empty list, so a caller has to look at the token to tell it from
    // a list without messages.
    EXPECT_TRUE(makeBlocksInParallel(sample.messages, sample, stop.get_token()).empty());
}

TEST_F(PDFExportTest, RenderedDocument) {
    // The shell's command -v prints nothing when the program is not found.
    if (test::commandOutput("command -v pdfinfo").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    std::vector<Message> messages;
    for (int i = 0; i < 120; ++i) {
        auto m = message("Message number " + std::to_string(i) + " about the trip \U0001F600", i * 0.5, i % 3 == 0);
        // Appended inside the loop, so each message gets its position as its id. Half an hour
        // apart, the 120 messages spread over three days.
        archive.messages.push_back(m);
        messages.push_back(m);
    }
    const auto bytes = render(messages, archive, std::string("June"));
    test::TempDir dir;
    const auto path = (dir / "out.pdf").string();
    test::writeBytes(path, bytes);

    const std::string info = test::commandOutput("pdfinfo '" + path + "'");
    // The run of blanks is pdfinfo's own column alignment and is part of what is searched for.
    EXPECT_NE(info.find("Title:           Conversation with Ana Lopez"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         saylark by wrenfold"), std::string::npos) << info;
    std::smatch pages;
    // The match keeps iterators into the info string, which has to stay alive and unchanged while
    // the page count is read.
    ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+(\\d+)")));
    const int pageCount = std::stoi(pages[1]);
    EXPECT_GE(pageCount, 3);

    const std::string fonts = test::commandOutput("pdffonts '" + path + "'");
    for (const char* face : {"Inter-Regular", "Inter-SemiBold", "InterDisplay-Bold", "DMSans-Bold"})
        EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;

    const std::string text = test::commandOutput("pdftotext -layout '" + path + "' -");
    EXPECT_NE(squeezed(text).find("CONVERSATIONWITH"), std::string::npos);
    // The page numbers have the form page/total, and the total has to agree with the count pdfinfo
    // gives.
    EXPECT_NE(squeezed(text).find("2/" + std::to_string(pageCount)), std::string::npos);
    std::size_t last = 0;
    for (int i = 0; i < 120; i += 17) {
        // Each search starts at the previous hit, so the messages must also come in order. The
        // trailing blank keeps a number from matching the start of a longer one.
        const auto at = text.find("Message number " + std::to_string(i) + " ", last);
        ASSERT_NE(at, std::string::npos) << i;
        last = at;
    }
}

// A page rendered in grey at 144 dpi (two pixels a point), rows from the top.
struct GreyPage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    // PDF heights count from the bottom of a 792-point page and pixel rows from the top: (60, 744)
    // is column 120 in row 96. The point has to lie on the page, with pdfY above 0, since the
    // index is not checked.
    unsigned char at(double x, double pdfY) const {
        return pixels[std::size_t(int((792 - pdfY) * 2)) * std::size_t(width) + std::size_t(int(x * 2))];
    }
    // The darkest pixel of the box [x0, x1] x [y0, y1] in page points.
    unsigned char darkest(double x0, double y0, double x1, double y1) const {
        // Starts at white, so lower values mean more ink. The steps of half a point visit one
        // pixel at a time.
        unsigned char dark = 255;
        for (double y = y0; y <= y1; y += 0.5)
            for (double x = x0; x <= x1; x += 0.5) dark = std::min(dark, at(x, y));
        return dark;
    }
};

// Renders one page to a grey picture through a file in the given folder. With -singlefile the tool
// adds only ".pgm" to the stem, no page number, so the name is known beforehand.
GreyPage renderPage(const std::string& pdf, int page, const test::TempDir& dir) {
    const auto stem = (dir / ("page" + std::to_string(page))).string();
    test::commandOutput("pdftoppm -r 144 -gray -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) +
                        " '" + pdf + "' '" + stem + "'");
    const std::vector<unsigned char> file = test::readBytes(stem + ".pgm");
    GreyPage out;
    int maximum = 0, consumed = 0;
    // Three numbers are expected: %n stores how many characters were read but is not counted in
    // the result.
    if (std::sscanf(reinterpret_cast<const char*>(file.data()), "P5 %d %d %d%n", &out.width, &out.height, &maximum,
                    &consumed) != 3)
        return out;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would eat
    // pixels whose grey value happens to equal a blank or a line break.
    out.pixels.assign(file.begin() + consumed + 1, file.end());
    return out;
}

// The rule under the running header and the mark in the footer are drawn on
// every content page, the first and the last as well as those between.
TEST_F(PDFExportTest, EveryContentPageCarriesTheRuleAndTheMark) {
    if (test::commandOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    std::vector<Message> messages;
    for (int i = 0; i < 150; ++i) messages.push_back(message("Message number " + std::to_string(i), i * 0.5));
    archive.messages = messages;
    const test::TempDir dir;
    const auto path = (dir / "out.pdf").string();
    test::writeBytes(path, render(messages, archive, std::nullopt));
    const std::string info = test::commandOutput("pdfinfo '" + path + "'");
    std::smatch pages;
    ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+(\\d+)")));
    const int last = std::stoi(pages[1]);
    // With four pages or more, 2, 3 and the last are three different pages.
    ASSERT_GE(last, 4);
    // Page 1 is the cover, so content begins on page 2.
    for (const int page : {2, 3, last}) {
        const GreyPage grey = renderPage(path, page, dir);
        ASSERT_EQ(grey.pixels.size(), std::size_t(grey.width) * std::size_t(grey.height)) << "page " << page;
        // The rule: 0.5 points high at y 744, light grey from x 60 to 552, on white.
        for (double x = 62; x < 550; x += 40)
            EXPECT_LT(grey.darkest(x, 743.5, x + 1, 745), 250) << "page " << page << " x " << x;
        // Left of the rule the paper must be pure white, which shows that the darker pixels found
        // above come from the rule and not from a tinted page.
        EXPECT_EQ(grey.darkest(20, 743.5, 50, 745), 255) << "page " << page;
        // The mark: 16 points high, its top-left corner at (60, 42).
        EXPECT_LT(grey.darkest(60, 26, 76, 42), 200) << "page " << page;
    }
}

TEST_F(PDFExportTest, EmptyListIsTheCoverAlone) {
    if (test::commandOutput("command -v pdfinfo").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    const auto bytes = render({}, archive, std::nullopt);
    test::TempDir dir;
    const auto path = (dir / "empty.pdf").string();
    test::writeBytes(path, bytes);
    // The cover is drawn even though there are no blocks to paginate.
    EXPECT_NE(test::commandOutput("pdfinfo '" + path + "'").find("Pages:           1"), std::string::npos);
    const std::string text = test::commandOutput("pdftotext '" + path + "' -");
    // With no messages there is nothing to take a share of, and the cover still has to print a
    // percentage.
    EXPECT_NE(text.find("0%"), std::string::npos);
    EXPECT_NE(squeezed(text).find("MESSAGES"), std::string::npos) << text;
}

}  // namespace
}  // namespace saylark
