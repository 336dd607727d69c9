#pragma once
// Small helpers shared by the test executables: fixture paths, private
// temporary folders that clean up after themselves, and catching an error.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SaylarkCore/archive/SaylarkError.hpp"

namespace saylark::test {

// The shared fixtures folder, or nothing when it is absent (tests then skip).
std::optional<std::filesystem::path> fixturesDir();

// A fixture file by its path below the fixtures folder; empty optional when absent.
std::optional<std::filesystem::path> fixture(const std::string& relative);

std::vector<unsigned char> readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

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
#define SAYLARK_REQUIRE_FIXTURE(var, relative)                                   \
    auto var##_opt = ::saylark::test::fixture(relative);                         \
    if (!var##_opt) GTEST_SKIP() << "fixture " << (relative) << " is absent";    \
    const std::filesystem::path var = *var##_opt
