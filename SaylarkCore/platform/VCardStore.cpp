#include "SaylarkCore/platform/VCardStore.hpp"

#include <algorithm>
#include <cctype>
#include <unicode/unistr.h>

#include "SaylarkCore/archive/Base64.hpp"
#include "SaylarkCore/archive/UTF8.hpp"
#include "SaylarkCore/platform/RegularFile.hpp"

namespace saylark::VCardStore {
namespace fs = std::filesystem;
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && upper(text.substr(0, prefix.size())) == upper(prefix);
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The physical lines of the text, without their line ends.
std::vector<std::string_view> physicalLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// One content line split into its name, parameters and value.
struct Property {
    std::string name;                                        // upper case, without group
    std::vector<std::pair<std::string, std::string>> params;  // upper-case names; "" for a bare one
    std::string value;

    std::string param(std::string_view key) const {
        for (const auto& [k, v] : params)
            if (k == key) return v;
        return {};
    }
    // A parameter given by name ("ENCODING=BASE64") or bare ("BASE64", 2.1).
    bool has(std::string_view key, std::string_view value) const {
        for (const auto& [k, v] : params)
            if ((k == key && upper(v) == value) || (k.empty() && upper(v) == value)) return true;
        return false;
    }
    bool quotedPrintable() const { return has("ENCODING", "QUOTED-PRINTABLE"); }
};

// The end of the name and parameters: the first ':' outside a quoted value.
std::size_t colonOf(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) return i;
    }
    return std::string_view::npos;
}

std::optional<Property> splitProperty(std::string_view line) {
    const std::size_t colon = colonOf(line);
    if (colon == std::string_view::npos) return std::nullopt;
    Property property;
    property.value = std::string(line.substr(colon + 1));
    std::string_view head = line.substr(0, colon);
    std::size_t semicolon = head.find(';');
    std::string_view name = head.substr(0, semicolon);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(dot + 1);
    property.name = upper(trim(name));
    while (semicolon != std::string_view::npos) {
        const std::size_t next = head.find(';', semicolon + 1);
        std::string_view param = head.substr(semicolon + 1, next == std::string_view::npos ? next : next - semicolon - 1);
        const auto equals = param.find('=');
        std::string value(trim(equals == std::string_view::npos ? param : param.substr(equals + 1)));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        property.params.emplace_back(equals == std::string_view::npos ? std::string{} : upper(trim(param.substr(0, equals))),
                                     std::move(value));
        semicolon = next;
    }
    return property;
}

// The logical lines: folded lines (a leading space or tab) joined, and
// QUOTED-PRINTABLE soft line breaks (a trailing "=") followed.
std::vector<std::string> logicalLines(std::string_view text) {
    std::vector<std::string> lines;
    bool softBreak = false;
    for (std::string_view line : physicalLines(text)) {
        if (!lines.empty() && softBreak) {
            lines.back().pop_back();  // the "=" of the soft break
            lines.back().append(line);
        } else if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.back().append(line.substr(1));
        } else {
            lines.emplace_back(line);
        }
        const std::string& last = lines.back();
        softBreak = !last.empty() && last.back() == '=' && upper(last).find("QUOTED-PRINTABLE") != std::string::npos &&
                    colonOf(last) != std::string::npos;
    }
    return lines;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string decodeQuotedPrintable(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The bytes in `charset` as UTF-8; bytes ICU cannot convert, or a charset it
// does not know, keep only their well-formed UTF-8.
std::string toUTF8(const std::string& bytes, const std::string& charset) {
    if (!charset.empty() && upper(charset) != "UTF-8") {
        icu::UnicodeString unicode(bytes.data(), static_cast<int32_t>(bytes.size()), charset.c_str());
        if (!unicode.isBogus()) {
            std::string out;
            unicode.toUTF8String(out);
            return out;
        }
    }
    return UTF8::isValid(bytes) ? bytes : std::string{};
}

// The text of a value component: backslash escapes undone.
std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out.push_back(next == 'n' || next == 'N' ? '\n' : next);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The components of a structured value, split at unescaped ";".
std::vector<std::string> components(std::string_view text) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            parts.back().append(text.substr(i, 2));
            ++i;
        } else if (text[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back().push_back(text[i]);
        }
    }
    for (std::string& part : parts) part = std::string(trim(unescape(part)));
    return parts;
}

