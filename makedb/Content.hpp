#pragma once
// What people write: per-language tables of names, places and sentence
// templates (plans, questions, answers, links, money, photo captions, short
// replies), and the filling of a template's slots. Four languages, each with
// its own names, cities, currency habits and way of laughing.

#include <string>
#include <string_view>

#include "makedb/Random.hpp"

namespace saylark::makedb {

enum class Language { english, spanish, portuguese, french };

// What a line of a conversation is for; the generator picks one per message.
enum class LineKind { greeting, plan, question, answer, link, money, place, caption, shortReply, news };

// A place people meet or travel to, with where it is.
struct PlaceInfo {
    std::string_view name;
    std::string_view city;
    double latitude;
    double longitude;
};

std::string_view languageCode(Language language);

// A first name and a last name typical for the language.
std::string_view firstName(Random& random, Language language);
std::string_view lastName(Random& random, Language language);

// A named place of the language's part of the world (and a few far away).
const PlaceInfo& place(Random& random, Language language);

// The name of a named group chat.
std::string_view groupName(Random& random, Language language);

// One line of the given kind, slots filled; `friendName` is someone the
// writer may mention.
std::string line(Random& random, Language language, LineKind kind, std::string_view friendName);

// A link of the kind people share (articles, videos, places, tickets).
std::string link(Random& random, Language language);

// The text a reaction row carries, as the device writes it: for example
// Loved “…” for an added heart, Removed a heart from “…” for a removal.
std::string reactionText(int associatedType, std::string_view quoted, std::string_view emoji);

}  // namespace saylark::makedb
