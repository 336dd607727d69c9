// Message bodies from anywhere: both ways of reading them must give nothing
// or well-formed text, never crash, read out of bounds or hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "SaylarkCore/messages/TypedStream.hpp"
#include "SaylarkCore/base/UTF8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> body(data, size);
    const saylark::TypedStream::BothDecoded both = saylark::TypedStream::decodeBoth(body);
    for (const auto* text : {&both.foundation, &both.own}) {
        if (*text && !saylark::UTF8::isValid(**text)) std::abort();
    }
    if (both.foundation) {
        // Cleaning a decoded text keeps it well formed.
        if (!saylark::UTF8::isValid(saylark::TypedStream::clean(*both.foundation))) std::abort();
    }
    return 0;
}
