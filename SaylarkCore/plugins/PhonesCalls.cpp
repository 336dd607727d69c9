// The application's phone numbers: each call goes to the part "phones",
// loaded on the first one (Plugin.hpp).
#include "SaylarkCore/platform/PhoneNumbers.hpp"
#include "SaylarkCore/platform/Plugin.hpp"
#include "SaylarkCore/plugins/PhonesPlugin.hpp"

namespace saylark::PhoneNumbers {

namespace {

const PhonesPlugin::Calls& phones() {
    static const auto* table = static_cast<const PhonesPlugin::Calls*>(Plugin::calls("phones", PhonesPlugin::kVersion));
    return *table;
}

}  // namespace

std::optional<std::string> international(std::string_view number, const std::string& region) {
    return phones().international(number, region);
}

std::optional<std::string> regionOf(std::string_view number) { return phones().regionOf(number); }

std::vector<Found> findIn(const std::string& text, const std::string& region, int maxTries) {
    return phones().findIn(text, region, maxTries);
}

}  // namespace saylark::PhoneNumbers
