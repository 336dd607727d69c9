/*
 * Builds the binary property lists of message rows with libplist. The summary functions fill a
 * plain dictionary, while the payload functions go through KeyedArchive, where objects sit in one
 * flat table and refer to each other by index. Both ways end in toBinary, which serializes the
 * tree and copies the bytes out. A raw plist_t belongs to its parent once it is set or appended,
 * so only the root of a tree is held in a Node.
 */
#include "makedb/Plists.hpp"

#include <memory>

#include <plist/plist.h>

#include "makedb/TypedStreamWriter.hpp"

namespace saylark::makedb {

namespace {

// plist_free releases a node with everything below it. A child that already has a parent must not
// be put in a Node, or it would be freed twice.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, PlistDeleter>;

// The buffer belongs to libplist, so it is copied into the vector and given back with libplist's
// own free function.
Bytes toBinary(const Node& root) {
    char* data = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(static_cast<plist_t>(root.get()), &data, &length);
    Bytes out(data, data + length);
    plist_to_bin_free(data);
    return out;
}

// The array has no owner yet; the caller must attach it to a tree. integers({0}) gives [0].
plist_t integers(std::initializer_list<std::uint64_t> values) {
    plist_t array = plist_new_array();
    for (auto v : values) plist_array_append_item(array, plist_new_uint(v));
    return array;
}

// {"0": {"lo": 0, "le": length}}: where part 0 of the original text was.
plist_t originalRanges(std::size_t length) {
    plist_t range = plist_new_dict();
    plist_dict_set_item(range, "lo", plist_new_uint(0));
    plist_dict_set_item(range, "le", plist_new_uint(length));
    plist_t parts = plist_new_dict();
    plist_dict_set_item(parts, "0", range);
    return parts;
}

// A keyed archive: "$objects" starts with "$null", the root is object 1.
class KeyedArchive {
public:
    // "$null" takes index 0, so a uid of 0 means no object, and the first object added gets index
    // 1, which finish names as the root.
    KeyedArchive() : objects_(plist_new_array()) { plist_array_append_item(objects_, plist_new_string("$null")); }

    // Takes over the object and returns its index: after the first add the table has two entries,
    // so the result is 1. The pointer stays usable, so callers can add a dictionary first and fill
    // it later, once the indexes it needs are known.
    std::uint64_t add(plist_t object) {
        plist_array_append_item(objects_, object);
        return plist_array_get_size(objects_) - 1;
    }
    // The copy supplies the terminating zero that a string_view may lack. Equal strings are not
    // merged; each call adds an entry.
    std::uint64_t addString(std::string_view s) { return add(plist_new_string(std::string(s).c_str())); }
    // The chain runs from the class itself up to its base class and must not be empty, as its
    // first name becomes "$classname".
    std::uint64_t addClass(std::initializer_list<const char*> chain) {
        plist_t cls = plist_new_dict();
        plist_dict_set_item(cls, "$classname", plist_new_string(*chain.begin()));
        plist_t classes = plist_new_array();
        for (const char* c : chain) plist_array_append_item(classes, plist_new_string(c));
        plist_dict_set_item(cls, "$classes", classes);
        return add(cls);
    }

