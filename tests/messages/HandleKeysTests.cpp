#include <gtest/gtest.h>

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/archive/RawValueMapping.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

namespace saylark {
namespace {

TEST(HandleKeys, NormaliseEveryWrittenFormOfAnAddress) {
    const std::pair<const char*, const char*> cases[] = {
        // One ten-digit number in all its forms.
        {"+1 (555) 123-4567", "p:5551234567"},
        {"15551234567", "p:5551234567"},
        {"5551234567", "p:5551234567"},
        {"555-1234", "p:5551234"},
        {"+44 20 7946 0958 12", "p:7946095812"},  // fourteen digits: the last ten
        {"+442079460958", "p:2079460958"},
        {"\xD9\xA5\xD9\xA5\xD9\xA5", "p:\xD9\xA5\xD9\xA5\xD9\xA5"},  // Arabic-Indic digits count as digits
        {"\xC2\xB2"
         "12",
         "p:\xC2\xB2"
         "12"},  // so does a superscript
        // E-mail addresses keep everything, lower-cased and trimmed of spaces and tabs only.
        {"Ann.Lee@Example.COM ", "e:ann.lee@example.com"},
        {"\tann2@x.org\xE2\x80\x83", "e:ann2@x.org"},  // tab and an em space
        {"ann@x.org\n", "e:ann@x.org\n"},              // a line break stays
        {"\xC3\x89MILE@x.fr", "e:\xC3\xA9mile@x.fr"},  // non-ASCII lower case
        // Anything else: lower-cased, not trimmed.
        {"Apple Support ", "x:apple support "},
        {"", "x:"},
    };
    for (const auto& [in, key] : cases) EXPECT_EQ(MessagesDatabase::handleKey(in), key) << in;
}

TEST(HandleKeys, ServiceNamesMapWholeIgnoringCase) {
    const std::pair<std::optional<std::string_view>, Service> cases[] = {
        {"iMessage", Service::iMessage},
        {"IMESSAGELITE", Service::iMessage},
        {"SMS", Service::sms},
        {"mms", Service::sms},
        {"RCS", Service::rcs},
        {"SMS ", Service::other},
        {"", Service::other},
        {std::nullopt, Service::other},
        {"Jabber", Service::other},
    };
    for (const auto& [name, service] : cases) EXPECT_EQ(serviceFromName(name), service) << name.value_or("<none>");
}

TEST(HandleKeys, TextFormsTrimAndFindDigitCharacters) {
    EXPECT_EQ(TextForms::trimmed(" \t\xE2\x80\xA8 a b\xC2\x85\r\n", true), "a b");
    EXPECT_EQ(TextForms::trimmed(" \t a b\n", false), "a b\n");
    EXPECT_EQ(TextForms::trimmed("\xC2\xA0\xC2\xA0", true), "");
    // A digit with a combining mark is one character; a fraction is numeric.
    const auto d = TextForms::digits("1\xE2\x83\xA3 x \xC2\xBD-9");
    ASSERT_EQ(d.count(), 3u);
    EXPECT_EQ(d.at(0), "1\xE2\x83\xA3");
    EXPECT_EQ(d.at(1), "\xC2\xBD");
    EXPECT_EQ(d.at(2), "9");
    EXPECT_EQ(digitsOnly("(555) 12-3"), "555123");
}

}  // namespace
}  // namespace saylark
