/*
 * Tests the archive file format from both sides: hand-built bytes are fed to the readers, and the
 * writers' output is compared with such bytes. header(), count() and entry() spell out the layout
 * without using the writer, concat() joins them, and frontOf() lends a real header and payload to
 * tests that bring their own entry table. badArchiveDetail() turns a reader's error into its
 * sentence, which lets many cases be rows of bytes and expected text. Tests that need a working
 * compressor skip themselves through REQUIRE_CODEC(); the others run without it.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;
using test::firstDifference;
using test::sampleArchive;

// Probes the codec by compressing a two-byte document; an empty result counts as no codec. The
// static keeps the answer, so the probe runs once per process.
bool codecAvailable() {
    static const bool available = !LZFSE::encode(std::vector<std::uint8_t>{'{', '}'}).empty();
    return available;
}

// A macro because GTEST_SKIP() returns from the function it stands in; inside a helper function it
// would leave the helper and the test would carry on.
#define REQUIRE_CODEC() \
    if (!codecAvailable()) GTEST_SKIP() << "the LZFSE codec is not built yet"

// Appends the value lowest byte first, whatever the byte order of the machine: a 16-bit 0x0102
// becomes 02 01. The number of bytes follows from T, so callers with a plain int must name the
// type, as entry() does.
template <class T>
void putLE(Bytes& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(std::uint8_t(std::uint64_t(value) >> (8 * i)));
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(std::string_view s) { return {s.begin(), s.end()}; }

// Makes the 20 bytes before the payload: 8 of magic, 4 of version and 8 of payload length. The
// length is taken as given, so tests can claim more than they append.
Bytes header(std::uint32_t version, std::uint64_t length) {
    Bytes out = text("SAYLARKS");
    putLE(out, version);
    putLE(out, length);
    return out;
}

// An entry is a 2-byte name length, the name, a 4-byte data length and the data. entry("a", {1})
// is 01 00 61 01 00 00 00 01, eight bytes. Names are not checked here, which lets tests write ones
// that a reader must refuse.
Bytes entry(std::string_view name, const Bytes& data) {
    Bytes out;
    putLE<std::uint16_t>(out, std::uint16_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    putLE<std::uint32_t>(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Four bytes, lowest first. The version field has the same form, so count(1) also stands in for
// version 1 where a test cuts the header short.
Bytes count(std::uint32_t n) {
    Bytes out;
    putLE(out, n);
    return out;
}

// The header and payload of a real archive file, without its entry table.
Bytes frontOf(const ThreadArchive& archive) {
    Bytes file = ArchiveFile::data(archive);
    // With no embedded files the table is just its 4-byte count of 0, so dropping four bytes
    // leaves exactly the header and payload.
    file.resize(file.size() - 4);
    return file;
}

// The detail of the SaylarkError that f throws, or "" when it throws none.
template <class F>
std::string badArchiveDetail(F&& f) {
    // Exceptions of other types pass through and fail the calling test. Since "" means that
    // nothing was thrown, a caller expecting a sentence also fails when the call succeeds.
    try {
        f();
    } catch (const SaylarkError& e) {
        EXPECT_EQ(e.errorCase(), SaylarkError::Case::badArchive);
        return e.detail();
    }
    return "";
}

std::string readDetail(const Bytes& bytes) {
    return badArchiveDetail([&] { ArchiveFile::read(bytes); });
}

// The rows follow the order of the checks: magic, version, length, then payload. A file that ends
// inside the version field counts as a newer version, while one that ends inside the length is cut
// short. The huge lengths guard against wrapping: 2^64 - 1 plus the 20 header bytes would come out
// as 19 and seem to fit. None of the rows needs a payload that decodes, so the codec is not
// required.
TEST(ArchiveFile, DamagedHeadersAreReportedByWhatIsWrong) {
    const struct {
        const char* name;
        Bytes bytes;
        const char* detail;
    } cases[] = {
        {"empty", {}, "not a saylark file"},
        {"sevenBytes", text("SAYLARK"), "not a saylark file"},
        {"otherMagic", concat({text("SAYLARKX"), count(1), Bytes(8)}), "not a saylark file"},
        {"lowerCaseMagic", concat({text("saylarks"), count(1), Bytes(8)}), "not a saylark file"},
        {"magicOnly", text("SAYLARKS"), "made by a newer saylark"},
        {"versionCut", concat({text("SAYLARKS"), Bytes{1, 0, 0}}), "made by a newer saylark"},
        {"versionZero", header(0, 0), "made by a newer saylark"},
        {"versionTwo", header(2, 0), "made by a newer saylark"},
        {"versionHuge", header(0xFFFFFFFF, 0), "made by a newer saylark"},
        {"lengthMissing", concat({text("SAYLARKS"), count(1)}), "it is cut short"},
        {"lengthCut", concat({text("SAYLARKS"), count(1), Bytes(7)}), "it is cut short"},
        {"payloadShort", concat({header(1, 100), Bytes(99)}), "it is cut short"},
        {"lengthHuge", concat({header(1, 0xFFFFFFFFFFFFFFFFULL), Bytes(64)}), "it is cut short"},
        {"lengthTopBit", concat({header(1, 0x8000000000000000ULL), Bytes(64)}), "it is cut short"},
        {"emptyPayload", concat({header(1, 0), count(0)}), "the conversation data is damaged"},
        {"garbagePayload", concat({header(1, 5), text("hello"), count(0)}), "the conversation data is damaged"},
    };
    for (const auto& c : cases) EXPECT_EQ(readDetail(c.bytes), c.detail) << c.name;
}

TEST(ArchiveFile, LayoutOfAWrittenFile) {
    REQUIRE_CODEC();
    const ThreadArchive archive = sampleArchive(5, 40);
    const Bytes bare = ArchiveFile::data(archive);
    // Stops the test here if the file is too short, as the lines below index into the header and
    // cut off the last four bytes.
    ASSERT_GE(bare.size(), 24u);
    std::uint64_t n = 0;
    // Bytes 12 to 19 hold the payload length; it is put together by hand so that the check does
    // not lean on the reader.
    for (int i = 0; i < 8; ++i) n |= std::uint64_t(bare[12 + i]) << (8 * i);
    EXPECT_EQ(bare.size(), 24 + n) << "no embedded files: the file ends with a count of 0";
    EXPECT_EQ(Bytes(bare.begin(), bare.begin() + 12), concat({text("SAYLARKS"), count(1)}));
    EXPECT_EQ(Bytes(bare.end() - 4, bare.end()), count(0));
    // The payload is the compressed JSON document, exactly as encodeJSON writes it.
    const auto json = LZFSE::decode(std::span(bare).subspan(20, std::size_t(n)));
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, ArchiveFile::encodeJSON(archive));

    // The names are given out of order and picked to tell orderings apart: "Z" sorts before lower
    // case by bytes, and "é" starts with 0xC3, which would come first if bytes were compared as
    // signed. One file is empty and must still get an entry.
    ArchiveFile::Files files{{"p2-0.jpg", {1, 2, 3}}, {"o1-0.jpg", {}}, {"\xC3\xA9", {9}}, {"Z", {7, 7}}};
    const Bytes full = ArchiveFile::data(archive, files);
    // Ascending by the names' bytes: "Z" < "o1-0.jpg" < "p2-0.jpg" < "é".
    const Bytes table = concat(
        {count(4), entry("Z", {7, 7}), entry("o1-0.jpg", {}), entry("p2-0.jpg", {1, 2, 3}), entry("\xC3\xA9", {9})});
    // Embedding files must leave the header and payload alone: the expected bytes are the bare
    // file with its final count replaced by the table.
    EXPECT_EQ(full, concat({Bytes(bare.begin(), bare.end() - 4), table}));
}

TEST(ArchiveFile, GeneratedArchivesRoundTripWithTheirFiles) {
    REQUIRE_CODEC();
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const ThreadArchive archive = sampleArchive(seed, seed * 400);
        ArchiveFile::Files files;
        // Makes 3 to 18 files of uneven size. The first is empty, and the sizes wrap at 5000: file
        // 5 has 4885 bytes and file 6 has 862.
        for (std::uint64_t i = 0; i < seed * 3; ++i)
            files["p" + std::to_string(i) + "-0.jpg"] = Bytes(std::size_t(i * 977 % 5000), std::uint8_t(i));
        const auto contents = ArchiveFile::read(ArchiveFile::data(archive, files));
        EXPECT_EQ(firstDifference(archive, contents.archive), std::nullopt) << "seed " << seed;
        EXPECT_EQ(contents.files, files) << "seed " << seed;
    }
}

// A damaged table costs files but not the conversation: reading stops at the first entry that is
// incomplete or badly named, and the entries before it are kept. The count is an upper bound, so 5
// announced with 2 present gives 2, and a count of 0 hides an entry that follows. Of two entries
// with one name the later wins.
TEST(ArchiveFile, EntryTablesAreReadAsFarAsTheyGo) {
    REQUIRE_CODEC();
    const Bytes front = frontOf(sampleArchive(6, 10));
    using Files = ArchiveFile::Files;
    // The cut rows end inside each field of the second entry in turn. In "dataCut" the entry "b"
    // announces 9 bytes and has 2; it is dropped whole instead of being kept short. In
    // "nameNotUTF8EndsTable" the sound entry "c" is lost too, because nothing after the bad name
    // is read.
    const struct {
        const char* name;
        Bytes table;
        Files expected;
    } cases[] = {
        {"noCount", {}, {}},
        {"countCut", Bytes{2, 0}, {}},
        {"countZeroThenEntries", concat({count(0), entry("a", {1})}), {}},
        {"anyOrder", concat({count(2), entry("b", {2}), entry("a", {1})}), {{"a", {1}}, {"b", {2}}}},
        {"moreAnnouncedThanPresent", concat({count(5), entry("a", {1}), entry("b", {2})}), {{"a", {1}}, {"b", {2}}}},
        {"countHuge", concat({count(0xFFFFFFFF), entry("a", {1})}), {{"a", {1}}}},
        {"sameNameTwice", concat({count(2), entry("a", {1}), entry("a", {2})}), {{"a", {2}}}},
        {"trailingBytesIgnored", concat({count(1), entry("a", {1}), text("junk")}), {{"a", {1}}}},
        {"nameCut", concat({count(2), entry("a", {1}), Bytes{5, 0, 'x'}}), {{"a", {1}}}},
        {"nameLengthCut", concat({count(2), entry("a", {1}), Bytes{5}}), {{"a", {1}}}},
        {"dataLengthCut", concat({count(2), entry("a", {1}), Bytes{1, 0, 'b', 9, 0}}), {{"a", {1}}}},
        {"dataCut", concat({count(2), entry("a", {1}), Bytes{1, 0, 'b', 9, 0, 0, 0, 1, 2}}), {{"a", {1}}}},
        {"dataLengthHuge", concat({count(2), entry("a", {1}), Bytes{1, 0, 'b', 0xFF, 0xFF, 0xFF, 0xFF, 1}}), {{"a", {1}}}},
        {"nameNotUTF8EndsTable", concat({count(3), entry("a", {1}), entry("\xFF", {2}), entry("c", {3})}), {{"a", {1}}}},
        {"emptyNameKept", concat({count(1), entry("", {4})}), {{"", {4}}}},
    };
    for (const auto& c : cases) {
        const auto contents = ArchiveFile::read(concat({front, c.table}));
        EXPECT_EQ(contents.files, c.expected) << c.name;
    }
}

TEST(ArchiveFile, EveryTruncationIsReportedOrReadsFewerFiles) {
    REQUIRE_CODEC();
    const ThreadArchive archive = sampleArchive(7, 30);
    const ArchiveFile::Files files{{"a.jpg", Bytes(40, 1)}, {"b.jpg", Bytes(3, 2)}};
    const Bytes file = ArchiveFile::data(archive, files);
    // The payload does not depend on the embedded files, so the bare archive tells where the table
    // starts in the longer file.
    const std::size_t payloadEnd = frontOf(archive).size();
    for (std::size_t length = 0; length < file.size(); ++length) {
        const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(length));
        // The limits are the ends of the magic (8), of the version (12) and of the payload. From
        // there on the conversation is complete, so a cut can no longer be an error and the empty
        // string stands for a successful read.
        const char* expected = length < 8            ? "not a saylark file"
                               : length < 12         ? "made by a newer saylark"
                               : length < payloadEnd ? "it is cut short"
                                                     : "";
        if (*expected) {
            EXPECT_EQ(readDetail(cut), expected) << "cut at " << length;
            continue;
        }
        const auto contents = ArchiveFile::read(cut);
        // The first file is complete after 4 bytes of count, 6 of length fields, 5 of name and 40
        // of data, 55 past the payload. The second needs another 14, which is the full file, and
        // the loop ends one byte before that; so 1 is the highest count here.
        const std::size_t whole = length >= payloadEnd + 4 + 6 + 5 + 40 ? 1 : 0;
        EXPECT_EQ(contents.files.size(), whole) << "cut at " << length;
    }
    EXPECT_EQ(ArchiveFile::read(file).files, files);
}

TEST(ArchiveFile, FlippedPayloadBytesAreDamageNotACrash) {
    REQUIRE_CODEC();
    const ThreadArchive archive = sampleArchive(8, 25);
    const Bytes file = ArchiveFile::data(archive);
    const std::size_t payloadEnd = file.size() - 4;
    // Every byte of the first 64, then some 400 positions spread over the rest.
    const std::size_t stride = std::max<std::size_t>(1, (payloadEnd - 84) / 400);
    std::size_t damaged = 0;
    // Starts behind the 20 header bytes, whose damage has other messages, and stops before the
    // count. The stride is at least 1, as a stride of 0 would keep the loop in place.
    for (std::size_t at = 20; at < payloadEnd; at += at < 84 ? 1 : stride) {
        // Flips the lowest bit, the highest bit and then all bits, so both small and large changes
        // of a byte are tried.
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes bad = file;
            bad[at] ^= mask;
            const std::string detail = readDetail(bad);
            // A flipped byte may still leave a readable document, so an empty detail is accepted.
            // What is required is that any error is reported as damage.
            if (!detail.empty()) {
                EXPECT_EQ(detail, "the conversation data is damaged") << at;
                ++damaged;
            }
        }
    }
    // Keeps the test from passing when no flip at all is noticed.
    EXPECT_GT(damaged, 0u);
}

// JSON has no form for NaN, so this report cannot be encoded. All three writers must let the
// encoder's own exception out instead of turning it into a SaylarkError, and neither a target nor
// a temporary may remain.
TEST(ArchiveFile, WritersPassEncodingErrorsThrough) {
    ThreadArchive archive = sampleArchive(9, 3);
    archive.report.seconds = std::nan("");
    test::TempDir dir;
    EXPECT_THROW(ArchiveFile::data(archive), ArchiveJSON::EncodingError);
    EXPECT_THROW(ArchiveFile::write(archive, {}, dir / "a.saylark"), ArchiveJSON::EncodingError);
    EXPECT_THROW(ArchiveFile::writeStreaming(archive, {}, dir / "b.saylark"), ArchiveJSON::EncodingError);
    EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing is written";
}

// The first document is well-formed JSON but lacks nearly everything an archive needs, so it must
// be refused for its content. Plain JSON goes in and out here, which is why no codec is required.
TEST(ArchiveFile, DecodeJSONReportsDamage) {
    EXPECT_EQ(badArchiveDetail([] { ArchiveFile::decodeJSON(text("{\"format\":1}")); }),
              "the conversation data is damaged");
    const ThreadArchive archive = sampleArchive(10, 5);
    EXPECT_EQ(firstDifference(archive, ArchiveFile::decodeJSON(ArchiveFile::encodeJSON(archive))), std::nullopt);
}

TEST(ArchiveFile, UnreadableFilesCouldNotBeRead) {
    test::TempDir dir;
    // A missing path and a folder get the same sentence, from read() as well as from unpack().
    for (const fs::path& path : {dir / "missing.saylark", dir.path()}) {
        EXPECT_EQ(badArchiveDetail([&] { ArchiveFile::read(path); }), "it could not be read") << path;
        EXPECT_EQ(badArchiveDetail([&] { ArchiveFile::unpack(path, dir / "out"); }), "it could not be read") << path;
    }
    // This file can be read, so the message is about its content; it marks the border to the cases
    // above.
    test::writeBytes(dir / "short.saylark", {'S', 'A'});
    EXPECT_EQ(badArchiveDetail([&] { ArchiveFile::read(dir / "short.saylark"); }), "not a saylark file");
    EXPECT_FALSE(fs::exists(dir / "out")) << "no folder for a file that cannot be read";
}

TEST(ArchiveFile, WriteReplacesAtomicallyForTheOwnerOnly) {
    REQUIRE_CODEC();
    test::TempDir dir;
    const fs::path target = dir / "conversation.saylark";
    // The old file is made readable for everyone first. The mode 0600 checked below must therefore
    // come from the new file and not be carried over from the one it replaces.
    test::writeBytes(target, {'o', 'l', 'd'});
    ::chmod(target.c_str(), 0644);
    const ThreadArchive archive = sampleArchive(11, 20);
    const ArchiveFile::Files files{{"p0-0.jpg", {1, 2}}};
    ArchiveFile::write(archive, files, target);

    EXPECT_EQ(test::readBytes(target), ArchiveFile::data(archive, files));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";
    const auto back = ArchiveFile::read(target);
    EXPECT_EQ(back.files, files);

    // A missing parent folder surfaces as std::system_error here, whereas writeStreaming() reports
    // a SaylarkError for it.
    EXPECT_THROW(ArchiveFile::write(archive, files, dir / "no-such-folder" / "x.saylark"), std::system_error);
}

// FNV-1a of a file's bytes, to pin the bytes of a long file in a line.
std::uint64_t fingerprint(const Bytes& bytes) {
    // Starts from the offset basis of 64-bit FNV; each byte is mixed in by xor before the
    // multiplication, which wraps modulo 2^64.
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The file is written while its document is compressed, segment by segment;
// it must come out as the very bytes data() assembles in memory, for a
// document of one raw block, of one segment and of several, with or without
// embedded files. The long one's bytes are pinned as well: a change to the
// document or to the compressed form must show up here, not in files that
// no longer match their checksums elsewhere.
TEST(ArchiveFile, WrittenFilesAreTheBytesOfData) {
    REQUIRE_CODEC();
    test::TempDir dir;
    const struct {
        std::uint64_t seed;
        std::size_t messages;
        std::uint64_t fingerprint;  // 0: not pinned
    } cases[] = {{21, 0, 0}, {22, 40, 0}, {23, 30000, 0x67b0fe6698260677ull}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messages);
        const ThreadArchive archive = sampleArchive(c.seed, c.messages);
        for (const ArchiveFile::Files& files :
             {ArchiveFile::Files{}, ArchiveFile::Files{{"p0-0.jpg", Bytes(70000, 3)}}}) {
            // All rounds share one target, so every write after the first also replaces a longer
            // or shorter file.
            const fs::path target = dir / "conversation.saylark";
            ArchiveFile::write(archive, files, target);
            const Bytes written = test::readBytes(target);
            // Compared inside EXPECT_TRUE so that a mismatch does not print both files byte by
            // byte.
            EXPECT_TRUE(written == ArchiveFile::data(archive, files));
            if (c.fingerprint != 0 && files.empty()) {
                EXPECT_EQ(fingerprint(written), c.fingerprint);
            }
            EXPECT_EQ(ArchiveFile::read(target).files, files);
        }
    }
    // Guards the premise of the last case: if the limit grew past this document, the test would
    // still pass but no longer cover several segments.
    EXPECT_GT(ArchiveFile::encodeJSON(sampleArchive(23, 30000)).size(), LZFSE::kWholeInput)
        << "the long case must take several segments";
}

// A failure once part of the file is written (the disk full, here the file
// size limit) is thrown unchanged, and leaves the old file as it was and no
// temporary beside it; so does a document that fails to encode halfway.
TEST(ArchiveFile, AFailedWriteLeavesTheOldFileAndNoPart) {
    REQUIRE_CODEC();
    test::TempDir dir;
    const fs::path target = dir / "conversation.saylark";
    const Bytes old{'o', 'l', 'd'};
    test::writeBytes(target, old);
    const ThreadArchive archive = sampleArchive(24, 30000);

    ThreadArchive late = archive;
    // The bad date sits at message 25000 of 30000, so much of the document has been encoded before
    // the error comes up.
    late.messages[25000].date.secondsSinceReferenceDate = std::nan("");
    EXPECT_THROW(ArchiveFile::write(late, {}, target), ArchiveJSON::EncodingError);
    EXPECT_EQ(test::readBytes(target), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with EFBIG, which the writer can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Copied so that the hard limit stays as it is; an unprivileged process could not raise it
    // again afterwards.
    struct rlimit small = before;
    small.rlim_cur = 1 << 20;  // the compressed document is several times that
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Stays 0 if the write succeeds, so the comparison with EFBIG fails in that case too. The
    // limit and the signal handler are put back before anything is checked, because they apply to
    // the whole process.
    int error = 0;
    try {
        ArchiveFile::write(archive, {}, target);
    } catch (const std::system_error& e) {
        error = e.code().value();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(test::readBytes(target), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";
}

TEST(ArchiveFile, WriteStreamingLeavesOutWhatCannotBeRead) {
    REQUIRE_CODEC();
    test::TempDir dir;
    std::vector<std::pair<std::string, fs::path>> list;
    ArchiveFile::Files expected;
    // File i has i * 31 + 1 bytes, from 1 to 1365, so a swapped pair would show. The written order
    // is by bytes and not by number: "o10-0.jpg" comes before "o2-0.jpg".
    for (int i = 44; i >= 0; --i) {  // given in descending order; written ascending
        const std::string name = "o" + std::to_string(i) + "-0.jpg";
        const Bytes bytes(std::size_t(i * 31 + 1), std::uint8_t(i));
        test::writeBytes(dir / name, bytes);
        list.emplace_back(name, dir / name);
        expected[name] = bytes;
    }
    list.emplace_back("missing.jpg", dir / "nothing-here.jpg");
    fs::create_directory(dir / "folder.jpg");  // readable, but not a file
    list.emplace_back("folder.jpg", dir / "folder.jpg");

    const ThreadArchive archive = sampleArchive(12, 50);
    // Progress is expected in steps of 20 files, with a closing 1.0. The total of 46 is the 45
    // files and the folder; the missing path is not counted.
    std::vector<double> reports;
    const fs::path out = dir / "pack.saylark";
    // read() ignores bytes behind the table, so a leftover tail of the old file would be noticed
    // by the byte comparison at the end and not by reading the pack back.
    test::writeBytes(out, Bytes(100000, 0xAA));  // an existing file is emptied first
    ArchiveFile::writeStreaming(archive, list, out, [&](double f) { reports.push_back(f); });

    // 46 files are readable by access(); the folder is dropped only on reading.
    EXPECT_EQ(reports, (std::vector<double>{0.0, 20.0 / 46, 40.0 / 46, 1.0}));
    const Bytes bytes = test::readBytes(out);
    const auto contents = ArchiveFile::read(bytes);
    EXPECT_EQ(contents.files, expected);
    EXPECT_EQ(firstDifference(archive, contents.archive), std::nullopt);
    // The count is the number of entries written, and the order is by name.
    EXPECT_EQ(bytes, ArchiveFile::data(archive, expected));
}

// With no files there is nothing to divide by, and the closing 1.0 is the one report.
TEST(ArchiveFile, WriteStreamingProgressWithoutFiles) {
    REQUIRE_CODEC();
    test::TempDir dir;
    std::vector<double> reports;
    ArchiveFile::writeStreaming(sampleArchive(13, 5), {}, dir / "a.saylark", [&](double f) { reports.push_back(f); });
    EXPECT_EQ(reports, std::vector<double>{1.0});
    EXPECT_EQ(ArchiveFile::read(dir / "a.saylark").files.size(), 0u);
}

TEST(ArchiveFile, WriteStreamingToAnUnwritablePlace) {
    REQUIRE_CODEC();
    test::TempDir dir;
    // The sentence names the file without its folder, and the failure comes as a SaylarkError.
    EXPECT_EQ(badArchiveDetail(
                  [&] { ArchiveFile::writeStreaming(sampleArchive(14, 5), {}, dir / "missing" / "pack.saylark"); }),
              "cannot write pack.saylark");
}

// An archive made elsewhere: its names come in without control characters
// or direction overrides ("\u202Egnp.exe" would show as "exe.png").
TEST(ArchiveFile, UnpackedNamesLoseControlCharactersAndOverrides) {
    REQUIRE_CODEC();
    test::TempDir dir;
    ThreadArchive archive = sampleArchive(15, 12);
    archive.title = "Holiday\u202Egnp.exe";
    // Only the escape character goes; the printable "[2J" behind it stays as harmless text.
    archive.meName = "Me\x1B[2J";
    ASSERT_FALSE(archive.participants.empty());
    // Joined from pieces because a NUL inside one literal would end the string there. The name
    // must come back with the letters on both sides of it.
    archive.participants[0].name = std::string("Ann") + '\0' + "Lee\u2066";
    ASSERT_FALSE(archive.topics.empty());
    // These two bytes are the UTF-8 form of U+009B, a control character above the ASCII range, so
    // checking for bytes below 0x20 would miss it.
    archive.topics[0].title = "Trip\xC2\x9B";
    test::writeBytes(dir / "in.saylark", ArchiveFile::data(archive));

    const ThreadArchive back = ArchiveFile::unpack(dir / "in.saylark", dir / "out");
    EXPECT_EQ(back.title, "Holidaygnp.exe");
    EXPECT_EQ(back.meName, "Me[2J");
    EXPECT_EQ(back.participants[0].name, "AnnLee");
    EXPECT_EQ(back.topics[0].title, "Trip");
    EXPECT_EQ(back.messages, archive.messages) << "message texts are kept as they are";
}

TEST(ArchiveFile, UnpackWritesOnlyDirectlyInsideTheFolder) {
    REQUIRE_CODEC();
    test::TempDir dir;
    const ThreadArchive archive = sampleArchive(15, 12);
    test::writeBytes(dir / "outside.txt", {'k', 'e', 'e', 'p'});
    // Two levels deep on purpose: "../../outside.txt" taken from this folder leads exactly to the
    // file written above, so following the path would overwrite it.
    const fs::path folder = dir / "staging" / "previews";
    fs::create_directories(folder);
    fs::create_symlink(dir / "outside.txt", folder / "linked.jpg");

    // Each name is reduced to its last component: "a/b/deep.jpg" becomes "deep.jpg" and
    // "trailing/" becomes "trailing". "p1-0.jpg" occurs twice, and the later data, 6, must be what
    // ends up on disk.
    const Bytes file =
        concat({frontOf(archive), count(6), entry("p1-0.jpg", {1}), entry("../../outside.txt", {2}),
                entry("a/b/deep.jpg", {3}), entry("trailing/", {4}), entry("linked.jpg", {5}), entry("p1-0.jpg", {6})});
    test::writeBytes(dir / "in.saylark", file);
    const ThreadArchive back = ArchiveFile::unpack(dir / "in.saylark", folder);
    EXPECT_EQ(firstDifference(archive, back), std::nullopt);

    // Lists the folder itself, without descending. A subfolder "a" made for the deep name would
    // appear as an extra entry and break the comparison.
    std::map<std::string, Bytes> onDisk;
    for (const auto& e : fs::directory_iterator(folder)) {
        EXPECT_FALSE(e.is_symlink()) << e.path();
        onDisk[e.path().filename().string()] = test::readBytes(e.path());
    }
    EXPECT_EQ(onDisk,
              (std::map<std::string, Bytes>{
                  {"p1-0.jpg", {6}}, {"outside.txt", {2}}, {"deep.jpg", {3}}, {"trailing", {4}}, {"linked.jpg", {5}}}));
    EXPECT_EQ(test::readBytes(dir / "outside.txt"), text("keep")) << "the link was replaced, not followed";
}

TEST(ArchiveFile, UnpackFailsOnNamesThatNameNoFile) {
    REQUIRE_CODEC();
    const Bytes front = frontOf(sampleArchive(16, 4));
    // "a/.." and "x/./" come down to ".." and "." once reduced to their last component. The last
    // name is given its length of 8, since a view made from the plain literal would stop at the
    // NUL and be the valid name "nul".
    const std::string_view names[] = {"", ".", "..", "a/..", "x/./", std::string_view("nul\0.jpg", 8)};
    for (std::string_view bad : names) {
        // A new folder for every name, so that the "a.jpg" found below was written in this round.
        test::TempDir dir;
        test::writeBytes(dir / "in.saylark",
                         concat({front, count(3), entry("a.jpg", {1}), entry(bad, {2}), entry("z.jpg", {3})}));
        EXPECT_THROW(ArchiveFile::unpack(dir / "in.saylark", dir / "out"), std::system_error) << bad;
        EXPECT_EQ(test::readBytes(dir / "out" / "a.jpg"), Bytes{1}) << "files written before the error stay";
        EXPECT_FALSE(fs::exists(dir / "out" / "z.jpg"));
    }
}

// The header is sound and the length matches, so the damage shows when the payload is decoded.
// Unpacking must have done that before it creates the output folder.
TEST(ArchiveFile, UnpackChecksTheFileBeforeMakingTheFolder) {
    test::TempDir dir;
    test::writeBytes(dir / "in.saylark", concat({header(1, 3), text("abc"), count(0)}));
    EXPECT_EQ(badArchiveDetail([&] { ArchiveFile::unpack(dir / "in.saylark", dir / "out"); }),
              "the conversation data is damaged");
    EXPECT_FALSE(fs::exists(dir / "out"));
}

// Paths that name no regular file are refused by what they are, within
// seconds (the alarm ends a reader blocked on the FIFO), and unpacking them
// creates nothing.
TEST(ArchiveFile, PathsThatAreNoFileAreRefusedWithoutReading) {
    ::alarm(20);
    test::TempDir dir;
    // Opening a FIFO for reading waits for a writer, and here there is none; the reader has to
    // look at the type of the path first.
    ASSERT_EQ(::mkfifo((dir / "pipe.saylark").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.saylark");
    fs::create_symlink("/dev/zero", dir / "zero.saylark");
    // A sparse file whose header claims a payload beyond any document.
    test::writeBytes(dir / "huge.saylark", header(1, std::uint64_t(3) << 30));
    // The header claims 3 GiB and the file is stretched to 3.5 GiB, so the payload is really there
    // in full. That leaves its size as the reason to refuse it, and being sparse the file takes
    // next to no disk space.
    ASSERT_EQ(::truncate((dir / "huge.saylark").c_str(), off_t(7) << 29), 0);
    // Claims 2^40 bytes and has 3. The claim is also above any size limit, but the message must be
    // that the file is cut short, so the comparison with the file's size comes first.
    test::writeBytes(dir / "claims.saylark", concat({header(1, std::uint64_t(1) << 40), text("abc")}));
    const struct {
        const char* name;
        fs::path path;
        const char* detail;
    } rows[] = {
        {"FIFO", dir / "pipe.saylark", "it could not be read"},
        {"device", "/dev/zero", "it could not be read"},
        {"link to a device", dir / "zero.saylark", "it could not be read"},
        {"folder", dir / "folder.saylark", "it could not be read"},
        {"oversized payload", dir / "huge.saylark", "the conversation data is too large"},
        {"payload beyond the file", dir / "claims.saylark", "it is cut short"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(badArchiveDetail([&] { ArchiveFile::read(row.path); }), row.detail);
        EXPECT_EQ(badArchiveDetail([&] { ArchiveFile::unpack(row.path, dir / "out"); }), row.detail);
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
    ::alarm(0);
}

// A file's document is checked while it streams: a list out of the order the
// extraction gives stops the reader at the element after it, and a payload
// may not decode to more records than its size allows. Small files that
// repeat a tiny message would otherwise ask for gigabytes of records.
TEST(ArchiveFile, DocumentsAreBoundedAndCheckedWhileTheyStream) {
    REQUIRE_CODEC();
    // Wraps any JSON text in a sound file with a matching length and no entries, so a refusal can
    // come from the document alone.
    const auto fileOf = [](const std::string& json) {
        const Bytes payload = LZFSE::encode(text(json));
        return concat({header(1, payload.size()), payload, count(0)});
    };
    std::string repeated = "{\"messages\":[";
    // Each element is 14 characters, 2.8 million in all, and the repetition compresses to very
    // little. Every message has id 0, so the list is out of order near its start. The last comma
    // is then turned into the closing bracket.
    for (int i = 0; i < 200000; ++i) repeated += "{\"i\":0,\"d\":0},";
    repeated.back() = ']';
    repeated += "}";

    const ThreadArchive good = sampleArchive(21, 40);
    ThreadArchive misnumbered = good, backwards = good;
    misnumbered.messages[2].id = 99;
    // Swaps the dates and leaves the ids in place, so the order of dates is what gets tested.
    std::swap(backwards.messages[5].date, backwards.messages[6].date);
    ThreadArchive manyLinks = good;
    // All the links belong to one message and are empty strings: the message list stays in order,
    // and the number of records is what grows out of proportion.
    manyLinks.messages[0].links = std::vector<std::string>(300000);

    const struct {
        const char* name;
        Bytes file;
        const char* why;  // the decoder's reason
    } rows[] = {
        {"a tiny message repeated", fileOf(repeated), "a list element is out of order"},
        {"a message out of its place", ArchiveFile::data(misnumbered), "a list element is out of order"},
        {"messages out of date order", ArchiveFile::data(backwards), "a list element is out of order"},
        {"more records than the payload's size allows", ArchiveFile::data(manyLinks),
         "it holds more records than its size allows"},
    };
    // The file reader gives one general sentence for all of these; the particular reasons are
    // checked below on the decoder itself.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readDetail(row.file), "the conversation data is damaged");
    }
    // The same documents without the file's checks: only the order and the
    // budget refuse them.
    std::string why;
    EXPECT_FALSE(ArchiveJSON::decode(text(repeated), &why, {.order = true}));
    EXPECT_EQ(why, "a list element is out of order");
    // Without options the decoder does not check the order, so the misnumbered archive that a file
    // may not contain still decodes here.
    EXPECT_TRUE(ArchiveJSON::decode(ArchiveJSON::encode(misnumbered)));
    // The 300,000 links alone are three times the budget of 100,000 set here, and no order check
    // is asked for, so the budget must be what refuses it.
    EXPECT_FALSE(ArchiveJSON::decode(ArchiveJSON::encode(manyLinks), &why, {.maxRecords = 100000}));
    EXPECT_EQ(why, "it holds more records than its size allows");
    // What the extraction makes reads back whole.
    for (std::size_t messages : {1u, 40u, 3000u}) {
        // From a single message to 3000, the checks on order and record count must not refuse a
        // regular archive.
        const ThreadArchive archive = sampleArchive(22, messages);
        EXPECT_EQ(firstDifference(archive, ArchiveFile::read(ArchiveFile::data(archive)).archive), std::nullopt);
    }
}

}  // namespace
}  // namespace saylark
