#pragma once
// Search folding: case, diacritics and character width are ignored, so "Café",
// "cafe" and full-width "ｃａｆｅ" fold to the same text.
#include <string>
#include <string_view>

namespace saylark::app {

std::string foldedForSearch(std::string_view text);

}  // namespace saylark::app