    // Can be called once only: the table becomes a child of root and is freed with it on return,
    // so nothing may be added afterwards.
    Bytes finish() {
        Node root(plist_new_dict());
        plist_dict_set_item(root.get(), "$version", plist_new_uint(100000));
        plist_dict_set_item(root.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, "root", plist_new_uid(1));
        plist_dict_set_item(root.get(), "$top", top);
        plist_dict_set_item(root.get(), "$objects", objects_);
        return toBinary(root);
    }

private:
    plist_t objects_;
};

}  // namespace

// For the versions "Helo" and "Hello", "ec" holds two entries under part "0", and "otr" gives
// length 4, that of the first text. No versions give an empty history and length 0.
Bytes editedSummary(const std::vector<EditVersion>& versions) {
    Node root(plist_new_dict());
    plist_dict_set_item(root.get(), "amc", plist_new_uint(0));
    plist_dict_set_item(root.get(), "ust", plist_new_bool(1));
    plist_t history = plist_new_array();
    for (std::size_t i = 0; i < versions.size(); ++i) {
        // Only the first version, the text as first sent, takes the body style for originals.
        const Bytes body = typedStreamBody(versions[i].text, i == 0 ? BodyStyle::editOriginal() : BodyStyle::newer());
        plist_t version = plist_new_dict();
        plist_dict_set_item(version, "d", plist_new_real(versions[i].date));
        // libplist copies the bytes, so body may go out of scope at the end of each pass.
        plist_dict_set_item(version, "t", plist_new_data(reinterpret_cast<const char*>(body.data()), body.size()));
        plist_array_append_item(history, version);
    }
    plist_t parts = plist_new_dict();
    plist_dict_set_item(parts, "0", history);
    plist_dict_set_item(root.get(), "ec", parts);
    plist_dict_set_item(root.get(), "ep", integers({0}));
    plist_dict_set_item(root.get(), "otr", originalRanges(versions.empty() ? 0 : utf16Length(versions.front().text)));
    return toBinary(root);
}

// Has "rp" naming part 0 in place of the "ec" history, so only the length of the withdrawn text
// remains.
Bytes unsentSummary(std::size_t originalUtf16Length) {
    Node root(plist_new_dict());
    plist_dict_set_item(root.get(), "amc", plist_new_uint(0));
    plist_dict_set_item(root.get(), "ust", plist_new_bool(1));
    plist_dict_set_item(root.get(), "otr", originalRanges(originalUtf16Length));
    plist_dict_set_item(root.get(), "rp", integers({0}));
    return toBinary(root);
}

Bytes plainSummary() {
    // The same for every row and asked for often: made once.
    static const Bytes kSummary = [] {
        Node root(plist_new_dict());
        plist_dict_set_item(root.get(), "amc", plist_new_uint(0));
        plist_dict_set_item(root.get(), "ust", plist_new_bool(1));
        return toBinary(root);
    }();
    // Returned by value, so a caller can change its copy without touching the shared one.
    return kSummary;
}

// The dictionary is stored as two parallel arrays of uids, where keys[i] belongs to values[i]. The
// root is 1, "an" is 2, appName is 3, and so on up to the class at 8.
Bytes appPayload(std::string_view appName, std::string_view summaryText) {
    KeyedArchive archive;
    plist_t dict = plist_new_dict();
    // Has to come before the first pair, or a string would take the root's index.
    archive.add(dict);  // object 1, the root
    plist_t keys = plist_new_array();
    plist_t values = plist_new_array();
    const auto pair = [&](std::string_view key, std::string_view value) {
        plist_array_append_item(keys, plist_new_uid(archive.addString(key)));
        plist_array_append_item(values, plist_new_uid(archive.addString(value)));
    };
    pair("an", appName);
    pair("ldtext", summaryText);
    pair("layoutClass", "MSMessageTemplateLayout");
    plist_dict_set_item(dict, "NS.keys", keys);
    plist_dict_set_item(dict, "NS.objects", values);
    plist_dict_set_item(dict, "$class", plist_new_uid(archive.addClass({"NSDictionary", "NSObject"})));
    return archive.finish();
}

// Three linked dictionaries: the root (1) points to the metadata (2), which points to the URL
// object (3). They are added empty to fix their indexes and filled in afterwards.
Bytes linkPayload(std::string_view url, std::string_view title) {
    KeyedArchive archive;
    plist_t richLink = plist_new_dict();
    archive.add(richLink);  // object 1, the root
    plist_t metadata = plist_new_dict();
    const std::uint64_t metadataIndex = archive.add(metadata);
    plist_t nsurl = plist_new_dict();
    const std::uint64_t urlIndex = archive.add(nsurl);
    // Index 0 is "$null": the URL has no base and stands complete in "NS.relative".
    plist_dict_set_item(nsurl, "NS.base", plist_new_uid(0));
    plist_dict_set_item(nsurl, "NS.relative", plist_new_uid(archive.addString(url)));
    plist_dict_set_item(nsurl, "$class", plist_new_uid(archive.addClass({"NSURL", "NSObject"})));
    plist_dict_set_item(metadata, "URL", plist_new_uid(urlIndex));
    // Both keys refer to the same URL object, so it is stored once.
    plist_dict_set_item(metadata, "originalURL", plist_new_uid(urlIndex));
    plist_dict_set_item(metadata, "title", plist_new_uid(archive.addString(title)));
    plist_dict_set_item(metadata, "$class", plist_new_uid(archive.addClass({"LPLinkMetadata", "NSObject"})));
    plist_dict_set_item(richLink, "richLinkMetadata", plist_new_uid(metadataIndex));
    plist_dict_set_item(richLink, "richLinkIsPlaceholder", plist_new_bool(0));
    plist_dict_set_item(richLink, "$class", plist_new_uid(archive.addClass({"RichLink", "NSObject"})));
    return archive.finish();
}

}  // namespace saylark::makedb
