#include "SaylarkCore/platform/ByteCount.hpp"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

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

// The current locale's number format. Making one loads locale data and costs
// far more than formatting, and sizes are formatted once per attachment of an
// export, so each thread keeps the one it made for as long as the default
// locale stays the same.
icu::NumberFormat* localFormat() {
    struct Cached {
        std::string locale;
        std::unique_ptr<icu::NumberFormat> format;
    };
    thread_local Cached cached;
    const icu::Locale& locale = icu::Locale::getDefault();
    if (!cached.format || cached.locale != locale.getName()) {
        UErrorCode status = U_ZERO_ERROR;
        cached.format.reset(icu::NumberFormat::createInstance(locale, status));
        if (U_FAILURE(status)) cached.format.reset();
        cached.locale = locale.getName();
    }
    return cached.format.get();
}

// A number in the current locale with at most `digits` fraction digits.
std::string localNumber(double value, int digits) {
    icu::NumberFormat* format = localFormat();
    if (!format) return std::to_string(static_cast<long long>(std::llround(value)));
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
