// saylark-dev lzfse -encode|-decode -i IN -o OUT: compresses or decompresses
// a whole file with our LZFSE codec.

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "tools/saylark-dev/Commands.hpp"

namespace saylark::dev {

namespace {

// Passes a whole file through the LZFSE codec, holding both input and result in memory. The
// command checks its arguments, loads the input, encodes or decodes it, and only then opens the
// output, so an unreadable input or a rejected stream leaves an existing output as it was. File
// errors are thrown as system_error, while a stream that does not decode is reported here with
// status 1.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so it must come before the last test; the
    // destructor would do the same but hide a failure.
    if (out) out.close();
    if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + path);
}

}  // namespace

int lzfseCommand(const Args& args) {
    std::string mode, in, out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-encode" || a == "-decode") {
            // Repeating the same mode is refused too, whereas a repeated -i or -o replaces the
            // earlier path.
            if (!mode.empty()) throw UsageError{"give one of -encode and -decode"};
            mode = a;
        } else if ((a == "-i" || a == "-o") && i + 1 < args.size()) {
            (a == "-i" ? in : out) = args[++i];
        } else {
            // An -i or -o in last place, with no path after it, also ends up here.
            throw UsageError{"unexpected argument " + a};
        }
    }
    if (mode.empty() || in.empty() || out.empty()) throw UsageError{"-encode or -decode, -i and -o are required"};

    const std::vector<std::uint8_t> input = readFile(in);
    if (mode == "-encode") {
        writeFile(out, LZFSE::encode(input));
        return 0;
    }
    const auto decoded = LZFSE::decode(input);
    if (!decoded) {
        std::fprintf(stderr, "%s is not a valid LZFSE stream (damaged, truncated or over 2 GiB decoded)\n", in.c_str());
        return 1;
    }
    writeFile(out, *decoded);
    return 0;
}

}  // namespace saylark::dev
