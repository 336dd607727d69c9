/*
 * Finds fixtures, reads and writes whole files, collects path-like texts from JSON and gives a
 * test a folder of its own. Fixture lookups start from the folder compiled in as
 * SAYLARK_FIXTURES_DIR and answer with an empty optional when something is absent, which lets a
 * test skip. readBytes and writeBytes throw instead, so an unreadable file is never taken for an
 * empty one. TempDir creates its folder in the constructor and removes it in the destructor.
 */
#include "support/TestSupport.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saylark::test {

namespace fs = std::filesystem;

std::optional<fs::path> fixturesDir() {
    fs::path dir = SAYLARK_FIXTURES_DIR;
    std::error_code ec;
    // The error_code overloads turn an unreadable or missing folder into an empty optional instead
    // of an exception.
    if (fs::is_directory(dir, ec)) return fs::weakly_canonical(dir, ec);
    return std::nullopt;
}

std::optional<fs::path> fixture(const std::string& relative) {
    auto dir = fixturesDir();
    if (!dir) return std::nullopt;
    fs::path p = *dir / relative;
    std::error_code ec;
    if (!fs::exists(p, ec)) return std::nullopt;
    return p;
}

std::string missingFixture(const std::string& relative) {
    if (const auto dir = fixturesDir()) return "the real-data fixture " + (*dir / relative).string() + " is absent";
    return std::string("the real-data fixtures folder ") + SAYLARK_FIXTURES_DIR + " is absent (it is optional)";
}

std::vector<unsigned char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Walks the document depth first and appends matches in document order, repeats included. {"/a":
// ["b", "~/c"]} gives "/a" and then "~/c".
void collectPaths(const rapidjson::Value& value, std::vector<std::string>& out) {
    const auto check = [&](const rapidjson::Value& text) {
        // The length comes from the parser because a JSON string may contain a NUL character,
        // where a plain C string would end early.
        const std::string_view t(text.GetString(), text.GetStringLength());
        if (t.starts_with('/') || t.starts_with("~/") || t.starts_with("file:")) out.emplace_back(t);
    };
    if (value.IsString()) {
        check(value);
    } else if (value.IsArray()) {
        for (const auto& item : value.GetArray()) collectPaths(item, out);
    } else if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            check(member.name);
            collectPaths(member.value, out);
        }
    }
}

}  // namespace

std::vector<std::string> absolutePathsIn(const std::vector<std::uint8_t>& json) {
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(json.data()), json.size());
    std::vector<std::string> out;
    if (doc.HasParseError()) {
        ADD_FAILURE() << "not a JSON document";
        return out;
    }
    collectPaths(doc, out);
    return out;
}

void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = (tmp && *tmp) ? fs::path(tmp) : fs::path("/tmp");
    std::string templ = (base / "saylark-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
    // buffer, and templ holds the real path only after the call.
    if (!mkdtemp(templ.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = templ;
}

TempDir::~TempDir() {
    // Errors go into ec throughout, since an exception leaving a destructor would end the test
    // process.
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable before removing.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A folder is opened up before the iterator steps into it, so its contents can be reached
        // next. Links are left out because chmod follows them and would change a folder outside
        // this one.
        if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(path_.c_str(), 0700);
    fs::remove_all(path_, ec);
}

// Long lines arrive in pieces of at most 4095 characters and are joined again. The exit status is
// dropped, and standard error is not captured unless the command redirects it.
std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    return out;
}

}  // namespace saylark::test
