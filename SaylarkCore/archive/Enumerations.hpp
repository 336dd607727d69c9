#pragma once
// The enumerations stored in archive files. Each is stored by its raw value, a
// text; construction from a raw value is an exact, case-sensitive match.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace saylark {

// The messaging service of a message or handle. It and MessageKind are one
// byte each, so that a message's small fields pack together.
enum class Service : std::uint8_t { iMessage, sms, rcs, other };

// What a message is.
enum class MessageKind : std::uint8_t { text, media, audio, sticker, app, system };

// What an attachment is.
enum class AttachmentKind { image, video, audio, pdf, document, contact, location, sticker, other };

// The kind of a reaction.
enum class ReactionKind { love, like, dislike, laugh, emphasize, question, emoji, sticker };

// Where a place came from (Place::Source).
enum class PlaceSource { photo, sharedLocation, address };

// The kind of database a conversation was read from (SourceInfo::Kind).
enum class SourceKind { macMessages, iphoneBackup, databaseFile, testData };

// Each enumeration's cases with their raw values, in declaration order.
template <class E>
struct EnumTable;

#define SAYLARK_ENUM_TABLE(E, N, ...)                                                        \
    template <>                                                                              \
    struct EnumTable<E> {                                                                    \
        static constexpr std::array<std::pair<E, std::string_view>, N> cases{{__VA_ARGS__}}; \
    }

SAYLARK_ENUM_TABLE(Service, 4, {Service::iMessage, "iMessage"}, {Service::sms, "SMS"}, {Service::rcs, "RCS"},
                   {Service::other, "other"});
SAYLARK_ENUM_TABLE(MessageKind, 6, {MessageKind::text, "text"}, {MessageKind::media, "media"},
                   {MessageKind::audio, "audio"}, {MessageKind::sticker, "sticker"}, {MessageKind::app, "app"},
                   {MessageKind::system, "system"});
SAYLARK_ENUM_TABLE(AttachmentKind, 9, {AttachmentKind::image, "image"}, {AttachmentKind::video, "video"},
                   {AttachmentKind::audio, "audio"}, {AttachmentKind::pdf, "pdf"},
                   {AttachmentKind::document, "document"}, {AttachmentKind::contact, "contact"},
                   {AttachmentKind::location, "location"}, {AttachmentKind::sticker, "sticker"},
                   {AttachmentKind::other, "other"});
SAYLARK_ENUM_TABLE(ReactionKind, 8, {ReactionKind::love, "love"}, {ReactionKind::like, "like"},
                   {ReactionKind::dislike, "dislike"}, {ReactionKind::laugh, "laugh"},
                   {ReactionKind::emphasize, "emphasize"}, {ReactionKind::question, "question"},
                   {ReactionKind::emoji, "emoji"}, {ReactionKind::sticker, "sticker"});
SAYLARK_ENUM_TABLE(PlaceSource, 3, {PlaceSource::photo, "photo"}, {PlaceSource::sharedLocation, "sharedLocation"},
                   {PlaceSource::address, "address"});
SAYLARK_ENUM_TABLE(SourceKind, 4, {SourceKind::macMessages, "macMessages"}, {SourceKind::iphoneBackup, "iphoneBackup"},
                   {SourceKind::databaseFile, "databaseFile"}, {SourceKind::testData, "testData"});

#undef SAYLARK_ENUM_TABLE

// The raw value of a case.
template <class E>
constexpr std::string_view rawValue(E value) {
    for (const auto& [c, raw] : EnumTable<E>::cases)
        if (c == value) return raw;
    return {};
}

// The case with exactly this raw value, else nothing.
template <class E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (const auto& [c, r] : EnumTable<E>::cases)
        if (r == raw) return c;
    return std::nullopt;
}

// Every case in declaration order.
template <class E>
constexpr auto allCases() {
    std::array<E, EnumTable<E>::cases.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = EnumTable<E>::cases[i].first;
    return out;
}

}  // namespace saylark
