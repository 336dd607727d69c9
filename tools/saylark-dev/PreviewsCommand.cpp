// saylark-dev previews ARCHIVE DIR [--pack OUT.saylark]: the JPEG previews of
// an archive's photos, as they would be embedded when the conversation is
// saved, written into DIR. With --pack, also the archive itself with every
// photo's preview named and the previews embedded: a file the library imports
// as it imports any shared conversation. As in any packed conversation, the
// attachments' source paths are cleared there: they name files of this
// machine only.

#include <cstdio>
#include <filesystem>
#include <string>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/archive/PreviewMaker.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "tools/saylark-dev/Commands.hpp"

namespace saylark::dev {

int previewsCommand(const Args& args) {
    std::vector<std::string> paths;
    std::string pack;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pack") {
            if (i + 1 >= args.size()) throw UsageError{"--pack needs an output file"};
            pack = args[++i];
        } else if (args[i].starts_with("-")) {
            throw UsageError{"unknown option " + args[i]};
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 2) throw UsageError{"ARCHIVE and DIR are needed"};
    ThreadArchive archive = ArchiveFile::read(paths[0]).archive;
    const std::filesystem::path folder = paths[1];
    std::filesystem::create_directories(folder);
    const auto previews = PreviewMaker::makePreviews(archive, PreviewMaker::defaultMaxPixel, PreviewMaker::defaultLimit);
    // Preview names are made of digits only ("p<m>-<a>.jpg"), so they stay inside the folder.
    for (const auto& [name, bytes] : previews) {
        AtomicFile::write(folder / name, bytes);
        std::fprintf(stderr, "%s %zu\n", name.c_str(), bytes.size());
    }
    if (!pack.empty()) {
        for (Message& message : archive.messages)
            for (Attachment& attachment : message.attachments) attachment.path.reset();
        ArchiveFile::write(archive, previews, pack);
    }
    std::printf("%zu previews\n", previews.size());
    return 0;
}

}  // namespace saylark::dev
