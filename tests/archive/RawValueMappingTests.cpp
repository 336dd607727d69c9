// Raw database values onto the archive's enumerations.

#include "SaylarkCore/archive/RawValueMapping.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace saylark {
namespace {

// The whole name is compared with upper and lower case of ASCII letters treated alike, so "rCs" is
// RCS while a leading space, a trailing space or a plural s gives other. Two names fold into a
// neighbour: "iMessageLite" counts as iMessage and "MMS" as SMS. The lookup has no failure result:
// a missing name, an empty one and an unknown one such as "Jabber" all end as other.
TEST(RawValueMapping, ServiceNamesMatchWholeInAnyCase) {
    const std::vector<std::pair<std::optional<std::string>, Service>> cases = {
        {"iMessage", Service::iMessage},
        {"IMESSAGE", Service::iMessage},
        {"iMessageLite", Service::iMessage},
        {"SMS", Service::sms},
        {"sms", Service::sms},
        {"MMS", Service::sms},
        {"RCS", Service::rcs},
        {"rCs", Service::rcs},
        {"iMessage ", Service::other},
        {" SMS", Service::other},
        {"imessages", Service::other},
        {"", Service::other},
        {std::nullopt, Service::other},
        {"Jabber", Service::other},
        // Letters outside ASCII never lower-case into these names.
        {"\u0130MESSAGE", Service::other},
        {"SM\u017F", Service::other},
        {"\uFF33\uFF2D\uFF33", Service::other},
        {"R\u0421S", Service::other},
        {"sms\u00A0", Service::other},
    };
    // A missing name prints as "(missing)", which keeps its failure message apart from that of the
    // empty name.
    for (const auto& [name, service] : cases) {
        EXPECT_EQ(serviceFromName(name), service) << name.value_or("(missing)");
    }
}

// The last digit picks the kind and the thousands digit does not change it: 2003 and 3003 are both
// laugh. The code 1000 stands alone as a sticker, the same kind that 2007 and 3007 give. The rows
// without a kind sit on the edges of each range, 999 and 1001, 1999 and 2008, 2999 and 3008, so a
// range test that is off by one shows up here. The sign matters too: -2000 is not read as 2000.
TEST(RawValueMapping, AssociatedTypesGiveReactionKinds) {
    const std::vector<std::pair<std::int64_t, std::optional<ReactionKind>>> cases = {
        {1000, ReactionKind::sticker},
        {2000, ReactionKind::love},
        {3000, ReactionKind::love},
        {2001, ReactionKind::like},
        {3001, ReactionKind::like},
        {2002, ReactionKind::dislike},
        {3002, ReactionKind::dislike},
        {2003, ReactionKind::laugh},
        {3003, ReactionKind::laugh},
        {2004, ReactionKind::emphasize},
        {3004, ReactionKind::emphasize},
        {2005, ReactionKind::question},
        {3005, ReactionKind::question},
        {2006, ReactionKind::emoji},
        {3006, ReactionKind::emoji},
        {2007, ReactionKind::sticker},
        {3007, ReactionKind::sticker},
        {0, std::nullopt},
        {1, std::nullopt},
        {999, std::nullopt},
        {1001, std::nullopt},
        {1999, std::nullopt},
        {2008, std::nullopt},
        {2999, std::nullopt},
        {3008, std::nullopt},
        {-2000, std::nullopt},
        {4000, std::nullopt},
    };
    for (const auto& [type, kind] : cases) {
        EXPECT_EQ(reactionKindFromAssociatedType(type), kind) << type;
    }
}

// The order of the tests decides whenever the MIME type, the type identifier and the name
// disagree. The sticker flag wins outright, then image comes before video and video before audio.
// For example, "audio/x-m4a" with the identifier "public.mpeg-4-audio" is a video, because the
// identifier contains mpeg-4 and that is tested before anything about audio; without the
// identifier the same file is audio. Whatever matches nothing is other. Reordering the tests in
// classifyAttachment breaks the rows that mix types.
TEST(RawValueMapping, AttachmentKindsFollowTheFirstMatchingTest) {
    using K = AttachmentKind;
    struct Case {
        const char* why;
        std::optional<std::string> mime, uti;
        std::string name;
        bool sticker;
        K kind;
    };
    // Stands for a column with no value, and keeps the rows short. A column holding empty text is
    // a different input, which the "empty texts" row covers.
    const std::nullopt_t none = std::nullopt;
    // MIME types match by prefix for image, video and audio but as a whole for PDF, while
    // identifiers match by a word found inside them. The extension follows the last dot of the
    // last path component, so "photo.mov.dng" is judged by dng, and "a.txt/readme" has none.
    // Unlike service names, extensions are lower-cased beyond ASCII, which is why the Kelvin sign
    // can complete "key". A vCard becomes a location through its name alone, by the word location
    // or the ending ".loc.vcf".
    const std::vector<Case> cases = {
        {"sticker beats everything", "video/mp4", "public.mpeg-4", "clip.mp4", true, K::sticker},
        {"sticker without any type", none, none, "", true, K::sticker},
        {"image MIME type", "image/jpeg", none, "x", false, K::image},
        {"upper-case image MIME type", "IMAGE/PNG", none, "x", false, K::image},
        {"MIME type must begin with image/", "application/image/x", none, "x", false, K::other},
        {"identifier with image", none, "public.image", "x", false, K::image},
        {"identifier with heic", none, "public.heic", "x", false, K::image},
        {"identifier with jpeg", none, "public.JPEG", "x", false, K::image},
        {"identifier with png", none, "public.png", "x", false, K::image},
        {"upper-case image extension", none, none, "IMG_0001.JPG", false, K::image},
        {"last extension counts", none, none, "photo.mov.dng", false, K::image},
        {"image before video", "video/quicktime", "public.png", "a.mov", false, K::image},
        {"video MIME type", "video/quicktime", none, "x", false, K::video},
        {"identifier with movie", none, "com.apple.quicktime-movie", "x", false, K::video},
        {"identifier with video", none, "public.video", "x", false, K::video},
        {"mpeg-4 identifier wins over audio", "audio/x-m4a", "public.mpeg-4-audio", "a.m4a", false, K::video},
        {"the same file without identifier", "audio/x-m4a", none, "a.m4a", false, K::audio},
        {"m4a extension alone", none, none, "voice.m4a", false, K::audio},
        {"video extension", none, none, "clip.3GP", false, K::video},
        {"audio MIME type", "audio/amr", none, "x", false, K::audio},
        {"identifier with audio", none, "com.apple.coreaudio-format", "x", false, K::audio},
        {"audio extension", none, none, "Audio Message.caf", false, K::audio},
        {"opus extension", none, none, "a.opus", false, K::audio},
        {"PDF MIME type", "application/PDF", none, "x", false, K::pdf},
        {"PDF MIME type compared whole", "application/pdfx", none, "x", false, K::other},
        {"identifier with pdf", none, "com.adobe.pdf", "x", false, K::pdf},
        {"pdf extension", none, none, "ticket.pdf", false, K::pdf},
        {"vCard MIME type, a person", "text/vcard", none, "Anna Berg.vcf", false, K::contact},
        {"vCard identifier", none, "public.vcard", "card", false, K::contact},
        {"vcf extension", none, none, "card.VCF", false, K::contact},
        {"location in any case", "text/x-vcard", none, "My LOCATION.vcf", false, K::location},
        {"location card by its suffix", none, "public.vcard", "CL.loc.vcf", false, K::location},
        {"vcf never a document", none, none, "notes.vcf", false, K::contact},
        {"document extension", none, none, "report.DOCX", false, K::document},
        {"the Kelvin sign lower-cases to k", none, none, "deck.\u212AEY", false, K::document},
        {"upper-case I with dot is no i", none, none, "clip.AV\u0130", false, K::other},
        {"zip is a document", none, none, "photos.zip", false, K::document},
        {"extension of the last path component", none, none, "a.txt/readme", false, K::other},
        {"no extension, no types", none, none, "README", false, K::other},
        {"name ending in a dot", none, none, "file.", false, K::other},
        {"hidden file name is no extension", none, none, ".pdf", false, K::other},
        {"empty texts", "", "", "", false, K::other},
        {"unknown types", "application/octet-stream", "public.data", "blob.bin", false, K::other},
    };
    // The rows share one expectation, so the text in why is what tells a reader which rule failed.
    for (const auto& c : cases) {
        EXPECT_EQ(classifyAttachment(c.mime, c.uti, c.name, c.sticker), c.kind) << c.why;
    }
}

}  // namespace
}  // namespace saylark
