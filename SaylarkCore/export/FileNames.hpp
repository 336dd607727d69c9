#pragma once
// File names made from a conversation's title, for exports and for the file
// packed for the phone. A title comes from someone else's address book or
// group name, so it may hold anything: characters that change how the name
// shows (right-to-left overrides and isolates, other invisible format
// characters), control characters, path separators, a leading dot that hides
// the file. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace saylark::FileNames {

// "Conversation": the name's start when the title leaves nothing.
inline constexpr std::string_view kFallback = "Conversation";

// `title`, then " (<suffix>)" when a suffix is given (even an empty one),
// then `tail` (such as " — saylark 2024-05-01.pdf" or ".saylark"), at most
// 255 bytes of UTF-8 in all. In the title and the suffix "/" and ":" become
// "-", and control, format and line-separator characters are dropped (the
// zero-width joiners inside emoji stay); the title then loses its leading
// dots and spaces and its trailing spaces, and is kFallback when nothing is
// left. A title too long is cut at a character boundary.
std::string make(std::string_view title, std::string_view tail,
                 const std::optional<std::string_view>& suffix = std::nullopt);

}  // namespace saylark::FileNames
