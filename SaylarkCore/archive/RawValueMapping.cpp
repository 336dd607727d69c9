/*
 * Turns loosely written database values into enumeration cases. Names are lowercased first and
 * then compared with lower-case literals, while reaction codes are matched by number. Input that
 * fits no rule ends in a fallback value rather than an error, and for attachments the order of the
 * tests decides between competing clues.
 */
#include "SaylarkCore/archive/RawValueMapping.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark {

namespace {

// Stored names match whatever case they were written in: they are compared
// in full Unicode lower case, independent of the user's locale.
using Text::lowercased;

// A string shorter than the prefix is safe here: substr stops at its end and the comparison fails.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view s, std::string_view suffix) {
    // The size test must come first, since the unsigned subtraction would wrap for a string
    // shorter than the suffix.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
bool contains(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }

template <std::size_t N>
bool isOneOf(std::string_view s, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Entries in these extension lists are lower case and have no dot, because they are compared
// exactly with a lowercased pathExtension result.
constexpr std::array<std::string_view, 10> kImageExtensions = {"heic", "heif", "jpg",  "jpeg", "png",
                                                               "gif",  "webp", "tiff", "bmp",  "dng"};
constexpr std::array<std::string_view, 5> kVideoExtensions = {"mov", "mp4", "m4v", "avi", "3gp"};
constexpr std::array<std::string_view, 7> kAudioExtensions = {"caf", "m4a", "mp3", "amr", "wav", "aac", "opus"};
constexpr std::array<std::string_view, 13> kDocumentExtensions = {
    "doc", "docx", "pages", "xls", "xlsx", "numbers", "ppt", "pptx", "key", "txt", "rtf", "csv", "zip"};

// The extension of a name's last path component: the text after its last
// ".", empty when there is none, when the name ends in the dot, or when the
// only dot starts a hidden file's name.
std::string_view pathExtension(std::string_view name) {
    while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // Only the last dot counts: "a/b.tar.gz" gives "gz", while ".heic" gives nothing.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

}  // namespace

Service serviceFromName(std::optional<std::string_view> serviceName) {
    const std::string name = lowercased(serviceName.value_or(""));
    if (name == "imessage" || name == "imessagelite") return Service::iMessage;
    if (name == "sms" || name == "mms") return Service::sms;
    if (name == "rcs") return Service::rcs;
    return Service::other;
}

std::optional<ReactionKind> reactionKindFromAssociatedType(std::int64_t associatedType) {
    // The position in this table is the code's offset from its base, so reordering it changes what
    // stored codes mean.
    static constexpr std::array<ReactionKind, 8> kByOffset = {
        ReactionKind::love,      ReactionKind::like,     ReactionKind::dislike, ReactionKind::laugh,
        ReactionKind::emphasize, ReactionKind::question, ReactionKind::emoji,   ReactionKind::sticker,
    };
    if (associatedType == 1000) return ReactionKind::sticker;
    // Both ranges share the table: 2003 gives offset 3, laugh; 3003 gives 1003 from the first
    // base, which is out of range, then 3 from the second. Whether the reaction was added or taken
    // back is lost here; reactionChange tells that and must accept the same codes.
    for (const std::int64_t base : {2000, 3000}) {
        const std::int64_t offset = associatedType - base;
        if (offset >= 0 && offset < static_cast<std::int64_t>(kByOffset.size())) {
            return kByOffset[static_cast<std::size_t>(offset)];
        }
    }
    return std::nullopt;
}

// The first matching test wins, and each test weighs its clues together before the next kind is
// tried. A file with MIME type "video/mp4" named "x.jpg" is therefore an image, because the image
// test already accepts the extension.
AttachmentKind classifyAttachment(std::optional<std::string_view> mime, std::optional<std::string_view> uti,
                                  std::string_view name, bool isSticker) {
    // The flag is checked first because a sticker with an image type would otherwise be classed as
    // an image.
    if (isSticker) return AttachmentKind::sticker;
    const std::string m = lowercased(mime.value_or(""));
    const std::string u = lowercased(uti.value_or(""));
    const std::string ext = lowercased(pathExtension(name));

    // Type identifiers are searched for a word within them, so "public.jpeg" matches "jpeg".
    if (startsWith(m, "image/") || contains(u, "image") || contains(u, "heic") || contains(u, "jpeg") ||
        contains(u, "png") || isOneOf(ext, kImageExtensions)) {
        return AttachmentKind::image;
    }
    if (startsWith(m, "video/") || contains(u, "movie") || contains(u, "video") || contains(u, "mpeg-4") ||
        isOneOf(ext, kVideoExtensions)) {
        return AttachmentKind::video;
    }
    if (startsWith(m, "audio/") || contains(u, "audio") || isOneOf(ext, kAudioExtensions)) {
        return AttachmentKind::audio;
    }
    if (m == "application/pdf" || contains(u, "pdf") || ext == "pdf") return AttachmentKind::pdf;
    if (contains(m, "vcard") || contains(u, "vcard") || ext == "vcf") {
        const std::string lowerName = lowercased(name);
        // The whole name is searched, not just the extension: "Pin.loc.vcf" has the extension
        // "vcf" and only its longer ending marks it as a location.
        const bool isLocation = contains(lowerName, "location") || endsWith(lowerName, ".loc.vcf");
        return isLocation ? AttachmentKind::location : AttachmentKind::contact;
    }
    // Documents are recognised by extension alone; a "text/plain" file without one becomes other.
    if (isOneOf(ext, kDocumentExtensions)) return AttachmentKind::document;
    return AttachmentKind::other;
}

}  // namespace saylark
