/*
 * Makes small sample attachments in memory: photos with EXIF data, stickers, voice messages, PDFs,
 * and contact and location cards. Pictures start as computed pixels that libvips encodes, which is
 * why the constructor starts that library first; a photo then has a libexif segment spliced into
 * its JPEG bytes. Sound, PDF and card files are written out field by field. Encoded pictures and
 * sounds are kept in per-object caches keyed by the reduced variant or length, while the parts
 * that depend on text or place are built on each call. No lock guards those caches here, so calls
 * on one object must not overlap.
 */
#include "makedb/AttachmentFiles.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <libexif/exif-data.h>
#include <vips/vips8>

#include "SaylarkCore/base/SaylarkError.hpp"

namespace saylark::makedb {

namespace {

// Pixels of a small picture: a soft two-colour gradient with a horizon, the
// colours chosen by the variant. Pure arithmetic, so the same everywhere.
std::vector<std::uint8_t> gradient(unsigned variant, int width, int height, int bands) {
    static constexpr std::uint8_t kSky[][3] = {{120, 170, 230}, {250, 170, 110}, {90, 110, 160}, {200, 220, 240}};
    static constexpr std::uint8_t kGround[][3] = {{60, 130, 70}, {200, 180, 140}, {40, 60, 90}, {150, 150, 150}};
    // The sky follows the variant modulo 4 and the ground its quotient by 4, so variants 0 to 15
    // cover all 16 pairs. Variant 6 takes sky 2 and ground 1.
    const auto& sky = kSky[variant % 4];
    const auto& ground = kGround[(variant / 4) % 4];
    // Moves the horizon by -3 to +3 rows around the middle.
    const int horizon = height / 2 + static_cast<int>(variant % 7) - 3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * bands));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * bands)];
            const auto& base = y < horizon ? sky : ground;
            // Darkens each row by (256 - y) / 256, so the height must not exceed 256. The ramp
            // along x adds at most 156 before the shift, less than one level. Base 120 at y = 40,
            // x = 80, width 160 gives (120 * 216 + 80) >> 8 = 101. Bands must be 3 or 4, since
            // three are always written.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>((base[c] * (256 - y) + 40 * x / width * 4) >> 8);
            if (bands == 4) {
                const int dx = x - width / 2, dy = y - height / 2;
                // For a width of 96 the limit is 9216 / 5 = 1843, a radius of about 43 pixels, so
                // the circle stays inside the square.
                p[3] = dx * dx + dy * dy < (width * width) / 5 ? 255 : 0;  // a round sticker
            }
        }
    }
    return pixels;
}

// Encodes one gradient; the format is a libvips suffix with its save options. A failed save throws
// vips::VError, which sticker() relies on.
Bytes encode(unsigned variant, int width, int height, int bands, const char* format) {
    std::vector<std::uint8_t> pixels = gradient(variant, width, height, bands);
    // The image refers to the pixel vector without copying it, so the vector must outlive the
    // write below.
    vips::VImage image =
        vips::VImage::new_from_memory(pixels.data(), pixels.size(), width, height, bands, VIPS_FORMAT_UCHAR);
    void* buffer = nullptr;
    std::size_t size = 0;
    image.write_to_buffer(format, &buffer, &size);
    Bytes out(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + size);
    // The library allocated this buffer with GLib, so it must be released with g_free once copied.
    g_free(buffer);
    return out;
}

// Adds an entry with room for the given number of components and returns it for the caller to
// fill. Its data comes from the same allocator as the entry, which frees it later. Three rationals
// need 3 * 8 = 24 bytes.
ExifEntry* addEntry(ExifMem* mem, ExifContent* ifd, ExifTag tag, ExifFormat format, unsigned components) {
    ExifEntry* entry = exif_entry_new_mem(mem);
    entry->tag = tag;
    entry->format = format;
    entry->components = components;
    entry->size = exif_format_get_size(format) * components;
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, entry->size));
    exif_content_add_entry(ifd, entry);
    // Drops only the local reference; the returned pointer stays usable while the IFD lives.
    exif_entry_unref(entry);  // the IFD holds it now
    return entry;
}

