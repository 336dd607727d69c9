#include "SaylarkCore/extract/MessageRules.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "SaylarkCore/messages/TypedStream.hpp"
#include "SaylarkCore/platform/PropertyList.hpp"

namespace saylark::Extractor {

namespace {

using PropertyList::KeyedArchive;
using PropertyList::Node;

// Whether `value` is a dictionary with text keys and at least one entry, or
// a list with at least one element, looking through the archive's objects
// when the summary is a keyed archive.
bool isNonEmptyDictionary(Node value, const std::optional<KeyedArchive>& archive) {
    if (archive) {
        if (const auto entries = archive->dictionaryEntries(value)) {
            if (entries->empty()) return false;
            for (const auto& [key, _] : *entries)
                if (!key.isString()) return false;
            return true;
        }
        if (value["$class"]) return false;  // some other archived object
    }
    return value.isDictionary() && value.size() > 0;
}

bool isNonEmptyList(Node value, const std::optional<KeyedArchive>& archive) {
    if (archive) {
        if (const auto elements = archive->arrayElements(value)) return !elements->empty();
    }
    return value.isArray() && value.size() > 0;
}

// Whether a summary may hold a key named "ec" or "rp". A binary property list
// keeps each string's own bytes, ASCII or UTF-8 or else UTF-16 big-endian, so
// one in which neither name shows in either form has no such key, and need
// not be parsed (most summaries have neither). Any other form may spell a
// name otherwise (an XML character reference), and always may.
bool mayHoldEditKeys(std::span<const std::uint8_t> summary) {
    const std::string_view bytes(reinterpret_cast<const char*>(summary.data()), summary.size());
    if (!bytes.starts_with("bplist00")) return true;
    using namespace std::string_view_literals;
    for (const std::string_view name : {"ec"sv, "rp"sv, "\0e\0c"sv, "\0r\0p"sv})
        if (bytes.find(name) != std::string_view::npos) return true;
    return false;
}

}  // namespace

SummaryFlags summaryFlags(std::span<const std::uint8_t> summary) {
    if (!mayHoldEditKeys(summary)) return {};
    const auto document = PropertyList::Document::read(summary);
    if (!document || !document->root().isDictionary()) return {};
    const Node root = document->root();

    // A keyed archive keeps the summary dictionary among its objects.
    if (auto archive = KeyedArchive::of(root)) {
        const Node top = archive->top();
        const auto entries = archive->dictionaryEntries(top);
        if (!entries) return {};
        SummaryFlags flags;
        for (const auto& [key, value] : *entries) {
            const auto name = key.string();
            if (name == "ec") flags.edited = isNonEmptyDictionary(value, archive);
            if (name == "rp") flags.retracted = isNonEmptyList(value, archive);
        }
        return flags;
    }
    return {isNonEmptyDictionary(root["ec"], std::nullopt), isNonEmptyList(root["rp"], std::nullopt)};
}

std::string systemEventText(std::int64_t itemType, std::int64_t groupActionType, bool fromMe) {
    const std::string subject = fromMe ? "You" : "They";
    switch (itemType) {
    case 1:
        return subject +
               (groupActionType == 1 ? " removed someone from the conversation" : " added someone to the conversation");
    case 2: return subject + " named the conversation";
    case 3:
        if (groupActionType == 1) return subject + " changed the group photo";
        if (groupActionType == 2) return subject + " removed the group photo";
        return subject + " left the conversation";
    case 4: return subject + " shared a location";
    case 5: return subject + " kept a message";
    case 6: return "FaceTime";
    case 7: return "Emergency SOS location sharing stopped";
    case 8: return "Emergency location sent";
    default: return "Conversation update";
    }
}

std::string appName(std::string_view balloonBundleID) {
    // Tried in this order: the first fragment the identifier contains names it.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kApps{{
        {"peerpayment", "Apple Cash"},
        {"passbook", "Apple Cash"},
        {"handwriting", "Handwriting"},
        {"digitaltouch", "Digital Touch"},
        {"findmy", "Find My"},
        {"photos", "Photos"},
        {"mobileslideshow", "Photos"},
        {"sticker", "Stickers"},
        {"poll", "Polls"},
        {"gamepigeon", "GamePigeon"},
        {"music", "Music"},
        {"checkin", "Check In"},
    }};
    std::string lowered(balloonBundleID);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [fragment, name] : kApps)
        if (lowered.find(fragment) != std::string::npos) return std::string(name);
    return "an iMessage app";
}

std::optional<std::string> effectName(const std::optional<std::string>& expressiveStyle) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kEffects{{
        {"impact", "Slam"},
        {"loud", "Loud"},
        {"gentle", "Gentle"},
        {"invisibleink", "Invisible Ink"},
        {"CKEchoEffect", "Echo"},
        {"CKSpotlightEffect", "Spotlight"},
        {"CKHappyBirthdayEffect", "Balloons"},
        {"CKConfettiEffect", "Confetti"},
        {"CKHeartEffect", "Love"},
        {"CKLasersEffect", "Lasers"},
        {"CKFireworksEffect", "Fireworks"},
        {"CKSparklesEffect", "Celebration"},
        {"CKShootingStarEffect", "Shooting Star"},
    }};
    if (!expressiveStyle || expressiveStyle->empty()) return std::nullopt;
    const std::string_view style = *expressiveStyle;
    const auto dot = style.rfind('.');
    const std::string_view piece = dot == std::string_view::npos ? style : style.substr(dot + 1);
    for (const auto& [key, name] : kEffects)
        if (key == piece) return std::string(name);
    return std::string(piece);
}

std::optional<std::string> cleanSubject(const std::optional<std::string>& subject) {
    if (!subject) return std::nullopt;
    return TypedStream::clean(*subject);
}

}  // namespace saylark::Extractor
