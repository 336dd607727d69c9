#pragma once
// Builders for the raw rows the extraction tests feed in.

#include <cstdint>
#include <string>
#include <vector>

#include "SaylarkCore/extract/Extractor.hpp"

namespace saylark::test {

// Seconds after 2001 as the database stores them in nanoseconds.
inline std::int64_t nanos(double seconds) { return static_cast<std::int64_t>(seconds * 1e9); }

// An ordinary incoming text row; row id, identifier and date (seconds,
// stored as nanoseconds) are all derived from n.
inline RawMessage textRow(std::int64_t n, std::string text = "hello") {
    RawMessage r;
    r.rowID = n;
    r.guid = "G" + std::to_string(n);
    r.text = std::move(text);
    r.date = nanos(700000000.0 + 60.0 * static_cast<double>(n));
    r.handleID = 1;
    r.service = "iMessage";
    return r;
}

// A reaction row of `type` from handle `handle` (0 for the user) on `target`.
inline RawMessage reactionRow(std::int64_t n, std::int64_t type, const std::string& target, std::int64_t handle) {
    RawMessage r = textRow(n, "");
    r.text.reset();
    r.associatedType = type;
    r.associatedGUID = "p:0/" + target;
    r.isFromMe = handle == 0;
    r.handleID = handle;
    return r;
}

struct Built {
    std::vector<Message> messages;
    ExtractionReport report;
};

inline Built build(const std::vector<RawMessage>& rows, const Extractor::AttachmentRows& attachments = {},
                   const Extractor::HandleRows& handles = {{1, {"+15551230001", Service::iMessage}}},
                   Extractor::Options options = {}, const Extractor::Progress& progress = {}) {
    Built b;
    b.messages = Extractor::messagesFromRows(rows, attachments, handles, options, b.report, progress);
    return b;
}

}  // namespace saylark::test
