#pragma once
// The places of attachments: the location stored in a photo, the coordinates
// in a shared-location card, and which attachment's place a message takes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::Extractor {

// Location cards are small; a larger file is read only this far.
inline constexpr std::size_t kLocationCardReadLimit = 1024 * 1024;

// The place of the first attachment (in list order) that has one.
std::optional<Place> firstAttachmentPlace(const std::vector<Attachment>& attachments);

// The GPS position in the EXIF metadata of the photo at `path` (JPEG, HEIC,
// PNG, WebP and what else the image library reads), as a photo place. Only
// the metadata is read, never the pixels. Nothing when the path is no
// regular file, the file cannot be read, or it has no valid position.
std::optional<Place> photoCoordinates(const std::string& path);

// The GPS position of an EXIF block as libexif reads it: "Exif\0\0" followed
// by the TIFF structure, or a whole JPEG file.
std::optional<Place> exifCoordinates(const unsigned char* data, std::size_t size);

// The shared-location place in the text of a location card, or nothing.
std::optional<Place> locationCardCoordinates(std::string_view cardText);

// The card at `path` read as text (at most kLocationCardReadLimit bytes of
// it, and only when it is a regular file) and given to
// locationCardCoordinates.
std::optional<Place> locationCardCoordinatesAtPath(const std::string& path);

}  // namespace saylark::Extractor
