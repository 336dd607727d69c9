/*
 * Reads a whole regular file into a vector, taking the size reported at opening as a starting
 * point and the reads themselves as the word on where the file ends, with each refusal thrown as a
 * Failure through one helper.
 */
#include "SaylarkCore/platform/FileBytes.hpp"

#include <algorithm>

namespace saylark::FileBytes {

namespace {

[[noreturn]] void fail(Problem problem, const std::filesystem::path& path) {
    // The texts follow the order of Problem's enumerators, whose values are the index. The message
    // names the file without its folder.
    static constexpr const char* kWhat[] = {"cannot open", "not a regular file:", "too large:", "cannot read"};
    throw Failure(problem, std::string(kWhat[int(problem)]) + " " + path.filename().string());
}

}  // namespace

std::vector<std::uint8_t> read(const std::filesystem::path& path, std::uint64_t maxBytes, RegularFile::Links links) {
    RegularFile::Refusal refusal{};
    auto file = RegularFile::open(path.string(), links, &refusal);
    if (!file) fail(refusal == RegularFile::Refusal::notAFile ? Problem::notAFile : Problem::cannotOpen, path);
    if (file->size() > maxBytes) fail(Problem::tooLarge, path);

    // One byte beyond the limit tells a file that grew past it.
    const std::uint64_t room = maxBytes == unlimited ? unlimited : maxBytes + 1;
    std::vector<std::uint8_t> bytes;
    // The size is only a first guess: the file may grow or shrink meanwhile.
    bytes.resize(std::size_t(file->size()) + 1);
    std::size_t filled = 0;
    for (;;) {
        // With a limit of 100 and a first size of 40 the buffer grows from 41 to 82 to 101 bytes,
        // and a full 101 is refused here. The spare byte lets an unchanged file reach its end
        // without growing the buffer.
        if (filled == bytes.size()) {
            if (filled > maxBytes) fail(Problem::tooLarge, path);
            bytes.resize(std::size_t(std::min<std::uint64_t>(std::uint64_t(bytes.size()) * 2, room)));
        }
        const long n = file->read(bytes.data() + filled, bytes.size() - filled);
        if (n < 0) fail(Problem::cannotRead, path);
        if (n == 0) break;
        filled += std::size_t(n);
    }
    if (filled > maxBytes) fail(Problem::tooLarge, path);
    bytes.resize(filled);
    return bytes;
}

}  // namespace saylark::FileBytes
