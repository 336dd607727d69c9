// The vCard parser over the forms of the three versions: unfolding, groups,
// escapes, QUOTED-PRINTABLE in a charset, tel: URIs, inline and linked
// photos, and the files of a folder.
#include <gtest/gtest.h>

#include <fstream>

#include "SaylarkCore/platform/VCardStore.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {
namespace fs = std::filesystem;
using VCardStore::Card;
using namespace std::string_literals;

TEST(VCardStore, ReadsEachVersionsForms) {
    // The expected cards are filled in field order: UID, formatted name, structured name,
    // organization, phones, emails, photo.
    struct Case {
        const char* name;
        std::string text;
        Card expected;
    };
    // In the 2.1 name, =FC is the Latin-1 byte for ü and the "=" before the line break joins "Jür"
    // to "gen"; the given name is then put before the family name. Unfolding removes the line
    // break and one blank, so "Ann" and "  Lee" keep one space while "555" and " 1234" become
    // 5551234. An escaped semicolon stays in the organization, a bare one ends it. Base64 AAEC is
    // the bytes 0, 1, 2 and AwQF is 3, 4, 5.
    const Case cases[] = {
        {"2.1 with quoted-printable in Latin-1, bare parameters and a soft line break",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCr=\ngen;;;\n"
         "TEL;CELL;VOICE:+49 30 1234567\nEMAIL;INTERNET:jm@example.de\nEND:VCARD\n",
         {"", "", "J\u00FCrgen M\u00FCller", "", {"+49 30 1234567"}, {"jm@example.de"}, std::nullopt}},
        {"3.0 folded, grouped and escaped",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:42\r\nFN:Ann\r\n  Lee\\, MD\r\nitem1.TEL;type=pref:555\r\n 1234\r\n"
         "item1.X-ABLabel:work\r\nORG:Lee\\; Sons;Dental\r\nEND:VCARD\r\n",
         {"42", "Ann Lee, MD", "", "Lee; Sons", {"5551234"}, {}, std::nullopt}},
        {"4.0 with tel: and mailto: URIs and a data: photo",
         "BEGIN:VCARD\nVERSION:4.0\nFN:Bo\nTEL;VALUE=uri;TYPE=\"voice,cell\":tel:+1-555-000-1111;ext=9\n"
         "EMAIL:mailto:bo@example.com\nPHOTO:data:image/png;base64,AAEC\nEND:VCARD\n",
         {"", "Bo", "", "", {"+1-555-000-1111"}, {"bo@example.com"}, std::vector<std::uint8_t>{0, 1, 2}}},
        {"2.1 base64 photo over continuation lines; a linked photo is never read",
         "BEGIN:VCARD\nVERSION:2.1\nFN:Cy\nPHOTO;ENCODING=BASE64;TYPE=JPEG:AAEC\n AwQF\n\n"
         "PHOTO;VALUE=URL:file:///etc/passwd\nEND:VCARD\n",
         {"", "Cy", "", "", {}, {}, std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5}}},
        {"only a linked photo",
         "BEGIN:VCARD\nFN:Di\nPHOTO;VALUE=uri:https://example.com/d.jpg\nEND:VCARD\n",
         {"", "Di", "", "", {}, {}, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cards = VCardStore::parse(c.text);
        // Must stop the test on a wrong count, because the next line indexes the first card.
        ASSERT_EQ(cards.size(), 1u);
        // Compares the whole card, so a value that strays into a field the case leaves empty fails
        // too.
        EXPECT_EQ(cards[0], c.expected);
    }
}

TEST(VCardStore, KeepsFileOrderAndDropsBrokenCards) {
    // The markers and property names match in either case. A line without a colon costs only
    // itself, so "Two" survives it, while the last card has no END and is dropped whole.
    const auto cards = VCardStore::parse(
        "junk before\nBEGIN:VCARD\nFN:One\nEND:VCARD\nFN:outside a card\n"
        "begin:vcard\nfn:Two\nno colon here\nend:vcard\nBEGIN:VCARD\nFN:Never ended\n");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].formattedName, "One");
    EXPECT_EQ(cards[1].formattedName, "Two");
}

// Address books as exporters write them: a byte-order mark, Windows-1252
// without a charset, control characters and direction overrides in names.
TEST(VCardStore, ReadsCardsAsExportersWriteThem) {
    struct Case {
        const char* name;
        std::string text;
        const char* formattedName;
    };
    // Literals are split after some bytes because a hex escape takes in every hex digit that
    // follows: \xE9 next to "e" would become one number. The control-character case needs the s
    // suffix, since a plain C string would end at its embedded zero byte. In Windows-1252, \x93
    // and \x94 are the curly quotes.
    const Case cases[] = {
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "BEGIN:VCARD\r\nFN:First\r\nEND:VCARD\r\n",
         "First"},
        {"Windows-1252 without a charset",
         "BEGIN:VCARD\nFN:Ren\xE9"
         "e \x93"
         "Bo\x94\nEND:VCARD\n",
         "Ren\u00E9e \u201CBo\u201D"},
        {"UTF-8 stays UTF-8", "BEGIN:VCARD\nFN:Ren\u00E9e\nEND:VCARD\n", "Ren\u00E9e"},
        {"a named charset wins",
         "BEGIN:VCARD\nFN;CHARSET=ISO-8859-2:\xA3\xF3"
         "d\xBC\nEND:VCARD\n",
         "\u0141\u00F3d\u017A"},
        {"control characters", "BEGIN:VCARD\nFN:Ann\0\x1B Lee\x7F\xC2\x85\nEND:VCARD\n"s, "Ann Lee"},
        {"direction overrides and isolates", "BEGIN:VCARD\nFN:\u2066photo\u202Egnp.exe\u2069\nEND:VCARD\n",
         "photognp.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cards = VCardStore::parse(c.text);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].formattedName, c.formattedName);
    }
    // The same cleaning applies to N and ORG: the override before "Lee" and the bell after "Acme"
    // both vanish.
    const auto org = VCardStore::parse("BEGIN:VCARD\nN:\u202ELee;Ann\nORG:Acme\x07;Dental\nEND:VCARD\n");
    ASSERT_EQ(org.size(), 1u);
    EXPECT_EQ(org[0].structuredName, "Ann Lee");
    EXPECT_EQ(org[0].organization, "Acme");
}

