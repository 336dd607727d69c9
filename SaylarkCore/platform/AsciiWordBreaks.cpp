// Word breaks of ASCII text as a small state machine over character kinds.

#include "SaylarkCore/platform/AsciiWordBreaks.hpp"

#include <array>

namespace saylark::Lexicon {
namespace {

// Scans a text once, left to right, sorting each byte into a kind through a compile-time table and
// growing a run from each letter, digit or underscore. Two things are carried along a run: the
// kind of its last character, which decides what may join on, and a status, which decides how the
// run is reported. Finished runs are appended to the caller's vector, which is not cleared first.
enum class Kind : unsigned char {
    other,
    letter,
    digit,
    underscore,
    midLetterOrDigit,  // '.' and the apostrophe: between two letters or two digits
    midDigit,          // ',' and ';': between two digits only
};

constexpr std::array<Kind, 128> kKinds = [] {
    // Zero-initialised entries are Kind::other, its first enumerator, so unlisted characters such
    // as ':' end a run.
    std::array<Kind, 128> kinds{};
    for (int c = 'a'; c <= 'z'; ++c) kinds[static_cast<std::size_t>(c)] = Kind::letter;
    for (int c = 'A'; c <= 'Z'; ++c) kinds[static_cast<std::size_t>(c)] = Kind::letter;
    for (int c = '0'; c <= '9'; ++c) kinds[static_cast<std::size_t>(c)] = Kind::digit;
    kinds['@'] = Kind::letter;
    kinds['_'] = Kind::underscore;
    kinds['.'] = kinds['\''] = Kind::midLetterOrDigit;
    kinds[','] = kinds[';'] = Kind::midDigit;
    return kinds;
}();

// The mask keeps the index inside the table, but a byte of 0x80 or above would pass for an ASCII
// one: 0xE1 reads as 'a'.
Kind kindOf(char c) { return kKinds[static_cast<unsigned char>(c) & 0x7F]; }

bool runsOn(Kind kind) { return kind == Kind::letter || kind == Kind::digit || kind == Kind::underscore; }

enum class Status { none, number, word };

}  // namespace

void appendAsciiWords(std::string_view text, std::vector<WordSpan>& out) {
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (at < size) {
        Kind last = kindOf(text[at]);
        if (!runsOn(last)) {
            ++at;
            continue;
        }
        const std::size_t begin = at++;
        Status status = last == Kind::letter ? Status::word : last == Kind::digit ? Status::number : Status::none;
        while (at < size) {
            const Kind next = kindOf(text[at]);
            if (runsOn(next)) {
                // One underscore keeps the status so far, a second in a row makes a word: "1_" is
                // a number, "1__" a word.
                if (next == Kind::letter) status = Status::word;
                else if (next == Kind::digit) status = Status::number;
                else if (last == Kind::underscore) status = Status::word;
                last = next;
                ++at;
                continue;
            }
            // A joiner needs a fitting character after it, so "end." gives the range 0 to 3,
            // without the dot.
            const Kind after = at + 1 < size ? kindOf(text[at + 1]) : Kind::other;
            if (last == Kind::letter && after == Kind::letter && next == Kind::midLetterOrDigit) {
                status = Status::word;
            } else if (last == Kind::digit && after == Kind::digit &&
                       (next == Kind::midLetterOrDigit || next == Kind::midDigit)) {
                status = Status::number;
            } else {
                break;
            }
            at += 2;  // `last` stays: the joined character is of its kind
        }
        if (status != Status::none) out.push_back(WordSpan{begin, at, status == Status::number});
    }
}

}  // namespace saylark::Lexicon
