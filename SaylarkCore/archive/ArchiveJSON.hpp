#pragma once
// The compact JSON document that stores one ThreadArchive inside an archive
// file. Records that repeat per message (Message, Attachment, Reaction, Place,
// Session) use one-letter keys, and messages and attachments leave out every
// value that equals what the reader fills in when the key is missing; the few
// large records use their full field names. Points in time are seconds since
// 2001-01-01 UTC, binary data strict Base64, UUIDs their upper-case text,
// enumerations their raw values; absent optionals are left out, never null.
// Every key, its default and when it is written: doc/archive-json.md.
//
// Both directions stream: the writer emits the document as it walks the
// records, and the reader fills the records from the parser's events, so no
// tree of the whole document is ever built. The writer writes the messages
// of a long conversation in runs on all processors and joins them in order:
// the bytes are those of one pass. Callable from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::ArchiveJSON {

// The one way encoding fails: a value JSON cannot hold (a double that is not
// finite). what() names the field.
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document's bytes: UTF-8, no insignificant whitespace. Doubles are
// written in their shortest form that reads back to the same value. A text
// that is not well-formed UTF-8 is written with U+FFFD in place of each bad
// sequence, so the document stays readable. Throws EncodingError.
std::vector<std::uint8_t> encode(const ThreadArchive& archive);

// The same document handed to `write` piece by piece as it is made (pieces
// of up to 64 KiB, in order), so that the whole of it is never held. Throws
// EncodingError, after some pieces may have gone out.
void encode(const ThreadArchive& archive, const std::function<void(std::span<const std::uint8_t>)>& write);

// The archive a document holds, or nothing when the document breaks any rule:
// not JSON, not an object, a required key missing or null, a value of the
// wrong type, an enumeration string that is not exactly one of its raw values,
// bad Base64 or UUID text, an integer that is fractional or out of the 64-bit
// range. Keys it does not know are ignored; an integral number such as 1.0 is
// accepted where an integer is wanted. When whyRejected is given it receives
// a short description of the first rule broken.
//
// Documents from outside are also checked while they stream, so that a small
// file cannot make the reader build millions of records before any check
// runs: with `checks.order`, a list element breaking the order the extraction
// gives (messages, sessions, topics and areas have their position as id;
// messages come in date order) fails the document when the next element
// starts; and the document may hold at most `checks.maxRecords` list elements
// in all (records, strings and numbers alike).
struct Checks {
    bool order = false;
    std::size_t maxRecords = SIZE_MAX;
};
std::optional<ThreadArchive> decode(std::span<const std::uint8_t> document, std::string* whyRejected = nullptr,
                                    const Checks& checks = {});

}  // namespace saylark::ArchiveJSON
