#pragma once
// The part "phones" (saylark-phones.so): phone numbers read and found in
// text, with libphonenumber behind them. The table below is what the part
// hands over; the application's copy of PhoneNumbers calls through it
// (PhonesCalls.cpp), while the core library of the tests and tools links the
// code itself. Same contract as the functions it carries: any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/platform/PhoneNumbers.hpp"

namespace saylark::PhonesPlugin {

// Raised whenever the table's layout or meaning changes.
inline constexpr int kVersion = 1;

struct Calls {
    std::optional<std::string> (*international)(std::string_view number, const std::string& region);
    std::optional<std::string> (*regionOf)(std::string_view number);
    std::vector<PhoneNumbers::Found> (*findIn)(const std::string& text, const std::string& region, int maxTries);
};

}  // namespace saylark::PhonesPlugin
