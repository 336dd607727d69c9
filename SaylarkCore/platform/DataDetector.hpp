#pragma once
// Finds four kinds of data in message text: web and mail links, phone
// numbers, dates and times, and postal addresses, in English, Spanish,
// Portuguese and French. A false find costs the reader as much as a missed
// one, so plain numbers, prices, years and versions are left alone.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace saylark {

class DataDetector {
public:
    enum class Kind { link, phoneNumber, date, address };

    struct Match {
        Kind kind = Kind::link;
        // Where the match lies in the searched text, in bytes of its UTF-8
        // form (so text.substr(offset, length) is the matched part).
        std::size_t offset = 0;
        std::size_t length = 0;
        // The matched part of the text, exactly as written.
        std::string text;
        // For links only: the absolute URL. "http://" is put before "www."
        // forms and bare domains, "mailto:" before e-mail addresses; links
        // written with a scheme ("https:", "mailto:", "tel:") are kept as
        // written but for the scheme, which is put in lower case. Empty for
        // the other kinds.
        std::string url;

        bool operator==(const Match&) const = default;
    };

    // A detector whose phone numbers without country code are read as
    // numbers of `region` (a two-letter region code such as "US" or "FR").
    explicit DataDetector(std::string region);

    // The detector of this process: region from the country of the default
    // locale, "US" when the locale names none. Nothing when the patterns
    // could not be compiled.
    static const DataDetector* shared();

    // The region of the default locale, "US" when it names none.
    static std::string defaultRegion();

    // All matches in `text` (UTF-8), ordered by offset, never overlapping.
    // Where kinds compete for the same characters, links win over addresses,
    // addresses over phone numbers and phone numbers over dates. Invalid
    // UTF-8 is read with replacement characters and matches nothing more.
    std::vector<Match> matches(std::string_view text) const;

    const std::string& region() const noexcept { return region_; }

private:
    std::string region_;
};

}  // namespace saylark
