#pragma once
// The real message bodies of the shared fixtures: the attributedBody samples
// with their expected texts, and the bodies inside the edit histories.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace saylark::test {

struct RealBody {
    std::string name;  // file name, or "file part/version" for an edit
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> expected;  // nothing for a body no reader should read
};

// The samples of real/streamtyped/ in name order, their texts from
// real/expected.json. Empty when the fixtures are absent.
std::vector<RealBody> streamtypedBodies();

// The version bodies (`t`) of the edit histories in real/edited_message/,
// without expected texts. Empty when the fixtures are absent.
std::vector<RealBody> editHistoryBodies();

}  // namespace saylark::test
