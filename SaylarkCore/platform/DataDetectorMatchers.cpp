#include "SaylarkCore/platform/DataDetectorMatchers.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace saylark::DataDetectorMatchers {

namespace {

// A thread's matchers by pattern. There are a dozen patterns, so a list
// searched from the front serves; a thread that met more than kMostPatterns
// makes a fresh matcher for the others each time it is asked.
class ThreadMatchers {
public:
    static constexpr std::size_t kMostPatterns = 32;

    icu::RegexMatcher* find(const icu::RegexPattern& pattern) {
        for (auto& [p, m] : matchers_)
            if (p == &pattern) return m.get();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> made(pattern.matcher(status));
        if (U_FAILURE(status) || !made) return nullptr;
        if (matchers_.size() == kMostPatterns) {
            spare_ = std::move(made);
            return spare_.get();
        }
        return matchers_.emplace_back(&pattern, std::move(made)).second.get();
    }

private:
    std::vector<std::pair<const icu::RegexPattern*, std::unique_ptr<icu::RegexMatcher>>> matchers_;
    std::unique_ptr<icu::RegexMatcher> spare_;
};

}  // namespace

icu::RegexMatcher* matcher(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    thread_local ThreadMatchers matchers;
    icu::RegexMatcher* m = matchers.find(pattern);
    if (m == nullptr) return nullptr;
    m->reset(text);
    return m;
}

}  // namespace saylark::DataDetectorMatchers
