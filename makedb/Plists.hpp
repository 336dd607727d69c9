#pragma once
// The binary property lists a message row carries: the summary blob of
// message_summary_info (edit history, unsent parts) and the keyed archives of
// payload_data behind app and link balloons.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::makedb {

using Bytes = std::vector<std::uint8_t>;

// One version of an edited message part.
struct EditVersion {
    std::string text;
    double date = 0;  // seconds since 2001-01-01 UTC, as the blob stores it
};

// The summary of a one-part message edited through these versions (oldest
// first; the last is the text the row now holds): "amc", "ust", "ec" with a
// typedstream body per version, "ep" and "otr", keyed as real blobs are.
Bytes editedSummary(const std::vector<EditVersion>& versions);

// The summary of a one-part message that was unsent: "rp" and "otr" with the
// original length in UTF-16 units, no text.
Bytes unsentSummary(std::size_t originalUtf16Length);

// The summary most ordinary messages of recent systems carry.
Bytes plainSummary();

// payload_data of an iMessage-app balloon: a keyed archive of a dictionary
// with the app's name and its text summary.
Bytes appPayload(std::string_view appName, std::string_view summaryText);

// payload_data of a rich link: a keyed archive of the link's metadata.
Bytes linkPayload(std::string_view url, std::string_view title);

}  // namespace saylark::makedb
