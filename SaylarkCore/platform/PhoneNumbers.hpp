#pragma once
// Phone numbers as a country writes them, through libphonenumber: a number in
// national form ("06 61 49 30 98") read in the country it belongs to, and the
// country of a number in international form. Pure functions over the
// library's read-only tables; safe on any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::PhoneNumbers {

// The number in international form ("+33661493098") when `number`, written
// in `region`'s national form or in international form, is a valid number;
// nothing otherwise. `region` is a two-letter country code ("FR").
std::optional<std::string> international(std::string_view number, const std::string& region);

// The two-letter country of a valid number written in international form
// ("+33 6 61 49 30 98" gives "FR"); nothing for any other text.
std::optional<std::string> regionOf(std::string_view number);

// Where valid numbers stand in `text` (UTF-8) as they are written in
// `region`'s national form or in international form, in text order; the
// search gives up after `maxTries` candidates that are not valid numbers.
struct Found {
    std::size_t start = 0;   // byte offset in `text`
    std::size_t length = 0;  // bytes
    friend bool operator==(const Found&, const Found&) = default;
};
std::vector<Found> findIn(const std::string& text, const std::string& region, int maxTries);

}  // namespace saylark::PhoneNumbers
