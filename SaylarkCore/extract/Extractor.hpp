#pragma once
// The extraction: one chosen person or group chat of an open Messages
// database turned into one organised archive, in five reported phases.
// A run is driven from the caller's thread, which steps the database and
// hears every progress report; the preparing of rows and the organising
// steps fan out over the other processors and join before the run returns,
// with the same result on any number of them. Nothing survives a call.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "SaylarkCore/archive/Enumerations.hpp"
#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/messages/HandleInfo.hpp"
#include "SaylarkCore/messages/PersonSummary.hpp"
#include "SaylarkCore/messages/RawAttachment.hpp"
#include "SaylarkCore/messages/RawMessage.hpp"

namespace saylark {
class MessagesDatabase;
}

namespace saylark::Extractor {

struct Options {
    // A silence strictly longer than this, in seconds, starts a new session.
    double sessionGap = 10800;
    // Decode every archived body both ways and count disagreements; when
    // false the second way is tried only when the first fails.
    bool verifyDecoders = true;

    friend bool operator==(const Options&, const Options&) = default;
};

// The phases of a run, in order; their raw values are shown to the user.
enum class Phase { reading, decoding, detecting, organizing, finishing };

// Called synchronously within the run with a phase and a fraction (0 to 1)
// within it; it must return quickly.
using Progress = std::function<void(Phase, double)>;

using AttachmentRows = std::unordered_map<std::int64_t, std::vector<RawAttachment>>;
using HandleRows = std::unordered_map<std::int64_t, HandleInfo>;

// Decoding progress is reported before every this many rows.
inline constexpr std::size_t kProgressRowStep = 2000;
// The topic engine's own fractions fill this much of the organising phase.
inline constexpr double kTopicShare = 0.85;

// Reads the person's chats and builds their archive. Throws what reading
// throws (SaylarkError::nothingToExtract without chats, SaylarkError::sqlite)
// and SaylarkError::nothingToExtract when no message is left.
ThreadArchive extract(const PersonSummary& person, MessagesDatabase& database, const Options& options = {},
                      const Progress& progress = {});

// The run after reading. Throws only SaylarkError::nothingToExtract.
ThreadArchive buildArchive(std::span<const RawMessage> messages, const AttachmentRows& attachments,
                           const HandleRows& handles, const PersonSummary& person, SourceInfo source,
                           const Options& options = {}, const Progress& progress = {});

// The messages of the rows, with their replies linked and reactions applied:
// the rows sorted by time, repeats, reaction rows, other associated rows and
// undated rows left out. Adds to the row and reaction counters of `report`.
std::vector<Message> messagesFromRows(std::span<const RawMessage> rows, const AttachmentRows& attachments,
                                      const HandleRows& handles, const Options& options, ExtractionReport& report,
                                      const Progress& progress = {});

// The people of the conversation other than the user: the person itself, or
// one participant per distinct handle key of a group's addresses.
std::vector<Participant> makeParticipants(const PersonSummary& person);

// The label of the source: fixed for the system's own databases, the file
// name of the one the user picked.
std::string sourceLabel(SourceKind kind, const std::filesystem::path& originalURL);

// The callback handed to the topic engine: its fraction f arrives as
// (organizing, f × 0.85); nothing without a progress callback.
std::function<void(double)> topicProgress(const Progress& progress);

}  // namespace saylark::Extractor

namespace saylark {

template <>
struct EnumTable<Extractor::Phase> {
    static constexpr std::array<std::pair<Extractor::Phase, std::string_view>, 5> cases{{
        {Extractor::Phase::reading, "Reading messages"},
        {Extractor::Phase::decoding, "Decoding text"},
        {Extractor::Phase::detecting, "Finding links, places and plans"},
        {Extractor::Phase::organizing, "Finding topics"},
        {Extractor::Phase::finishing, "Finishing"},
    }};
};

}  // namespace saylark
