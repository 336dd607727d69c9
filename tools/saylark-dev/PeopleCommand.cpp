// saylark-dev people DB: the people list of a Messages database, one JSON
// object per line, in the list's order (no address book).

#include <cstdio>

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "tools/saylark-dev/Commands.hpp"
#include "tools/saylark-dev/people/JSONLines.hpp"

namespace saylark::dev {

int peopleCommand(const Args& args) {
    if (args.size() != 1) throw UsageError{"people takes one database path"};
    MessagesDatabase db(args[0], SourceInfo::Kind::databaseFile);
    for (const auto& person : db.listPeople()) std::printf("%s\n", jsonLine(person).c_str());
    return 0;
}

}  // namespace saylark::dev
