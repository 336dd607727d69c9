// saylark-dev rows DB --chats 1,2: the raw rows of the chats, one JSON object
// per line: the messages in reading order, then the attachments by message,
// then the handle table by ROWID, then one line with the chat count.

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "tools/saylark-dev/Commands.hpp"
#include "tools/saylark-dev/people/JSONLines.hpp"

namespace saylark::dev {

namespace {

std::vector<std::int64_t> chatList(const std::string& text) {
    std::vector<std::int64_t> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::int64_t id = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + comma;
        const auto [end, error] = std::from_chars(first, last, id);
        if (first == last || error != std::errc() || end != last)
            throw UsageError{"--chats takes chat ROWIDs separated by commas, not \"" + text + "\""};
        ids.push_back(id);
        start = comma + 1;
    }
    return ids;
}

template <class Map>
std::vector<typename Map::key_type> sortedKeys(const Map& map) {
    std::vector<typename Map::key_type> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

int rowsCommand(const Args& args) {
    if (args.size() != 3 || args[1] != "--chats") throw UsageError{"rows takes a database path and --chats"};
    const std::vector<std::int64_t> chats = chatList(args[2]);
    MessagesDatabase db(args[0], SourceInfo::Kind::databaseFile);
    const RawThread thread = db.readThread(chats);
    for (const auto& m : thread.messages) std::printf("%s\n", jsonLine(m).c_str());
    for (auto id : sortedKeys(thread.attachments))
        for (const auto& a : thread.attachments.at(id)) std::printf("%s\n", jsonLine(a).c_str());
    for (auto id : sortedKeys(thread.handles)) std::printf("%s\n", jsonLine(id, thread.handles.at(id)).c_str());
    std::printf("{\"type\":\"thread\",\"chatCount\":%lld}\n", static_cast<long long>(thread.chatCount));
    return 0;
}

}  // namespace saylark::dev
