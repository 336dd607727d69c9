// Where the wizard reads from: the launch switches, the phone backups of
// both backup folders and the address book of vCard files.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "SaylarkCore/platform/DataDetector.hpp"
#include "support/TestSupport.hpp"
#include "wizard/ContactsResolver.hpp"
#include "wizard/ExtractFlow.hpp"
#include "wizard/LaunchOptions.hpp"
#include "wizard/PhoneBackup.hpp"

namespace saylark::app {
namespace {
namespace fs = std::filesystem;
using saylark::test::TempDir;

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(LaunchOptions, SwitchesAndFiles) {
    struct Case {
        QStringList arguments;
        QStringList files;
        std::optional<std::string> database;
        bool preview;
    };
    const Case cases[] = {
        {{"saylark"}, {}, std::nullopt, false},
        {{"saylark", "a.saylark"}, {"/work/a.saylark"}, std::nullopt, false},
        // The path after --database is the database, never an archive to import.
        {{"saylark", "--database", "~/dbs/chat.db", "b.saylark"}, {"/work/b.saylark"}, "/home/u/dbs/chat.db", false},
        {{"saylark", "--database", "rel/sms.db"}, {}, "/work/rel/sms.db", false},
        {{"saylark", "--database", "/x.db", "--database", "/y.db"}, {}, "/x.db", false},
        // A last --database has no path: ignored.
        {{"saylark", "--preview-access", "--database"}, {}, std::nullopt, true},
        {{"saylark", "--database", "/x.db", "--preview-access"}, {}, "/x.db", true},
    };
    for (const Case& c : cases) {
        const LaunchOptions options = LaunchOptions::parse(c.arguments, "/home/u", "/work");
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(options.files, c.files);
        EXPECT_EQ(options.database ? std::optional<std::string>(options.database->string()) : std::nullopt, c.database);
        EXPECT_EQ(options.previewAccess, c.preview);
    }
}

// An XML property list of one dictionary.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

std::string info(const std::string& name, const std::string& date) {
    return plist((name.empty() ? "" : "<key>Device Name</key><string>" + name + "</string>") +
                 (date.empty() ? "" : "<key>Last Backup Date</key><date>" + date + "</date>"));
}

TEST(PhoneBackup, FindsTheBackupsOfBothFoldersNewestFirst) {
    TempDir dir;
    const fs::path home = dir / "home/Library/Application Support/MobileSync/Backup";
    const fs::path data = dir / "data/MobileSync/Backup";
    writeText(home / "older/Info.plist", info("Ann &amp; Bo's iPhone", "2021-03-04T05:06:07Z"));
    writeText(home / "older/Manifest.plist", plist("<key>IsEncrypted</key><true/>"));
    writeText(home / "undated" / PhoneBackup::kDatabasePath, "db");  // no Info.plist, but the database
    writeText(home / "empty/readme.txt", "nothing here");            // neither: not a backup
    writeText(home / "plain-file", "x");
    writeText(data / "newer/Info.plist", info("", "2024-01-02T03:04:05Z"));  // no name: "iPhone"
    writeText(data / "newer/Manifest.plist", plist("<key>IsEncrypted</key><false/>"));
    writeText(data / "wrongtypes/Info.plist", plist("<key>Device Name</key><integer>3</integer>"
                                                    "<key>Last Backup Date</key><string>today</string>"));
    // A named pipe in place of a property list must not hang the search.
    fs::create_directories(data / "fifo");
    ASSERT_EQ(::mkfifo((data / "fifo/Info.plist").c_str(), 0600), 0);

    const auto backups = PhoneBackup::discover({home, data, dir / "missing"});
    std::vector<std::string> ids;
    for (const auto& b : backups) ids.push_back(b.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"newer", "older", "undated", "wrongtypes"}));

    EXPECT_EQ(backups[0].deviceName, "iPhone");
    EXPECT_EQ(backups[0].date, Date::fromUnix(1704164645));
    EXPECT_FALSE(backups[0].encrypted);
    EXPECT_EQ(backups[0].smsDB, data / "newer" / PhoneBackup::kDatabasePath);
    EXPECT_EQ(backups[1].deviceName, "Ann & Bo's iPhone");
    EXPECT_EQ(backups[1].date, Date::fromUnix(1614834367));
    EXPECT_TRUE(backups[1].encrypted);
    EXPECT_EQ(backups[2].deviceName, "iPhone");
    EXPECT_FALSE(backups[2].date);
    EXPECT_FALSE(backups[2].encrypted);  // no Manifest.plist
    EXPECT_EQ(backups[3].deviceName, "iPhone");
    EXPECT_FALSE(backups[3].date);

