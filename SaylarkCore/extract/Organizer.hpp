#pragma once
// The two simple organising steps of an extraction: cutting the messages into
// sessions by silence, and recognising the conversation's dominant language.

#include <optional>
#include <string>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::Organizer {

// Cuts the date-sorted messages into runs without a silence longer than
// `gap` seconds (a silence of exactly `gap` keeps them together), sets every
// message's session and returns the sessions, without topics yet.
std::vector<Session> sessions(std::vector<Message>& messages, double gap);

// The dominant language of a bounded sample of the texts: about 3000 evenly
// spaced messages, only texts of more than 12 characters, at most about 60000
// characters. Nothing when the sample is empty or names no language.
std::optional<std::string> dominantLanguage(const std::vector<Message>& messages);

// The sample that dominantLanguage hands to the recogniser.
std::string languageSample(const std::vector<Message>& messages);

}  // namespace saylark::Organizer
