#include "SaylarkCore/platform/ByteCount.hpp"

#include <cmath>
#include <iterator>
#include <memory>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace saylark::ByteCount {

namespace {

struct Unit {
    const char* name;
    int fractionDigits;
};

constexpr Unit kUnits[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}};

// A number in the current locale with at most `digits` fraction digits.
std::string localNumber(double value, int digits) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status)) return std::to_string(static_cast<long long>(std::llround(value)));
    format->setMinimumFractionDigits(0);
    format->setMaximumFractionDigits(digits);
    format->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
    icu::UnicodeString text;
    format->format(value, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string fileStyle(std::int64_t bytes) {
    if (bytes == 0) return "Zero bytes";
    const std::string sign = bytes < 0 ? "-" : "";
    const double magnitude = std::fabs(static_cast<double>(bytes));
    if (magnitude < 1000) return sign + localNumber(magnitude, 0) + (magnitude == 1 ? " byte" : " bytes");

    double value = magnitude / 1000;
    std::size_t unit = 0;
    // Move up a unit while the value would show as 1000 or more once rounded.
    while (unit + 1 < std::size(kUnits)) {
        const double scale = std::pow(10.0, kUnits[unit].fractionDigits);
        if (std::nearbyint(value * scale) / scale < 1000) break;
        value /= 1000;
        ++unit;
    }
    return sign + localNumber(value, kUnits[unit].fractionDigits) + " " + kUnits[unit].name;
}

}  // namespace saylark::ByteCount
