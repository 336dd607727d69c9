#pragma once
// The written text of the sample conversation: two years of messages between
// the user and a friend, Tessa Marlow, as a small script.
//
// A scene starts with "== YYYY-MM-DD HH:MM" (UTC) and holds one line per
// message, "M" for the user and "F" for the friend, then a marker and the
// text:
//   "M text"             a plain message
//   "M# text"            text kept in the archived body only
//   "M^N text"           a reply to the N-th message before it in the scene
//   "M* first|final"     an edited message: earlier versions, then the text it shows
//   "M! text"            a message that was unsent
//   "M@ key key|caption" photos taken at the places named by key, with a caption
//   "M& key"             a shared location card of the place
//   "M> url|title"       a link with its rich preview
//   "M+kind" / "M-kind"  a reaction to the other side's latest message added or
//                        removed: love, like, dislike, laugh, emph, question or an emoji
//   "~ 40m"              a longer pause (m or h) before the next line
// Lines starting with "//" are comments.

#include <string_view>
#include <vector>

namespace saylark::makedb {

// A place the story's photos and cards show.
struct StoryPlace {
    std::string_view key, name, city;
    double latitude, longitude;
};

const std::vector<StoryPlace>& storyPlaces();

// The script's chapters, in date order.
const std::vector<std::string_view>& sampleScript();

}  // namespace saylark::makedb
