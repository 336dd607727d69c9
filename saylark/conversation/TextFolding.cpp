#include "conversation/TextFolding.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::app {

std::string foldedForSearch(std::string_view text) {
    if (text.empty()) return {};
    // Plain ASCII folds to its lower case: no letter of it has a width
    // variant, a mark or a special case folding.
    if (Text::isAscii(text)) return Text::lowercased(text);
    UErrorCode status = U_ZERO_ERROR;
    // Compatibility decomposition maps full-width and other width variants to
    // their plain forms and splits accented letters into base and marks; the
    // case is folded after it, since some of those plain forms are capitals
    // (a mathematical bold A is an A).
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString decomposed = nfkd->normalize(source, status);
    if (U_FAILURE(status)) return std::string(text);
    decomposed.foldCase();
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK) continue;
        stripped.append(c);
    }
    icu::UnicodeString composed = nfc->normalize(stripped, status);
    std::string out;
    (U_SUCCESS(status) ? composed : stripped).toUTF8String(out);
    return out;
}

}  // namespace saylark::app