void setAscii(ExifMem* mem, ExifContent* ifd, ExifTag tag, const std::string& text) {
    // EXIF text counts its closing NUL, so "N" has two components.
    ExifEntry* e = addEntry(mem, ifd, tag, EXIF_FORMAT_ASCII, static_cast<unsigned>(text.size() + 1));
    std::memcpy(e->data, text.c_str(), text.size() + 1);
}

// Stores an angle as degrees, minutes and hundredths of a second. The sign is dropped, so the
// caller must write the matching N/S or E/W entry. 37.7749 becomes 37/1, 46/1 and 2964/100.
void setDegrees(ExifMem* mem, ExifContent* ifd, ExifTag tag, double degrees, ExifByteOrder order) {
    ExifEntry* e = addEntry(mem, ifd, tag, EXIF_FORMAT_RATIONAL, 3);
    const double magnitude = std::fabs(degrees);
    const auto whole = static_cast<ExifLong>(magnitude);
    const double minutes = (magnitude - whole) * 60.0;
    const auto wholeMinutes = static_cast<ExifLong>(minutes);
    const auto hundredthsOfSeconds = static_cast<ExifLong>(std::lround((minutes - wholeMinutes) * 60.0 * 100.0));
    // Each rational is two 4-byte numbers, hence the steps of 8. They are written in the given
    // byte order, which must be the one set on the EXIF data.
    exif_set_rational(e->data, order, {whole, 1});
    exif_set_rational(e->data + 8, order, {wholeMinutes, 1});
    exif_set_rational(e->data + 16, order, {hundredthsOfSeconds, 100});
}

// The APP1 segment: marker, big-endian length, "Exif\0\0" and the TIFF data.
Bytes exifSegment(std::optional<GpsPoint> where, const std::string& taken) {
    ExifMem* mem = exif_mem_new_default();
    ExifData* data = exif_data_new_mem(mem);
    // No automatic fixing: it would add tags holding the current time.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_data_type(data, EXIF_DATA_TYPE_COMPRESSED);
    const ExifByteOrder order = EXIF_BYTE_ORDER_MOTOROLA;
    exif_data_set_byte_order(data, order);

    setAscii(mem, data->ifd[EXIF_IFD_0], EXIF_TAG_DATE_TIME, taken);
    setAscii(mem, data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL, taken);
    if (where) {
        ExifContent* gps = data->ifd[EXIF_IFD_GPS];
        // The GPS tags are plain macros in libexif, outside its tag enum, hence the casts.
        ExifEntry* version = addEntry(mem, gps, static_cast<ExifTag>(EXIF_TAG_GPS_VERSION_ID), EXIF_FORMAT_BYTE, 4);
        const unsigned char v[4] = {2, 2, 0, 0};
        std::memcpy(version->data, v, 4);
        setAscii(mem, gps, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), where->latitude < 0 ? "S" : "N");
        setDegrees(mem, gps, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), where->latitude, order);
        setAscii(mem, gps, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF), where->longitude < 0 ? "W" : "E");
        setDegrees(mem, gps, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE), where->longitude, order);
    }

    unsigned char* raw = nullptr;
    unsigned int rawSize = 0;
    exif_data_save_data(data, &raw, &rawSize);
    // The length counts its own two bytes but not the marker: 300 bytes of data give 302, stored
    // as 01 2E. It has 16 bits, so the data may be at most 65,533 bytes.
    Bytes segment = {0xFF, 0xE1, static_cast<std::uint8_t>((rawSize + 2) >> 8), static_cast<std::uint8_t>(rawSize + 2)};
    segment.insert(segment.end(), raw, raw + rawSize);
    // The saved bytes belong to this allocator, so they are returned to it before its last
    // reference goes.
    exif_mem_free(mem, raw);
    exif_data_unref(data);
    exif_mem_unref(mem);
    return segment;
}

