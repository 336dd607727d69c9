// Loading the application's parts: a part that is not there is the user's
// sentence, naming the file that could not be loaded.
#include <gtest/gtest.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/platform/Plugin.hpp"

namespace saylark {
namespace {

TEST(Plugin, AMissingPartIsTheUsersSentenceNamingTheFile) {
    try {
        Plugin::calls("no-such-part", 1);
        FAIL() << "a part that is not there loaded";
    } catch (const SaylarkError& error) {
        EXPECT_EQ(error.errorCase(), SaylarkError::Case::missingPart);
        const std::string sentence = error.what();
        EXPECT_TRUE(sentence.starts_with("A part of saylark is missing or damaged (")) << sentence;
        EXPECT_TRUE(sentence.ends_with("). Install saylark again.")) << sentence;
        EXPECT_NE(sentence.find("saylark-no-such-part.so"), std::string::npos) << sentence;
    }
}

}  // namespace
}  // namespace saylark
