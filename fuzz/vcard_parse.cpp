// Address-book files from anywhere: parsing must never crash, read out of
// bounds or hang, and every text it gives is well-formed UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "SaylarkCore/base/UTF8.hpp"
#include "SaylarkCore/platform/VCardStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& card : saylark::VCardStore::parse(text)) {
        for (const std::string* field : {&card.formattedName, &card.structuredName, &card.organization})
            if (!saylark::UTF8::isValid(*field)) std::abort();
        for (const auto& phone : card.phones)
            if (!saylark::UTF8::isValid(phone)) std::abort();
        for (const auto& email : card.emails)
            if (!saylark::UTF8::isValid(email)) std::abort();
    }
    return 0;
}