    // The menu row: the date, the encrypted mark, and "&" kept from being a mnemonic.
    EXPECT_TRUE(ExtractFlow::backupRowText(backups[1]).startsWith("Ann && Bo's iPhone, "));
    EXPECT_TRUE(ExtractFlow::backupRowText(backups[1]).endsWith(" (encrypted, not supported yet)"));
    EXPECT_EQ(ExtractFlow::backupRowText(backups[2]), "iPhone");
    EXPECT_TRUE(PhoneBackup::discover({dir / "missing"}).empty());
}

// Property lists from a backup folder are read only when they nest within
// bounds: a deep one is as good as no list, and never crashes the search.
TEST(PhoneBackup, ADeeplyNestedListLeavesOnlyItsBackupOut) {
    TempDir dir;
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<array>";
    for (int i = 0; i < 200000; ++i) deep += "</array>";
    writeText(dir / "deep/Info.plist", plist("<key>Device Name</key>" + deep));
    writeText(dir / "deep-with-db/Info.plist", plist("<key>Device Name</key><string>Deep</string>" + deep));
    writeText(dir / "deep-with-db" / PhoneBackup::kDatabasePath, "db");
    writeText(dir / "deep-manifest/Info.plist", info("Cy\u202Egnp.exe\x1B", "2100-01-02T03:04:05Z"));
    writeText(dir / "deep-manifest/Manifest.plist", plist("<key>IsEncrypted</key><true/><key>x</key>" + deep));

    const auto backups = PhoneBackup::discover({dir.path()});
    ASSERT_EQ(backups.size(), 2u);
    // Dates after 2069 are read whole; names lose control characters and overrides.
    EXPECT_EQ(backups[0].id, "deep-manifest");
    EXPECT_EQ(backups[0].deviceName, "Cygnp.exe");
    EXPECT_EQ(backups[0].date, Date::fromUnix(4102542245));
    EXPECT_FALSE(backups[0].encrypted);
    // Its Info.plist unread, a backup with the database is offered under the usual name.
    EXPECT_EQ(backups[1].id, "deep-with-db");
    EXPECT_EQ(backups[1].deviceName, "iPhone");
}

TEST(PhoneBackup, SortKeepsTheListingOrderOfEqualDates) {
    std::vector<PhoneBackup> backups(4);
    const std::optional<Date> dates[] = {std::nullopt, Date{10}, Date{20}, Date{10}};
    for (int i = 0; i < 4; ++i) {
        backups[i].id = std::to_string(i);
        backups[i].date = dates[i];
    }
    sortBackupsNewestFirst(backups);
    EXPECT_EQ(backups[0].id + backups[1].id + backups[2].id + backups[3].id, "2130");
}

// A tiny PNG (1 x 1), base64.
const std::string kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

TEST(ContactsResolver, ReadsTheFolderOfCards) {
    TempDir dir;
    const fs::path folder = dir / "Contacts";
    EXPECT_EQ(ContactsResolver::status(folder), ContactsResolver::Status::notDetermined);
    EXPECT_EQ(ContactsResolver::load(folder), nullptr);

    writeText(
        folder / "a.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\r\nFN:Ann Lee\r\nTEL;TYPE=CELL:+1 (555) 123-4567\r\n"
        "EMAIL:Ann@Example.com\r\nPHOTO;ENCODING=b;TYPE=PNG:" +
            kPng +
            "\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Park;Bo;;;\r\nTEL:555-123-4567\r\nEMAIL:ann@example.com\r\n"
            "PHOTO;VALUE=uri:https://example.com/bo.jpg\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:+15550000000\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nORG:Acme Dental;Front desk\r\nTEL;VALUE=uri:tel:+1-555-999-0000;ext=2\r\n"
            "PHOTO:data:image/png;base64,bm90IGFuIGltYWdl\r\nEND:VCARD\r\n");
    writeText(folder / "me.vcf", "BEGIN:VCARD\nVERSION:2.1\nFN:Me Myself\nEND:VCARD\n");
    writeText(folder / "notes.txt", "BEGIN:VCARD\nFN:Not read\nTEL:+15551112222\nEND:VCARD\n");
    ASSERT_EQ(ContactsResolver::status(folder), ContactsResolver::Status::authorized);

    const auto resolver = ContactsResolver::load(folder);
    ASSERT_NE(resolver, nullptr);
    // The first card with a number keeps it; the last with an address takes it.
    const auto byPhone = resolver->resolve("5551234567");
    ASSERT_TRUE(byPhone);
    EXPECT_EQ(byPhone->id, "ann");
    EXPECT_EQ(byPhone->name, "Ann Lee");
    ASSERT_TRUE(byPhone->imageData);  // shrunk into a JPEG
    EXPECT_EQ((*byPhone->imageData)[0], 0xFF);
    const auto byMail = resolver->resolve("ANN@example.COM");
    ASSERT_TRUE(byMail);
    EXPECT_EQ(byMail->name, "Bo Park");
    EXPECT_EQ(byMail->id, "a.vcf#2");  // no UID: file and position
    EXPECT_FALSE(byMail->imageData);   // a URL is never fetched
    // A card without any name is left out; an organisation names a company card.
    EXPECT_FALSE(resolver->resolve("+15550000000"));
    const auto company = resolver->resolve("+1 555 999 0000");
    ASSERT_TRUE(company);
    EXPECT_EQ(company->name, "Acme Dental");
    EXPECT_FALSE(company->imageData);                 // not an image: dropped
    EXPECT_FALSE(resolver->resolve("+15551112222"));  // not a .vcf file
    ASSERT_TRUE(resolver->me());
    EXPECT_EQ(resolver->me()->name, "Me Myself");
    EXPECT_FALSE(resolver->me()->image);

    // Control characters never reach a shown name.
    writeText(folder / "c.vcf", "BEGIN:VCARD\nFN:Di\x1B\u202Enosaj\nTEL:+15557770000\nEND:VCARD\n");
    EXPECT_EQ(ContactsResolver::load(folder)->resolve("+15557770000")->name, "Dinosaj");
    fs::remove(folder / "c.vcf");

    if (::geteuid() != 0) {  // root reads every file
        fs::permissions(folder / "a.vcf", fs::perms::none);
        fs::permissions(folder / "me.vcf", fs::perms::none);
        EXPECT_EQ(ContactsResolver::status(folder), ContactsResolver::Status::denied);
        EXPECT_EQ(ContactsResolver::load(folder), nullptr);
    }
}

