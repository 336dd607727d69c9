/*
 * Checks the JSON text form of a handle in both directions: handles survive encoding and decoding,
 * the written text has a fixed key order, and malformed input decodes to nothing.
 */
#include "SaylarkCore/messages/HandleInfoJSON.hpp"

#include <gtest/gtest.h>

namespace saylark {
namespace {

TEST(HandleInfoJSON, RoundTripsEveryServiceAndRejectsWhatIsNotAHandle) {
    for (Service s : allCases<Service>()) {
        const HandleInfo h{"+1 \"555\" \xC3\xA9\\", s};
        EXPECT_EQ(HandleInfoJSON::decode(HandleInfoJSON::encode(h)), h) << rawValue(s);
    }
    EXPECT_EQ(HandleInfoJSON::encode({"a@x.org", Service::sms}), R"({"address":"a@x.org","service":"SMS"})");
    EXPECT_EQ(HandleInfoJSON::decode(R"({"service":"RCS","extra":1,"address":""})"), (HandleInfo{"", Service::rcs}));
    // A lone 0xFF byte is not UTF-8, so encoding writes U+FFFD (EF BF BD) in its place, while
    // decoding below refuses the same byte.
    EXPECT_EQ(HandleInfoJSON::encode({"a\xFF", Service::other}),
              "{\"address\":\"a\xEF\xBF\xBD\",\"service\":\"other\"}");
    for (const char* bad : {"", "[]", "{\"address\":\"a\"}", "{\"address\":1,\"service\":\"SMS\"}",
                            "{\"address\":\"a\",\"service\":\"sms\"}", "{\"address\":\"a\",\"service\":null}",
                            "{\"address\":\"a\xFF\",\"service\":\"SMS\"}", "{\"address\":\"a\",\"service\":\"SMS\""})
        EXPECT_EQ(HandleInfoJSON::decode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace saylark
