#include "SaylarkCore/archive/ArchiveFile.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/base/UTF8.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "SaylarkCore/platform/FileBytes.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"
#include "SaylarkCore/platform/RegularFile.hpp"
#include "SaylarkCore/platform/OutputFile.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

namespace saylark::ArchiveFile {

namespace {

constexpr std::size_t kHeaderSize = 20;  // magic, version, payload length
constexpr std::uint64_t kMaxNameLength = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint64_t kMaxDataLength = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxEntries = std::numeric_limits<std::uint32_t>::max();

template <class T>
void appendLE(Bytes& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(std::uint8_t(std::uint64_t(value) >> (8 * i)));
}

// The bytes of an archive file, taken in order: from memory, or from an open
// file one piece at a time, so that unpacking never holds the whole file.
// take() yields nothing, and takes nothing, when fewer bytes remain than it
// needs; what it yields stays valid until the next take().
class MemorySource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::span<const std::uint8_t>> take(std::uint64_t count) {
        if (bytes_.size() < count) return std::nullopt;  // also for lengths beyond any file
        auto out = bytes_.first(std::size_t(count));
        bytes_ = bytes_.subspan(std::size_t(count));
        return out;
    }
    std::uint64_t remaining() const { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

class FileSource {
public:
    explicit FileSource(RegularFile file) : file_(std::move(file)), remaining_(file_.size()) {}
    std::optional<std::span<const std::uint8_t>> take(std::uint64_t count) {
        if (remaining_ < count) return std::nullopt;
        LargeBuffers::reserveToFill(buffer_, std::size_t(count));
        buffer_.resize(std::size_t(count));
        for (std::size_t filled = 0; filled < buffer_.size();) {
            const long n = file_.read(buffer_.data() + filled, buffer_.size() - filled);
            if (n <= 0) return std::nullopt;  // shrunk meanwhile, or unreadable
            filled += std::size_t(n);
        }
        remaining_ -= count;
        return std::span<const std::uint8_t>(buffer_);
    }
    std::uint64_t remaining() const { return remaining_; }

private:
    RegularFile file_;
    std::uint64_t remaining_;
    Bytes buffer_;
};

template <class T, class Source>
std::optional<T> integer(Source& source) {
    const auto bytes = source.take(sizeof(T));
    if (!bytes) return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t((*bytes)[i]) << (8 * i);
    return T(v);
}

// How many list elements (messages, attachments, reactions, sessions,
// topics, their strings and numbers) a payload may decode to. The
// extraction's archives hold far fewer per compressed byte; a crafted one
// repeating a tiny message would otherwise ask for hundreds of bytes of
// records for each byte of the file.
std::size_t recordBudget(std::size_t payloadLength) { return 4096 + payloadLength; }

// How long a payload's document may be: compressed documents of real
// conversations are a few times shorter than the document, never hundreds of
// times; a crafted one that is would otherwise be decompressed whole before
// its first record is read.
std::size_t documentCap(std::size_t payloadLength) {
    constexpr std::size_t kMostPerByte = 256, kAlwaysAllowed = std::size_t(1) << 20;
    return std::min(LZFSE::kDefaultOutputCap, std::max(kAlwaysAllowed, payloadLength * kMostPerByte));
}

ThreadArchive decodePayload(std::span<const std::uint8_t> payload) {
    const auto json = LZFSE::decode(payload, documentCap(payload.size()));
    if (!json) throw SaylarkError::badArchive("the conversation data is damaged");
    auto archive = ArchiveJSON::decode(*json, nullptr, {.order = true, .maxRecords = recordBudget(payload.size())});
    if (!archive) throw SaylarkError::badArchive("the conversation data is damaged");
    return std::move(*archive);
}

// The header and the payload of a file: checks them and decodes the archive,
// leaving the source at the entry table.
template <class Source>
ThreadArchive readArchive(Source& source) {
    const auto start = source.take(8);
    if (!start || !std::equal(start->begin(), start->end(), magic().begin()))
        throw SaylarkError::badArchive("not a saylark file");
    const auto fileVersion = integer<std::uint32_t>(source);
    if (!fileVersion || *fileVersion != version) throw SaylarkError::badArchive("made by a newer saylark");
    const auto length = integer<std::uint64_t>(source);
    if (!length || *length > source.remaining()) throw SaylarkError::badArchive("it is cut short");
    // A compressed document is never longer than the longest document read.
    if (*length > LZFSE::kDefaultOutputCap) throw SaylarkError::badArchive("the conversation data is too large");
    const auto payload = source.take(*length);
    if (!payload) throw SaylarkError::badArchive("it is cut short");
    return decodePayload(*payload);
}

// Calls visit(name, data) for each entry of the table at the source, in file
// order, until the announced count is reached or an entry is cut short or
// has a name that is not UTF-8.
template <class Source, class Visit>
void readEntries(Source& source, Visit&& visit) {
    const std::uint32_t count = integer<std::uint32_t>(source).value_or(0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto nameLength = integer<std::uint16_t>(source);
        if (!nameLength) return;
        const auto name = source.take(*nameLength);
        if (!name) return;
        const std::string text(reinterpret_cast<const char*>(name->data()), name->size());
        if (!UTF8::isValid(text)) return;
        const auto dataLength = integer<std::uint32_t>(source);
        if (!dataLength) return;
        const auto data = source.take(*dataLength);
        if (!data) return;
        visit(std::string_view(text), *data);
    }
}

// The document is compressed as it is written, so that it is never held whole.
Bytes compressedPayload(const ThreadArchive& archive) {
    LZFSE::StreamEncoder encoder;
    ArchiveJSON::encode(archive, [&](std::span<const std::uint8_t> piece) { encoder.add(piece); });
    Bytes compressed = encoder.finish();
    if (compressed.empty()) throw SaylarkError::badArchive("compression failed");
    return compressed;
}

Bytes header(std::uint64_t payloadLength) {
    Bytes out(magic().begin(), magic().end());
    appendLE<std::uint32_t>(out, version);
    appendLE<std::uint64_t>(out, payloadLength);
    return out;
}

// Whether an entry's name can be stored as such: UTF-8, and short enough for
// its 2-byte length.
bool storableName(std::string_view name) { return name.size() <= kMaxNameLength && UTF8::isValid(name); }

Bytes entryHead(std::string_view name, std::uint64_t dataLength) {
    Bytes out;
    out.reserve(6 + name.size());
    appendLE<std::uint16_t>(out, std::uint16_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    appendLE<std::uint32_t>(out, std::uint32_t(dataLength));
    return out;
}

// The last path component of an entry's name: the part after its last "/",
// a trailing "/" ignored.
std::string_view lastComponent(std::string_view name) {
    if (!name.empty() && name.back() == '/') name.remove_suffix(1);
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

FileSource openFile(const std::filesystem::path& path) {
    // A FIFO, a device or a folder is never read (nor, for a FIFO, waited on).
    auto file = RegularFile::open(path.string());
    if (!file) throw SaylarkError::badArchive("it could not be read");
    return FileSource(std::move(*file));
}

}  // namespace

std::span<const std::uint8_t, 8> magic() {
    static constexpr std::array<std::uint8_t, 8> kMagic{'S', 'A', 'Y', 'L', 'A', 'R', 'K', 'S'};
    return kMagic;
}

Bytes encodeJSON(const ThreadArchive& archive) { return ArchiveJSON::encode(archive); }

ThreadArchive decodeJSON(std::span<const std::uint8_t> json) {
    auto archive = ArchiveJSON::decode(json);
    if (!archive) throw SaylarkError::badArchive("the conversation data is damaged");
    return std::move(*archive);
}

namespace {

// Checks that every embedded file can be stored; their entries' size.
std::size_t entriesSize(const Files& files) {
    if (files.size() > kMaxEntries) throw SaylarkError::badArchive("it holds too many files");
    std::size_t total = 4;
    for (const auto& [name, bytes] : files) {
        if (name.size() > kMaxNameLength) throw SaylarkError::badArchive("a file name in it is too long");
        if (!UTF8::isValid(name)) throw SaylarkError::badArchive("a file name in it is not UTF-8");
        if (bytes.size() > kMaxDataLength) throw SaylarkError::badArchive("a file in it is too large");
        total += 6 + name.size() + bytes.size();
    }
    return total;
}

// Hands the entry table of checked files to append, a piece at a time.
template <class Append>
void appendEntries(const Files& files, Append&& append) {
    Bytes count;
    appendLE<std::uint32_t>(count, std::uint32_t(files.size()));
    append(std::span<const std::uint8_t>(count));
    for (const auto& [name, bytes] : files) {
        append(std::span<const std::uint8_t>(entryHead(name, bytes.size())));
        append(std::span<const std::uint8_t>(bytes));
    }
}

// The header, the payload and the entries of checked files, into the
// temporary file of an atomic write. The document is compressed as it is
// made, and each compressed segment is written as soon as those before it
// are, so the file goes to disk while the rest is still being compressed;
// the payload's length goes into the header at the end.
void writeFile(const ThreadArchive& archive, const Files& files, AtomicFile::Writer& out) {
    out.append(header(0));
    std::uint64_t payloadLength = 0;
    {
        LZFSE::StreamEncoder encoder([&](std::span<const std::uint8_t> piece) {
            out.append(piece);
            payloadLength += piece.size();
        });
        ArchiveJSON::encode(archive, [&](std::span<const std::uint8_t> piece) { encoder.add(piece); });
        encoder.finish();
    }
    if (payloadLength == 0) throw SaylarkError::badArchive("compression failed");
    out.overwrite(0, header(payloadLength));
    appendEntries(files, [&](std::span<const std::uint8_t> piece) { out.append(piece); });
}

}  // namespace

Bytes data(const ThreadArchive& archive, const Files& files) {
    const Bytes payload = compressedPayload(archive);
    const std::size_t total = kHeaderSize + payload.size() + entriesSize(files);
    Bytes out = header(payload.size());
    LargeBuffers::reserveToFill(out, total);
    out.insert(out.end(), payload.begin(), payload.end());
    appendEntries(files,
                  [&](std::span<const std::uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); });
    return out;
}

void write(const ThreadArchive& archive, const Files& files, const std::filesystem::path& path) {
    (void)entriesSize(files);
    AtomicFile::writeInPieces(path, AtomicFile::Protection::complete,
                              [&](AtomicFile::Writer& out) { writeFile(archive, files, out); });
}

void writeStreaming(const ThreadArchive& archive,
                    const std::vector<std::pair<std::string, std::filesystem::path>>& files,
                    const std::filesystem::path& destination, const Progress& progress) {
    const Bytes payload = compressedPayload(archive);

    std::optional<OutputFile> out;
    try {
        out.emplace(destination);
    } catch (const std::system_error&) {
        throw SaylarkError::badArchive("cannot write " + destination.filename().string());
    }
    out->write(header(payload.size()));
    out->write(payload);

    std::vector<const std::pair<std::string, std::filesystem::path>*> kept;
    for (const auto& entry : files)
        if (::access(entry.second.c_str(), R_OK) == 0) kept.push_back(&entry);
    std::stable_sort(kept.begin(), kept.end(), [](auto* a, auto* b) { return a->first < b->first; });

    // The count is known only once every file has been read, so a placeholder
    // goes first and the count is written over it at the end.
    const std::uint64_t countOffset = out->size();
    out->write(std::array<std::uint8_t, 4>{});
    std::uint32_t written = 0;
    const double k = double(std::max<std::size_t>(kept.size(), 1));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i % 20 == 0 && progress) progress(double(i) / k);
        const auto& [name, path] = *kept[i];
        if (!storableName(name) || written == kMaxEntries) continue;
        Bytes bytes;
        try {
            bytes = FileBytes::read(path, kMaxDataLength - 1);
        } catch (const FileBytes::Failure&) {
            continue;  // unreadable after all, no regular file or too large: left out
        }
        out->write(entryHead(name, bytes.size()));
        out->write(bytes);
        ++written;
    }
    Bytes count;
    appendLE<std::uint32_t>(count, written);
    out->writeAt(countOffset, count);
    out->finish();
    if (progress) progress(1.0);
}

namespace {

template <class Source>
Contents readContents(Source& source) {
    Contents contents{readArchive(source), {}};
    readEntries(source, [&](std::string_view name, std::span<const std::uint8_t> data) {
        contents.files.insert_or_assign(std::string(name), Bytes(data.begin(), data.end()));
    });
    return contents;
}

// An archive made elsewhere is shown by its names: they lose control
// characters and bidirectional overrides, which can make a title read as
// another.
void cleanNames(ThreadArchive& archive) {
    archive.title = TextForms::withoutControls(archive.title);
    archive.meName = TextForms::withoutControls(archive.meName);
    for (Participant& participant : archive.participants)
        participant.name = TextForms::withoutControls(participant.name);
    for (auto* topics : {&archive.topics, &archive.categories})
        for (Topic& topic : *topics) topic.title = TextForms::withoutControls(topic.title);
}

}  // namespace

Contents read(std::span<const std::uint8_t> bytes) {
    MemorySource source(bytes);
    return readContents(source);
}

Contents read(const std::filesystem::path& path) {
    FileSource source = openFile(path);
    return readContents(source);
}

ThreadArchive unpack(const std::filesystem::path& path, const std::filesystem::path& folder) {
    FileSource source = openFile(path);
    ThreadArchive archive = readArchive(source);
    cleanNames(archive);

    std::filesystem::create_directories(folder);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + folder.string());
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{dir};

    readEntries(source, [&](std::string_view name, std::span<const std::uint8_t> data) {
        AtomicFile::writeInFolder(dir, lastComponent(name), data, AtomicFile::Protection::complete);
    });
    return archive;
}

}  // namespace saylark::ArchiveFile
