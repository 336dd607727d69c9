#pragma once
// The people and chats of a made-up history: the user's contacts in four
// languages, their handles (one person with an iMessage and an SMS chat of
// one phone number written two ways, plus an e-mail address), one-to-one
// chats per handle and named and unnamed group chats.

#include <cstdint>
#include <string>
#include <vector>

#include "makedb/Content.hpp"
#include "makedb/Manifest.hpp"
#include "makedb/Random.hpp"
#include "makedb/RowWriter.hpp"

namespace saylark::makedb {

struct Person {
    std::string first, last;
    Language language = Language::english;
    std::string phone;            // E.164
    std::string email;            // may be empty
    std::int64_t mainHandle = 0;  // the handle groups use
    std::size_t manifestIndex = 0;
};

struct ChatPlan {
    std::size_t chat = 0;  // the writer's chat index
    bool isGroup = false;
    Language language = Language::english;
    std::int64_t handle = 0;           // one-to-one: the other party's handle
    std::size_t person = 0;            // one-to-one: the other party
    std::vector<std::size_t> members;  // groups: people in it now
    std::string title;                 // groups: the current name ("" when unnamed)
    double weight = 1;                 // share of the messages
};

struct World {
    std::vector<Person> people;
    std::vector<ChatPlan> chats;
};

// Makes the people and chats for a history of about `messages` rows, writes
// their handle and chat rows, and lists the people in the manifest. `people`
// above 0 sets how many people there are; else it follows the size.
World makeWorld(Random& random, RowWriter& writer, std::int64_t messages, std::int64_t people, Manifest& manifest);

// A person's handle for one service, written by the writer; records it in the manifest.
std::int64_t addPersonHandle(RowWriter& writer, Manifest& manifest, Person& person, const std::string& id,
                             const std::string& service, const std::string& typed);

// A one-to-one chat with the handle; records it for the person.
std::size_t addDirectChat(RowWriter& writer, Manifest& manifest, const Person& person, std::int64_t handle,
                          const std::string& address, const std::string& service);

}  // namespace saylark::makedb