// Numbers written in national form meet handles in international form, read
// in the country of the user's own card.
TEST(ContactsResolver, MatchesNationalNumbersInTheHomeRegion) {
    TempDir dir;
    const fs::path folder = dir / "Contacts";
    writeText(folder / "me.vcf", "BEGIN:VCARD\nFN:Me\nTEL:06 12 34 56 78\nTEL:+33 6 12 34 56 78\nEND:VCARD\n");
    writeText(folder / "people.vcf",
              "BEGIN:VCARD\nFN:Zo\u00E9\nTEL:06 61 49 30 98\nEND:VCARD\n"
              "BEGIN:VCARD\nFN:Paris Office\nTEL:01 42 68 53 00\nEND:VCARD\n");
    const auto resolver = ContactsResolver::load(folder);
    ASSERT_NE(resolver, nullptr);
    const auto zoe = resolver->resolve("+33661493098");
    ASSERT_TRUE(zoe);
    EXPECT_EQ(zoe->name, "Zo\u00E9");
    EXPECT_EQ(resolver->resolve("+33142685300")->name, "Paris Office");
    EXPECT_EQ(resolver->resolve("0661493098")->name, "Zo\u00E9") << "the national form still meets itself";
    EXPECT_FALSE(resolver->resolve("+44661493098")) << "another country's number";

    EXPECT_EQ(ContactsResolver::homeRegion(nullptr), DataDetector::defaultRegion());
    VCardStore::Card me;
    me.phones = {"555 0100", "+49 30 1234567"};
    EXPECT_EQ(ContactsResolver::homeRegion(&me), "DE");
}

// One file that cannot be read costs only its own cards.
TEST(ContactsResolver, AFileThatCannotBeReadCostsOnlyItsCards) {
    TempDir dir;
    const fs::path folder = dir / "Contacts";
    writeText(folder / "a-big.vcf", "BEGIN:VCARD\nFN:Never\nTEL:+15550001111\nEND:VCARD\n");
    fs::resize_file(folder / "a-big.vcf", VCardStore::kFileLimit + 1);  // sparse: no disk used
    writeText(folder / "b-semicolons.vcf", "BEGIN:VCARD\nFN" + std::string(100000, ';') + ":x\nEND:VCARD\n");
    writeText(folder / "c.vcf", "BEGIN:VCARD\nFN:Ann\nTEL:+15550002222\nEND:VCARD\n");
    const auto resolver = ContactsResolver::load(folder);
    ASSERT_NE(resolver, nullptr);
    EXPECT_FALSE(resolver->resolve("+15550001111"));
    ASSERT_TRUE(resolver->resolve("+15550002222"));
    EXPECT_EQ(resolver->resolve("+15550002222")->name, "Ann");
}

}  // namespace
}  // namespace saylark::app
