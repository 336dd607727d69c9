// saylark-dev archive: look into, make and unpack archive files.
//
//   archive dump FILE                     the archive's JSON, pretty, on standard output;
//                                         the embedded files' names and sizes on standard error
//   archive pack JSON OUT [NAME=FILE ...] an archive file from a JSON document and files
//   archive unpack FILE DIR               the embedded files of an archive into a folder

#include <cstdio>
#include <filesystem>
#include <string>

#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/platform/FileBytes.hpp"
#include "tools/saylark-dev/Commands.hpp"

namespace saylark::dev {

namespace {

// RapidJSON's writers put a raw number between quotes, as if it were a
// string; this one writes it as the number it is.
class PrettyPassThrough : public rapidjson::PrettyWriter<rapidjson::StringBuffer> {
public:
    using PrettyWriter::PrettyWriter;
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return RawValue(text, length, rapidjson::kNumberType);
    }
};

// Re-indents a JSON document; numbers pass through exactly as written.
std::string pretty(const Bytes& json) {
    rapidjson::MemoryStream in(reinterpret_cast<const char*>(json.data()), json.size());
    rapidjson::StringBuffer out;
    PrettyPassThrough writer(out);
    writer.SetIndent(' ', 2);
    rapidjson::Reader reader;
    if (!reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(in, writer))
        throw std::runtime_error("cannot reformat the document");
    return std::string(out.GetString(), out.GetSize()) + "\n";
}

int dump(const Args& args) {
    if (args.size() != 2) throw UsageError{"archive dump takes one file"};
    const auto contents = ArchiveFile::read(std::filesystem::path(args[1]));
    const std::string text = pretty(ArchiveFile::encodeJSON(contents.archive));
    std::fwrite(text.data(), 1, text.size(), stdout);
    for (const auto& [name, bytes] : contents.files) std::fprintf(stderr, "%s\t%zu\n", name.c_str(), bytes.size());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int pack(const Args& args) {
    if (args.size() < 3) throw UsageError{"archive pack takes a JSON file, an output file and NAME=FILE pairs"};
    const ThreadArchive archive = ArchiveFile::decodeJSON(FileBytes::read(args[1]));
    ArchiveFile::Files files;
    for (std::size_t i = 3; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError{"not NAME=FILE: " + args[i]};
        files[args[i].substr(0, eq)] = FileBytes::read(args[i].substr(eq + 1));
    }
    ArchiveFile::write(archive, files, args[2]);
    return 0;
}

int unpack(const Args& args) {
    if (args.size() != 3) throw UsageError{"archive unpack takes a file and a folder"};
    const ThreadArchive archive = ArchiveFile::unpack(args[1], args[2]);
    std::fprintf(stderr, "%zu messages\n", archive.messages.size());
    return 0;
}

}  // namespace

int archiveCommand(const Args& args) {
    if (args.empty()) throw UsageError{"archive needs dump, pack or unpack"};
    if (args[0] == "dump") return dump(args);
    if (args[0] == "pack") return pack(args);
    if (args[0] == "unpack") return unpack(args);
    throw UsageError{"unknown archive command " + args[0]};
}

}  // namespace saylark::dev
