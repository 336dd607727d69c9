// Phone numbers in national and international form, through libphonenumber.
#include "SaylarkCore/platform/PhoneNumbers.hpp"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

namespace saylark::PhoneNumbers {
namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberMatch;
using i18n::phonenumbers::PhoneNumberMatcher;
using i18n::phonenumbers::PhoneNumberUtil;

// A longer text is no phone number; the library is not asked.
constexpr std::size_t kLongestNumber = 64;

// Shared by both lookups below, so they accept the same numbers. The limit counts bytes, spaces
// and punctuation included: 64 are still parsed, 65 are not.
std::optional<PhoneNumber> parsed(std::string_view number, const std::string& region) {
    if (number.size() > kLongestNumber) return std::nullopt;
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    PhoneNumber out;
    if (util.Parse(std::string(number), region, &out) != PhoneNumberUtil::NO_PARSING_ERROR) return std::nullopt;
    // Parsing only shows that the text has the shape of a number; this checks it against the
    // numbering rules, so a number with too few digits for its country can parse and still be
    // refused here.
    if (!util.IsValidNumber(out)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> international(std::string_view number, const std::string& region) {
    const auto phone = parsed(number, region);
    if (!phone) return std::nullopt;
    std::string out;
    PhoneNumberUtil::GetInstance()->Format(*phone, PhoneNumberUtil::E164, &out);
    return out;
}

std::optional<std::string> regionOf(std::string_view number) {
    const auto phone = parsed(number, "ZZ");  // the unknown region: international form only
    if (!phone) return std::nullopt;
    std::string region;
    PhoneNumberUtil::GetInstance()->GetRegionCodeForNumber(*phone, &region);
    // The library answers "ZZ" when it can tie the number to no region, so that counts as no
    // answer.
    if (region.empty() || region == "ZZ") return std::nullopt;
    return region;
}

// The matcher walks the text and VALID drops candidates that merely look like numbers. Only
// positions are kept, so a caller cuts the number out of the same text; no match gives an empty
// list.
std::vector<Found> findIn(const std::string& text, const std::string& region, int maxTries) {
    PhoneNumberMatcher matcher(*PhoneNumberUtil::GetInstance(), text, region, PhoneNumberMatcher::VALID, maxTries);
    std::vector<Found> found;
    PhoneNumberMatch match;
    while (matcher.HasNext() && matcher.Next(&match))
        found.push_back({static_cast<std::size_t>(match.start()), static_cast<std::size_t>(match.length())});
    return found;
}

}  // namespace saylark::PhoneNumbers
