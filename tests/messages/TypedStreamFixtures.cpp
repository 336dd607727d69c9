/*
 * Loads real message bodies from the fixture directory into RealBody records. Plain samples are
 * read file by file and paired with their text from one JSON object, while edit histories are
 * binary property lists walked through libplist, giving one body per version. Absent fixtures give
 * an empty list, whereas a fixture that is present but cannot be parsed throws, so a caller can
 * tell the two cases apart.
 */
#include "messages/TypedStreamFixtures.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <plist/plist.h>
#include <rapidjson/document.h>

#include "support/TestSupport.hpp"

namespace saylark::test {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    const std::vector<unsigned char> bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

rapidjson::Document expectedTexts(const fs::path& path) {
    std::ifstream in(path);
    const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) throw std::runtime_error("unreadable " + path.string());
    return doc;
}

// Appends the data of every version's "t" of one history ("ec": part -> versions).
void appendVersions(plist_t history, const std::string& file, std::vector<RealBody>& out) {
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(history, &it);
    for (;;) {
        char* key = nullptr;
        plist_t versions = nullptr;
        plist_dict_next_item(history, it, &key, &versions);
        if (!key) break;
        const std::string part = key;
        // The iterator hands out an allocated key, so it is copied into part before it is freed
        // here; versions stays owned by history.
        free(key);
        const std::uint32_t count = plist_array_get_size(versions);
        for (std::uint32_t v = 0; v < count; ++v) {
            plist_t t = plist_dict_get_item(plist_array_get_item(versions, v), "t");
            char* data = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(t, &data, &length);
            if (!data) throw std::runtime_error("no body in " + file);
            // The vector copies the payload, which has to happen before data is freed below.
            // Version 1 of a part "0" in Edited.plist would be named "Edited.plist 0/1".
            out.push_back({file + " " + part + "/" + std::to_string(v), std::vector<std::uint8_t>(data, data + length),
                           std::nullopt});
            free(data);
        }
    }
    free(it);
}

}  // namespace

std::vector<RealBody> streamtypedBodies() {
    const auto dir = fixture("real/streamtyped");
    const auto json = fixture("real/expected.json");
    if (!dir || !json) return {};
    const rapidjson::Document expected = expectedTexts(*json);
    std::vector<RealBody> bodies;
    for (const auto& entry : fs::directory_iterator(*dir)) {
        RealBody body{entry.path().filename().string(), fileBytes(entry.path()), std::nullopt};
        // A sample without an entry in the JSON keeps an empty optional, distinct from one whose
        // expected text is the empty string.
        if (expected.HasMember(body.name)) {
            const auto& text = expected[body.name.c_str()];
            body.expected = std::string(text.GetString(), text.GetStringLength());
        }
        bodies.push_back(std::move(body));
    }
    // Directory iteration has no specified order, so sorting makes the result the same from run to
    // run.
    std::sort(bodies.begin(), bodies.end(), [](const RealBody& a, const RealBody& b) { return a.name < b.name; });
    return bodies;
}

std::vector<RealBody> editHistoryBodies() {
    std::vector<RealBody> bodies;
    for (const char* name : {"Edited.plist", "EditedToLink.plist", "EditedToLinkAndBack.plist"}) {
        const auto path = fixture(std::string("real/edited_message/") + name);
        // One absent file discards the bodies already collected, so the result never covers only
        // some of the three files.
        if (!path) return {};
        const std::vector<std::uint8_t> bytes = fileBytes(*path);
        plist_t root = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
        if (!root) throw std::runtime_error(std::string("unreadable ") + name);
        // A file without "ec" adds nothing. The history belongs to root, so its bodies must be
        // copied out before root is freed.
        if (plist_t history = plist_dict_get_item(root, "ec")) appendVersions(history, name, bodies);
        plist_free(root);
    }
    return bodies;
}

}  // namespace saylark::test