std::string structuredName(const std::vector<std::string>& n) {
    // family; given; additional; prefix; suffix -> prefix given additional family suffix
    std::string out;
    for (std::size_t index : {3u, 1u, 2u, 0u, 4u}) {
        if (index >= n.size() || n[index].empty()) continue;
        if (!out.empty()) out.push_back(' ');
        out += n[index];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    std::string compact;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) compact.push_back(c);
    while (compact.size() % 4 != 0) compact.push_back('=');
    return Base64::decode(compact);
}

// An inline photo: a "data:" URI with base64, or a base64 value; a URL gives nothing.
std::optional<std::vector<std::uint8_t>> photoOf(const Property& p) {
    const std::string_view value = trim(p.value);
    if (startsWithNoCase(value, "data:")) {
        const auto comma = value.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        if (upper(value.substr(0, comma)).find(";BASE64") == std::string::npos) return std::nullopt;
        return decodeBase64(value.substr(comma + 1));
    }
    if (p.has("ENCODING", "B") || p.has("ENCODING", "BASE64")) return decodeBase64(value);
    return std::nullopt;
}

std::string phoneOf(std::string_view value) {
    value = trim(value);
    if (startsWithNoCase(value, "tel:")) {
        value = value.substr(4);
        value = value.substr(0, value.find(';'));  // ";ext=", ";phone-context="
    }
    return std::string(value);
}

void apply(const Property& p, Card& card) {
    if (p.name == "PHOTO") {
        if (!card.photo) card.photo = photoOf(p);
        return;
    }
    std::string value = p.value;
    if (p.quotedPrintable()) value = decodeQuotedPrintable(value);
    value = toUTF8(value, p.param("CHARSET"));
    if (p.name == "FN") card.formattedName = std::string(trim(unescape(value)));
    else if (p.name == "N") card.structuredName = structuredName(components(value));
    else if (p.name == "ORG") card.organization = components(value).front();
    else if (p.name == "UID") card.uid = std::string(trim(unescape(value)));
    else if (p.name == "TEL") {
        if (std::string phone = phoneOf(unescape(value)); !phone.empty()) card.phones.push_back(std::move(phone));
    } else if (p.name == "EMAIL") {
        std::string_view email = trim(value);
        if (startsWithNoCase(email, "mailto:")) email = email.substr(7);
        if (!email.empty()) card.emails.push_back(unescape(email));
    }
}

}  // namespace

std::vector<Card> parse(std::string_view text) {
    std::vector<Card> cards;
    std::optional<Card> open;
    for (const std::string& line : logicalLines(text)) {
        const auto property = splitProperty(line);
        if (!property) continue;
        const std::string value = upper(trim(property->value));
        if (property->name == "BEGIN" && value == "VCARD") {
            open = Card{};  // a card left open by a missing END is dropped
        } else if (property->name == "END" && value == "VCARD") {
            if (open) cards.push_back(std::move(*open));
            open.reset();
        } else if (open) {
            apply(*property, *open);
        }
    }
    return cards;
}

std::vector<fs::path> files(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::string extension = upper(path.extension().string());
        std::error_code typeError;
        if (extension == ".VCF" && it->symlink_status(typeError).type() == fs::file_type::regular) found.push_back(path);
    }
    if (ec) return {};
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::vector<Card>> readFile(const fs::path& file) {
    std::error_code ec;
    if (const auto size = fs::file_size(file, ec); !ec && size > kFileLimit) return std::nullopt;
    const auto text = RegularFile::readPrefix(file.string(), static_cast<std::size_t>(kFileLimit) + 1);
    if (!text || text->size() > kFileLimit) return std::nullopt;
    return parse(*text);
}

}  // namespace saylark::VCardStore
