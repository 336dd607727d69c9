#pragma once
// Our reader of the typedstream format: the binary archive that the legacy
// archiver writes and that Messages keeps in a message's attributedBody
// column. It stands in for the legacy unarchiver, which this platform lacks,
// and reads the stream the way that unarchiver does: the header, then one
// root object with its class chain, its data as typed groups, and the shared
// string and object tables that back-references point into.
//
// Only strings and attributed strings are turned into values. Everything
// else in a body (the attribute runs, their dictionaries, numbers, links,
// data) is read over by its self-describing typed groups, so that the whole
// stream is checked, and then dropped.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace saylark::TypedStreamReader {

// How deeply objects, arrays and structures may nest inside each other
// before a stream is refused. Real bodies nest four or five levels.
inline constexpr int kMaxNesting = 100;

// The text of the archived root object: the UTF-8 text of an NSString or
// NSMutableString, or the text of the string object of an NSAttributedString
// or NSMutableAttributedString (a class whose written superclass chain
// reaches one of these counts as one). The empty text is a result.
//
// Nothing for a nil root, for a root of any other class, and for a stream
// that is not well formed: a header other than a little-endian
// ("streamtyped") stream of version 4, bytes that run out, a length or count
// past the end, a back-reference to an entry that does not exist or is of
// the wrong kind, a tag where a value must be, a type code this reader does
// not know, nesting beyond kMaxNesting, or a text that is not well-formed
// UTF-8. Bytes after the root object's end are ignored.
std::optional<std::string> readText(std::span<const std::uint8_t> bytes);

}  // namespace saylark::TypedStreamReader
