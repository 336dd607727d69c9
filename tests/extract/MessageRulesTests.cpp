// The per-row rules: summaries, system sentences, app and effect names,
// subjects.

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "SaylarkCore/extract/MessageRules.hpp"
#include "tests/support/TestSupport.hpp"

using namespace saylark;
using saylark::Extractor::SummaryFlags;

namespace {

// The bytes of a property list built with libplist, binary or XML.
Bytes serialise(plist_t root, bool xml) {
    // The tree is used up here: the bytes are copied out of libplist's buffer, then the buffer and
    // everything under root are freed. A caller must not touch its nodes afterwards.
    char* data = nullptr;
    uint32_t length = 0;
    if (xml) plist_to_xml(root, &data, &length);
    else plist_to_bin(root, &data, &length);
    Bytes out(data, data + length);
    std::free(data);
    plist_free(root);
    return out;
}

// The new dictionary takes ownership of value, so the caller must not free it or put it under a
// second parent.
plist_t dictWith(const char* key, plist_t value) {
    plist_t d = plist_new_dict();
    plist_dict_set_item(d, key, value);
    return d;
}

// The array takes over the nodes, as in dictWith. Braced lists are evaluated from left to right,
// so add() calls inside one append to the object table in the order written.
plist_t arrayOf(std::initializer_list<plist_t> items) {
    plist_t a = plist_new_array();
    for (plist_t item : items) plist_array_append_item(a, item);
    return a;
}

// A keyed archive of one NSDictionary summary: `ec` is an archived dictionary
// of `ecEntries` entries (or a plain string when negative), `rp` an archived
// array of `rpElements` elements.
plist_t keyedSummary(int ecEntries, int rpElements) {
    // Everything in the archive lives in this flat table and is referred to by index. With
    // keyedSummary(2, 0) the entries are $null 0, root 1, the two classes 2 and 3, the ec keys and
    // values 4 to 7, the ec dictionary 8, the rp array 9, the three key names 10 to 12 and the ust
    // flag 13.
    plist_t objects = plist_new_array();
    auto add = [&](plist_t o) {
        plist_array_append_item(objects, o);
        return plist_new_uid(plist_array_get_size(objects) - 1);
    };
    // Entry 0 of a keyed archive is the null object, so this has to go in first.
    add(plist_new_string("$null"));
    plist_t root = plist_new_dict();
    // Root goes in while still empty to get the index that $top names below. The table holds the
    // node itself, so what is set on root later still reaches the archive.
    add(root);  // UID 1
    plist_t dictClass = add(dictWith("$classname", plist_new_string("NSDictionary")));
    plist_t arrayClass = add(dictWith("$classname", plist_new_string("NSArray")));

    plist_t ec = nullptr;
    if (ecEntries < 0) {
        ec = add(plist_new_string("not a dictionary"));
    } else {
        // Parallel lists of UIDs: the key at position i belongs to the value at position i. With
        // ecEntries 0 both stay empty, which gives an ec that is present but has no entries.
        plist_t keys = plist_new_array(), values = plist_new_array();
        for (int i = 0; i < ecEntries; ++i) {
            plist_array_append_item(keys, add(plist_new_string(std::to_string(i).c_str())));
            plist_array_append_item(values, add(plist_new_real(690513474.0 + i)));
        }
        plist_t d = plist_new_dict();
        plist_dict_set_item(d, "NS.keys", keys);
        plist_dict_set_item(d, "NS.objects", values);
        // A node can hang under one parent, so this takes a copy and the original is kept for
        // root.
        plist_dict_set_item(d, "$class", plist_copy(dictClass));
        ec = add(d);
    }
    plist_t rpItems = plist_new_array();
    for (int i = 0; i < rpElements; ++i) plist_array_append_item(rpItems, add(plist_new_uint(i)));
    plist_t rp = dictWith("NS.objects", rpItems);
    plist_dict_set_item(rp, "$class", plist_copy(arrayClass));
    plist_t rpUID = add(rp);

    plist_dict_set_item(
        root, "NS.keys",
        arrayOf({add(plist_new_string("ec")), add(plist_new_string("rp")), add(plist_new_string("ust"))}));
    plist_dict_set_item(root, "NS.objects", arrayOf({ec, rpUID, add(plist_new_bool(1))}));
    plist_dict_set_item(root, "$class", dictClass);
    // The rp array took a copy, so this original belongs to no tree and is freed here; dictClass
    // has just gone to root.
    plist_free(arrayClass);

    plist_t archive = plist_new_dict();
    plist_dict_set_item(archive, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive, "$version", plist_new_uint(100000));
    plist_dict_set_item(archive, "$top", dictWith("root", plist_new_uid(1)));
    plist_dict_set_item(archive, "$objects", objects);
    return archive;
}

}  // namespace

