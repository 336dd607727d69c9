/*
 * Derives initials from names, reads the direction of a reaction code and defines the hashes of
 * the records. Initials are built on ICU strings, so that a letter with its combining marks stays
 * whole. The hashes list their fields by hand, whereas equality is defaulted in the header, so a
 * field added to a record must be added here too if it is to count in the hash.
 */
#include "SaylarkCore/archive/Records.hpp"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "SaylarkCore/base/Hashing.hpp"

namespace saylark {

namespace {

// The first user-perceived character of a word, or empty when the word does
// not begin with a letter.
icu::UnicodeString leadingLetter(const icu::UnicodeString& word) {
    // char32At reads a whole code point, so a letter stored as a surrogate pair is recognised too.
    if (word.isEmpty() || !u_hasBinaryProperty(word.char32At(0), UCHAR_ALPHABETIC)) return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> graphemes(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the first code point stands in, which may drop combining marks but
    // never splits a surrogate pair.
    if (U_FAILURE(status)) return word.tempSubString(0, word.moveIndex32(0, 1));
    graphemes->setText(word);
    // The first boundary after 0 ends the first character: "e" followed by a combining accent
    // gives 2, not 1.
    const int32_t end = graphemes->following(0);
    return word.tempSubString(0, end == icu::BreakIterator::DONE ? word.length() : end);
}

}  // namespace

std::string Participant::initialsOf(std::string_view text) {
    const auto whole = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    icu::UnicodeString initials;
    int kept = 0;
    int32_t start = 0;
    // The loop may run once with start at the very end, after a trailing space; that word is empty
    // and start then passes the length.
    while (start <= whole.length() && kept < 2) {
        // Only U+0020 separates words. Repeated spaces give empty words, which are skipped.
        int32_t space = whole.indexOf(char16_t(0x20), start);
        if (space < 0) space = whole.length();
        if (space > start) {
            // These substrings may refer to the buffer of whole, so whole must stay alive and
            // unchanged while letter is used.
            const auto letter = leadingLetter(whole.tempSubString(start, space - start));
            if (!letter.isEmpty()) {
                initials += letter;
                // Only words that yield a letter count: "Ann (work) de Vries" skips "(work)" and
                // gives "AD".
                ++kept;
            }
        }
        start = space + 1;
    }
    if (kept == 0) return "#";
    // The root locale keeps the result independent of the user's language. Upper-casing can
    // lengthen the text, as "ß" becomes "SS".
    initials.toUpper(icu::Locale::getRoot());
    std::string out;
    initials.toUTF8String(out);
    return out;
}

std::optional<bool> reactionChange(std::int64_t associatedType) {
    if (associatedType == 1000 || (associatedType >= 2000 && associatedType <= 2007)) return true;
    // The returned optional holds a value here too, so callers must read the bool inside and not
    // just test for presence.
    if (associatedType >= 3000 && associatedType <= 3007) return false;
    return std::nullopt;
}

}  // namespace saylark

using namespace saylark;

std::size_t std::hash<Place>::operator()(const Place& v) const {
    return hashAll(v.latitude, v.longitude, v.label, v.source);
}

std::size_t std::hash<Attachment>::operator()(const Attachment& v) const {
    return hashAll(v.name, v.mime, v.uti, v.bytes, v.kind, v.missing, v.path, v.preview, v.place, v.original);
}

std::size_t std::hash<Reaction>::operator()(const Reaction& v) const {
    return hashAll(v.kind, v.emoji, v.fromMe, v.handle, v.date);
}

std::size_t std::hash<Message>::operator()(const Message& v) const {
    // id is hashed as well, so messages with the same content at different positions count as
    // different.
    return hashAll(v.id, v.guid, v.date, v.fromMe, v.handle, v.service, v.text, v.subject, v.kind, v.attachments,
                   v.reactions, v.replyTo, v.edited, v.unsent, v.effect, v.app, v.session, v.flags, v.links, v.place);
}

std::size_t std::hash<Session>::operator()(const Session& v) const {
    // messageCount() follows from first and last and needs no place here; in Topic it is a stored
    // field and is hashed.
    return hashAll(v.id, v.first, v.last, v.start, v.end, v.topic, v.keywords, v.headline);
}

std::size_t std::hash<Topic>::operator()(const Topic& v) const {
    return hashAll(v.id, v.title, v.keywords, v.symbol, v.sessions, v.messageCount, v.start, v.end, v.isEveryday);
}

std::size_t std::hash<Participant>::operator()(const Participant& v) const {
    return hashAll(v.id, v.name, v.handles, v.imageData);
}

std::size_t std::hash<SourceInfo>::operator()(const SourceInfo& v) const {
    return hashAll(v.kind, v.label, v.extractedAt, v.chatCount);
}

std::size_t std::hash<ExtractionReport>::operator()(const ExtractionReport& v) const {
    return hashAll(v.rowsRead, v.messages, v.fromMe, v.fromThem, v.textFromColumn, v.textFromBody, v.decodedByFoundation,
                   v.decodedByOwn, v.decoderMismatches, v.undecodable, v.emptyNoAttachment, v.reactions,
                   v.reactionsRemoved, v.reactionsUnmatched, v.otherAssociated, v.attachments, v.attachmentsMissing,
                   v.systemEvents, v.duplicatesSkipped, v.edited, v.unsent, v.replies, v.sessions, v.topics, v.seconds);
}
