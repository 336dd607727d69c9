#pragma once
// The files behind attachment rows, made small but real: JPEG photos with
// the location in their EXIF GPS block, location cards as the phone shares
// them, voice messages in the Core Audio container, PDF documents, contact
// cards and HEIF stickers. Pixel data is made once per variant and reused;
// what differs per photo (time, place) lives in the EXIF block.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::makedb {

using Bytes = std::vector<std::uint8_t>;

// Where a photo was taken, in signed degrees (south and west negative).
struct GpsPoint {
    double latitude = 0;
    double longitude = 0;
};

class AttachmentFiles {
public:
    AttachmentFiles();

    // A JPEG of one of a few looks; with a GPS block when `where` is set.
    // `taken` is the EXIF date text "YYYY:MM:DD HH:MM:SS".
    Bytes photo(unsigned variant, std::optional<GpsPoint> where, const std::string& taken);

    // A sticker image: HEIF when the image library can write it, else PNG.
    // The second value is the file extension to use.
    std::pair<std::shared_ptr<const Bytes>, std::string> sticker(unsigned variant);

    // A voice message of about `seconds` seconds (CAF, 16-bit PCM, quiet).
    std::shared_ptr<const Bytes> voiceMessage(unsigned seconds);

    // A one-page PDF whose page says `title`.
    static Bytes pdf(std::string_view title);

    // A contact card for the person.
    static std::string contactCard(std::string_view first, std::string_view last, std::string_view phone);

    // The card a phone sends when sharing a location: a pinned location
    // ("Current Location", no name) or a named place.
    static std::string locationCard(GpsPoint where, std::optional<std::string_view> placeName);

private:
    std::map<unsigned, Bytes> plainJpegs_;
    // Shared, so the writer can see that two attachments hold the same file.
    std::map<unsigned, std::pair<std::shared_ptr<const Bytes>, std::string>> stickers_;
    std::map<unsigned, std::shared_ptr<const Bytes>> voices_;
};

}  // namespace saylark::makedb
