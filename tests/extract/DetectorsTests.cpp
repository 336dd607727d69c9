/*
 * Runs text scanning, location cards and photo metadata over inputs made on the spot and compares
 * the results with hand-written expectations. Text goes through the scanner one string at a time,
 * then in chunks, then as whole messages whose findings are written back into them. The card and
 * photo tests put small files in a temporary directory and read a place back, or expect none.
 * Photo files come from a chain of helpers: GPS values become an EXIF block through libexif, and
 * that block is spliced into a JPEG or stored by libvips. The image tests must start libvips
 * before they build pictures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <libexif/exif-data.h>
#include <sys/stat.h>
#include <vips/vips.h>

#include "SaylarkCore/extract/AttachmentPlaces.hpp"
#include "SaylarkCore/extract/Detectors.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;
using F = MessageFlags;

// Sets the text alone and leaves the other fields at their defaults, so flags, links or a place
// seen later come from the call under test.
Message messageWithText(std::string text) {
    Message m;
    m.text = std::move(text);
    return m;
}

// The columns are checked together, so a text meant for one flag also proves that no other flag,
// link or address turns up. An email address, for one, must not also count as a link.
TEST(Detectors, FlagsLinksAndAddressOfOneText) {
    struct Case {
        const char* text;
        MessageFlags flags;
        std::vector<std::string> links;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"", {}, {}, {}},
        {"ok see you soon", {}, {}, {}},
        {"write to mailto:ann@x.org", {F::email}, {}, {}},
        {"or ann@x.org", {F::email}, {}, {}},
        {"ring tel:+14155552671", {F::phone}, {}, {}},
        {"call (415) 555-2671", {F::phone}, {}, {}},
        {"see https://example.com/a", {F::link}, {"https://example.com/a"}, {}},
        {"www.example.com twice: www.example.com", {F::link}, {"http://www.example.com", "http://www.example.com"}, {}},
        {"tomorrow at 7pm?", {F::date, F::question}, {}, {}},
        {"is it ok", {}, {}, {}},
        {"¿qué?", {F::question}, {}, {}},
        {"I live at 123 Main Street, then 9 Oak Avenue", {F::address}, {}, "123 Main Street"},
        // The money pattern: a currency sign before digits, or digits before a listed word.
        {"it was $20", {F::money}, {}, {}},
        {"c'est € 5,50", {F::money}, {}, {}},
        {"20 bucks", {F::money}, {}, {}},
        {"20 USD", {F::money}, {}, {}},
        {"1.5 euros", {F::money}, {}, {}},
        {"100 PESOS", {F::money}, {}, {}},
        {"costs $٢٠", {F::money}, {}, {}},  // \d takes digits of every script
        {"20 bucksaroo", {}, {}, {}},
        {"a lone $ sign", {}, {}, {}},
        {"£", {}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto found = Detectors::scanText(c.text);
        EXPECT_EQ(found.flags.rawValue, c.flags.rawValue) << c.text;
        EXPECT_EQ(found.links, c.links) << c.text;
        EXPECT_EQ(found.address, c.address) << c.text;
    }
}

// The money flag is set exactly where the money pattern, run on the text,
// finds something, also for texts the quick check before it lets through or
// turns away: digits of other scripts, case forms outside ASCII that fold
// into the pattern's words, and words without a digit.
TEST(Detectors, MoneyFlagIsWhereThePatternFinds) {
    // The long s (U+017F) and the Kelvin sign (U+212A) fold to plain s and k, while the full-width
    // U (U+FF35) folds only to its full-width small form. The literal after \xFF is split because
    // a hex escape takes in every hex digit that follows, and the 5 would become part of it. That
    // lone byte is also invalid UTF-8.
    const std::vector<std::string> texts = {
        "no digits, no dollars",
        "20 dollars",
        "20 DOLLARS",
        "20 Dollar\u017F",
        "20 buc\u212As",
        "20 \uFF35SD",
        "20 USD\u0301",
        "20 E\u00DCR",
        "20 \u00C9UR",
        "\u0662\u0660 pesos",
        "\U0001D7D0 bucks",
        "costs \u00A55",
        "costs \u20AC 5",
        "costs \u00A35",
        "costs \uFF045",
        "$ 5",
        "$",
        "5 neuros",
        "5\u00A0usd",
        "5\tusd",
        "5 eu r",
        "\xFF"
        "5 usd",
        "5 ESPA\u00D1OL eur",
        "\u0130 5 usd",
        "vale 5 \u00E9uros",
        "20 \uFB00 bucks",
    };
    // The expected values come from running this pattern directly, not from a written list, so the
    // test keeps holding when the pattern's words change. It fails only when the scanner and the
    // pattern disagree.
    const icu::RegexPattern* pattern = Detectors::moneyPattern();
    ASSERT_NE(pattern, nullptr);
    for (const auto& text : texts) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
        // The matcher refers to the string instead of copying it, so `s` must outlive `m`;
        // declaring it first ensures that. The caller owns the returned matcher.
        std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(s, status));
        // The order matters: find() may set the status, so it is read afterwards. An error in the
        // search counts as not found.
        const bool found = m->find(status) && U_SUCCESS(status);
        EXPECT_EQ(Detectors::scanText(text).flags.contains(F::money), found) << text;
    }
}

// The chunk count rounds up: 512 texts fill one chunk, and the 513th opens a second.
TEST(Detectors, ChunksOf512WriteOnlyTheirOwnSlots) {
    EXPECT_EQ(Detectors::chunkCount(0), 0u);
    EXPECT_EQ(Detectors::chunkCount(512), 1u);
    EXPECT_EQ(Detectors::chunkCount(513), 2u);

    // With 513 texts, chunk 0 covers indexes 0 to 511 and chunk 1 holds index 512 alone.
    std::vector<std::string_view> texts(513, "why?");
    std::vector<Detectors::Findings> results(513);
    // Chunk 1 goes first while the other slots are still empty, so a write outside its range would
    // show in the loop below. Scanning chunk 0 first would hide it, as all the texts give the same
    // flag.
    Detectors::scanChunk(1, texts, results);
    for (std::size_t i = 0; i < 512; ++i) ASSERT_TRUE(results[i].flags.empty()) << i;
    EXPECT_EQ(results[512].flags, MessageFlags{F::question});
    Detectors::scanChunk(0, texts, results);
    EXPECT_EQ(results[0].flags, MessageFlags{F::question});
    EXPECT_EQ(results[511].flags, MessageFlags{F::question});
}

TEST(Detectors, AnnotateFillsEveryMessageInOrder) {
    std::vector<Message> messages;
    // With 512 messages to a chunk, 1100 messages span three: 0 to 511, 512 to 1023 and 1024 to
    // 1099. Each even message has its own number in its link, so a result stored in the wrong slot
    // is noticed.
    for (int i = 0; i < 1100; ++i)
        messages.push_back(messageWithText(i % 2 ? "why?" : "see a.com/" + std::to_string(i)));
    messages[1099] = messageWithText("meet at 10 place de la Concorde");
    Attachment photo;
    photo.place = Place{48.0, 2.0, std::nullopt, PlaceSource::photo};
    // Index 3 is odd and held "why?". Clearing the text after that proves that an empty text gets
    // no flag, and the loop below has to skip this index.
    messages[3].text.clear();
    messages[3].attachments.push_back(photo);

    Detectors::annotate(messages);
    for (int i = 0; i < 1099; ++i) {
        if (i == 3) continue;
        const bool odd = i % 2;
        ASSERT_EQ(messages[i].flags, odd ? MessageFlags{F::question} : MessageFlags{F::link}) << i;
        ASSERT_EQ(messages[i].links,
                  odd ? std::vector<std::string>{} : std::vector<std::string>{"http://a.com/" + std::to_string(i)});
        ASSERT_FALSE(messages[i].place) << i;
    }
    // Empty text: nothing, whatever the attachments; the photo keeps its place.
    EXPECT_TRUE(messages[3].flags.empty());
    EXPECT_FALSE(messages[3].place);
    EXPECT_TRUE(messages[3].attachments[0].place);
    // The last message sits alone in the third chunk.
    EXPECT_EQ(messages[1099].flags, MessageFlags{F::address});
    // A place found in text has no coordinates; the matched address is stored as its label.
    EXPECT_EQ(messages[1099].place,
              (Place{std::nullopt, std::nullopt, "10 place de la Concorde", PlaceSource::address}));

    std::vector<Message> none;
    Detectors::annotate(none);
    EXPECT_TRUE(none.empty());
}

// Covers the precedence between the two sources of a message's place: an address in the text
// first, then the first attachment that has a place.
TEST(Detectors, AddressInTextWinsOverAttachmentPlaces) {
    const Place photo{40.7, -74.0, std::nullopt, PlaceSource::photo};
    const Place card{48.85, 2.35, "Louvre", PlaceSource::sharedLocation};
    Attachment withPhoto, plain, withCard;
    withPhoto.place = photo;
    withCard.place = card;

    std::vector<Message> messages = {messageWithText("at 742 Evergreen Terrace"), messageWithText("look"),
                                     messageWithText("")};
    messages[0].attachments = {withPhoto};
    messages[1].attachments = {plain, withCard};
    messages[2].attachments = {plain};
    // This pass must come before the attachment fallback. The fallback fills only messages that
    // still have no place, so running it first would give message 0 the photo's place before its
    // text was looked at.
    Detectors::annotate(messages);
    for (auto& m : messages)
        if (!m.place) m.place = Extractor::firstAttachmentPlace(m.attachments);

    EXPECT_EQ(messages[0].place, (Place{std::nullopt, std::nullopt, "742 Evergreen Terrace", PlaceSource::address}));
    EXPECT_EQ(messages[0].attachments[0].place, photo);
    // The first attachment has no place, so the search has to move on to the second instead of
    // giving up.
    EXPECT_EQ(messages[1].place, card);
    EXPECT_FALSE(messages[2].place);
}

TEST(LocationCard, CoordinatesAndLabel) {
    struct Case {
        const char* card;
        std::optional<Place> place;
    };
    auto shared = [](double lat, double lon, std::optional<std::string> label = std::nullopt) {
        return std::optional<Place>(Place{lat, lon, std::move(label), PlaceSource::sharedLocation});
    };
    // Coordinates may follow "geo:", "ll=" or "q=", with or without a backslash before the comma.
    // A q value can supply the label, with plus signs and percent codes decoded, but
    // "12+Opera+Way" and a coordinate pair give none. A broken code such as %ZZ leaves the label
    // as written. Upper-case LL, whole numbers without decimals, a latitude of 91 and a longitude
    // of 181 all give no place.
    const Case cases[] = {
        {"BEGIN:VCARD\nURL:geo:48.85,2.35\nEND:VCARD", shared(48.85, 2.35)},
        {"item1.URL;type=pref:http\\://maps.example.com/?ll=50.894967\\,4.341626&q=Grand+Place%20Bruxelles\n",
         shared(50.894967, 4.341626, "Grand Place Bruxelles")},
        {"URL:https\\://maps.example.com/?ll=-33.8568\\, 151.2153&q=12+Opera+Way", shared(-33.8568, 151.2153)},
        {"URL:https\\://maps.example.com/?q=-22.95,-43.21", shared(-22.95, -43.21)},
        {"URL:x?ll=1.5,2.5&q=bad%ZZname", shared(1.5, 2.5, "bad%ZZname")},
        {"URL:x?ll=1.5,2.5&q=%C3%A9t%C3%A9", shared(1.5, 2.5, "été")},
        {"URL:https\\://maps.example.com/?LL=48.85\\,2.35", std::nullopt},
        {"URL:geo:48,2", std::nullopt},
        {"URL:geo:91.0,2.0", std::nullopt},
        {"URL:geo:45.0,181.0", std::nullopt},
        {"no coordinates at all", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Extractor::locationCardCoordinates(c.card), c.place) << c.card;
}

TEST(LocationCard, ReadsOnlyRegularFilesAndOnlyTheFirstMebibyte) {
    test::TempDir dir;
    const std::string coordinates = "URL:geo:48.85,2.35\n";
    auto write = [&](const std::string& name, const std::string& text) {
        const auto path = dir / name;
        test::writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
        return path.string();
    };
    // The padding is exactly as long as the read limit. Put in front, it pushes the first
    // coordinate byte to the offset just past what is read; put behind, it makes the file too long
    // but leaves the coordinates within reach.
    const std::string padding(Extractor::kLocationCardReadLimit, 'x');
    EXPECT_TRUE(Extractor::locationCardCoordinatesAtPath(write("small.vcf", coordinates)));
    EXPECT_TRUE(Extractor::locationCardCoordinatesAtPath(write("front.vcf", coordinates + padding)));
    EXPECT_FALSE(Extractor::locationCardCoordinatesAtPath(write("behind.vcf", padding + coordinates)));

    const auto fifo = (dir / "card.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading would wait for a writer forever.
    EXPECT_FALSE(Extractor::locationCardCoordinatesAtPath(fifo));
    // A device that yields zero bytes without end; it exists and can be opened, so it has to be
    // refused for its file type.
    EXPECT_FALSE(Extractor::locationCardCoordinatesAtPath("/dev/zero"));
    EXPECT_FALSE(Extractor::locationCardCoordinatesAtPath(dir.path().string()));
    EXPECT_FALSE(Extractor::locationCardCoordinatesAtPath((dir / "absent.vcf").string()));
    EXPECT_FALSE(Extractor::locationCardCoordinatesAtPath(""));
}

// ---------------------------------------------------------------------------
// Photos: small images made here, with GPS fields written by libexif.

struct Gps {
    std::vector<std::pair<unsigned, unsigned>> latitude;  // rationals: degrees, minutes, seconds
    // A null reference leaves the tag out of the block, just as an empty vector leaves out the
    // numbers.
    const char* latitudeRef;
    std::vector<std::pair<unsigned, unsigned>> longitude;
    const char* longitudeRef;
};

// `components` counts values and `size` counts bytes: three rationals are 3 components in 24
// bytes, and "N" with its closing zero is 2 in 2.
void addEntry(ExifData* data, ExifTag tag, ExifFormat format, unsigned long components, const void* bytes,
              unsigned int size) {
    ExifEntry* e = exif_entry_new();
    e->tag = tag;
    e->format = format;
    e->components = components;
    e->size = size;
    // The entry takes over this memory and libexif releases it with free(), so it has to come from
    // the C allocator, not from new.
    e->data = static_cast<unsigned char*>(std::calloc(1, size));
    std::memcpy(e->data, bytes, size);
    exif_content_add_entry(data->ifd[EXIF_IFD_GPS], e);
    // The GPS directory took its own reference when the entry was added; dropping ours leaves the
    // directory as the sole owner.
    exif_entry_unref(e);
}

void addRationals(ExifData* data, ExifTag tag, const std::vector<std::pair<unsigned, unsigned>>& values) {
    if (values.empty()) return;
    std::vector<unsigned char> bytes(values.size() * 8);
    // A rational is two 4-byte integers, hence the step of 8. The byte order must equal the one
    // exifBlock sets on the data, or the numbers read back scrambled.
    for (std::size_t i = 0; i < values.size(); ++i)
        exif_set_rational(bytes.data() + i * 8, EXIF_BYTE_ORDER_INTEL, {values[i].first, values[i].second});
    addEntry(data, tag, EXIF_FORMAT_RATIONAL, values.size(), bytes.data(), static_cast<unsigned>(bytes.size()));
}

void addText(ExifData* data, ExifTag tag, const char* text) {
    if (text == nullptr) return;
    addEntry(data, tag, EXIF_FORMAT_ASCII, std::strlen(text) + 1, text, static_cast<unsigned>(std::strlen(text) + 1));
}

// The EXIF block ("Exif\0\0" and the TIFF structure) holding `gps`.
std::vector<unsigned char> exifBlock(const Gps& gps) {
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    // libexif defines the GPS tags as plain constants outside the ExifTag enum, so each needs a
    // cast.
    addRationals(data, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), gps.latitude);
    addText(data, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), gps.latitudeRef);
    addRationals(data, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE), gps.longitude);
    addText(data, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF), gps.longitudeRef);
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    // libexif allocates the output buffer and hands it over; it is copied into the vector and then
    // freed here.
    exif_data_save_data(data, &bytes, &size);
    std::vector<unsigned char> out(bytes, bytes + size);
    std::free(bytes);
    exif_data_unref(data);
    return out;
}

bool startVips() {
    // A function-local static runs the initialisation once per process, and later calls return the
    // first outcome.
    static const bool ok = VIPS_INIT("saylark-tests") == 0;
    return ok;
}

// An 8×8 JPEG with `exif` spliced in as its APP1 segment, after at least
// `fillerBefore` bytes of APP2 segments (as colour profiles come).
std::vector<unsigned char> jpegWith(const std::vector<unsigned char>& exif, std::size_t fillerBefore = 0) {
    // One grey band of 8×8 pixels takes 64 bytes. The pixels are copied, so the temporary vector
    // may die at the end of this statement.
    VipsImage* image =
        vips_image_new_from_memory_copy(std::vector<unsigned char>(64, 128).data(), 64, 8, 8, 1, VIPS_FORMAT_UCHAR);
    void* buffer = nullptr;
    size_t size = 0;
    // Stripping keeps metadata written by the library out of the file, so the spliced block is the
    // only EXIF in it.
    vips_jpegsave_buffer(image, &buffer, &size, "strip", TRUE, nullptr);
    g_object_unref(image);
    const auto* jpeg = static_cast<const unsigned char*>(buffer);
    std::vector<unsigned char> out(jpeg, jpeg + 2);  // SOI
    // Filler comes in whole segments of 60000 bytes, because a JPEG segment cannot exceed 65535.
    // The total rounds up: 200000 becomes 4 segments with 240000 bytes. The length field counts
    // its own two bytes, hence 60002.
    for (std::size_t filled = 0; filled < fillerBefore; filled += 60000) {
        out.insert(out.end(), {0xFF, 0xE2, 60002 >> 8, 60002 & 0xFF});
        out.insert(out.end(), 60000, 0x55);
    }
    if (!exif.empty()) {
        // The length covers the payload and the field itself, but not the two marker bytes.
        const std::size_t length = exif.size() + 2;
        out.insert(out.end(),
                   {0xFF, 0xE1, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length & 0xFF)});
        out.insert(out.end(), exif.begin(), exif.end());
    }
    out.insert(out.end(), jpeg + 2, jpeg + size);
    g_free(buffer);
    return out;
}

// An 8×8 image in the format of `file`'s extension carrying `exif` as its
// metadata, written by the image library.
void writeImageWith(const fs::path& file, const std::vector<unsigned char>& exif) {
    VipsImage* image = vips_image_new_from_memory_copy(std::vector<unsigned char>(64 * 3, 90).data(), 64 * 3, 8, 8, 3,
                                                       VIPS_FORMAT_UCHAR);
    vips_image_set_blob_copy(image, VIPS_META_EXIF_NAME, exif.data(), exif.size());
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_EQ(vips_image_write_to_file(image, file.c_str(), nullptr), 0) << vips_error_buffer();
    g_object_unref(image);
}

using R = std::vector<std::pair<unsigned, unsigned>>;

TEST(PhotoLocation, GpsFieldsOfJpegFiles) {
    ASSERT_TRUE(startVips());
    auto photo = [](double lat, double lon) {
        return std::optional<Place>(Place{lat, lon, std::nullopt, PlaceSource::photo});
    };
    struct Case {
        const char* name;
        Gps gps;
        std::optional<Place> place;
    };
    // Degrees, minutes and seconds are summed: 2, 15 and 36 give 2 + 0.25 + 0.01 = 2.26. Missing
    // parts count as zero, so 407/10 alone is 40.7. S and W in either case make the value
    // negative, and no reference means positive. The pair 0, 0 is taken as no position.
    const Case cases[] = {
        {"north-east", {R{{40, 1}, {30, 1}, {0, 1}}, "N", R{{2, 1}, {15, 1}, {36, 1}}, "E"}, photo(40.5, 2.26)},
        {"south-west",
         {R{{33, 1}, {52, 1}, {1224, 100}}, "S", R{{151, 1}, {12, 1}, {0, 1}}, "W"},
         photo(-(33 + 52 / 60.0 + 12.24 / 3600), -151.2)},
        {"lower-case s", {R{{407, 10}}, "s", R{{74, 1}}, "w"}, photo(-40.7, -74)},
        {"no references", {R{{10, 1}}, nullptr, R{{20, 1}}, nullptr}, photo(10, 20)},
        {"zero zero", {R{{0, 1}}, "N", R{{0, 1}}, "E"}, std::nullopt},
        {"latitude beyond 90", {R{{91, 1}}, "N", R{{20, 1}}, "E"}, std::nullopt},
        {"longitude beyond 180", {R{{10, 1}}, "N", R{{181, 1}}, "E"}, std::nullopt},
        {"no longitude", {R{{10, 1}}, "N", R{}, nullptr}, std::nullopt},
        {"zero denominator", {R{{10, 0}}, "N", R{{20, 1}}, "E"}, std::nullopt},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir / (std::string(c.name) + ".jpg");
        test::writeBytes(path, jpegWith(exifBlock(c.gps)));
        const auto place = Extractor::photoCoordinates(path.string());
        // Requiring both sides to agree first makes the dereferences below valid: once past the
        // `continue`, both places hold a value.
        ASSERT_EQ(place.has_value(), c.place.has_value()) << c.name;
        if (!place) continue;
        EXPECT_NEAR(*place->latitude, *c.place->latitude, 1e-9) << c.name;
        EXPECT_NEAR(*place->longitude, *c.place->longitude, 1e-9) << c.name;
        EXPECT_FALSE(place->label);
        EXPECT_EQ(place->source, PlaceSource::photo);
    }
    const auto plain = dir / "plain.jpg";
    test::writeBytes(plain, jpegWith({}));
    EXPECT_FALSE(Extractor::photoCoordinates(plain.string()));

    // The file is read on until its EXIF block, however many reads that
    // takes, but not past the first mebibyte.
    const Gps paris{R{{48, 1}, {51, 1}, {0, 1}}, "N", R{{2, 1}, {21, 1}, {0, 1}}, "E"};
    // The smaller filler leaves the block about 240000 bytes in, well within reach. The larger one
    // becomes 19 segments, or 1140000 bytes, which lies past the 1048576 of a mebibyte.
    for (const auto& [filler, found] : {std::pair{200'000, true}, std::pair{1'100'000, false}}) {
        const auto path = dir / ("after-" + std::to_string(filler) + ".jpg");
        test::writeBytes(path, jpegWith(exifBlock(paris), std::size_t(filler)));
        const auto place = Extractor::photoCoordinates(path.string());
        ASSERT_EQ(place.has_value(), found) << filler << " bytes before the EXIF block";
        if (place) {
            EXPECT_NEAR(*place->latitude, 48.85, 1e-9);
        }
    }
}

TEST(PhotoLocation, OtherFormatsThroughTheImageLibrary) {
    ASSERT_TRUE(startVips());
    test::TempDir dir;
    const auto exif = exifBlock({R{{48, 1}, {51, 1}, {0, 1}}, "N", R{{2, 1}, {21, 1}, {0, 1}}, "E"});
    // The extension picks the format that libvips writes, so one block is tried in three
    // containers. 48° 51' is 48.85 and 2° 21' is 2.35.
    for (const char* name : {"photo.png", "photo.webp", "photo.heic"}) {
        writeImageWith(dir / name, exif);
        const auto place = Extractor::photoCoordinates((dir / name).string());
        ASSERT_TRUE(place) << name;
        EXPECT_NEAR(*place->latitude, 48.85, 1e-9) << name;
        EXPECT_NEAR(*place->longitude, 2.35, 1e-9) << name;
    }
}

TEST(PhotoLocation, RealHeicWithoutGpsHasNoPlace) {
    SAYLARK_REQUIRE_FIXTURE(heic, "real/stickers/no_effect.heic");
    EXPECT_FALSE(Extractor::photoCoordinates(heic.string()));
}

TEST(PhotoLocation, OnlyReadableRegularFilesAreOpened) {
    test::TempDir dir;
    // The FIFO has an ordinary photo name, so its extension gives no reason to turn it away; only
    // the file type does.
    const auto fifo = (dir / "photo.jpg").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Extractor::photoCoordinates(fifo));
    EXPECT_FALSE(Extractor::photoCoordinates("/dev/zero"));
    EXPECT_FALSE(Extractor::photoCoordinates(dir.path().string()));
    EXPECT_FALSE(Extractor::photoCoordinates((dir / "absent.jpg").string()));
    const auto junk = dir / "junk.jpg";
    // The segment claims 65535 bytes but the file ends after "Exif", so a reader that believed the
    // length would run past the data.
    test::writeBytes(junk, {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f'});
    EXPECT_FALSE(Extractor::photoCoordinates(junk.string()));
    const auto text = dir / "text.png";
    test::writeBytes(text, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    EXPECT_FALSE(Extractor::photoCoordinates(text.string()));
}

}  // namespace
}  // namespace saylark
