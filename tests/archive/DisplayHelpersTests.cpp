/*
 * Checks the text shown for senders, handles, message previews, reactions and attachments against
 * tables of inputs and exact expected strings. Small builders make conversations and messages with
 * just the fields that matter to the sender's name, and the rows then vary one condition at a
 * time. Many rows pin precedence: which source wins when several could supply the text, and what
 * is shown when none can.
 */
#include <gtest/gtest.h>

#include "SaylarkCore/archive/DisplayHelpers.hpp"

namespace saylark {
namespace {

ThreadArchive conversation(bool isGroup, std::vector<Participant> people) {
    ThreadArchive a;
    a.isGroup = isGroup;
    a.meName = "Me";
    a.participants = std::move(people);
    return a;
}

// Leaves text and kind at their defaults, since the sender rows vary only the handle and whether
// the message is one's own.
Message from(std::optional<std::string> handle, bool fromMe = false) {
    return Message{.fromMe = fromMe, .handle = std::move(handle)};
}

TEST(DisplayHelpers, SenderNames) {
    const Participant ana{.id = "p1", .name = "Ana", .handles = {"+15551234567", "ana@example.com"}};
    const Participant bo{.id = "p2", .name = "Bo", .handles = {"bo@example.com"}};
    const auto single = conversation(false, {ana});
    const auto group = conversation(true, {ana, bo});
    const auto nobody = conversation(false, {});

    struct Row {
        // Points at the archives declared above, which therefore have to outlive the rows.
        const ThreadArchive* archive;
        Message message;
        const char* name;
    };
    const Row rows[] = {
        {&single, from("+15551234567", true), "Me"},  // own message wins over a matching handle
        {&single, from("ana@example.com"), "Ana"},
        {&single, from("ANA@example.com"), "Ana"},  // one-to-one falls back to the participant
        {&single, from(std::nullopt), "Ana"},
        {&group, from("bo@example.com"), "Bo"},
        {&group, from("BO@example.com"), "BO@example.com"},  // no case folding
        {&group, from("5551112222"), "(555) 111-2222"},      // unknown handle shows formatted
        {&group, from(std::nullopt), "Ana"},                 // no handle: the first participant
        {&nobody, from("15551112222"), "+1 (555) 111-2222"},
        {&nobody, from(std::nullopt), "Them"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(senderName(*row.archive, row.message), row.name) << row.message.handle.value_or("(none)");
}

TEST(DisplayHelpers, DisplayFormsOfHandles) {
    // Grouping depends on the digit count and the first digit. "15551234567" has eleven digits
    // starting with 1, so it splits into 1, 555, 123 and 4567; spaces in the input make no
    // difference to that. Other forms, including the empty handle, come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"5551234567", "(555) 123-4567"},
        {"+5551234567", "+5551234567"},  // ten digits after a "+" stay as stored
        {"15551234567", "+1 (555) 123-4567"},
        {"+1 555 123 4567", "+1 (555) 123-4567"},
        {"25551234567", "25551234567"},  // eleven digits not starting with 1
        {"555123456789", "555123456789"},
        {"ann@example.com", "ann@example.com"},
        {"555-1234", "555-1234"},
        {"", ""},
    };
    for (const auto& [in, shown] : cases) EXPECT_EQ(displayHandle(in), shown) << in;
}

TEST(DisplayHelpers, PreviewTexts) {
    const Attachment sticker{.kind = AttachmentKind::sticker};
    const Attachment photo{.kind = AttachmentKind::image};
    struct Row {
        Message message;
        const char* preview;
    };
    // Unsent wins over text, and text wins over the description by kind. A single attachment is
    // named by its own kind, while three, or none, are counted. An app name that is present but
    // empty still gives "Sent with ", so only an absent name leads to "iMessage app".
    const Row rows[] = {
        {Message{.unsent = true, .text = "still here"}, "This message was unsent."},
        {Message{.text = "line one\nline two"}, "line one\nline two"},
        {Message{.kind = MessageKind::text}, ""},
        {Message{.kind = MessageKind::media, .attachments = {sticker}}, "Sticker"},
        {Message{.kind = MessageKind::media, .attachments = {photo, photo, sticker}}, "3 attachments"},
        {Message{.kind = MessageKind::media}, "0 attachments"},
        {Message{.kind = MessageKind::audio}, "Voice message"},
        {Message{.kind = MessageKind::sticker}, "Sticker"},
        {Message{.kind = MessageKind::app, .app = "Game"}, "Sent with Game"},
        {Message{.kind = MessageKind::app, .app = ""}, "Sent with "},
        {Message{.kind = MessageKind::app}, "iMessage app"},
        {Message{.kind = MessageKind::system}, "Conversation update"},
    };
    for (const auto& row : rows) EXPECT_EQ(previewText(row.message), row.preview);
}

TEST(DisplayHelpers, ReactionGlyphsAndSizes) {
    EXPECT_EQ(glyph(Reaction{.kind = ReactionKind::emoji, .emoji = "\U0001F525"}), "\U0001F525");
    EXPECT_EQ(glyph(Reaction{.kind = ReactionKind::like, .emoji = ""}), "\U0001F44D");
    EXPECT_EQ(glyph(Reaction{.kind = ReactionKind::emoji}), "\U0001F642");
    EXPECT_EQ(verb(ReactionKind::sticker), "Put a sticker on");
    EXPECT_EQ(label(AttachmentKind::contact), "Contact card");
    EXPECT_EQ(symbol(AttachmentKind::location), "mappin.and.ellipse");
    EXPECT_EQ(label(Service::other), "Other");
    // Zero and negative sizes give no text at all, so a caller has to handle the absence.
    EXPECT_EQ(sizeText(Attachment{.bytes = 0}), std::nullopt);
    EXPECT_EQ(sizeText(Attachment{.bytes = -5}), std::nullopt);
    EXPECT_TRUE(sizeText(Attachment{.bytes = 2048}).has_value());
}

}  // namespace
}  // namespace saylark
