#include "tools/saylark-dev/Commands.hpp"

namespace saylark::dev {

int exportCommand(const Args&) {
    throw UsageError{"this command is not built yet"};
}

}  // namespace saylark::dev
