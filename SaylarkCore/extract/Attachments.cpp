/*
 * Turns raw attachment rows into the records the archive keeps. Hidden rows and plug-in payloads
 * are dropped; for the rest the stored path is expanded, the file's attributes are looked up and a
 * kind is chosen. The place comes after these steps, since reading it needs both a present file
 * and its kind. Lists keep the order of their rows, without gaps for dropped ones.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/archive/RawValueMapping.hpp"
#include "SaylarkCore/extract/AttachmentPlaces.hpp"
#include "SaylarkCore/extract/MessageRules.hpp"

namespace saylark::Extractor {

namespace {

constexpr std::string_view kPluginPayloadSuffix = ".pluginPayloadAttachment";

// HOME counts only when it is an absolute path; otherwise the effective user's password entry
// decides, and without one the result is empty.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

// The stored path with a leading "~" standing for the home folder.
std::string expandedPath(const std::string& stored) {
    if (stored.empty() || stored.front() != '~') return stored;
    return homeFolder() + stored.substr(1);
}

// "a/b/" gives "b", a path without a slash comes back whole, and "/" gives an empty string.
std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The place stored in a present file: a photo's location or a location card's
// coordinates. The readers open regular files only and read a card only so far.
std::optional<Place> placeOf(AttachmentKind kind, const std::string& path) {
    switch (kind) {
    case AttachmentKind::image: return photoCoordinates(path);
    case AttachmentKind::location: return locationCardCoordinatesAtPath(path);
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<Attachment> makeAttachment(const RawAttachment& row) {
    if (row.hidden) return std::nullopt;
    const std::string filename = row.filename.value_or("");
    if (filename.ends_with(kPluginPayloadSuffix)) return std::nullopt;

    Attachment out;
    out.name = row.transferName && !row.transferName->empty() ? *row.transferName : lastPathComponent(filename);
    out.mime = row.mime;
    out.uti = row.uti;
    // Assumed missing until stat succeeds, so a row without a filename stays missing and has no
    // path.
    out.missing = true;
    out.bytes = row.totalBytes;
    if (!filename.empty()) {
        out.path = expandedPath(filename);
        // Only the attributes of what the path names; nothing is opened here.
        struct stat info {};
        if (::stat(out.path->c_str(), &info) == 0) {
            out.missing = false;
            // The row's own size wins unless it is below 1: a row with 0 and a file of 2048 bytes
            // gives 2048.
            if (row.totalBytes < 1) out.bytes = static_cast<std::int64_t>(info.st_size);
        }
    }
    out.kind = classifyAttachment(row.mime, row.uti, out.name, row.isSticker);
    if (!out.missing) out.place = placeOf(out.kind, *out.path);
    if (out.name.empty()) out.name = std::string(label(out.kind));
    return out;
}

std::vector<Attachment> makeAttachments(std::span<const RawAttachment> rows) {
    std::vector<Attachment> out;
    out.reserve(rows.size());
    for (const auto& row : rows)
        if (auto attachment = makeAttachment(row)) out.push_back(std::move(*attachment));
    return out;
}

// True for an empty list as well, so a caller that needs at least one sticker must check for that
// itself.
bool allStickers(const std::vector<Attachment>& attachments) {
    for (const auto& a : attachments)
        if (a.kind != AttachmentKind::sticker) return false;
    return true;
}

}  // namespace saylark::Extractor