// A soft line break belongs to quoted-printable values only: a value that
// merely mentions the encoding and ends in "=" does not swallow the next line.
TEST(VCardStore, FollowsSoftLineBreaksOnlyInQuotedPrintableValues) {
    // The first note has no encoding parameter, so its "=" is plain text and FN starts a new line.
    // The second note really is encoded: it takes in "b=" and then the empty line, which leaves
    // TEL to be read by itself.
    const auto cards = VCardStore::parse(
        "BEGIN:VCARD\nNOTE:use QUOTED-PRINTABLE=\nFN:Real Name\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE:a=\nb=\n\nTEL:555\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].formattedName, "Real Name");
    EXPECT_EQ(cards[0].phones, std::vector<std::string>{"555"});
}

// Lines past the limits are skipped; the rest of the card stays.
TEST(VCardStore, SkipsLinesPastTheLimitsAndKeepsTheirCard) {
    // Its soft breaks are still followed: the "FN" inside is part of the note.
    const std::string longNote =
        "NOTE;ENCODING=QUOTED-PRINTABLE:" + std::string(VCardStore::kLineLimit, 'x') + "=\nFN:Wrong=\nzz\n";
    // Either half alone is within the limit; only the unfolded line, both halves plus the name,
    // goes past it.
    const std::string longFold = "NOTE:" + std::string(VCardStore::kLineLimit / 2, 'x') + "\n " +
                                 std::string(VCardStore::kLineLimit / 2, 'x') + "\n";
    // Builds exactly the permitted number of parameters, ";X-P0=1;X-P1=1" and so on, so a single
    // ";X" more tips the line over.
    const std::string params = [] {
        std::string out;
        for (std::size_t i = 0; i < VCardStore::kParameterLimit; ++i) out += ";X-P" + std::to_string(i) + "=1";
        return out;
    }();
    // Separators number one less than the parts they divide, so this many semicolons make one
    // component too many; dropping one with substr(1) gives exactly the limit.
    const std::string components(VCardStore::kComponentLimit, ';');
    struct Case {
        const char* name;
        std::string line;
        const char* formattedName;  // what the card is named
    };
    // A later FN replaces "Kept", which is how "Read" shows that its line was accepted. The N
    // cases first blank FN so that the structured name shows instead, and a refused N then leaves
    // both empty.
    const Case cases[] = {
        {"a quoted-printable line of more than a megabyte", longNote, "Kept"},
        {"a folded line of more than a megabyte", longFold, "Kept"},
        {"as many parameters as allowed", "FN" + params + ":Read\n", "Read"},
        {"a parameter too many", "FN" + params + ";X:Skipped\n", "Kept"},
        {"eight thousand bare parameters", "FN" + std::string(8000, ';') + ":Skipped\n", "Kept"},
        {"as many name components as allowed", "FN:\nN:Lee" + components.substr(1) + "\n", "Lee"},
        {"a name component too many", "FN:\nN:Lee" + components + "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The phone follows the line under test, so finding it proves that parsing picked up again
        // at the right place.
        const auto cards = VCardStore::parse("BEGIN:VCARD\nFN:Kept\n" + c.line + "TEL:555\nEND:VCARD\n");
        ASSERT_EQ(cards.size(), 1u);
        const Card& card = cards[0];
        EXPECT_EQ(card.formattedName.empty() ? card.structuredName : card.formattedName, c.formattedName);
        EXPECT_EQ(card.phones, std::vector<std::string>{"555"});
    }
}

TEST(VCardStore, ListsOnlyRegularVCardFilesByName) {
    test::TempDir dir;
    // Each stream is a temporary that closes at the end of its statement, so the contents are on
    // disk before the folder is listed.
    for (const char* name : {"b.vcf", "a.VCF", "c.txt"}) std::ofstream(dir / name) << "BEGIN:VCARD\nFN:x\nEND:VCARD\n";
    fs::create_directories(dir / "d.vcf");
    fs::create_symlink(dir / "b.vcf", dir / "e.vcf");
    // The extension matches in either case. The folder d.vcf and the link e.vcf are left out
    // despite their names, and a.VCF comes first although it was written second.
    const auto files = VCardStore::files(dir.path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "a.VCF");
    EXPECT_EQ(files[1].filename(), "b.vcf");
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(VCardStore::files(dir / "missing").empty());
    EXPECT_EQ(VCardStore::readFile(dir / "b.vcf")->size(), 1u);
    EXPECT_FALSE(VCardStore::readFile(dir / "d.vcf"));
}

}  // namespace
}  // namespace saylark
