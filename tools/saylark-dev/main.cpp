// saylark-dev: a developer's tool over the core library (no user interface).

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "tools/saylark-dev/Commands.hpp"

namespace {

// Ties a command name to its handler. The usage text serves both the full list and the message
// after a UsageError, and the value run returns becomes the exit status.
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const saylark::dev::Args&);
};

constexpr Command kCommands[] = {
    {"lzfse", "lzfse -encode|-decode -i IN -o OUT", saylark::dev::lzfseCommand},
    {"archive", "archive dump FILE | pack JSON OUT [NAME=FILE ...] | unpack FILE DIR", saylark::dev::archiveCommand},
    {"make-db", "make-db OUT.db [--schema NAME] [--seed N] [--messages N] [--people N] [--wal] [--story NAME]",
     saylark::dev::makeDbCommand},
    {"people", "people DB", saylark::dev::peopleCommand},
    {"rows", "rows DB --chats 1,2", saylark::dev::rowsCommand},
    {"extract", "extract DB (--person ID | --list) -o OUT.saylark [--name NAME] [--progress]",
     saylark::dev::extractCommand},
    {"export",
     "export ARCHIVE --format pdf|csv|text [--ids 3,5,7] [--suffix TEXT] [--lines timeAndName|name|textOnly] --out DIR",
     saylark::dev::exportCommand},
    {"previews", "previews ARCHIVE DIR [--pack OUT.saylark]", saylark::dev::previewsCommand},
    {"tagger-check", "tagger-check FILES... (Brown-format tagged files)", saylark::dev::taggerCheckCommand},
};

void printUsage() {
    std::fputs("usage: saylark-dev COMMAND ...\n", stderr);
    // The precision argument bounds the print by the view's own length, as a string_view does not
    // promise a terminating zero.
    for (const auto& c : kCommands) std::fprintf(stderr, "  saylark-dev %.*s\n", int(c.usage.size()), c.usage.data());
}

}  // namespace

// Exits with 2 for a missing or unknown command or a UsageError, 1 for another std::exception, and
// otherwise with whatever the command returns.
int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage();
        return 2;
    }
    const std::string_view name = argv[1];
    for (const auto& c : kCommands) {
        if (c.name != name) continue;
        // Skips the program and command names, so "saylark-dev people x.db" hands the handler only
        // "x.db".
        saylark::dev::Args args(argv + 2, argv + argc);
        try {
            return c.run(args);
        } catch (const saylark::dev::UsageError& e) {
            // Prints just the chosen command's usage below the message, not the whole table.
            std::fprintf(stderr, "%s\nusage: saylark-dev %.*s\n", e.message.c_str(), int(c.usage.size()),
                         c.usage.data());
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", saylark::SaylarkError::sentenceFor(e).c_str());
            return 1;
        }
    }
    // Reached only when no table entry matched, since a match returns from inside the loop.
    printUsage();
    return 2;
}
