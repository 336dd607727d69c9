/*
 * Judges the text alone, without the disk: "..", "a/b" and "" fail, "..." passes.
 */
#include "SaylarkCore/platform/PathComponent.hpp"

namespace saylark::PathComponent {

bool isPlain(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace saylark::PathComponent
