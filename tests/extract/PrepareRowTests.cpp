// Preparing a row keeps working state on each thread between rows (the
// detectors' matchers among it): a row's message must come out the same
// whether it is prepared alone on a fresh thread, after every other row on
// one thread, or among them all on many threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <tuple>

#include "SaylarkCore/extract/RowWalk.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "tests/extract/ExtractTestRows.hpp"
#include "tests/support/GeneratedDatabase.hpp"
#include "tests/support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;
using Extractor::PreparedRow;
using Extractor::RowContext;

auto comparable(const PreparedRow& r) {
    return std::tie(r.rowID, r.date, r.role, r.counts, r.guid, r.message, r.repliesTo);
}

// Rows of the archived bodies among the real samples, as rows with no text column.
void addSampleBodies(std::vector<RawMessage>& rows) {
    const auto dir = test::fixture("real/streamtyped");
    if (!dir) return;
    std::int64_t n = 900000;
    for (const auto& entry : fs::directory_iterator(*dir)) {
        RawMessage row = test::textRow(++n);
        row.text.reset();
        const auto bytes = test::readBytes(entry.path());
        row.body = Bytes(bytes.begin(), bytes.end());
        rows.push_back(std::move(row));
    }
}

TEST(PrepareRow, MessageDoesNotDependOnTheRowsPreparedBefore) {
    // Seed 14 writes links, addresses, phone numbers, dates, photos with
    // places, location cards, edits and unsends among its messages.
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 14, 1500, false);
    MessagesDatabase db(gen.database, SourceInfo::Kind::databaseFile);
    std::vector<std::int64_t> chats;
    for (const auto& chat : gen.chats) chats.push_back(chat.rowid);
    RawThread thread = db.readThread(chats);
    addSampleBodies(thread.messages);
    ASSERT_GT(thread.messages.size(), 1000u);
    const RowContext context{thread.attachments, thread.handles, true, true};

    std::vector<PreparedRow> alone;
    alone.reserve(thread.messages.size());
    for (const auto& row : thread.messages)
        std::thread([&] { alone.push_back(Extractor::prepareRow(row, context)); }).join();

    const Extractor::PreparedRows together = Extractor::prepareRows(thread.messages, context);
    ASSERT_EQ(together.size(), alone.size());
    std::size_t places = 0, flagged = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_TRUE(comparable(together[i]) == comparable(alone[i])) << "row " << alone[i].rowID;
        places += alone[i].message.place.has_value();
        flagged += alone[i].message.flags.rawValue != 0;
    }
    // The rows exercise what is compared.
    EXPECT_GT(places, 10u);
    EXPECT_GT(flagged, 100u);

    for (std::size_t k = alone.size(); k-- > 0;) {
        const PreparedRow again = Extractor::prepareRow(thread.messages[k], context);
        EXPECT_TRUE(comparable(again) == comparable(alone[k])) << "row " << alone[k].rowID;
    }
}

}  // namespace
}  // namespace saylark
