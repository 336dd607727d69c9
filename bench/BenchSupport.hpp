#pragma once
// Helpers shared by the benchmarks.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace saylark::bench {

std::filesystem::path fixturesDir();
std::vector<unsigned char> readFile(const std::filesystem::path& path);
// Peak resident set size of this process so far, in bytes.
std::size_t peakRSS();

}  // namespace saylark::bench
