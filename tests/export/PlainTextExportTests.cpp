/*
 * Pins the wording of the plain-text export and the form of exported file names. The fixture sets
 * the locale and UTC before anything is formatted and holds one archive titled Ana, which the file
 * name tests retitle; each test gets a fresh fixture, so such edits do not leak. The export date
 * comes from the clock, so expected strings are built at run time with the same formatter.
 */
#include <gtest/gtest.h>

#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "support/IcuScope.hpp"

namespace saylark {
namespace {

class PlainTextExportTest : public ::testing::Test {
protected:
    test::IcuScope scope{"en_US", "UTC"};
    ThreadArchive archive = [] {
        ThreadArchive a;
        a.title = "Ana";
        a.meName = "Me";
        return a;
    }();
    std::string today() const { return DateFormatter(DateStyle::longStyle, DateStyle::none).string(Date::now()); }
    std::string stamp() const { return DateFormatter::fixed("yyyy-MM-dd").string(Date::now()); }
    static std::string rule() {
        std::string r;
        for (int i = 0; i < 48; ++i) r += "\u2500";
        return r;
    }
};

TEST_F(PlainTextExportTest, HeaderOfNoMessages) {
    const TranscriptStyle style{TranscriptStyle::Lines::timeAndName, true, true, true, false};
    // With no messages the header has no date range and no count line. The last newline ends the
    // empty body, hence three after the rule.
    EXPECT_EQ(Exporter::plainText({}, archive, style, "June"),
              "Conversation with Ana\nJune\nExported with saylark on " + today() + ".\n" + rule() + "\n\n\n");
}

TEST_F(PlainTextExportTest, DateRangeAndCountFollowTheList) {
    const Message late{.date = Date::fromUnix(1709647629), .text = "b"};
    const Message early{.date = Date::fromUnix(1700000000), .text = "a"};
    const Message system{.date = Date::fromUnix(1709647629), .kind = MessageKind::system};
    const TranscriptStyle style = TranscriptStyle::wordsOnly();
    // The later message is passed first on purpose: range and body both keep the list's order, so
    // nothing here may sort by date.
    const std::string text = Exporter::plainText({late, early}, archive, style, std::nullopt);
    EXPECT_NE(text.find("\nMarch 5, 2024 \u2013 November 14, 2023 \u00B7 2 messages\n"), std::string::npos) << text;
    EXPECT_NE(Exporter::plainText({late}, archive, style, {}).find(" \u00B7 1 message\n"), std::string::npos);
    // A system message is left out of the count, though it is in the list.
    EXPECT_NE(Exporter::plainText({system}, archive, style, {}).find(" \u00B7 0 messages\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with(rule() + "\n\nb\na\n"));
}

TEST_F(PlainTextExportTest, FileNames) {
    struct Row {
        const char* title;
        std::optional<std::string> suffix;
        ExportFormat format;
        std::string name;  // before " — saylark <date>.<ext>"
    };
    // An empty suffix still gives brackets, unlike an absent one. Slashes and colons become
    // hyphens, while control characters are dropped.
    const Row rows[] = {
        {"Ana", std::nullopt, ExportFormat::pdf, "Ana"},
        {"Ana", "", ExportFormat::csv, "Ana ()"},
        {"a/b:c", "June/July", ExportFormat::text, "a-b-c (June-July)"},
        {"line\nbreak\ttab", "x\x01y", ExportFormat::text, "linebreaktab (xy)"},
        {"Caf\u00E9 \U0001F600", std::nullopt, ExportFormat::pdf, "Caf\u00E9 \U0001F600"},
    };
    for (const auto& row : rows) {
        archive.title = row.title;
        EXPECT_EQ(Exporter::fileName(archive, row.format, row.suffix),
                  row.name + " \u2014 saylark " + stamp() + "." + std::string(fileExtension(row.format)));
    }
}

TEST_F(PlainTextExportTest, LongNamesAreCutOnACharacterBoundaryToFit) {
    archive.title.clear();
    // The title alone is 300 bytes. The ending from the dash to the extension takes 27, which
    // leaves at most 228 of the 255 for the head, so the suffix is lost too.
    for (int i = 0; i < 100; ++i) archive.title += "e\u0301";  // e + combining accent, 3 bytes each
    const std::string name = Exporter::fileName(archive, ExportFormat::pdf, std::string(50, 'x'));
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(name.ends_with(".pdf"));
    const auto head = name.substr(0, name.find(" \u2014 saylark "));
    EXPECT_EQ(head.size() % 3, 0u);  // never splits a letter from its accent
    EXPECT_TRUE(head.ends_with("e\u0301"));
}

}  // namespace
}  // namespace saylark
