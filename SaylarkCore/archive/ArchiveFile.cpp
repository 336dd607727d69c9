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
#include "SaylarkCore/archive/SaylarkError.hpp"
#include "SaylarkCore/archive/UTF8.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "SaylarkCore/platform/FileBytes.hpp"
#include "SaylarkCore/platform/OutputFile.hpp"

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

// A cursor over the bytes of a file; each read yields nothing, and leaves the
// cursor where it was, when fewer bytes remain than it needs.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}

    template <class T>
    std::optional<T> integer() {
        if (remaining() < sizeof(T)) return std::nullopt;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t(bytes_[at_ + i]) << (8 * i);
        at_ += sizeof(T);
        return T(v);
    }
    std::optional<std::span<const std::uint8_t>> take(std::uint64_t count) {
        if (remaining() < count) return std::nullopt;  // also for lengths beyond any file
        auto out = bytes_.subspan(at_, std::size_t(count));
        at_ += std::size_t(count);
        return out;
    }
    std::size_t remaining() const { return bytes_.size() - at_; }
    std::size_t position() const { return at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_;
};

// The header and the payload of a file: checks them and decodes the archive.
// Returns the archive and the cursor at the entry table.
std::pair<ThreadArchive, Cursor> readArchive(std::span<const std::uint8_t> bytes) {
    Cursor cursor(bytes);
    const auto start = cursor.take(8);
    if (!start || !std::equal(start->begin(), start->end(), magic().begin()))
        throw SaylarkError::badArchive("not a saylark file");
    const auto fileVersion = cursor.integer<std::uint32_t>();
    if (!fileVersion || *fileVersion != version) throw SaylarkError::badArchive("made by a newer saylark");
    const auto length = cursor.integer<std::uint64_t>();
    if (!length) throw SaylarkError::badArchive("it is cut short");
    const auto payload = cursor.take(*length);
    if (!payload) throw SaylarkError::badArchive("it is cut short");
    const auto json = LZFSE::decode(*payload);
    if (!json) throw SaylarkError::badArchive("the conversation data is damaged");
    return {decodeJSON(*json), cursor};
}

// Calls visit(name, data) for each entry of the table at the cursor, in file
// order, until the announced count is reached or an entry is cut short or
// has a name that is not UTF-8.
template <class Visit>
void readEntries(Cursor cursor, Visit&& visit) {
    const std::uint32_t count = cursor.integer<std::uint32_t>().value_or(0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto nameLength = cursor.integer<std::uint16_t>();
        if (!nameLength) return;
        const auto name = cursor.take(*nameLength);
        if (!name) return;
        const std::string_view text(reinterpret_cast<const char*>(name->data()), name->size());
        if (!UTF8::isValid(text)) return;
        const auto dataLength = cursor.integer<std::uint32_t>();
        if (!dataLength) return;
        const auto data = cursor.take(*dataLength);
        if (!data) return;
        visit(text, *data);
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

Bytes readWhole(const std::filesystem::path& path) {
    try {
        return FileBytes::read(path);
    } catch (const std::system_error&) {
        throw SaylarkError::badArchive("it could not be read");
    }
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

Bytes data(const ThreadArchive& archive, const Files& files) {
    const Bytes payload = compressedPayload(archive);
    if (files.size() > kMaxEntries) throw SaylarkError::badArchive("it holds too many files");
    std::size_t total = kHeaderSize + payload.size() + 4;
    for (const auto& [name, bytes] : files) {
        if (name.size() > kMaxNameLength) throw SaylarkError::badArchive("a file name in it is too long");
        if (!UTF8::isValid(name)) throw SaylarkError::badArchive("a file name in it is not UTF-8");
        if (bytes.size() > kMaxDataLength) throw SaylarkError::badArchive("a file in it is too large");
        total += 6 + name.size() + bytes.size();
    }
    Bytes out = header(payload.size());
    out.reserve(total);
    out.insert(out.end(), payload.begin(), payload.end());
    appendLE<std::uint32_t>(out, std::uint32_t(files.size()));
    for (const auto& [name, bytes] : files) {
        const Bytes head = entryHead(name, bytes.size());
        out.insert(out.end(), head.begin(), head.end());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

void write(const ThreadArchive& archive, const Files& files, const std::filesystem::path& path) {
    AtomicFile::write(path, data(archive, files), AtomicFile::Protection::complete);
}

void writeStreaming(const ThreadArchive& archive, const std::vector<std::pair<std::string, std::filesystem::path>>& files,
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
            bytes = FileBytes::read(path);
        } catch (const std::system_error&) {
            continue;  // unreadable after all: left out
        }
        if (bytes.size() >= kMaxDataLength) continue;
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

Contents read(std::span<const std::uint8_t> bytes) {
    auto [archive, cursor] = readArchive(bytes);
    Files files;
    readEntries(cursor, [&](std::string_view name, std::span<const std::uint8_t> data) {
        files.insert_or_assign(std::string(name), Bytes(data.begin(), data.end()));
    });
    return {std::move(archive), std::move(files)};
}

Contents read(const std::filesystem::path& path) {
    const Bytes bytes = readWhole(path);
    return read(std::span<const std::uint8_t>(bytes));
}

ThreadArchive unpack(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const Bytes bytes = readWhole(path);
    auto [archive, cursor] = readArchive(bytes);

    std::filesystem::create_directories(folder);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + folder.string());
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{dir};

    readEntries(cursor, [&](std::string_view name, std::span<const std::uint8_t> data) {
        AtomicFile::writeInFolder(dir, lastComponent(name), data);
    });
    return std::move(archive);
}

}  // namespace saylark::ArchiveFile
