#include "SaylarkCore/platform/VCardStore.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <unicode/unistr.h>

#include "SaylarkCore/base/Base64.hpp"
#include "SaylarkCore/base/UTF8.hpp"
#include "SaylarkCore/platform/RegularFile.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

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

// One content line split into its name, parameters and value.
struct Property {
    std::string name;                                         // upper case, without group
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
    if (std::count(head.begin(), head.end(), ';') > static_cast<std::ptrdiff_t>(kParameterLimit)) return std::nullopt;
    std::size_t semicolon = head.find(';');
    std::string_view name = head.substr(0, semicolon);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(dot + 1);
    property.name = upper(trim(name));
    while (semicolon != std::string_view::npos) {
        const std::size_t next = head.find(';', semicolon + 1);
        std::string_view param =
            head.substr(semicolon + 1, next == std::string_view::npos ? next : next - semicolon - 1);
        const auto equals = param.find('=');
        std::string value(trim(equals == std::string_view::npos ? param : param.substr(equals + 1)));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        property.params.emplace_back(
            equals == std::string_view::npos ? std::string{} : upper(trim(param.substr(0, equals))), std::move(value));
        semicolon = next;
    }
    return property;
}

// Joins physical lines into logical lines, one piece at a time: folded lines
// (a leading space or tab) are joined, and QUOTED-PRINTABLE soft line breaks
// (a trailing "=") followed. Whether a line is quoted-printable is decided
// once, when the end of its name and parameters is first seen, and each
// piece is looked at once, so joining is linear in the text. A logical line
// longer than kLineLimit is dropped whole.
class LineJoiner {
public:
    explicit LineJoiner(const std::function<void(std::string_view)>& take) : take_(take) {}

    void add(std::string_view physical) {
        const bool continues =
            open_ && (softBreak_ || (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t')));
        if (!continues) {
            flush();
            open_ = true;
            append(physical);
        } else if (softBreak_) {
            if (!tooLong_) line_.pop_back();  // the "=" of the soft break
            append(physical);
        } else {
            append(physical.substr(1));
        }
        const char last = tooLong_ ? (physical.empty() ? '\0' : physical.back()) : (line_.empty() ? '\0' : line_.back());
        softBreak_ = quotedPrintable_ && last == '=';
    }

    void flush() {
        if (open_ && !tooLong_) take_(line_);
        line_.clear();
        open_ = tooLong_ = softBreak_ = quotedPrintable_ = headSeen_ = quoted_ = false;
    }

private:
    void append(std::string_view piece) {
        if (tooLong_) return;
        if (!headSeen_) findHead(piece);
        if (line_.size() + piece.size() > kLineLimit) {
            tooLong_ = true;
            std::string().swap(line_);
            return;
        }
        line_.append(piece);
    }

    // Looks for the first ':' outside a quoted value in the piece about to
    // be appended; the name and parameters before it tell whether the value
    // is quoted-printable (a head longer than a line may be is cut there).
    void findHead(std::string_view piece) {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            if (piece[i] == '"') {
                quoted_ = !quoted_;
            } else if (piece[i] == ':' && !quoted_) {
                headSeen_ = true;
                const std::string head = upper(line_) + upper(piece.substr(0, std::min(i, kLineLimit)));
                quotedPrintable_ = head.find("QUOTED-PRINTABLE") != std::string::npos;
                return;
            }
        }
    }

    const std::function<void(std::string_view)>& take_;
    std::string line_;
    bool open_ = false, tooLong_ = false, softBreak_ = false, quotedPrintable_ = false;
    bool headSeen_ = false, quoted_ = false;
};

// Hands each logical line of the text to `take`, in order.
void forEachLogicalLine(std::string_view text, const std::function<void(std::string_view)>& take) {
    LineJoiner joiner(take);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        joiner.add(text.substr(start, end - start));
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    joiner.flush();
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

// The bytes in `charset` as UTF-8, or nothing when ICU does not know it.
std::optional<std::string> converted(const std::string& bytes, const char* charset) {
    icu::UnicodeString unicode(bytes.data(), static_cast<int32_t>(bytes.size()), charset);
    if (unicode.isBogus()) return std::nullopt;
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// The bytes in `charset` as UTF-8. Without a charset, or with one ICU does
// not know, well-formed UTF-8 is taken as it is and anything else is read as
// Windows-1252, which address books write without saying so.
std::string toUTF8(const std::string& bytes, const std::string& charset) {
    if (!charset.empty() && upper(charset) != "UTF-8")
        if (auto out = converted(bytes, charset.c_str())) return *out;
    if (UTF8::isValid(bytes)) return bytes;
    return converted(bytes, "windows-1252").value_or(std::string{});
}

// A name as shown: without control characters and bidirectional overrides.
std::string nameText(std::string_view text) { return std::string(trim(TextForms::withoutControls(text))); }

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

// The components of a structured value, split at unescaped ";"; nothing
// when there are more than kComponentLimit.
std::optional<std::vector<std::string>> components(std::string_view text) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            parts.back().append(text.substr(i, 2));
            ++i;
        } else if (text[i] == ';') {
            if (parts.size() == kComponentLimit) return std::nullopt;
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
    if (p.name == "FN") {
        card.formattedName = nameText(unescape(value));
    } else if (p.name == "N") {
        if (const auto n = components(value)) card.structuredName = nameText(structuredName(*n));
    } else if (p.name == "ORG") {
        if (const auto org = components(value)) card.organization = nameText(org->front());
    } else if (p.name == "UID") card.uid = std::string(trim(unescape(value)));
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
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
    std::vector<Card> cards;
    std::optional<Card> open;
    forEachLogicalLine(text, [&](std::string_view line) {
        const auto property = splitProperty(line);
        if (!property) return;
        const bool marksCard = property->name == "BEGIN" || property->name == "END";
        if (marksCard && upper(trim(property->value)) == "VCARD") {
            if (property->name == "END" && open) cards.push_back(std::move(*open));
            open.reset();
            if (property->name == "BEGIN") open = Card{};  // a card left open by a missing END is dropped
        } else if (open) {
            apply(*property, *open);
        }
    });
    return cards;
}

std::vector<fs::path> files(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::string extension = upper(path.extension().string());
        std::error_code typeError;
        if (extension == ".VCF" && it->symlink_status(typeError).type() == fs::file_type::regular)
            found.push_back(path);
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
