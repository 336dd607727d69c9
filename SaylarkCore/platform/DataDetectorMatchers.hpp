#pragma once
// The matchers the detectors run their compiled patterns with, kept per
// thread: making a matcher costs more than most searches of a message, so
// each thread makes one per pattern on first use and points it at every new
// text. The patterns must outlive every thread that used them, as the
// detectors' process-wide compiled patterns do.

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace saylark::DataDetectorMatchers {

// The calling thread's matcher of `pattern`, reset to `text` (which must
// outlast the matcher's use), or nothing when ICU cannot make one. It serves
// until the next call for the same pattern on the same thread, so a caller
// that needs two matchers at once needs two patterns.
icu::RegexMatcher* matcher(const icu::RegexPattern& pattern, const icu::UnicodeString& text);

}  // namespace saylark::DataDetectorMatchers
