// The generator's body writer against real bodies of the same text shape:
// the bytes must match the platform's own archives.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestSupport.hpp"
#include "makedb/TypedStreamWriter.hpp"

namespace saylark::makedb {
namespace {

using Bytes = std::vector<unsigned char>;

struct SameShapeCase {
    const char* fixture;
    std::vector<BodyPart> parts;
    BodyStyle style;
};

TEST(MakeDbBody, MatchesRealBodiesByteForByte) {
    const std::vector<SameShapeCase> cases = {
        {"real/streamtyped/AttributedBodyTextOnly", {{"Noter test", {}}}, BodyStyle::older()},
        {"real/streamtyped/AttributedBodyTextOnly2", {{"Test 3", {}}}, BodyStyle::newer()},
        {"real/streamtyped/Blank", {}, BodyStyle::newer()},
        {"real/streamtyped/WeirdText",
         {{"\xF0\x9D\x96\x8D\xF0\x9D\x96\x8A\xF0\x9D\x96\x91\xF0\x9D\x96\x91\xF0\x9D\x96\x94 "
           "\xF0\x9D\x96\x9C\xF0\x9D\x96\x94\xF0\x9D\x96\x97\xF0\x9D\x96\x91\xF0\x9D\x96\x89",
           {}}},
         BodyStyle::older()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        SAYLARK_REQUIRE_FIXTURE(path, std::string(c.fixture));
        EXPECT_EQ(typedStreamBody(c.parts, c.style), test::readBytes(path));
    }
}

TEST(MakeDbBody, EditHistoryVersionsMatchRealOnes) {
    // The first version of an edit history and a later one, as inside the
    // real summary blob (the real bodies are cut out of the plist bytes).
    SAYLARK_REQUIRE_FIXTURE(path, "real/edited_message/Edited.plist");
    const Bytes plist = test::readBytes(path);
    const auto contains = [&](const Bytes& needle) {
        return std::search(plist.begin(), plist.end(), needle.begin(), needle.end()) != plist.end();
    };
    EXPECT_TRUE(contains(typedStreamBody("First message  ", BodyStyle::editOriginal())));
    EXPECT_TRUE(contains(typedStreamBody("Edit 1", BodyStyle::newer())));
    EXPECT_TRUE(contains(typedStreamBody("Edited message", BodyStyle::newer())));
    EXPECT_FALSE(contains(typedStreamBody("Edited messagE", BodyStyle::newer())));
}

TEST(MakeDbBody, MultiPartBodyMatchesRealLayout) {
    SAYLARK_REQUIRE_FIXTURE(path, "real/streamtyped/MultiPart");
    Bytes real = test::readBytes(path);
    ASSERT_EQ(real.size(), 564u);
    // The real archive wrote the second dictionary's part-number key as a new
    // string object where every later dictionary refers back to the first
    // one. The writer always refers back, so the 34 bytes of that one object
    // become the one-byte reference 0x9d (object #11); no later reference
    // names an object numbered after it, so nothing else moves.
    real.erase(real.begin() + 0x15a, real.begin() + 0x17c);
    real.insert(real.begin() + 0x15a, 0x9d);

    const std::string guid = "F0668F79-20C2-49C9-A87F-1B007ABB0CED";
    const std::string ffc = "\xEF\xBF\xBC";
    const std::vector<BodyPart> parts = {{ffc, guid},     {"test 1", {}}, {ffc, guid},
                                         {"test 2 ", {}}, {ffc, guid},    {"test 3", {}}};
    EXPECT_EQ(typedStreamBody(parts, BodyStyle::older()), real);
}

TEST(MakeDbBody, LongTextsUseTheWideLengthForms) {
    // 300 bytes of text: the string length and the run length need the
    // 16-bit form (0x81 then two bytes, little-endian).
    const std::string text(300, 'a');
    const Bytes body = typedStreamBody(text, BodyStyle::older());
    const Bytes marker = {0x2b, 0x81, 0x2c, 0x01};
    EXPECT_NE(std::search(body.begin(), body.end(), marker.begin(), marker.end()), body.end());
    const Bytes run = {0x01, 0x81, 0x2c, 0x01};  // dictionary 1, 300 units
    EXPECT_NE(std::search(body.begin(), body.end(), run.begin(), run.end()), body.end());
    EXPECT_EQ(utf16Length("a\xEF\xBF\xBC\xF0\x9F\x98\x80"), 4u);  // a, U+FFFC, one surrogate pair
}

}  // namespace
}  // namespace saylark::makedb
