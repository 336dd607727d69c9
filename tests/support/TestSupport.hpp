#pragma once
// Small helpers shared by the test executables: fixture paths, private
// temporary folders that clean up after themselves, and catching an error.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SaylarkCore/base/SaylarkError.hpp"

namespace saylark::test {

// The shared fixtures folder, or nothing when it is absent (tests then skip).
std::optional<std::filesystem::path> fixturesDir();

// A fixture file by its path below the fixtures folder; empty optional when absent.
std::optional<std::filesystem::path> fixture(const std::string& relative);

// Why a test of real data skips: which folder or file is missing. The real
// data (message bodies, property lists, LZFSE vectors) lives outside the
// project, in the configured fixtures folder, and is optional.
std::string missingFixture(const std::string& relative);

std::vector<unsigned char> readBytes(const std::filesystem::path& path);

// Every text of a JSON document (keys and values) that reads as a path of
// some machine: starting with "/", "~/" or "file:". An empty list for a
// document that is not JSON is a test failure.
std::vector<std::string> absolutePathsIn(const std::vector<std::uint8_t>& json);
void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// What a shell command writes on its standard output (empty when it cannot be run).
std::string commandOutput(const std::string& command);

// A fresh 0700 folder, removed with everything in it when the value goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The SaylarkError that f() throws; a test failure, and a placeholder error,
// when it throws none.
template <class F>
SaylarkError caught(F&& f) {
    try {
        f();
    } catch (const SaylarkError& e) {
        return e;
    }
    ADD_FAILURE() << "no SaylarkError was thrown";
    return SaylarkError::sqlite("<none>");
}

}  // namespace saylark::test

// Skips the current test when a fixture is missing, saying which.
#define SAYLARK_REQUIRE_FIXTURE(var, relative)                                 \
    auto var##_opt = ::saylark::test::fixture(relative);                       \
    if (!var##_opt) GTEST_SKIP() << ::saylark::test::missingFixture(relative); \
    const std::filesystem::path var = *var##_opt
