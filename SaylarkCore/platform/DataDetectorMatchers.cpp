#include "SaylarkCore/platform/DataDetectorMatchers.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace saylark::DataDetectorMatchers {

namespace {

// A thread's matchers by pattern. The patterns are the program's fixed
// dozen, so a list searched from the front serves and stays that short. A
// matcher keeps the backtracking stack its longest text needed, so a text
// longer than kLongText gets a matcher of its own, freed on the pattern's
// next use.
class ThreadMatchers {
public:
    static constexpr int32_t kLongText = 2048;  // UTF-16 units

    icu::RegexMatcher* find(const icu::RegexPattern& pattern, int32_t textLength) {
        Kept& kept = keptFor(pattern);
        kept.single.reset();
        auto& slot = textLength <= kLongText ? kept.reused : kept.single;
        if (!slot) {
            UErrorCode status = U_ZERO_ERROR;
            slot.reset(pattern.matcher(status));
            if (U_FAILURE(status)) slot.reset();
        }
        return slot.get();
    }

private:
    struct Kept {
        const icu::RegexPattern* pattern;
        std::unique_ptr<icu::RegexMatcher> reused;  // for texts up to kLongText
        std::unique_ptr<icu::RegexMatcher> single;  // the last longer text's
    };

    Kept& keptFor(const icu::RegexPattern& pattern) {
        for (auto& k : kept_)
            if (k.pattern == &pattern) return k;
        return kept_.emplace_back(Kept{&pattern, nullptr, nullptr});
    }

    std::vector<Kept> kept_;
};

}  // namespace

icu::RegexMatcher* matcher(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    thread_local ThreadMatchers matchers;
    icu::RegexMatcher* m = matchers.find(pattern, text.length());
    if (m == nullptr) return nullptr;
    m->reset(text);
    return m;
}

}  // namespace saylark::DataDetectorMatchers
