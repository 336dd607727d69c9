#pragma once
// Packing a conversation into one archive file for the phone: what may
// travel in full size, the size of the stored previews, the copy of the
// archive that is packed (photos put in, full-size names set, source paths
// cleared) and the writing of the file.
//
// The file lies in the private work folder "saylark-send"; it is written
// under a fresh temporary name there (0600) and renamed over the earlier
// pack only once complete, and removed when writing fails, so an earlier
// pack survives a failure and two packs never share a file.
//
// Thread contract: plain functions of their arguments, meant for a worker;
// none touches the open conversation's model.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app::PhonePack {

// An attachment that can travel in full size.
struct Candidate {
    std::int64_t message = 0;    // the message's index
    std::size_t attachment = 0;  // its position in the message
    std::string path;
    std::int64_t bytes = 0;  // the recorded size
    friend bool operator==(const Candidate&, const Candidate&) = default;
};

using Files = std::vector<std::pair<std::string, std::filesystem::path>>;
using Progress = std::function<void(double)>;
using Writer = std::function<void(const ThreadArchive&, const Files&, const std::filesystem::path&, const Progress&)>;

struct Pack {
    ThreadArchive archive;
    Files files;  // embedded name -> the file to read it from
};

struct Photos {
    std::optional<Bytes> me, them;
};

// Images and stickers whose source file is usable now (AttachmentFiles::
// checkSource), each with its resolved path.
std::vector<Candidate> fullSizeAttachments(const ThreadArchive& archive);

// The total size of the regular files in a previews folder; 0 when it
// cannot be listed.
std::int64_t previewsSize(const std::filesystem::path& previews);

// "o<message>-<attachment>.<extension of the path, lowercased, else jpg>".
std::string embeddedName(const Candidate& candidate);

// The pack of `archive`: every regular file of the conversation folder's
// "previews" under its own name; the own photo always set from `photos.me`;
// in a one-to-one conversation the first participant's picture replaced by
// `photos.them` when set; with `fullSize`, each candidate embedded under its
// name and recorded as its attachment's `original`; every `path` cleared.
Pack make(ThreadArchive archive, const Photos& photos, const std::filesystem::path& conversationFolder,
          const std::vector<Candidate>* fullSize);

// The checked work folder "saylark-send". Throws std::system_error.
std::filesystem::path sendFolder();

// Writes the pack into `folder`, named after `title` by the file-name rules
// exports follow (FileNames::make with ".saylark"), and returns its path.
// Throws what the writer throws (the temporary file is removed first) and
// std::system_error when the folder is unusable.
std::filesystem::path write(const Pack& pack, const std::string& title, const std::filesystem::path& folder,
                            const Progress& progress, const Writer& writer);

// The archive writer the application packs with.
void writeArchive(const ThreadArchive& archive, const Files& files, const std::filesystem::path& destination,
                  const Progress& progress);

}  // namespace saylark::app::PhonePack
