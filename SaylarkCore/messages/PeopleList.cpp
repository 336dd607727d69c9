// The people list: the chats of a snapshot turned into one entry per person
// (all one-to-one chats of one contact or one handle key merged) and one per
// group chat, with message counts and first and last dates.

#include <algorithm>
#include <unordered_map>

#include "SaylarkCore/messages/AppleTime.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/archive/RawValueMapping.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

namespace saylark {

namespace {

struct ChatRow {
    std::int64_t rowID = 0;
    std::string identifier;
    std::optional<std::string> serviceName;
    std::string displayName;
};

struct ChatCount {
    std::int64_t count = 0;
    std::int64_t firstDate = 0;
    std::int64_t lastDate = 0;
};

using MemberMap = std::unordered_map<std::int64_t, std::vector<std::int64_t>>;

std::optional<std::string_view> view(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}

// A member's first name: its shown name up to the first space.
std::string firstName(const std::string& name) {
    std::size_t start = name.find_first_not_of(' ');
    if (start == std::string::npos) return name;
    return name.substr(start, name.find(' ', start) - start);
}

std::optional<ResolvedContact> lookUp(const ContactResolver& resolve, const std::string& address) {
    if (!resolve) return std::nullopt;
    return resolve(address);
}

PersonSummary groupEntry(const ChatRow& chat, const std::vector<std::int64_t>& memberIDs,
                         const std::unordered_map<std::int64_t, HandleInfo>& handles, const ContactResolver& resolve) {
    PersonSummary entry;
    entry.id = "g:" + std::to_string(chat.rowID);
    entry.isGroup = true;
    entry.chatIDs = {chat.rowID};
    for (auto handleID : memberIDs) {
        const auto found = handles.find(handleID);
        if (found == handles.end()) continue;
        entry.handles.push_back(found->second);
    }
    // A contact is named by its first name; a member without one by the
    // whole shown form of its address ("+1 (312) 555-0160", not "+1").
    std::vector<std::string> shortNames;
    std::unordered_map<std::string, std::string> shortName;  // by address
    for (const auto& member : entry.handles) {
        auto [slot, fresh] = shortName.try_emplace(member.address);
        if (fresh) {
            auto contact = lookUp(resolve, member.address);
            const std::string shown = contact ? contact->name : displayHandle(member.address);
            entry.memberNames.emplace(member.address, shown);
            slot->second = contact ? firstName(shown) : shown;
        }
        shortNames.push_back(slot->second);
    }
    if (!chat.displayName.empty()) {
        entry.name = chat.displayName;
        entry.isNamed = true;
    } else {
        entry.name = MessagesDatabase::groupName(shortNames);
    }
    return entry;
}

PersonSummary personEntry(const ChatRow& chat, const HandleInfo& handle, const ContactResolver& resolve) {
    PersonSummary entry;
    if (auto contact = lookUp(resolve, handle.address)) {
        entry.id = "c:" + contact->id;
        entry.name = contact->name;
        entry.isNamed = true;
        entry.imageData = contact->imageData;
    } else {
        entry.id = MessagesDatabase::handleKey(handle.address);
        entry.name = displayHandle(handle.address);
    }
    entry.handles = {handle};
    entry.chatIDs = {chat.rowID};
    entry.memberNames.emplace(handle.address, entry.name);
    return entry;
}

// The person of a chat that is not a group: its one member, or else the
// chat's own identifier when that is an address rather than a group id.
std::optional<HandleInfo> personOf(const ChatRow& chat, const std::vector<std::int64_t>* memberIDs,
                                   const std::unordered_map<std::int64_t, HandleInfo>& handles) {
    if (memberIDs && memberIDs->size() == 1) {
        if (const auto found = handles.find(memberIDs->front()); found != handles.end()) return found->second;
    }
    if (!chat.identifier.empty() && !chat.identifier.starts_with("chat"))
        return HandleInfo{chat.identifier, serviceFromName(view(chat.serviceName))};
    return std::nullopt;
}

}  // namespace

std::unordered_map<std::int64_t, HandleInfo> MessagesDatabase::readHandles() {
    std::unordered_map<std::int64_t, HandleInfo> handles;
    db_->query("SELECT ROWID, id, service FROM handle", {}, [&](const SQLiteRow& r) {
        // Shown as a name where no contact has it: no control characters.
        handles[r.integer(0)] =
            HandleInfo{TextForms::withoutControls(r.text(1)), serviceFromName(view(r.optionalText(2)))};
    });
    return handles;
}

std::string MessagesDatabase::groupName(const std::vector<std::string>& names) {
    switch (names.size()) {
    case 0: return "Group";
    case 1: return names[0];
    case 2: return names[0] + " & " + names[1];
    case 3: return names[0] + ", " + names[1] + " & " + names[2];
    default: return names[0] + ", " + names[1] + " & " + std::to_string(names.size() - 2) + " more";
    }
}

std::vector<PersonSummary> MessagesDatabase::listPeople(const ContactResolver& resolve) {
    const auto handles = readHandles();

    const std::string displayName = db_->columns("chat").contains("display_name") ? "display_name" : "''";
    std::vector<ChatRow> chats;
    db_->query("SELECT ROWID, chat_identifier, service_name, " + displayName + " FROM chat", {}, [&](const SQLiteRow& r) {
        chats.push_back({r.integer(0), TextForms::withoutControls(r.text(1)), r.optionalText(2),
                         TextForms::withoutControls(r.text(3))});
    });
    // Visiting the chats in ROWID order makes the list the same on every run.
    std::sort(chats.begin(), chats.end(), [](const auto& a, const auto& b) { return a.rowID < b.rowID; });

    MemberMap members;
    db_->query("SELECT chat_id, handle_id FROM chat_handle_join", {},
               [&](const SQLiteRow& r) { members[r.integer(0)].push_back(r.integer(1)); });

    // Associated messages (reactions and the like) are not counted.
    const std::string ordinaryOnly = messageColumns_.contains("associated_message_type")
                                         ? "WHERE (m.associated_message_type IS NULL OR m.associated_message_type = 0)"
                                         : "";
    std::unordered_map<std::int64_t, ChatCount> counts;
    db_->query(
        "SELECT cmj.chat_id, COUNT(*), MIN(m.date), MAX(m.date)\n"
        "FROM chat_message_join cmj JOIN message m ON m.ROWID = cmj.message_id\n" +
            ordinaryOnly + "\nGROUP BY cmj.chat_id",
        {}, [&](const SQLiteRow& r) {
            counts[r.integer(0)] = {r.integer(1), r.integer(2), r.integer(3)};
        });

    std::unordered_map<std::string, PersonSummary> entries;
    std::vector<std::string> order;  // ids in the order they first appeared
    for (const auto& chat : chats) {
        const auto count = counts.find(chat.rowID);
        if (count == counts.end() || count->second.count < 1) continue;
        const auto memberRows = members.find(chat.rowID);
        const std::vector<std::int64_t>* memberIDs = memberRows == members.end() ? nullptr : &memberRows->second;

        PersonSummary entry;
        if (memberIDs && memberIDs->size() >= 2) {
            entry = groupEntry(chat, *memberIDs, handles, resolve);
        } else if (auto person = personOf(chat, memberIDs, handles)) {
            entry = personEntry(chat, *person, resolve);
        } else {
            continue;
        }
        entry.messageCount = count->second.count;
        entry.first = AppleTime::date(count->second.firstDate);
        entry.last = AppleTime::date(count->second.lastDate);

        auto [slot, inserted] = entries.try_emplace(entry.id);
        if (inserted) {
            slot->second = std::move(entry);
            order.push_back(slot->first);
        } else {
            slot->second = slot->second.merged(entry);
        }
    }

    // Most messages first, then by name in code-point order of the composed form.
    std::vector<std::pair<std::string, PersonSummary>> sorted;
    sorted.reserve(order.size());
    for (const auto& id : order) {
        auto& entry = entries.at(id);
        sorted.emplace_back(TextForms::composed(entry.name), std::move(entry));
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (a.second.messageCount != b.second.messageCount) return a.second.messageCount > b.second.messageCount;
        return a.first < b.first;
    });
    std::vector<PersonSummary> people;
    people.reserve(sorted.size());
    for (auto& [key, entry] : sorted) people.push_back(std::move(entry));
    return people;
}

}  // namespace saylark
