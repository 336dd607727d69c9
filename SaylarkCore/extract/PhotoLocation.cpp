// The position a camera stored in a photo's EXIF GPS fields. JPEG files are
// read directly (only their leading segments, up to the EXIF block); other
// formats go through the image library, which reads the file's header and
// metadata without decoding pixels.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>
#include <libexif/exif-utils.h>
#include <vips/vips.h>

#include "SaylarkCore/extract/AttachmentPlaces.hpp"
#include "SaylarkCore/platform/RegularFile.hpp"
#include "SaylarkCore/platform/VipsRuntime.hpp"

namespace saylark::Extractor {

namespace {

// Segments before the EXIF block of a JPEG (colour profiles, thumbnails) are
// small; a file that has not reached it by then has none worth looking for.
constexpr std::size_t kJpegScanLimit = 1024 * 1024;

struct ExifDataFree {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};
using ExifPtr = std::unique_ptr<ExifData, ExifDataFree>;

// Degrees from a GPS latitude or longitude entry: one to three rationals
// (degrees, minutes, seconds). Nothing when it is not a number.
std::optional<double> degrees(ExifEntry* e, ExifByteOrder order) {
    if (e == nullptr || e->data == nullptr || e->components < 1) return std::nullopt;
    const bool isSigned = e->format == EXIF_FORMAT_SRATIONAL;
    if (e->format != EXIF_FORMAT_RATIONAL && !isSigned) return std::nullopt;
    const unsigned long count = std::min<unsigned long>(e->components, 3);
    if (e->size < count * 8) return std::nullopt;
    double value = 0;
    double scale = 1;
    for (unsigned long i = 0; i < count; ++i) {
        const unsigned char* p = e->data + i * 8;
        double part;
        if (isSigned) {
            const ExifSRational r = exif_get_srational(p, order);
            if (r.denominator == 0) return std::nullopt;
            part = static_cast<double>(r.numerator) / r.denominator;
        } else {
            const ExifRational r = exif_get_rational(p, order);
            if (r.denominator == 0) return std::nullopt;
            part = static_cast<double>(r.numerator) / r.denominator;
        }
        value += part / scale;
        scale *= 60;
    }
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// True when a GPS reference entry is text that, upper-cased, is `letter`.
bool referenceIs(ExifEntry* e, char letter) {
    if (e == nullptr || e->data == nullptr || e->format != EXIF_FORMAT_ASCII || e->size == 0) return false;
    std::size_t n = strnlen(reinterpret_cast<const char*>(e->data), e->size);
    return n == 1 && std::toupper(e->data[0]) == letter;
}

// The EXIF data of a block, read as the library reads it but for the
// corrections it makes to entries outside the GPS fields (by the standard's
// rules on which fields each directory must or may hold), which cost more
// than the reading itself and touch no field read here.
ExifPtr loadExif(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size == 0 || size > UINT32_MAX) return nullptr;
    ExifPtr exif(exif_data_new());
    if (!exif) return nullptr;
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif.get(), data, static_cast<unsigned int>(size));
    return exif;
}

std::optional<Place> placeFromExif(ExifData* data) {
    if (data == nullptr) return std::nullopt;
    ExifContent* gps = data->ifd[EXIF_IFD_GPS];
    if (gps == nullptr) return std::nullopt;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    auto latitude = degrees(exif_content_get_entry(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE)), order);
    auto longitude = degrees(exif_content_get_entry(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE)), order);
    if (!latitude || !longitude) return std::nullopt;
    if (referenceIs(exif_content_get_entry(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF)), 'S'))
        latitude = -*latitude;
    if (referenceIs(exif_content_get_entry(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF)), 'W'))
        longitude = -*longitude;
    if (std::abs(*latitude) > 90 || std::abs(*longitude) > 180) return std::nullopt;
    if (*latitude == 0 && *longitude == 0) return std::nullopt;
    Place place;
    place.latitude = *latitude;
    place.longitude = *longitude;
    place.source = PlaceSource::photo;
    return place;
}

std::optional<Place> jpegCoordinates(RegularFile& file, unsigned char* head, std::size_t headSize) {
    ExifLoader* loader = exif_loader_new();
    if (loader == nullptr) return std::nullopt;
    // The loader keeps what it needs, so the file goes through one chunk of
    // the stack, neither cleared nor taken from the heap for every photo.
    unsigned char chunk[16 * 1024];
    unsigned char* data = head;
    std::size_t size = headSize;
    std::size_t total = 0;
    while (size > 0) {
        total += size;
        const bool wantsMore = exif_loader_write(loader, data, static_cast<unsigned int>(size)) != 0;
        if (!wantsMore || total >= kJpegScanLimit) break;
        const long got = file.read(chunk, sizeof chunk);
        data = chunk;
        size = got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    const unsigned char* buffer = nullptr;
    unsigned int buffered = 0;
    exif_loader_get_buf(loader, &buffer, &buffered);
    ExifPtr exif = loadExif(buffer, buffered);
    exif_loader_unref(loader);
    return placeFromExif(exif.get());
}

// The EXIF block as libexif wants it: libheif hands it over without the
// "Exif\0\0" header (sometimes behind a 4-byte offset), so find the TIFF
// header and put the EXIF header back before it.
std::vector<unsigned char> withExifHeader(const unsigned char* blob, std::size_t size) {
    static constexpr unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    for (std::size_t at = 0; at + 6 <= size && at <= 16; ++at)
        if (std::memcmp(blob + at, kExif, 6) == 0) return {blob + at, blob + size};
    for (std::size_t at = 0; at + 4 <= size && at <= 16; ++at) {
        const bool intel = std::memcmp(blob + at, "II*\0", 4) == 0;
        const bool motorola = std::memcmp(blob + at, "MM\0*", 4) == 0;
        if (intel || motorola) {
            std::vector<unsigned char> out(kExif, kExif + 6);
            out.insert(out.end(), blob + at, blob + size);
            return out;
        }
    }
    return {};
}

std::optional<Place> libraryCoordinates(RegularFile& file) {
    if (!VipsRuntime::start()) return std::nullopt;
    VipsSource* source = vips_source_new_from_descriptor(file.descriptor());
    if (source == nullptr) return std::nullopt;
    // Opening reads the header and metadata only; pixels would be decoded
    // on first access, which never comes.
    VipsImage* image = vips_image_new_from_source(source, "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    std::optional<Place> place;
    if (image != nullptr) {
        const void* blob = nullptr;
        size_t size = 0;
        if (vips_image_get_typeof(image, VIPS_META_EXIF_NAME) != 0 &&
            vips_image_get_blob(image, VIPS_META_EXIF_NAME, &blob, &size) == 0 && blob != nullptr) {
            const auto exif = withExifHeader(static_cast<const unsigned char*>(blob), size);
            if (!exif.empty()) place = exifCoordinates(exif.data(), exif.size());
        }
        g_object_unref(image);
    } else {
        vips_error_clear();
    }
    g_object_unref(source);
    return place;
}

}  // namespace

std::optional<Place> exifCoordinates(const unsigned char* data, std::size_t size) {
    return placeFromExif(loadExif(data, size).get());
}

std::optional<Place> photoCoordinates(const std::string& path) {
    auto file = RegularFile::open(path);
    if (!file) return std::nullopt;
    unsigned char head[16];
    const long got = file->read(head, sizeof head);
    if (got < 4) return std::nullopt;
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return jpegCoordinates(*file, head, static_cast<std::size_t>(got));
    if (::lseek(file->descriptor(), 0, SEEK_SET) != 0) return std::nullopt;
    return libraryCoordinates(*file);
}

}  // namespace saylark::Extractor
