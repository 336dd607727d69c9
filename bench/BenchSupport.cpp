/*
 * Gives the benchmarks their measurements: file loading, process memory and CPU figures, a peak
 * watcher and a bare SQL stepper. The memory figures come from getrusage, from /proc/self/status
 * and from malloc's own counters, and byte counts are returned throughout. AnonymousPeak runs a
 * thread that keeps sampling one of these figures into a State on the heap, which the object's own
 * methods sample and read too. resetPeakRSS has to run before the work whose peak
 * peakRSSSinceReset is to report.
 */
#include "BenchSupport.hpp"

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace saylark::bench {

std::filesystem::path fixturesDir() { return SAYLARK_FIXTURES_DIR; }

std::vector<unsigned char> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // The two iterators select the vector's range constructor, so the stream is copied byte for
    // byte to its end; an empty file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t peakRSS() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in units of 1024 bytes: 2048 becomes 2,097,152.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

Usage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Joins whole seconds and microseconds: 1 s and 500,000 µs give 1.5.
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), std::int64_t(u.ru_minflt) + std::int64_t(u.ru_majflt)};
}

void resetPeakRSS() { std::ofstream("/proc/self/clear_refs") << "5"; }

namespace {

// A figure of /proc/self/status given in kB ("VmHWM:"), in bytes; 0 when absent.
std::size_t statusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string word;
    // Reads word by word, so the field must be passed with its colon, as the file spells it; the
    // number is the word after it.
    while (status >> word)
        if (word == field) {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    return 0;
}

std::size_t anonymousBytes() { return statusBytes("RssAnon:"); }

std::size_t heapBytesInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    // uordblks leaves out blocks that malloc maps on their own, as it does for large requests;
    // hblkhd adds them.
    return info.uordblks + info.hblkhd;
}

}  // namespace

std::size_t residentBytes() { return statusBytes("VmRSS:"); }

std::size_t peakRSSSinceReset() {
    const std::size_t peak = statusBytes("VmHWM:");
    // Falls back to the peak of the whole process life, which may predate the reset.
    return peak > 0 ? peak : peakRSS();
}

struct AnonymousPeak::State {
    std::size_t (*measure)() = anonymousBytes;
    std::size_t start = 0;
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> peak{0};
    std::atomic<std::chrono::steady_clock::rep> peakTime{0};
    std::thread watcher;

    void see(std::size_t bytes) {
        // An equal figure changes nothing, so peakTime stays at the first sighting: samples of
        // 100, 150, 150 and 120 leave 150 with the second sample's time.
        if (bytes <= peak) return;
        peak = bytes;
        peakTime = std::chrono::steady_clock::now().time_since_epoch().count();
    }
};

AnonymousPeak::AnonymousPeak(Figure figure) : state_(std::make_unique<State>()) {
    // The figure must be chosen before the baseline is taken and before the watcher starts, since
    // both use it.
    if (figure == Figure::heapInUse) state_->measure = heapBytesInUse;
    state_->start = state_->measure();
    state_->see(state_->start);
    // Captures the State's address, not the AnonymousPeak's; the State must therefore outlive the
    // thread.
    state_->watcher = std::thread([s = state_.get()] {
        while (!s->stop) {
            s->see(s->measure());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

AnonymousPeak::~AnonymousPeak() {
    state_->stop = true;
    // The join comes before state_ is freed, as the watcher still uses it; destroying a joinable
    // std::thread would also end the program.
    state_->watcher.join();
}

std::size_t AnonymousPeak::bytes() const {
    // Takes a sample of its own, so a rise since the watcher's last look still counts.
    state_->see(state_->measure());
    return state_->peak;
}

std::size_t AnonymousPeak::growth() const {
    const std::size_t peak = bytes();
    // The sizes are unsigned, so a plain subtraction could wrap to a huge number.
    return peak > state_->start ? peak - state_->start : 0;
}

std::chrono::steady_clock::time_point AnonymousPeak::when() const {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(state_->peakTime.load()));
}

std::int64_t stepAll(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
    std::int64_t sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int n = sqlite3_column_count(s);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER: sum += sqlite3_column_int64(s, i); break;
            // Integers add their value, texts and blobs their length in bytes, NULLs and
            // floating-point values nothing: a row of 7, "abc" and NULL adds 10. The pointer is
            // fetched before the length because fetching text may convert it and change its size.
            case SQLITE_TEXT: sum += sqlite3_column_text(s, i) != nullptr ? sqlite3_column_bytes(s, i) : 0; break;
            case SQLITE_BLOB: sum += sqlite3_column_blob(s, i) != nullptr ? sqlite3_column_bytes(s, i) : 0; break;
            default: break;
            }
        }
    }
    sqlite3_finalize(s);
    return sum;
}

// The list goes into the SQL as it stands, so it must be comma-separated chat ids. DISTINCT
// matters in the second statement: a message that belongs to two of the chats would otherwise
// return each attachment twice.
std::vector<std::string> threadStatements(const std::string& chatList) {
    return {
        "SELECT m.ROWID, m.guid, m.text, m.attributedBody, m.date,\n"
        "       m.date_edited, m.date_retracted, m.is_from_me, m.handle_id,\n"
        "       m.service, m.associated_message_guid, m.associated_message_type,\n"
        "       m.associated_message_emoji, m.item_type, m.group_action_type,\n"
        "       m.thread_originator_guid, m.balloon_bundle_id, m.expressive_send_style_id,\n"
        "       m.is_audio_message, m.subject, m.message_summary_info\n"
        "FROM message m\n"
        "WHERE m.ROWID IN (SELECT message_id FROM chat_message_join WHERE chat_id IN (" +
            chatList +
            "))\n"
            "ORDER BY m.date, m.ROWID",
        "SELECT DISTINCT maj.message_id, a.ROWID, a.filename, a.mime_type, a.uti,\n"
        "       a.transfer_name, a.total_bytes, a.is_sticker, a.hide_attachment\n"
        "FROM message_attachment_join maj\nJOIN attachment a ON a.ROWID = maj.attachment_id\n"
        "JOIN chat_message_join cmj ON cmj.message_id = maj.message_id\nWHERE cmj.chat_id IN (" +
            chatList +
            ")\n"
            "ORDER BY maj.message_id, a.ROWID",
        "SELECT ROWID, id, service FROM handle",
    };
}

}  // namespace saylark::bench
