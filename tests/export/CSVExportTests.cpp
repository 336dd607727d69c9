/*
 * Checks the bytes that Exporter::csv makes, both raw and as another CSV reader sees them. The
 * fixture fixes a German locale and the Los Angeles time zone, then builds an archive whose
 * participants, topics and areas the exported cells are looked up in. One test compares the header
 * alone. The next sends awkward messages through parseWithPython and compares whole rows, and the
 * last looks for exact quoting in the raw text, which a parser would hide.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <rapidjson/document.h>

#include "SaylarkCore/export/Exporter.hpp"
#include "support/IcuScope.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads the CSV back with Python's csv module, a parser of its own.
Rows parseWithPython(const std::vector<std::uint8_t>& bytes) {
    test::TempDir dir;
    test::writeBytes(dir / "x.csv", bytes);
    // The utf-8-sig codec drops the byte order mark, which would otherwise stick to the first
    // header cell. The empty newline argument keeps line breaks inside quoted cells as they were
    // written.
    const std::string command =
        "/usr/bin/python3 -c 'import csv,json,sys; "
        "print(json.dumps(list(csv.reader(open(sys.argv[1], encoding=\"utf-8-sig\", newline=\"\")))))' '" +
        (dir / "x.csv").string() + "'";
    const std::string json = test::commandOutput(command);
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    Rows rows;
    // Output that is no JSON array gives no rows, so the caller's check of the row count fails
    // before any row is indexed.
    if (!doc.IsArray()) return rows;
    for (const auto& row : doc.GetArray()) {
        rows.emplace_back();
        for (const auto& cell : row.GetArray()) rows.back().emplace_back(cell.GetString(), cell.GetStringLength());
    }
    return rows;
}

class CSVExportTest : public ::testing::Test {
protected:
    // Declared before the archive, because members are set up in this order. The locale shows in
    // sizes such as "1,5 MB", and the zone turns 14:07:09 UTC into 06:07:09-08:00.
    test::IcuScope scope{"de_DE", "America/Los_Angeles"};
    ThreadArchive archive = [] {
        ThreadArchive a;
        a.meName = "Me";
        a.participants = {Participant{.id = "p", .name = "Ana", .handles = {"ana@x.org"}}};
        a.messages = {Message{.id = 0, .date = Date::fromUnix(1709647629), .handle = "ana@x.org", .text = "first"}};
        // Both topics claim session 0, and the rows below expect "Later": the last topic naming a
        // session wins.
        a.topics = {Topic{.id = 0, .title = "Trips", .sessions = {0}},
                    Topic{.id = 1, .title = "Later", .sessions = {0}}};
        a.categories = {Topic{.id = 0, .title = "Travel", .sessions = {1}}};
        return a;
    }();
};

TEST_F(CSVExportTest, EmptyListIsTheHeaderAlone) {
    const auto bytes = Exporter::csv({}, archive);
    const std::string text(bytes.begin(), bytes.end());
    // The UTF-8 byte order mark comes first and the line ends in CRLF, even when no message
    // follows.
    EXPECT_EQ(text,
              "\xEF\xBB\xBF"
              "Date,Time,Timestamp,Sender,From me,Service,Message,Attachments,Reactions,Edited,"
              "Unsent,Reply to,Topic,Area,Place,Links\r\n");
}

TEST_F(CSVExportTest, CellsReadBackByARealParser) {
    // One cell with a comma, quotes, a line break and a leading equals sign, so quoting and the
    // formula guard have to work together. Its replyTo of 0 points at the archive's message, whose
    // timestamp fills "Reply to".
    Message tricky{.id = 1,
                   .date = Date::fromUnix(1709647629),
                   .fromMe = true,
                   .service = Service::sms,
                   .edited = true,
                   .text = "=SUM(A1), \"quoted\"\nnext line",
                   .replyTo = 0,
                   .links = {"https://a.example/x", "https://b.example"}};
    tricky.place = Place{.latitude = 48.85, .longitude = 2.35, .label = "Paris", .source = PlaceSource::address};
    tricky.reactions = {Reaction{.kind = ReactionKind::like, .handle = "ana@x.org"},
                        Reaction{.kind = ReactionKind::laugh, .fromMe = true}};
    // It has no text, so the Message cell counts the attachments instead. Its session 1 belongs to
    // no topic but to the area "Travel".
    Message photo{.id = 2,
                  .date = Date::fromUnix(1709647629),
                  .kind = MessageKind::media,
                  .unsent = false,
                  .handle = "+15551234567",
                  .session = 1};
    photo.attachments = {Attachment{.name = "IMG.jpg", .bytes = 1'500'000, .kind = AttachmentKind::image},
                         Attachment{.name = "gone.mov", .kind = AttachmentKind::video, .missing = true}};
    // A latitude without a longitude is no usable place, and the Place cell stays empty.
    photo.place = Place{.latitude = 1.0, .source = PlaceSource::photo};
    archive.isGroup = true;
    Message unsent{
        .id = 3, .date = Date::fromUnix(1709647629), .unsent = true, .handle = "\t@tab", .text = "secret", .replyTo = 99};
    unsent.place = Place{.latitude = -0.5, .longitude = 100.25, .source = PlaceSource::photo};

    const Rows rows = parseWithPython(Exporter::csv({tricky, photo, unsent}, archive));
    // The header and three messages. These are ASSERTs because the loop at the end indexes the
    // rows.
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) ASSERT_EQ(row.size(), 16u);
    const Rows expected{
        {"2024-03-05", "06:07:09", "2024-03-05T06:07:09-08:00", "Me", "yes", "SMS", "'=SUM(A1), \"quoted\"\nnext line",
         "", "\U0001F44D Ana; \U0001F602 Me", "yes", "", "2024-03-05T06:07:09-08:00", "Later", "",
         "Paris (48.85000, 2.35000)", "https://a.example/x https://b.example"},
        {"2024-03-05", "06:07:09", "2024-03-05T06:07:09-08:00", "'+1 (555) 123-4567", "no", "Other", "(2 attachments)",
         "Photo: IMG.jpg (1,5 MB); Video: gone.mov [not on device]", "", "", "", "", "", "Travel", "", ""},
        {"2024-03-05", "06:07:09", "2024-03-05T06:07:09-08:00", "'\t@tab", "no", "Other", "(unsent message)", "", "",
         "", "yes", "", "Later", "", "(-0.50000, 100.25000)", ""},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i + 1], expected[i]) << "row " << i;
}

// The guard looks at the first character of the text: "=" in the middle of "mid=dle" gets no
// apostrophe. The apostrophe goes in before quoting, so "\rcarriage" has it inside the quotes.
TEST_F(CSVExportTest, FormulaGuardAndQuoting) {
    struct Row {
        const char* text;
        const char* cell;  // as written in the file
    };
    const Row rows[] = {
        {"plain", "plain"},
        {"+1 234", "'+1 234"},
        {"-x", "'-x"},
        {"@mention", "'@mention"},
        {"\rcarriage", "\"'\rcarriage\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"mid=dle", "mid=dle"},
    };
    for (const auto& row : rows) {
        const Message m{.date = Date::fromUnix(0), .fromMe = true, .text = row.text};
        const auto bytes = Exporter::csv({m}, archive);
        const std::string text(bytes.begin(), bytes.end());
        // Message is a middle column, so its cell stands between two commas. Including them in the
        // search proves that nothing was added around the cell.
        EXPECT_NE(text.find(std::string(",") + row.cell + ","), std::string::npos) << row.text;
    }
}

}  // namespace
}  // namespace saylark
