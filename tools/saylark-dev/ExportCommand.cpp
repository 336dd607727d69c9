// saylark-dev export: an archive, or some of its messages, as PDF, CSV or text.
//
//   export ARCHIVE --format pdf|csv|text [--ids 3,5,7] [--suffix TEXT]
//          [--lines timeAndName|name|textOnly] --out DIR

#include <cstdio>
#include <string>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/export/Exporter.hpp"
#include "tools/saylark-dev/Commands.hpp"

namespace saylark::dev {

namespace {

// Exports an archive, or a selection of its messages, and prints the resulting path. The arguments
// are parsed and checked before the archive is read. The --ids text is kept as written until then,
// because its valid range depends on the number of messages loaded. The exporter receives the
// chosen messages together with the whole archive.
struct ExportArgs {
    std::string archive;
    std::optional<ExportFormat> format;
    std::optional<std::string> ids;
    std::optional<std::string> suffix;
    TranscriptStyle::Lines lines = TranscriptStyle::Lines::timeAndName;
    std::string out;
};

ExportArgs parse(const Args& args) {
    ExportArgs a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Advances the loop's own index, so the value is not examined again as an argument. A
        // value that itself begins with "--" is accepted.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
            return args[++i];
        };
        if (arg == "--format") {
            a.format = exportFormatFromRaw(value());
            if (!a.format) throw UsageError{"unknown format"};
        } else if (arg == "--ids") {
            a.ids = value();
        } else if (arg == "--suffix") {
            a.suffix = value();
        } else if (arg == "--lines") {
            const auto lines = transcriptLinesFromRaw(value());
            if (!lines) throw UsageError{"unknown line style"};
            a.lines = *lines;
        } else if (arg == "--out") {
            a.out = value();
        } else if (a.archive.empty() && !arg.starts_with("--")) {
            a.archive = arg;
        } else {
            throw UsageError{"unexpected argument " + arg};
        }
    }
    // An empty value for --out counts as missing.
    if (a.archive.empty() || !a.format || a.out.empty()) throw UsageError{"ARCHIVE, --format and --out are needed"};
    return a;
}

// The messages of a comma-separated list of indices, in ascending index order.
std::vector<Message> chosen(const ThreadArchive& archive, const std::optional<std::string>& ids) {
    if (!ids) return archive.messages;
    // One flag per message removes duplicates and restores archive order: "7,3,3" yields messages
    // 3 and 7.
    std::vector<bool> wanted(archive.messages.size(), false);
    std::size_t start = 0;
    // The bound includes the end of the text so that an empty last piece is seen: for "3," start
    // becomes 2, equal to the size, and the empty piece is refused.
    while (start <= ids->size()) {
        const std::size_t comma = std::min(ids->find(',', start), ids->size());
        const std::string piece = ids->substr(start, comma - start);
        std::size_t used = 0;
        long long index = -1;
        try {
            index = std::stoll(piece, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoll stops quietly at the first character it cannot use, so "3x" gives used 1 against a
        // size of 2 and is refused. Indices count from 0, so the message count itself is already
        // out of range.
        if (used != piece.size() || piece.empty() || index < 0 || std::size_t(index) >= wanted.size())
            throw UsageError{"no message " + piece};
        wanted[std::size_t(index)] = true;
        start = comma + 1;
    }
    std::vector<Message> out;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i]) out.push_back(archive.messages[i]);
    return out;
}

}  // namespace

int exportCommand(const Args& args) {
    const ExportArgs a = parse(args);
    const ThreadArchive archive = ArchiveFile::read(a.archive).archive;
    const TranscriptStyle style{a.lines, true, true, true, false};
    const auto path = Exporter::exportMessages(chosen(archive, a.ids), archive, *a.format, style, a.suffix, a.out);
    std::printf("%s\n", path.c_str());
    return 0;
}

}  // namespace saylark::dev
