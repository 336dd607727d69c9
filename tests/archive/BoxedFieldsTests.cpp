// The message fields kept on the heap behave as the plain values the records
// promise: copies are independent, absent differs from present-but-empty,
// and a list is equal to any other empty list however it became empty.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/archive/Records.hpp"
#include "support/ArchiveSamples.hpp"

namespace saylark {
namespace {

// Fills each optional field and list that the edits below dereference or index: `*m.subject`,
// `m.place->label`, `m.links[1]` and `m.attachments[0].place->latitude` need a value to be there.
// Each call builds the message anew, so a later call can serve as a reference that no earlier edit
// has touched.
Message fullMessage() {
    Message m{.id = 0, .date = Date{5}, .text = "hi"};
    m.subject = "Re: lunch";
    m.effect = "Slam";
    m.app = "Game Pigeon";
    m.place = Place{.label = "1 Main Street", .source = PlaceSource::address};
    m.links = {"https://example.com/a", "https://example.com/b"};
    Attachment a{.name = "IMG_1.jpg", .kind = AttachmentKind::image};
    a.preview = "p0-0.jpg";
    a.original = "o0-0.jpg";
    a.place = Place{.latitude = 1.5, .longitude = 2.5, .source = PlaceSource::photo};
    m.attachments = {a};
    Reaction r{.kind = ReactionKind::emoji, .date = Date{6}};
    r.emoji = "\xF0\x9F\x8E\x89";
    m.reactions = {r};
    return m;
}

TEST(BoxedFields, ACopyIsIndependentOfItsOriginal) {
    const struct {
        const char* field;
        std::function<void(Message&)> edit;
    } cases[] = {
        {"subject", [](Message& m) { *m.subject += "!"; }},
        {"effect", [](Message& m) { m.effect = "Gentle"; }},
        {"app", [](Message& m) { m.app.reset(); }},
        {"place", [](Message& m) { m.place->label = "2 Main Street"; }},
        {"links", [](Message& m) { m.links[1] = "https://example.com/c"; }},
        {"attachment preview", [](Message& m) { *m.attachments[0].preview = "p9-9.jpg"; }},
        {"attachment original", [](Message& m) { m.attachments[0].original.reset(); }},
        {"attachment place", [](Message& m) { m.attachments[0].place->latitude = -1.5; }},
        {"attachments", [](Message& m) { m.attachments.push_back(Attachment{.name = "b.pdf"}); }},
        {"reaction emoji", [](Message& m) { *m.reactions[0].emoji = "\xF0\x9F\x94\xA5"; }},
        {"reactions", [](Message& m) { m.reactions.clear(); }},
    };
    // Each edit runs twice, on a copy-constructed message and on a copy-assigned one, because the
    // two take different paths through a field kept on the heap.
    for (const auto& c : cases) {
        const Message original = fullMessage();
        Message copy = original;
        // Equality has to hold before the edit, or the inequality after it would say nothing about
        // the edit.
        ASSERT_EQ(copy, original) << c.field;
        c.edit(copy);
        EXPECT_NE(copy, original) << c.field;
        // The reference is rebuilt because the copy is already edited. If the two shared storage,
        // they would still equal each other but not this new message.
        EXPECT_EQ(original, fullMessage()) << c.field << ": the edit reached the original";

        // Starts with its optional fields absent and another id, so the assignment has to create
        // values as well as replace 7 with 0.
        Message assigned{.id = 7};
        assigned = original;
        EXPECT_EQ(assigned, original) << c.field;
        c.edit(assigned);
        EXPECT_EQ(original, fullMessage()) << c.field << ": the edit of an assigned copy reached the original";
    }
}

TEST(BoxedFields, AbsentDiffersFromEmptyAndSurvivesTheDocument) {
    Message absent{.id = 0, .date = Date{1}};
    Message empty = absent;
    empty.subject = "";
    empty.effect = std::string();
    empty.place = Place{};
    EXPECT_NE(absent, empty);
    // Unequal values may share a hash in general; this asks for more, that absent and empty hash
    // differently here.
    EXPECT_NE(std::hash<Message>{}(absent), std::hash<Message>{}(empty));
    EXPECT_FALSE(absent.subject.has_value());
    EXPECT_EQ(absent.subject.value_or("none"), "none");
    EXPECT_EQ(empty.subject.value_or("none"), "");
    // A boxed field also converts to a plain optional, and a default Place arrives as present, not
    // as nothing.
    const std::optional<Place> asOptional = empty.place;
    EXPECT_EQ(asOptional, Place{});

    ThreadArchive archive = test::sampleArchive(3, 2);
    // The two messages are set crosswise: the first has an empty subject and no effect, the second
    // no subject and an empty effect. A document that merged the two states would change a field
    // in both messages.
    archive.messages[0].subject = "";
    archive.messages[0].effect.reset();
    archive.messages[1].effect = "";
    archive.messages[1].subject.reset();
    const auto bytes = ArchiveJSON::encode(archive);
    const auto decoded = ArchiveJSON::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(test::firstDifference(archive, *decoded), std::nullopt);
    EXPECT_EQ(decoded->messages[0].subject, std::string());
    EXPECT_EQ(decoded->messages[1].subject, std::nullopt);
}

TEST(BoxedFields, ListsAreEqualHoweverTheyBecameEmpty) {
    const Message plain{.id = 0, .date = Date{1}};
    const std::function<void(Message&)> ways[] = {
        [](Message& m) { m.links.clear(); },
        [](Message& m) { m.links.erase(m.links.begin(), m.links.end()); },
        [](Message& m) {
            while (!m.links.empty()) m.links.pop_back();
        },
        [](Message& m) { m.links = std::vector<std::string>{}; },
        [](Message& m) { m.links = {}; },
        [](Message& m) { m.links.assign(m.links.end(), m.links.end()); },
    };
    // The list holds one link before it is emptied, so it is compared with a list that never held
    // anything.
    for (std::size_t w = 0; w < std::size(ways); ++w) {
        Message m = plain;
        m.links = {"https://example.com/x"};
        ways[w](m);
        EXPECT_TRUE(m.links.empty()) << w;
        EXPECT_EQ(m, plain) << w;
        // Equal messages must hash alike, or a hash table would keep both as different keys.
        EXPECT_EQ(std::hash<Message>{}(m), std::hash<Message>{}(plain)) << w;
    }

    // Read as a vector, a list is its own elements, not a copy of them.
    Message m = fullMessage();
    // Binding a reference tells the two apart: a conversion returning a new vector would give
    // another data address.
    const std::vector<Attachment>& asVector = m.attachments;
    EXPECT_EQ(asVector.data(), m.attachments.data());
    EXPECT_EQ(asVector.size(), 1u);
    m.attachments.erase(m.attachments.begin());
    // Converts again after the erase, to cover a list that has held elements and now has none.
    EXPECT_TRUE(static_cast<const std::vector<Attachment>&>(m.attachments).empty());
    EXPECT_THROW((void)m.attachments.at(0), std::out_of_range);
}

}  // namespace
}  // namespace saylark
