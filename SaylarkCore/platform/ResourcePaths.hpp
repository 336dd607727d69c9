#pragma once
// Where the core library finds its resource files (fonts, logo mark) at run time.
//
// The folder is, in this order:
//   1. the value of the environment variable SAYLARK_RESOURCES, when set and
//      not empty (tests and unusual installs point it anywhere, even at a
//      folder that does not exist);
//   2. "../share/saylark" next to the running executable, when that folder
//      exists (build/bin/x finds build/share/saylark; an install in
//      PREFIX/bin finds PREFIX/share/saylark);
//   3. the build's own resource folder, fixed when the library was compiled.

#include <filesystem>

namespace saylark::ResourcePaths {

// The resource folder as chosen above; it is looked up again on every call.
std::filesystem::path root();

// The folder "BrandAssets" in it (the fonts' folder "Fonts" and the mark PDFs).
std::filesystem::path brandAssets();

// The folder of the application's loadable parts (Plugin.hpp):
// "../lib/saylark" next to the running executable when that folder exists,
// else the build's own, fixed when the library was compiled.
std::filesystem::path plugins();

}  // namespace saylark::ResourcePaths
