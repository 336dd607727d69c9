/*
 * Runs DataDetector over short phrases in four languages and checks the links, phone numbers,
 * dates and addresses it finds. The phrase table states what must and must not turn up for a
 * region; a second table pins the complete result for texts at the edges of the matching rules.
 * The same phrases then serve to show that results do not depend on what a thread searched before.
 * The remaining tests cover the absolute URLs of links, byte offsets in valid and damaged UTF-8,
 * and the region used for national phone numbers. Most failure messages go through describe, which
 * the edge cases also use as their expected format.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <unicode/locid.h>

#include "SaylarkCore/platform/DataDetector.hpp"

namespace saylark {
namespace {

using Kind = DataDetector::Kind;

const char* kindName(Kind k) {
    switch (k) {
    case Kind::link: return "link";
    case Kind::phoneNumber: return "phone";
    case Kind::date: return "date";
    case Kind::address: return "address";
    }
    // Reached only by a value outside the four kinds. Without a default label, the compiler can
    // warn when a new kind is missing from the switch.
    return "?";
}

// Each match is written with a space in front, as in " link[a.com] date[today]", and an empty list
// as " nothing". Expected strings in the edge-case table must therefore begin with a space.
std::string describe(const std::vector<DataDetector::Match>& matches) {
    std::string out;
    for (const auto& m : matches) out += std::string(" ") + kindName(m.kind) + "[" + m.text + "]";
    return out.empty() ? " nothing" : out;
}

// Kind and text must both agree. The pointer is not owned, so it has to refer to a string literal
// or something else that outlives the table.
struct Found {
    Kind kind;
    const char* text;  // the matched part, exactly
};

struct Row {
    const char* phrase;
    // A lower bound: each entry has to be found, in whatever order. Further matches of a kind that
    // is not in mustNot do not fail the row.
    std::vector<Found> must;
    // Forbids a kind for the whole phrase, so a kind that also appears in must would make the row
    // fail either way.
    std::vector<Kind> mustNot;
    // Last and with a default, so that rows for the United States can leave it out.
    const char* region = "US";
};

// Together with an empty must list, this means that nothing at all may be found in the phrase.
const std::vector<Kind> kNone = {Kind::link, Kind::phoneNumber, Kind::date, Kind::address};
const std::vector<Kind> kNoPhoneNoDate = {Kind::phoneNumber, Kind::date};

// What each phrase must yield (kind and exact text) and which kinds it must
// not yield at all. English, then Spanish, Portuguese and French.
const std::vector<Row>& phrases() {
    // Built on the first call, which comes from a test body, so kNone and kNoPhoneNoDate are
    // already initialized when the rows copy them. The exact texts also fix where a match ends:
    // "tomorrow at 7pm" has to be one date, while "March 3 works, or 3/4?" has to give two. Near
    // misses such as "at 7% interest" or "24/7 service" stand beside the real dates, so loosening
    // a pattern shows up here.
    static const std::vector<Row> rows = {
        // --- links
        {"Check out https://example.com/path?q=1.", {{Kind::link, "https://example.com/path?q=1"}}, kNoPhoneNoDate},
        {"see www.google.com and google.com/maps",
         {{Kind::link, "www.google.com"}, {Kind::link, "google.com/maps"}},
         kNoPhoneNoDate},
        {"mail bob.smith@example.co.uk today",
         {{Kind::link, "bob.smith@example.co.uk"}, {Kind::date, "today"}},
         {Kind::phoneNumber, Kind::address}},
        {"write to mailto:ann@x.org", {{Kind::link, "mailto:ann@x.org"}}, kNoPhoneNoDate},
        {"ring tel:+14155552671", {{Kind::link, "tel:+14155552671"}}, {Kind::phoneNumber, Kind::date}},
        {"(see example.com/a(b))", {{Kind::link, "example.com/a(b)"}}, kNoPhoneNoDate},
        {"visit https://x.com/123456789012 now", {{Kind::link, "https://x.com/123456789012"}}, kNoPhoneNoDate},
        {"yes.it was fine, ok.so what", {}, kNone},
        {"file.txt, notes.pdf and hello.world", {}, kNone},
        {"end of sentence.The next one", {}, kNone},
        {"send to a@b.c or joe@localhost", {}, kNone},
        {"see https:// and http:// alone", {}, kNone},
        // --- phone numbers
        {"Call me at (415) 555-2671", {{Kind::phoneNumber, "(415) 555-2671"}}, {Kind::link, Kind::date}},
        {"Call +33 6 12 34 56 78 or +44 20 7946 0958",
         {{Kind::phoneNumber, "+33 6 12 34 56 78"}, {Kind::phoneNumber, "+44 20 7946 0958"}},
         {Kind::date}},
        {"It costs $1,234,567 and 1234567 units", {}, kNone},
        {"Order number 123456789 shipped", {}, kNone},
        {"In 2024 we released version 10.2.3", {}, kNone},
        {"My zip is 94043 and my PIN 1234", {}, kNone},
        {"Score was 3-2, room 101, page 42", {}, kNone},
        {"3.14 is pi, v2.0 and iOS 17.4", {}, kNone},
        {"ISBN 978-3-16-148410-0", {}, kNone},
        // digits of a link are no phone number, beside it they can be
        {"https://www.openstreetmap.org/#map=17/38.691600/-43.156600",
         {{Kind::link, "https://www.openstreetmap.org/#map=17/38.691600/-43.156600"}},
         kNoPhoneNoDate},
        {"see https://x.com/123456789012 or call (415) 555-2671",
         {{Kind::link, "https://x.com/123456789012"}, {Kind::phoneNumber, "(415) 555-2671"}},
         {Kind::date}},
        {"maps.example.com/1234 (415) 555-2671",
         {{Kind::link, "maps.example.com/1234"}, {Kind::phoneNumber, "(415) 555-2671"}},
         {Kind::date}},
        {"at 742 Evergreen Terrace 4155552671",
         {{Kind::address, "742 Evergreen Terrace"}, {Kind::phoneNumber, "4155552671"}},
         {}},
        // --- dates and times
        {"Call me at (415) 555-2671 tomorrow at 7pm",
         {{Kind::phoneNumber, "(415) 555-2671"}, {Kind::date, "tomorrow at 7pm"}},
         {Kind::link}},
        {"Let's meet next Friday at 19:30", {{Kind::date, "next Friday at 19:30"}}, {Kind::phoneNumber}},
        {"March 3 works, or 3/4?", {{Kind::date, "March 3"}, {Kind::date, "3/4"}}, {Kind::phoneNumber}},
        {"see you at 7", {{Kind::date, "at 7"}}, {Kind::phoneNumber, Kind::address}},
        {"tonight?", {{Kind::date, "tonight"}}, {}},
        {"Thursday, March 3rd, 2025 at 8 p.m.", {{Kind::date, "Thursday, March 3rd, 2025 at 8 p.m."}}, {}},
        {"meet at 5pm on 12/25/2025", {{Kind::date, "at 5pm on 12/25/2025"}}, {Kind::phoneNumber}},
        {"It's 12:00:00 now", {{Kind::date, "12:00:00"}}, {}},
        {"lunch at noon", {{Kind::date, "at noon"}}, {}},
        {"the 3rd of May", {{Kind::date, "the 3rd of May"}}, {}},
        {"at 7% interest and at 7.5 stars", {}, kNone},
        {"24/7 service, 50/50 chance", {}, kNone},
        {"It was 1999. Then the 2001/2002 season", {}, kNone},
        {"Sale: $7.30 each, 20 EUR total", {}, kNone},
        {"You may 2 go", {}, kNone},
        {"at 3 people per table", {}, kNone},
        {"ratio 16:9 and 1080p", {}, kNone},
        // --- addresses
        {"I live at 123 Main Street, Springfield, IL 62704",
         {{Kind::address, "123 Main Street, Springfield, IL 62704"}},
         {Kind::date, Kind::phoneNumber}},
        {"1600 Amphitheatre Parkway, Mountain View, CA 94043",
         {{Kind::address, "1600 Amphitheatre Parkway, Mountain View, CA 94043"}},
         {Kind::phoneNumber}},
        {"5 W 42nd St apt 3B", {{Kind::address, "5 W 42nd St apt 3B"}}, {Kind::date}},
        {"meet at 7 Oak Street", {{Kind::address, "7 Oak Street"}}, {Kind::date}},
        {"Mr. Smith lives at 742 Evergreen Terrace", {{Kind::address, "742 Evergreen Terrace"}}, {}},
        {"I have 3 dogs way too many", {}, kNone},
        {"we walked 2 miles down the road", {}, kNone},
        // --- Spanish
        {"Nos vemos el viernes a las 8", {{Kind::date, "el viernes a las 8"}}, {Kind::phoneNumber}, "ES"},
        {"el 3 de marzo a las 19:30", {{Kind::date, "el 3 de marzo a las 19:30"}}, {Kind::phoneNumber}, "ES"},
        {"¿hoy o mañana?", {{Kind::date, "hoy"}, {Kind::date, "mañana"}}, {}, "ES"},
        {"el próximo lunes", {{Kind::date, "el próximo lunes"}}, {}, "ES"},
        {"la semana que viene", {{Kind::date, "la semana que viene"}}, {}, "ES"},
        {"llama al 612 34 56 78", {{Kind::phoneNumber, "612 34 56 78"}}, {Kind::date}, "ES"},
        {"Vivo en la Calle de Alcalá 45, 28014 Madrid",
         {{Kind::address, "Calle de Alcalá 45, 28014 Madrid"}},
         {Kind::phoneNumber, Kind::date},
         "ES"},
        {"Sábado a las 10 en la Plaza Mayor 1",
         {{Kind::date, "Sábado a las 10"}, {Kind::address, "Plaza Mayor 1"}},
         {Kind::phoneNumber},
         "ES"},
        {"Son 25 euros por 3 horas", {}, kNone, "ES"},
        // --- Portuguese
        {"Te vejo amanhã às 19h30", {{Kind::date, "amanhã às 19h30"}}, {Kind::phoneNumber}, "BR"},
        {"na sexta que vem, hoje à noite", {{Kind::date, "na sexta que vem, hoje à noite"}}, {}, "BR"},
        {"a reunião é segunda-feira", {{Kind::date, "segunda-feira"}}, {}, "BR"},
        {"me liga no (11) 98765-4321", {{Kind::phoneNumber, "(11) 98765-4321"}}, {Kind::date}, "BR"},
        {"Avenida Paulista, 1578 - Bela Vista, São Paulo - SP",
         {{Kind::address, "Avenida Paulista, 1578 - Bela Vista, São Paulo - SP"}},
         {Kind::phoneNumber},
         "BR"},
        {"Rua da Prata, 45, 1100-414 Lisboa",
         {{Kind::address, "Rua da Prata, 45, 1100-414 Lisboa"}},
         {Kind::phoneNumber},
         "PT"},
        {"as 3 meninas chegaram", {}, kNone, "BR"},
        // --- French
        {"On se voit demain à 19h", {{Kind::date, "demain à 19h"}}, {Kind::phoneNumber}, "FR"},
        {"rendez-vous le 3 mars, vendredi prochain", {{Kind::date, "le 3 mars, vendredi prochain"}}, {}, "FR"},
        {"aujourd'hui ou ce soir", {{Kind::date, "aujourd'hui"}, {Kind::date, "ce soir"}}, {}, "FR"},
        {"ça commence à 20 heures", {{Kind::date, "à 20 heures"}}, {}, "FR"},
        {"appelle le 06 12 34 56 78", {{Kind::phoneNumber, "06 12 34 56 78"}}, {Kind::date}, "FR"},
        {"J'habite au 12 rue de Rivoli, 75001 Paris",
         {{Kind::address, "12 rue de Rivoli, 75001 Paris"}},
         {Kind::phoneNumber, Kind::date},
         "FR"},
        {"10 place de la Concorde", {{Kind::address, "10 place de la Concorde"}}, {}, "FR"},
        {"il y a 3 places libres pour 2 personnes", {}, kNone, "FR"},
    };
    return rows;
}

TEST(DataDetector, PhrasesYieldExactlyTheirKinds) {
    // Stops the test if the table ever shrinks below 60 rows, so that an emptied table cannot pass
    // by having nothing to check.
    ASSERT_GE(phrases().size(), 60u);
    for (const auto& row : phrases()) {
        // A detector is made for each row because the region is fixed at construction.
        const auto found = DataDetector(row.region).matches(row.phrase);
        // Adds the phrase and everything found in it to each failure below, up to the end of this
        // round of the loop.
        SCOPED_TRACE(std::string(row.phrase) + " ->" + describe(found));
        for (const auto& want : row.must) {
            // The text must be equal, not merely contained: finding "tomorrow" and "at 7pm"
            // separately does not satisfy a row that wants "tomorrow at 7pm".
            const bool present = std::any_of(found.begin(), found.end(), [&](const DataDetector::Match& m) {
                return m.kind == want.kind && m.text == want.text;
            });
            EXPECT_TRUE(present) << "missing " << kindName(want.kind) << "[" << want.text << "]";
        }
        for (Kind banned : row.mustNot) {
            // Only the kind counts here, so even a match on an unrelated part of the phrase fails
            // the row.
            const bool present =
                std::any_of(found.begin(), found.end(), [&](const DataDetector::Match& m) { return m.kind == banned; });
            EXPECT_FALSE(present) << "unexpected " << kindName(banned);
        }
    }
}

// The detector keeps working state per thread between texts; what it finds
// in a text must not depend on what the thread searched before.
// Texts at the edges of the quick checks that spare the patterns most texts:
// letter case, other scripts' digits and full-width forms, combining marks,
// a colon after "mailto" and "tel", top-level domains known or not and of
// every length, and words that only look like dates.
TEST(DataDetector, TextsAtTheEdgesOfTheQuickChecks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"write to MAILTO:ann@x.org", " link[MAILTO:ann@x.org]"},
        {"mailto ann@x.org", " link[ann@x.org]"},
        {"Mailto: ann@x.org", " link[ann@x.org]"},
        {"TEL:+14155552671", " link[TEL:+14155552671]"},
        {"tel 4155552671", " phone[4155552671]"},
        {"a tel point, c'est tel:0142685300", " link[tel:0142685300]"},
        {"see example.zz and example.com", " link[example.com]"},
        {"e.g. this is it", " nothing"},
        {"www.example.c", " nothing"},
        {"visit ｅｘａｍｐｌｅ.com", " link[ｅｘａｍｐｌｅ.com]"},
        {"visit exa\u0301mple.co\u0301m now", " link[mple.co]"},
        {"go to site.COM/x", " link[site.COM/x]"},
        {"go to site.CoM", " nothing"},
        {"ask.fm or x.io", " link[ask.fm] link[x.io]"},
        {"see a.bcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnop", " nothing"},
        {"see a.bcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk.com",
         " link[a.bcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk.com]"},
        {"meet at ３pm", " date[at ３pm]"},
        {"at ٣:٣٠ ok", " nothing"},
        {"at 𝟕pm", " date[at 𝟕pm]"},
        {"À 7 heures", " date[À 7 heures]"},
        {"ÀS 19H30", " date[ÀS 19H30]"},
        {"MAÑANA a las 7", " date[MAÑANA a las 7]"},
        {"Next FRIDAY", " date[Next FRIDAY]"},
        {"el PRÓXIMO lunes", " date[el PRÓXIMO lunes]"},
        {"the 3rd of March 2025", " date[the 3rd of March 2025]"},
        {"Le 1er MARS", " date[Le 1er MARS]"},
        {"İstanbul tomorrow at noon", " date[tomorrow at noon]"},
        {"dimanche soir à 20h", " date[dimanche soir à 20h]"},
        {"24/7 and 3/4", " date[3/4]"},
        {"you may 2 go", " nothing"},
        {"May 2 at 7:30 pm", " date[May 2 at 7:30 pm]"},
        {"“at 8”", " date[at 8]"},
        {"Hoje à noite ou amanhã", " date[Hoje à noite] date[amanhã]"},
        {"ſunday", " nothing"},
        {"call (415) 555-2671 or 415.555.2671", " phone[(415) 555-2671] phone[415.555.2671]"},
        {"SEPTIEMBRE 3", " nothing"},
        {"3 de SEPTIEMBRE de 2025", " date[3 de SEPTIEMBRE de 2025]"},
        {"11h30 ou 11 h 30", " date[11h30] date[11 h 30]"},
        {"123 Main Street, Springfield, IL 62701", " address[123 Main Street, Springfield, IL 62701]"},
        {"12 rue de la Paix, 75002 Paris", " address[12 rue de la Paix, 75002 Paris]"},
        {"Calle de Alcalá 42, 28014 Madrid", " address[Calle de Alcalá 42, 28014 Madrid]"},
        {"\u200Btoday\u200B", " nothing"},
        {"todáy", " nothing"},
        {"TODAY\u0301", " nothing"},
        {"at 7 km", " nothing"},
        {"às 7", " date[às 7]"},
        {"as 7h", " date[as 7h]"},
    };
    // One detector serves all rows, so the region is US throughout. The French number in
    // tel:0142685300 is still found there, as a link and not as a phone number.
    const DataDetector detector("US");
    for (const auto& [text, found] : cases) EXPECT_EQ(describe(detector.matches(text)), found) << text;
}

TEST(DataDetector, MatchesDoNotDependOnEarlierTexts) {
    // The region stays US even for rows meant for other countries. That does no harm here, because
    // results are compared with each other and not with the table's expectations.
    const DataDetector detector("US");
    // The reference results, in the order of phrases(), so that index i means the same phrase in
    // both.
    std::vector<std::vector<DataDetector::Match>> alone;
    for (const auto& row : phrases()) {
        // A new thread for each phrase starts with fresh per-thread state. Joining at once keeps
        // the push_back calls from overlapping and in order, and keeps row alive while the lambda
        // uses it by reference.
        std::thread([&] { alone.push_back(detector.matches(row.phrase)); }).join();
    }
    // Both passes run on the test's own thread, so its state carries over from one phrase to the
    // next and from the first pass to the second.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t k = 0; k < phrases().size(); ++k) {
            // Forward, then backward: three phrases would be visited as 0, 1, 2, 2, 1, 0. Each
            // phrase thus gets a different predecessor in the second pass, except the last one,
            // which follows itself.
            const std::size_t i = pass == 0 ? k : phrases().size() - 1 - k;
            EXPECT_EQ(detector.matches(phrases()[i].phrase), alone[i]) << phrases()[i].phrase;
        }
    }
}

TEST(DataDetector, LinksCarryTheirAbsoluteUrl) {
    struct Case {
        const char* text;
        std::vector<std::string> urls;
    };
    const Case cases[] = {
        {"https://Example.com/A?b=1#c", {"https://Example.com/A?b=1#c"}},
        {"www.ejemplo.es/página.", {"http://www.ejemplo.es/página"}},
        {"google.com:8080/x, then", {"http://google.com:8080/x"}},
        {"MAIL@EXAMPLE.COM", {"mailto:MAIL@EXAMPLE.COM"}},
        {"bbc.co.uk youtu.be/abc youtu.be", {"http://bbc.co.uk", "http://youtu.be/abc"}},
        {"ftp://files.example.org/a.zip!", {"ftp://files.example.org/a.zip"}},
        {"tel:+1-415-555-2671 or mailto:x@y.fr", {"tel:+1-415-555-2671", "mailto:x@y.fr"}},
        {"twice: a.com a.com", {"http://a.com", "http://a.com"}},
        {"HTTPS://Example.com and MailTo:a@b.de", {"https://Example.com", "mailto:a@b.de"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> urls;
        // Matches of other kinds are passed over. The URLs are compared as a list, so they must
        // also come in the order of the text.
        for (const auto& m : DataDetector("US").matches(c.text))
            if (m.kind == Kind::link) urls.push_back(m.url);
        EXPECT_EQ(urls, c.urls) << c.text;
    }
}

TEST(DataDetector, OffsetsAreUtf8BytesAndMatchTheText) {
    // Holds characters of two, three and four bytes in front of the matches, so byte offsets
    // differ from character counts: 19h30 begins at byte 17 but is the character at index 14.
    const std::string text = "Ça va? Café à 19h30 — www.café.fr 😀 (415) 555-2671";
    const auto found = DataDetector("US").matches(text);
    // An ASSERT, because the lines below index the first three matches and must not run on a
    // shorter list.
    ASSERT_EQ(found.size(), 3u) << describe(found);
    // Offset and length have to cut the match's own text out of the original string, which fails
    // if either is counted in UTF-16 units.
    for (const auto& m : found) EXPECT_EQ(text.substr(m.offset, m.length), m.text);
    EXPECT_EQ(found[0].text, "19h30");
    EXPECT_EQ(found[0].offset, text.find("19h30"));
    EXPECT_EQ(found[1].url, "http://www.café.fr");
    // The third match lies behind the emoji, which takes four bytes in UTF-8 and two units in
    // UTF-16, so an error in converting positions would have added up by here.
    EXPECT_EQ(found[2].offset, text.find("(415)"));
    // Matches come sorted and do not overlap: each begins at or after the end of the one before.
    // Starting at 1 keeps i - 1 in range.
    for (std::size_t i = 1; i < found.size(); ++i)
        EXPECT_GE(found[i].offset, found[i - 1].offset + found[i - 1].length);
}

TEST(DataDetector, InvalidUtf8KeepsOffsetsInsideTheText) {
    // Two bytes that never occur in UTF-8, a lead byte with nothing following it, and a three-byte
    // character cut off at the end of the text. The spaces matter to the compiler as well, since a
    // hex escape runs on through any hex digits that follow it.
    const std::string text = "\xff\xfe at 7pm \xc3 see example.com \xe2\x82";
    const auto found = DataDetector("US").matches(text);
    ASSERT_EQ(found.size(), 2u) << describe(found);
    // Offsets must refer to the bytes passed in, not to a repaired copy. "at 7pm" begins at byte
    // 3; with a three-byte replacement character for each of the two bad bytes in front it would
    // begin at 7.
    for (const auto& m : found) EXPECT_EQ(text.substr(m.offset, m.length), m.text);
    EXPECT_EQ(found[0].text, "at 7pm");
    EXPECT_EQ(found[1].text, "example.com");
    EXPECT_TRUE(DataDetector("US").matches("").empty());
}

TEST(DataDetector, PhoneRegionComesFromTheDefaultLocale) {
    // The default locale is global to the process, so it is saved here and put back by hand
    // further down. The checks in between are EXPECTs, because a failing ASSERT would return early
    // and leave the French locale to later tests.
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("fr", "FR"), status);
    EXPECT_EQ(DataDetector::defaultRegion(), "FR");
    // A language without a country names no region, and US is the fallback.
    icu::Locale::setDefault(icu::Locale("fr"), status);
    EXPECT_EQ(DataDetector::defaultRegion(), "US");
    // Restored before the shared detector is asked for, so that this call does not run under the
    // test's French locale.
    icu::Locale::setDefault(saved, status);
    ASSERT_NE(DataDetector::shared(), nullptr);

    // A national number is read in the detector's own region only.
    EXPECT_FALSE(DataDetector("FR").matches("appelle le 06 12 34 56 78").empty());
    // The same text as in the line above, so only the region passed to the constructor can account
    // for the different result.
    EXPECT_TRUE(DataDetector("US").matches("appelle le 06 12 34 56 78").empty());
}

}  // namespace
}  // namespace saylark
