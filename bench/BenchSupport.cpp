#include "BenchSupport.hpp"

#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace saylark::bench {

std::filesystem::path fixturesDir() { return SAYLARK_FIXTURES_DIR; }

std::vector<unsigned char> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t peakRSS() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

}  // namespace saylark::bench
