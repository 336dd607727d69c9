/*
 * Pins the text that ByteCount::fileStyle gives for byte counts, in English and in German. The
 * wording depends on ICU's default locale, which is global to the process, so each test holds a
 * WithLocale for its whole body.
 */
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "SaylarkCore/platform/ByteCount.hpp"

namespace saylark {
namespace {

// Sets ICU's default locale for one test and restores it afterwards.
class WithLocale {
public:
    // The old default is copied before the new one is set; the other order would save the wrong
    // locale.
    explicit WithLocale(const char* name) : saved_(icu::Locale::getDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~WithLocale() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }

private:
    icu::Locale saved_;
};

TEST(ByteCount, FileStyleInEnglish) {
    WithLocale english("en_US");
    struct Row {
        std::int64_t bytes;
        const char* text;
    };
    // Units step by 1000, not 1024. KB shows no decimals, MB at most one and GB at most two:
    // 12'345'678 gives 12.3 MB, 2'250'000'000 gives 2.25 GB.
    const Row rows[] = {
        {0, "Zero bytes"},       {1, "1 byte"},           {999, "999 bytes"},         {1000, "1 KB"},
        {1499, "1 KB"},          {1501, "2 KB"},          {532'000, "532 KB"},        {999'499, "999 KB"},
        {999'999, "1 MB"},                                                        // rounds up into the next unit
        {1'000'000, "1 MB"},     {1'500'000, "1.5 MB"},   {1'250'000, "1.2 MB"},  // half to even
        {12'345'678, "12.3 MB"}, {2'000'000'000, "2 GB"}, {2'250'000'000, "2.25 GB"}, {1'234'567'890'123, "1.23 TB"},
    };
    for (const auto& row : rows) EXPECT_EQ(ByteCount::fileStyle(row.bytes), row.text) << row.bytes;
}

TEST(ByteCount, NumbersFollowTheLocale) {
    WithLocale german("de_DE");
    EXPECT_EQ(ByteCount::fileStyle(1'500'000), "1,5 MB");
    EXPECT_EQ(ByteCount::fileStyle(2'250'000'000), "2,25 GB");
}

}  // namespace
}  // namespace saylark
