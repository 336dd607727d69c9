// make-db: writes a realistic Messages database for tests and benchmarks.
//
//   saylark-dev make-db OUT.db [--schema NAME] [--seed N] [--messages N] [--people N] [--wal] [--story NAME]
//
// NAME of --schema is a file name (without .sql) of makedb/schemas/, built
// into the tool; the newest generation is the default. --people sets how many
// people a random history has (by default 6 to 48, growing with its size). The attachment files go to
// OUT.attachments/ and a manifest of what was written to OUT.manifest.json.

#include <chrono>
#include <cstdio>
#include <string>

#include "tools/saylark-dev/Commands.hpp"
#include "makedb/Generate.hpp"

namespace saylark::dev {

namespace {

std::uint64_t number(const Args& args, std::size_t& i, const std::string& option, std::uint64_t max) {
    if (i + 1 >= args.size()) throw UsageError{option + " needs a number"};
    const std::string& text = args[++i];
    std::size_t used = 0;
    unsigned long long value = 0;
    try {
        value = std::stoull(text, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty() || text[0] == '-' || value > max)
        throw UsageError{option + " needs a whole number from 0 to " + std::to_string(max) + ", not \"" + text + "\""};
    return value;
}

}  // namespace

int makeDbCommand(const Args& args) {
    makedb::GenerateOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--schema" || a == "--story") {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a name"};
            (a == "--schema" ? options.schema : options.story) = args[++i];
        } else if (a == "--seed") {
            options.seed = number(args, i, a, UINT64_MAX);
        } else if (a == "--messages") {
            options.messages = static_cast<std::int64_t>(number(args, i, a, 100'000'000));
        } else if (a == "--people") {
            options.people = static_cast<std::int64_t>(number(args, i, a, 100'000));
        } else if (a == "--wal") {
            options.wal = true;
        } else if (a.starts_with("-")) {
            throw UsageError{"unknown option " + a};
        } else if (options.database.empty()) {
            options.database = a;
        } else {
            throw UsageError{"only one output database, not also " + a};
        }
    }
    if (options.database.empty()) throw UsageError{"the output database is missing"};

    const auto start = std::chrono::steady_clock::now();
    const makedb::Manifest manifest = makedb::generate(options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto totals = manifest.totals();
    std::printf("%s: schema %s, %lld message rows in %zu chats, %lld attachments (%lld missing), %.2f s\n",
                manifest.database.c_str(), manifest.schema.c_str(), static_cast<long long>(manifest.messages),
                manifest.chats.size(), static_cast<long long>(totals.attachments),
                static_cast<long long>(totals.attachmentsMissing), seconds);
    return 0;
}

}  // namespace saylark::dev
