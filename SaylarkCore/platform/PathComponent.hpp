#pragma once
// Names that must stay inside one folder: a stored preview's name read from
// an archive, the name of a file written into a given folder. Such a name
// comes from outside, so it is taken only when it is one plain path
// component and can name nothing outside its folder. Pure; any thread.

#include <string_view>

namespace saylark::PathComponent {

// Whether `name` is one plain path component: not empty, not "." or "..",
// and without "/" or a NUL byte.
bool isPlain(std::string_view name);

}  // namespace saylark::PathComponent
