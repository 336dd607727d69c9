#include "SaylarkCore/platform/LanguageRecognizer.hpp"

#include <cstdio>  // the language detector's header needs it first
#include <climits>

#include <cld2/internal/lang_script.h>
#include <cld2/public/compact_lang_det.h>

namespace saylark::LanguageRecognizer {

namespace {

// The detector still speaks a few retired ISO codes and names Chinese by
// region; give the codes in their current form.
std::string modernCode(std::string code) {
    struct Rename {
        const char* from;
        const char* to;
    };
    static constexpr Rename kRenames[] = {
        {"iw", "he"}, {"in", "id"},      {"ji", "yi"},         {"jw", "jv"},
        {"no", "nb"}, {"zh", "zh-Hans"}, {"zh-TW", "zh-Hant"}, {"zh-Hant", "zh-Hant"},
    };
    for (const auto& r : kRenames)
        if (code == r.from) return r.to;
    return code;
}

}  // namespace

std::optional<std::string> dominantLanguage(std::string_view text) {
    if (text.empty() || text.size() > std::size_t(INT_MAX)) return std::nullopt;
    bool reliable = false;
    int validPrefix = 0;
    const CLD2::Language language =
        CLD2::DetectLanguageCheckUTF8(text.data(), int(text.size()), true, &reliable, &validPrefix);
    if (language == CLD2::UNKNOWN_LANGUAGE || language == CLD2::TG_UNKNOWN_LANGUAGE) return std::nullopt;
    const char* code = CLD2::LanguageCode(language);
    if (!code || !*code || std::string_view(code) == "un") return std::nullopt;
    return modernCode(code);
}

}  // namespace saylark::LanguageRecognizer
