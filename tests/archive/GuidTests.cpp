// A message's identifier gives back exactly the text it was made from, in
// whichever of its two ways it holds it, behaves as that text does under
// equality, ordering and hashing, and passes through the archive document
// unchanged.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/archive/Guid.hpp"
#include "support/ArchiveSamples.hpp"

namespace saylark {
namespace {

using namespace std::string_literals;

// Texts a database may give: UUIDs of either case (held in their bytes), and
// texts that only look like one or are something else (held as they are).
const std::vector<std::string> kTexts{
    "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",    // upper case
    "e621e1f8-c36c-495a-93fc-0c247a3e6e5f",    // the same in lower case
    "E621E1F8-C36C-495A-93FC-0C247A3E6E5E",    // one digit less
    "12345678-1234-1234-1234-123456789012",    // no letters at all
    "00000000-0000-0000-0000-000000000000",    // all zero bytes, like nothing
    "E621e1F8-C36C-495A-93FC-0C247A3E6E5F",    // mixed case
    "E621E1F8-C36C-495A-93FC-0C247A3E6E5",     // one digit short
    "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",   // one digit long
    "E621E1F8C36C495A93FC0C247A3E6E5F",        // no dashes
    "E621E1F8-C36C4-95A-93FC-0C247A3E6E5F",    // a dash moved
    "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",    // not hexadecimal
    "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",  // braced
    "p:0/E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "G-1", "x", "\xC3\xA9t\xC3\xA9", "a\0b"s, "",
};

TEST(Guid, GivesBackTheTextItWasMadeFrom) {
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        const Guid made(text);
        Guid assigned;
        assigned = std::string_view(text);
        for (const Guid* g : {&made, static_cast<const Guid*>(&assigned)}) {
            EXPECT_EQ(g->text().view(), text);
            EXPECT_EQ(g->str(), text);
            EXPECT_EQ(g->size(), text.size());
            EXPECT_EQ(g->empty(), text.empty());
            EXPECT_TRUE(*g == text);
        }
    }
}

TEST(Guid, ComparesAndHashesAsItsText) {
    for (const std::string& a : kTexts) {
        for (const std::string& b : kTexts) {
            SCOPED_TRACE(a + " | " + b);
            const Guid ga(a), gb(b);
            EXPECT_EQ(ga == gb, a == b);
            EXPECT_EQ(ga <=> gb, a <=> b);
            EXPECT_EQ(ga <=> std::string_view(b), a <=> b);
            if (a == b) {
                EXPECT_EQ(std::hash<Guid>{}(ga), std::hash<Guid>{}(gb));
            }
        }
    }
}

TEST(Guid, CopiesAreIndependentAndMovesLeaveNothing) {
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        Guid original(text);
        const Guid copy(original);
        Guid assigned("G-other");
        assigned = original;
        original = "changed";
        EXPECT_EQ(copy.text().view(), text);
        EXPECT_EQ(assigned.text().view(), text);

        Guid moved(std::move(assigned));
        EXPECT_EQ(moved.text().view(), text);
        EXPECT_TRUE(assigned.empty());  // NOLINT(bugprone-use-after-move): a moved-from Guid is empty
        Guid target("x");
        target = std::move(moved);
        EXPECT_EQ(target.text().view(), text);
        EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)

        const Guid& self = target;
        target = self;
        EXPECT_EQ(target.text().view(), text);
        target.clear();
        EXPECT_TRUE(target.empty());
        EXPECT_EQ(target, Guid());
    }
}

TEST(Guid, PassesThroughTheDocumentUnchanged) {
    ThreadArchive archive = test::sampleArchive(3, kTexts.size());
    ASSERT_EQ(archive.messages.size(), kTexts.size());
    for (std::size_t i = 0; i < kTexts.size(); ++i) archive.messages[i].guid = kTexts[i];

    const auto bytes = ArchiveJSON::encode(archive);
    const std::string written(bytes.begin(), bytes.end());
    std::string why;
    const auto decoded = ArchiveJSON::decode(bytes, &why);
    ASSERT_TRUE(decoded) << why;
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        EXPECT_EQ(decoded->messages[i].guid.text().view(), kTexts[i]) << i;
        EXPECT_EQ(decoded->messages[i], archive.messages[i]) << i;
    }
    EXPECT_EQ(ArchiveJSON::encode(*decoded), bytes);
    EXPECT_NE(written.find("\"g\":\"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\""), std::string::npos);
    EXPECT_NE(written.find("\"g\":\"E621e1F8-C36C-495A-93FC-0C247A3E6E5F\""), std::string::npos);
}

}  // namespace
}  // namespace saylark
