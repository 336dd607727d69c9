/*
 * Packs a conversation into one file for sending. fullSizeAttachments lists the pictures whose
 * originals can go along, make joins the previews and the chosen originals to a changed copy of
 * the archive, and write stores the result through a temporary file. Each original is tied to its
 * attachment by the name from embeddedName.
 */
#include "conversation/send/PhonePack.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

#include "library/AttachmentFiles.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/export/FileNames.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"

namespace saylark::app::PhonePack {

namespace fs = std::filesystem;

// A candidate records the message's id and the attachment's position. make uses that id as an
// index into archive.messages, so ids must equal positions there.
std::vector<Candidate> fullSizeAttachments(const ThreadArchive& archive) {
    std::vector<Candidate> out;
    for (const Message& message : archive.messages) {
        for (std::size_t a = 0; a < message.attachments.size(); ++a) {
            const Attachment& att = message.attachments[a];
            if (att.kind != AttachmentKind::image && att.kind != AttachmentKind::sticker) continue;
            AttachmentFiles::Source source = AttachmentFiles::checkSource(att);
            if (source.state == AttachmentFiles::SourceState::usable)
                out.push_back({message.id, a, source.path.string(), att.bytes});
        }
    }
    return out;
}

// Counts regular files directly in the folder, not in subfolders. A folder that cannot be opened
// gives 0, and an error while stepping ends the sum with what was counted so far.
std::int64_t previewsSize(const fs::path& previews) {
    std::int64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(previews, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so one unreadable entry is skipped without ending the loop.
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) continue;
        const auto size = it->file_size(entryError);
        if (!entryError) total += static_cast<std::int64_t>(size);
    }
    return total;
}

// Message 12, attachment 0 at "IMG_1.PNG" gives "o12-0.png"; a path without an extension gives
// "o12-0.jpg". The two numbers keep names apart even when source files share one.
std::string embeddedName(const Candidate& candidate) {
    std::string extension = fs::path(candidate.path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension.empty()) extension = "jpg";
    return "o" + std::to_string(candidate.message) + "-" + std::to_string(candidate.attachment) + "." + extension;
}

// Takes the archive by value, so the photos and names set here stay out of the caller's copy. A
// null fullSize packs the previews alone.
Pack make(ThreadArchive archive, const Photos& photos, const fs::path& conversationFolder,
          const std::vector<Candidate>* fullSize) {
    Pack pack;
    std::error_code ec;
    for (fs::directory_iterator it(conversationFolder / "previews", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        if (it->is_regular_file(kindError)) pack.files.emplace_back(it->path().filename().string(), it->path());
    }
    // Directory order is unspecified; sorting gives the same previews the same order each time.
    // Originals follow in the order of the candidates.
    std::sort(pack.files.begin(), pack.files.end());
    archive.meImageData = photos.me;
    if (!archive.isGroup && photos.them && !archive.participants.empty()) {
        archive.participants.front().imageData = photos.them;
    }
    if (fullSize) {
        for (const Candidate& candidate : *fullSize) {
            // A negative id becomes a huge number here and fails the range check below.
            const auto m = static_cast<std::size_t>(candidate.message);
            if (m >= archive.messages.size() || candidate.attachment >= archive.messages[m].attachments.size())
                continue;
            const std::string name = embeddedName(candidate);
            pack.files.emplace_back(name, candidate.path);
            archive.messages[m].attachments[candidate.attachment].original = name;
        }
    }
    AttachmentFiles::dropSourcePaths(archive);
    pack.archive = std::move(archive);
    return pack;
}

fs::path sendFolder() { return PrivateTempDir::namedFolder("saylark-send"); }

fs::path write(const Pack& pack, const std::string& title, const fs::path& folder, const Progress& progress,
               const Writer& writer) {
    const fs::path destination = folder / FileNames::make(title, ".saylark");
    // In the destination's own folder, because rename cannot cross file systems. mkstemp writes
    // the final name over the X's, so the string must be writable and names the real file
    // afterwards.
    std::string temporary = (folder / ".pack-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());  // 0600, a name no other pack has
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create a file in " + folder.string());
    ::close(fd);
    try {
        writer(pack.archive, pack.files, temporary, progress);
        // The rename replaces an earlier file of that name in one step, so the destination never
        // holds a half-written pack. If writing or renaming fails, the temporary file is removed
        // and the error goes on to the caller.
        if (::rename(temporary.c_str(), destination.c_str()) != 0) {
            throw std::system_error(errno, std::generic_category(), "cannot rename to " + destination.string());
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    return destination;
}

// Has the parameters write passes to its writer. It writes straight to the path it is given; the
// temporary name and the rename are write's part.
void writeArchive(const ThreadArchive& archive, const Files& files, const fs::path& destination,
                  const Progress& progress) {
    ArchiveFile::writeStreaming(archive, files, destination, progress);
}

}  // namespace saylark::app::PhonePack
