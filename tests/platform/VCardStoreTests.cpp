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

TEST(VCardStore, ReadsEachVersionsForms) {
    struct Case {
        const char* name;
        std::string text;
        Card expected;
    };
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
        {"only a linked photo", "BEGIN:VCARD\nFN:Di\nPHOTO;VALUE=uri:https://example.com/d.jpg\nEND:VCARD\n",
         {"", "Di", "", "", {}, {}, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cards = VCardStore::parse(c.text);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0], c.expected);
    }
}

TEST(VCardStore, KeepsFileOrderAndDropsBrokenCards) {
    const auto cards = VCardStore::parse(
        "junk before\nBEGIN:VCARD\nFN:One\nEND:VCARD\nFN:outside a card\n"
        "begin:vcard\nfn:Two\nno colon here\nend:vcard\nBEGIN:VCARD\nFN:Never ended\n");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].formattedName, "One");
    EXPECT_EQ(cards[1].formattedName, "Two");
    // Text that is not UTF-8 in a card without a charset is not passed on.
    EXPECT_EQ(VCardStore::parse("BEGIN:VCARD\nFN:\xFF\xFE\nEND:VCARD\n").at(0).formattedName, "");
}

TEST(VCardStore, ListsOnlyRegularVCardFilesByName) {
    test::TempDir dir;
    for (const char* name : {"b.vcf", "a.VCF", "c.txt"}) std::ofstream(dir / name) << "BEGIN:VCARD\nFN:x\nEND:VCARD\n";
    fs::create_directories(dir / "d.vcf");
    fs::create_symlink(dir / "b.vcf", dir / "e.vcf");
    const auto files = VCardStore::files(dir.path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "a.VCF");
    EXPECT_EQ(files[1].filename(), "b.vcf");
    EXPECT_TRUE(VCardStore::files(dir / "missing").empty());
    EXPECT_EQ(VCardStore::readFile(dir / "b.vcf")->size(), 1u);
    EXPECT_FALSE(VCardStore::readFile(dir / "d.vcf"));
}

}  // namespace
}  // namespace saylark
