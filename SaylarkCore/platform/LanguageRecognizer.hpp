#pragma once
// Recognises the dominant language of a text sample. Reliable on samples of a
// few hundred characters and more; a single short message often comes out
// wrong, so callers pass a sample gathered over many messages.

#include <optional>
#include <string>
#include <string_view>

namespace saylark::LanguageRecognizer {

// A language code ("en", "es", "pt", "fr", "zh-Hans", "he" ...), or nothing
// when the text names no language (or is not valid UTF-8).
std::optional<std::string> dominantLanguage(std::string_view text);

}  // namespace saylark::LanguageRecognizer
