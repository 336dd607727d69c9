// saylark-dev extract DB (--person ID | --list) -o OUT.saylark [--name NAME] [--progress]:
// with --list, the people list of the database (one JSON object per line);
// otherwise the extraction of that entry, written as an archive file without
// embedded files. --name gives the entry the name an address-book contact
// would (the archive's title and the participant's name); without it a person
// is shown by their handle. --progress prints every progress report on
// standard error as it arrives.

#include <cstdio>
#include <optional>
#include <string>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/extract/Extractor.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "tools/saylark-dev/Commands.hpp"
#include "tools/saylark-dev/people/JSONLines.hpp"

namespace saylark::dev {

namespace {

struct Request {
    std::string database;
    std::string person;
    std::string output;
    std::string name;
    bool list = false;
    bool progress = false;
};

Request parse(const Args& args) {
    Request r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        if (a == "--person") r.person = value();
        else if (a == "-o") r.output = value();
        else if (a == "--name") r.name = value();
        else if (a == "--list") r.list = true;
        else if (a == "--progress") r.progress = true;
        else if (r.database.empty() && !a.starts_with("-")) r.database = a;
        else throw UsageError{"unknown argument " + a};
    }
    if (r.database.empty()) throw UsageError{"extract needs a database path"};
    if (r.list == !r.person.empty()) throw UsageError{"give either --person ID or --list"};
    if (!r.list && r.output.empty()) throw UsageError{"extract needs -o OUT.saylark"};
    if (r.list && !r.name.empty()) throw UsageError{"--name goes with --person"};
    return r;
}

}  // namespace

int extractCommand(const Args& args) {
    const Request r = parse(args);
    MessagesDatabase db(r.database, SourceInfo::Kind::databaseFile);
    const auto people = db.listPeople();
    if (r.list) {
        for (const auto& person : people) std::printf("%s\n", jsonLine(person).c_str());
        return 0;
    }
    std::optional<PersonSummary> chosen;
    for (const auto& person : people)
        if (person.id == r.person) chosen = person;
    if (!chosen) {
        std::fprintf(stderr, "no person or group with the id %s\n", r.person.c_str());
        return 1;
    }
    if (!r.name.empty()) {
        chosen->name = r.name;
        chosen->isNamed = true;
        if (!chosen->isGroup)
            for (auto& [address, shown] : chosen->memberNames) shown = r.name;
    }
    Extractor::Progress progress;
    if (r.progress)
        progress = [](Extractor::Phase phase, double fraction) {
            const auto name = rawValue(phase);
            std::fprintf(stderr, "%.*s %.4f\n", int(name.size()), name.data(), fraction);
        };
    const ThreadArchive archive = Extractor::extract(*chosen, db, {}, progress);
    ArchiveFile::write(archive, {}, r.output);
    return 0;
}

}  // namespace saylark::dev