// An expected pair holds the edited flag first, then the unsent flag, here and in the tables
// below.
TEST(SummaryFlags, RealSummariesOfEditedAndUnsentMessages) {
    const struct {
        const char* file;
        SummaryFlags expected;
    } cases[] = {
        {"real/edited_message/Deleted.plist", {false, true}},
        {"real/edited_message/Edited.plist", {true, false}},
        {"real/edited_message/EditedToLink.plist", {true, false}},
        {"real/edited_message/EditedToLinkAndBack.plist", {true, false}},
    };
    for (const auto& c : cases) {
        SAYLARK_REQUIRE_FIXTURE(path, c.file);
        EXPECT_EQ(Extractor::summaryFlags(test::readBytes(path)), c.expected) << c.file;
    }
}

TEST(SummaryFlags, FormsTypesAndDamage) {
    const struct {
        const char* what;
        std::function<Bytes()> make;
        SummaryFlags expected;
    } cases[] = {
        {"no bytes", [] { return Bytes{}; }, {}},
        {"garbage", [] { return Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3}; }, {}},
        {"a list at the root", [] { return serialise(arrayOf({plist_new_uint(1)}), false); }, {}},
        {"plain flags only", [] { return serialise(dictWith("ust", plist_new_bool(1)), false); }, {}},
        {"empty ec and rp",
         [] {
             // Having the keys is not enough: ec needs an entry and rp an element before its flag
             // is set.
             plist_t d = dictWith("ec", plist_new_dict());
             plist_dict_set_item(d, "rp", plist_new_array());
             return serialise(d, false);
         },
         {}},
        {"ec a list, rp a dictionary",
         [] {
             // Neither container is empty, but their types are swapped, and a flag depends on the
             // type too: ec must be a dictionary and rp an array.
             plist_t d = dictWith("ec", arrayOf({plist_new_uint(0)}));
             plist_dict_set_item(d, "rp", dictWith("0", plist_new_uint(0)));
             return serialise(d, false);
         },
         {}},
        {"XML with both",
         [] {
             plist_t d = dictWith("ec", dictWith("0", arrayOf({plist_new_real(1.0)})));
             plist_dict_set_item(d, "rp", arrayOf({plist_new_uint(0)}));
             return serialise(d, true);
         },
         {true, true}},
        {"keyed archive, edited", [] { return serialise(keyedSummary(2, 0), false); }, {true, false}},
        {"keyed archive, unsent, as XML", [] { return serialise(keyedSummary(0, 1), true); }, {false, true}},
        {"keyed archive, ec of another type", [] { return serialise(keyedSummary(-1, 0), false); }, {}},
        // Written by hand: {"rp": [0]} with the key as a UTF-16 string.
        {"binary with a UTF-16 key",
         [] {
             // The objects and their offsets, then the 32-byte trailer (one
             // list: g++ 12 takes appending to a vector this short for an
             // overflow).
             return Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xD1, 1, 2, 0x62, 0, 'r', 0, 'p', 0xA1, 3, 0x10,
                          0,   8,   11,  16,  18,  0,   0,   0,   0,    0, 0, 1,    1, 0,   0, 0,   0,    0, 0,
                          0,   4,   0,   0,   0,   0,   0,   0,   0,    0, 0, 0,    0, 0,   0, 0,   0,    20};
         },
         {false, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(Extractor::summaryFlags(c.make()), c.expected) << c.what;
}

// The table has one entry, index 0, while $top points at 99: a reference past the end must give no
// flags.
TEST(SummaryFlags, KeyedArchiveWithUIDsOutOfRangeReadsAsNothing) {
    plist_t archive = plist_new_dict();
    plist_dict_set_item(archive, "$top", dictWith("root", plist_new_uid(99)));
    plist_dict_set_item(archive, "$objects", arrayOf({plist_new_string("$null")}));
    EXPECT_EQ(Extractor::summaryFlags(serialise(archive, false)), SummaryFlags{});
}

// The action matters for item types 1 and 3. For type 1, action 1 removes someone, while 0 and 7
// add; for type 3, 1 changes the photo, 2 removes it and 0 means leaving. Types 6 to 8 name no
// side, and types outside 1 to 8 fall back to the general sentence.
TEST(SystemEventText, EveryEventForBothSides) {
    const struct {
        std::int64_t item, action;
        bool fromMe;
        const char* text;
    } cases[] = {
        {1, 1, true, "You removed someone from the conversation"},
        {1, 0, false, "They added someone to the conversation"},
        {1, 7, true, "You added someone to the conversation"},
        {2, 5, false, "They named the conversation"},
        {3, 1, true, "You changed the group photo"},
        {3, 2, false, "They removed the group photo"},
        {3, 0, false, "They left the conversation"},
        {4, 0, true, "You shared a location"},
        {5, 0, false, "They kept a message"},
        {6, 3, true, "FaceTime"},
        {7, 0, false, "Emergency SOS location sharing stopped"},
        {8, 0, true, "Emergency location sent"},
        {0, 2, true, "Conversation update"},
        {9, 0, false, "Conversation update"},
        {-1, 0, false, "Conversation update"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extractor::systemEventText(c.item, c.action, c.fromMe), c.text) << c.item << "/" << c.action;
}

TEST(AppAndEffectNames, FragmentsAndPieces) {
    // A fragment is found inside a longer identifier, whatever stands around it. An unknown or
    // empty identifier still gets a general name, so the result can be shown as it is.
    const std::pair<const char*, const char*> apps[] = {
        {"com.apple.messages.MSMessageExtensionBalloonPlugin:0000000000:com.apple.PassbookUIService.PeerPaymentMessagesExtension",
         "Apple Cash"},
        {"com.apple.Handwriting.HandwritingProvider", "Handwriting"},
        {"com.apple.DigitalTouchBalloonProvider", "Digital Touch"},
        {"x.FindMy.poll", "Find My"},  // the first fragment of the table wins
        {"com.apple.mobileslideshow.PhotosMessagesApp", "Photos"},
        {"com.apple.messages.Polls", "Polls"},
        {"com.gamerdelights.gamepigeon.ext", "GamePigeon"},
        {"com.apple.SafetyMonitorApp.CHECKIN", "Check In"},
        {"com.example.something", "an iMessage app"},
        {"", "an iMessage app"},
    };
    for (const auto& [id, name] : apps) EXPECT_EQ(Extractor::appName(id), name) << id;

    // The part after the last dot is looked up: the first full identifier gives impact, then Slam.
    // A string without dots is looked up whole, and a part missing from the table is returned
    // unchanged. An absent or empty style means no effect.
    const std::pair<std::optional<std::string>, std::optional<std::string>> effects[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"com.apple.MobileSMS.expressivesend.impact", "Slam"},
        {"com.apple.messages.effect.CKShootingStarEffect", "Shooting Star"},
        {"invisibleink", "Invisible Ink"},
        {"com.apple.MobileSMS.expressivesend.Impact", "Impact"},  // case-sensitive
        {"com.example.effect.NewEffect", "NewEffect"},
    };
    for (const auto& [style, name] : effects) EXPECT_EQ(Extractor::effectName(style), name) << style.value_or("-");
}

TEST(CleanSubject, PlaceholdersAreRemovedAndOnlyThenTrimmed) {
    // Without a placeholder the outer spaces stay. A subject of nothing but a placeholder becomes
    // an empty string here, not an absent one; the message built from such a row has no subject at
    // all.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {std::nullopt, std::nullopt},
        {"  Plans  ", "  Plans  "},
        {"\xEF\xBF\xBC Plans \xEF\xBF\xBD", "Plans"},
        {"\xEF\xBF\xBC", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Extractor::cleanSubject(in), out);
}
