/*
 * Scans attachments in list order and copies out the first place found, if any.
 */
#include "SaylarkCore/extract/AttachmentPlaces.hpp"

namespace saylark::Extractor {

std::optional<Place> firstAttachmentPlace(const std::vector<Attachment>& attachments) {
    for (const auto& a : attachments)
        if (a.place) return a.place;
    return std::nullopt;
}

}  // namespace saylark::Extractor
