#pragma once
// The application's loadable parts: the code that needs the large image and
// phone-number libraries is built into shared objects of our own
// ("saylark-images.so", "saylark-phones.so"), which the application loads
// the first time it asks for them, so that starting it maps none of those
// libraries. Each part hands over one table of calls (SaylarkCore/plugins/:
// ImagesPlugin.hpp, PhonesPlugin.hpp); the core library built for the tests
// and tools links the same code directly and never loads a part. The loader
// sits here, below the layers that use it, and knows no part's table.
//
// Thread contract: `calls` may be called from any thread; each part's
// accessor asks for its table once per process (a failed load is tried
// again on the next use) and the part then stays loaded.

#include <string>

namespace saylark::Plugin {

// What a part's one exported function, `saylark_<name>_entry`, returns: its
// table of calls and the version of that table's layout.
struct Entry {
    int version = 0;
    const void* calls = nullptr;
};

// The table of calls of the part `name` ("images" loads saylark-images.so
// from ResourcePaths::plugins()), checked against `version`. Throws
// SaylarkError::missingPart when the part cannot be loaded or is of another
// build. Each caller asks once and keeps the table (the part stays loaded).
const void* calls(const std::string& name, int version);

}  // namespace saylark::Plugin