// Appends the low bytes of v, highest first: 258 in 2 bytes gives 01 02. Higher bits are dropped.
void appendBigEndian(Bytes& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void appendText(Bytes& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

// Percent-encodes a place name for a query value, spaces as "+".
std::string queryValue(std::string_view text) {
    // Works byte by byte, so a UTF-8 letter becomes several escapes: "Café & Bar" gives
    // "Caf%C3%A9+%26+Bar". The unsigned loop variable keeps bytes above 127 from being
    // sign-extended into longer hex.
    std::string out;
    for (unsigned char c : text) {
        if (c == ' ') out += '+';
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_')
            out += static_cast<char>(c);
        else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

AttachmentFiles::AttachmentFiles() {
    if (VIPS_INIT("saylark-dev") != 0) throw SaylarkError::cannotOpen("the image library could not start");
}

Bytes AttachmentFiles::photo(unsigned variant, std::optional<GpsPoint> where, const std::string& taken) {
    // Bounds the cache to 16 pictures. The reduction comes before the lookup, so variants 3 and 19
    // share one JPEG.
    variant %= 16;
    auto it = plainJpegs_.find(variant);
    if (it == plainJpegs_.end())
        it = plainJpegs_.emplace(variant, encode(variant, 160, 120, 3, ".jpg[Q=80,strip]")).first;
    const Bytes& plain = it->second;
    // Put the EXIF segment right after the start marker and any JFIF segment.
    std::size_t at = 2;
    // The JFIF length counts itself but not the marker, so the next segment starts at 4 plus that
    // length: a length of 16 puts the EXIF data at byte 20.
    if (plain.size() > 6 && plain[2] == 0xFF && plain[3] == 0xE0) at = 4 + (std::size_t(plain[4]) << 8 | plain[5]);
    const Bytes segment = exifSegment(where, taken);
    Bytes out(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), plain.begin() + static_cast<std::ptrdiff_t>(at), plain.end());
    return out;
}

// Returns the bytes with the extension that fits them, which can be "heic" or "png"; a caller must
// name the file by it.
std::pair<std::shared_ptr<const Bytes>, std::string> AttachmentFiles::sticker(unsigned variant) {
    variant %= 4;
    auto it = stickers_.find(variant);
    if (it != stickers_.end()) return it->second;
    std::pair<std::shared_ptr<const Bytes>, std::string> made;
    try {
        made = {std::make_shared<const Bytes>(encode(variant + 5, 96, 96, 4, ".heic[Q=40]")), "heic"};
    } catch (const vips::VError&) {
        // Falls back to PNG, which keeps the transparency, when libvips cannot write HEIC. The
        // result is cached, so HEIC is not tried again for this variant.
        made = {std::make_shared<const Bytes>(encode(variant + 5, 96, 96, 4, ".png")), "png"};
    }
    return stickers_.emplace(variant, std::move(made)).first->second;
}

std::shared_ptr<const Bytes> AttachmentFiles::voiceMessage(unsigned seconds) {
    // Lengths are clamped to 1 to 8 seconds before the lookup: 0 gives 1, and 30 gives 8.
    seconds = std::max(1u, std::min(seconds, 8u));
    auto it = voices_.find(seconds);
    if (it != voices_.end()) return it->second;
    constexpr std::uint32_t kRate = 8000;
    const std::uint32_t frames = kRate * seconds;
    Bytes out;
    appendText(out, "caff");
    appendBigEndian(out, 1, 2);  // file version
    appendBigEndian(out, 0, 2);  // flags
    appendText(out, "desc");
    // Size of the description that follows: 8 bytes of rate, the 4-byte format name and five
    // 4-byte numbers make 32.
    appendBigEndian(out, 32, 8);
    std::uint64_t rateBits;
    const double rate = kRate;
    // The header holds the rate as a big-endian double, so its bits are copied to an integer
    // first; converting the value would store the integer 8000.
    std::memcpy(&rateBits, &rate, 8);
    appendBigEndian(out, rateBits, 8);
    appendText(out, "lpcm");
    appendBigEndian(out, 2, 4);   // format flags: little-endian samples
    appendBigEndian(out, 2, 4);   // bytes per packet
    appendBigEndian(out, 1, 4);   // frames per packet
    appendBigEndian(out, 1, 4);   // channels
    appendBigEndian(out, 16, 4);  // bits per channel
    appendText(out, "data");
    // The size covers the 4-byte edit count and 2 bytes per frame: 3 seconds give 24,000 frames
    // and 48,004 bytes.
    appendBigEndian(out, 4 + 2ULL * frames, 8);
    appendBigEndian(out, 0, 4);  // edit count
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A quiet murmur: a triangle wave whose pitch drifts, integer only.
        const std::int32_t period = 40 + static_cast<std::int32_t>((i / 800) % 9) * 6;
        const std::int32_t phase = static_cast<std::int32_t>(i % static_cast<std::uint32_t>(period));
        // Rises from -1000 to 1000 and back. With a period of 40, phase 0 gives -1000, phase 10
        // gives 0 and phase 20 gives 1000.
        const std::int32_t tri = (phase < period / 2 ? phase : period - phase) * 4000 / period - 1000;
        // Low byte first, as the format flags declare, although the header numbers are big-endian.
        out.push_back(static_cast<std::uint8_t>(tri & 0xff));
        out.push_back(static_cast<std::uint8_t>((tri >> 8) & 0xff));
    }
    return voices_.emplace(seconds, std::make_shared<const Bytes>(std::move(out))).first->second;
}

Bytes AttachmentFiles::pdf(std::string_view title) {
    std::string safe;
    // Parentheses and backslashes delimit or escape a PDF string, so each becomes an underscore:
    // "Plan (v2)" turns into "Plan _v2_".
    for (char c : title) safe += (c == '(' || c == ')' || c == '\\') ? '_' : c;
    const std::string content = "BT /F1 18 Tf 72 720 Td (" + safe + ") Tj ET";
    // The position in this array sets the object number, starting at 1, and references such as "4
    // 0 R" depend on it; reordering means renumbering them. The stream length must equal the size
    // of the content.
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string doc = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        // The offset is taken before the object is appended, so it points at its number. The first
        // is 9, right after the header line.
        offsets.push_back(doc.size());
        doc += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = doc.size();
    // The table has one entry more than there are objects, because entry 0 heads the free list.
    doc += "xref\n0 " + std::to_string(std::size(objects) + 1) + "\n0000000000 65535 f \n";
    for (auto off : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, including the space before the line feed, since
        // readers find entries by multiplying.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        doc += line;
    }
    doc += "trailer\n<< /Size " + std::to_string(std::size(objects) + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return Bytes(doc.begin(), doc.end());
}

// N lists the family name first and leaves three of its five parts empty, while FN holds the
// display order.
std::string AttachmentFiles::contactCard(std::string_view first, std::string_view last, std::string_view phone) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + std::string(last) + ";" + std::string(first) +
           ";;;\r\nFN:" + std::string(first) + " " + std::string(last) +
           "\r\nTEL;type=CELL;type=VOICE;type=pref:" + std::string(phone) + "\r\nEND:VCARD\r\n";
}

std::string AttachmentFiles::locationCard(GpsPoint where, std::optional<std::string_view> placeName) {
    char ll[64];
    // Six decimals with an escaped comma, such as 37.774900\,-122.419400. The text goes into the
    // card as it is, both as position and, for an unnamed place, as query.
    std::snprintf(ll, sizeof ll, "%.6f\\,%.6f", where.latitude, where.longitude);
    const std::string name = placeName ? std::string(*placeName) : "Current Location";
    // A pinned location repeats its coordinates as the query; a named place
    // carries its name there. Commas are escaped as vCard text requires.
    const std::string query = placeName ? queryValue(*placeName) : std::string(ll);
    // The shared "item1" prefix ties the label to the URL line, so both must keep the same group
    // name.
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;" + name + ";;;\r\nFN:" + name +
           "\r\nitem1.URL;type=pref:http://maps.apple.com/?ll=" + ll + "&q=" + query +
           "\r\nitem1.X-ABLabel:map url\r\nEND:VCARD\r\n";
}

}  // namespace saylark::makedb
