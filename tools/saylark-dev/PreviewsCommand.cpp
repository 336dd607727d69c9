// saylark-dev previews ARCHIVE DIR: the JPEG previews of an archive's photos,
// as they would be embedded when the conversation is saved, written into DIR.

#include <cstdio>
#include <filesystem>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/archive/PreviewMaker.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "tools/saylark-dev/Commands.hpp"

namespace saylark::dev {

int previewsCommand(const Args& args) {
    if (args.size() != 2) throw UsageError{"ARCHIVE and DIR are needed"};
    ThreadArchive archive = ArchiveFile::read(args[0]).archive;
    const std::filesystem::path folder = args[1];
    std::filesystem::create_directories(folder);
    const auto previews = PreviewMaker::makePreviews(archive, PreviewMaker::defaultMaxPixel, PreviewMaker::defaultLimit);
    // Preview names are made of digits only ("p<m>-<a>.jpg"), so they stay inside the folder.
    for (const auto& [name, bytes] : previews) {
        AtomicFile::write(folder / name, bytes);
        std::fprintf(stderr, "%s %zu\n", name.c_str(), bytes.size());
    }
    std::printf("%zu previews\n", previews.size());
    return 0;
}

}  // namespace saylark::dev
