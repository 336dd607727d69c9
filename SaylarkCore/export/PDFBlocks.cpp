// The blocks of the PDF's flow: a day header before each new day and one
// block per message, each composed of styled paragraphs and measured once.

#include <cmath>
#include <iterator>
#include <memory>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/export/PDFExporter.hpp"
#include "SaylarkCore/export/ShapedParagraphs.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace saylark::PDFExporter {

namespace Styles {
namespace {
// Turns messages into measured blocks for the PDF. compose writes each message as styled
// paragraphs and puts a day header where the calendar day changes; makeBlocks lays those texts out
// into one glyph store and records each block's height. makeBlocksInParallel cuts the messages
// into runs, hands them to workers that share one set of shaped paragraphs, and joins the parts in
// message order. Each run looks at the message just before it, so its day headers match those of a
// single pass.
TextStyle style(std::string_view font, double size, Brand::RGB colour) { return TextStyle{font, size, colour}; }
}  // namespace
TextStyle dayHeader() {
    auto s = style(Brand::FontName::semibold, 8.5, Brand::accentLight);
    s.spacingBefore = 18;
    s.kerning = 1.4;
    return s;
}
TextStyle senderName(bool fromMe) { return style(Brand::FontName::semibold, 9.5, fromMe ? Brand::accent : Brand::ink); }
TextStyle details() { return style(Brand::FontName::regular, 8.5, Brand::muted); }
TextStyle replyQuote() {
    auto s = style(Brand::FontName::regular, 8.5, Brand::muted);
    s.spacingAfter = 1;
    return s;
}
// `ownText` tells the message's own words from a line written in their place, which is muted; it
// does not mean that the user sent it.
TextStyle body(bool ownText) {
    auto s = style(Brand::FontName::regular, 10.5, ownText ? Brand::ink : Brand::muted);
    s.lineHeight = 15;
    return s;
}
TextStyle attachment() { return style(Brand::FontName::medium, 8.5, Brand::inkSoft); }
TextStyle reactions() { return style(Brand::FontName::regular, 8.5, Brand::muted); }
TextStyle systemLine() {
    auto s = style(Brand::FontName::regular, 8.5, Brand::muted);
    s.spacingAfter = 2;
    return s;
}
}  // namespace Styles

namespace {

// Counted in characters as a reader sees them, so an emoji sequence or an accented letter is not
// cut in two.
constexpr std::size_t kQuoteCharacters = 80;

// The first `count` characters of a text, with "…" when there were more.
std::string quote(const std::string& text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> chars(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the text is quoted whole.
    if (U_FAILURE(status)) return text;
    chars->setText(u);
    int32_t end = 0;
    for (std::size_t n = 0; n < kQuoteCharacters; ++n) {
        const int32_t next = chars->next();
        if (next == icu::BreakIterator::DONE) return text;
        end = next;
    }
    // One step past the limit tells a full quote from a cut one: 80 characters come back
    // unchanged, 81 become the first 80 and "…".
    if (chars->next() == icu::BreakIterator::DONE) return text;
    std::string out;
    u.tempSubString(0, end).toUTF8String(out);
    return out + "\u2026";
}

Paragraph line(std::string text, TextStyle style) { return Paragraph{{Run{std::move(text), style}}}; }

// One paragraph of two runs, so the name and the details share a line in different styles; the
// leading spaces keep them apart. The service is named only when it is not iMessage.
Paragraph header(const Message& m, const ThreadArchive& archive, const DateFormatter& time) {
    std::string details = "   " + time.string(m.date);
    if (m.service != Service::iMessage) details += " \u00B7 " + std::string(label(m.service));
    if (m.edited) details += " \u00B7 Edited";
    if (m.effect) details += " \u00B7 sent with " + *m.effect;
    return Paragraph{{Run{senderName(archive, m), Styles::senderName(m.fromMe)}, Run{details, Styles::details()}}};
}

// The order matters: an unsent notice hides any text, and text comes before the rest. Attachments
// without text give no body, as their own lines follow. Other kinds fall back to the preview, and
// an empty text message is left with its header alone.
std::optional<Paragraph> body(const Message& m) {
    if (m.unsent) return line("This message was unsent.", Styles::body(false));
    if (!m.text.empty()) return line(m.text, Styles::body(true));
    if (!m.attachments.empty()) return std::nullopt;
    if (m.kind != MessageKind::text) return line(previewText(m), Styles::body(false));
    return std::nullopt;
}

std::string attachmentText(const Attachment& a) {
    std::string text = std::string(label(a.kind)) + " \u00B7 " + a.name;
    if (a.bytes > 0)
        if (auto size = sizeText(a); size && !size->empty()) text += " \u00B7 " + *size;
    if (a.missing) text += " \u00B7 not on this device";
    return text;
}

std::string placeText(const Place& p) {
    std::string text = "Place \u00B7 ";
    // A label wins over coordinates. Five decimals of a degree come to about a metre.
    if (p.label) text += *p.label;
    else if (p.hasCoordinate()) text += Text::fixedDecimal(*p.latitude, 5) + ", " + Text::fixedDecimal(*p.longitude, 5);
    return text;
}

// Rounds up so that a block is not measured shorter than its text: 30.2 becomes 31.
double measured(const LaidText& text) { return std::ceil(text.height()); }

}  // namespace

std::string reactionLine(const Reaction& r, const ThreadArchive& archive) {
    std::string who;
    if (r.fromMe) who = archive.meName;
    else if (const Participant* p = participantFor(archive, r.handle)) who = p->name;
    else who = "them";
    return std::string(glyph(r)) + " " + Text::lowercased(verb(r.kind)) + " by " + who;
}

// The paragraphs follow the reading order: header, quoted reply, body, attachments, place,
// reactions. A system message returns early as a single line with its time.
StyledText messageText(const Message& m, const ThreadArchive& archive, const DateFormatter& time) {
    if (m.kind == MessageKind::system)
        return {line(previewText(m) + "  \u00B7  " + time.string(m.date), Styles::systemLine())};
    StyledText text{header(m, archive, time)};
    // replyTo indexes the whole archive, not the exported messages, so a reply can quote a message
    // left out of the export. An index out of range drops the quote only.
    if (m.replyTo && *m.replyTo >= 0 && std::size_t(*m.replyTo) < archive.messages.size()) {
        const Message& original = archive.messages[std::size_t(*m.replyTo)];
        text.push_back(
            line("Replying to " + senderName(archive, original) + ": \u201C" + quote(previewText(original)) + "\u201D",
                 Styles::replyQuote()));
    }
    if (auto b = body(m)) text.push_back(std::move(*b));
    for (const auto& a : m.attachments) text.push_back(line(attachmentText(a), Styles::attachment()));
    if (m.place) text.push_back(line(placeText(*m.place), Styles::attachment()));
    if (!m.reactions.empty()) {
        std::vector<std::string> parts;
        for (const auto& r : m.reactions) parts.push_back(reactionLine(r, archive));
        text.push_back(line(Text::join(parts, "   "), Styles::reactions()));
    }
    return text;
}

namespace {

// A block's text before it is laid out.
struct Composed {
    BlockKind kind = BlockKind::message;
    bool fromMe = false;
    StyledText text;
    // Added to the rounded text height by makeBlocks: a message whose text measures 31 takes 31 +
    // 9 = 40.
    double padding = 0;
};

// Covers the messages from `first` up to but not including `last`. The formatters and the calendar
// are made once a call, not once a message.
std::vector<Composed> compose(const std::vector<Message>& messages, const ThreadArchive& archive, std::size_t first,
                              std::size_t last) {
    const DateFormatter day = DateFormatter::localPattern("EEEE, MMMM d, yyyy");
    const DateFormatter time(DateStyle::none, DateStyle::shortStyle);
    const CurrentCalendar calendar;
    std::optional<Date> lastDay;
    // Starts from the day of the message before the run, so a run that begins in the middle of a
    // day does not repeat its header.
    if (first > 0) lastDay = calendar.startOfDay(messages[first - 1].date);
    std::vector<Composed> blocks;
    const std::size_t count = last - first;
    blocks.reserve(count + count / 8 + 1);
    for (std::size_t i = first; i < last; ++i) {
        const Message& m = messages[i];
        const Date start = calendar.startOfDay(m.date);
        // An empty lastDay differs from any day, so the very first message gets a header. Only
        // neighbours are compared: if the messages went back to an earlier day, that day would get
        // a header again.
        if (start != lastDay) {
            blocks.push_back(Composed{BlockKind::day, false,
                                      StyledText{line(Text::uppercased(day.string(m.date)), Styles::dayHeader())}, 10});
            lastDay = start;
        }
        blocks.push_back(Composed{BlockKind::message, m.fromMe, messageText(m, archive, time), 9});
    }
    return blocks;
}

// Makes room in `store` for the glyphs of the texts, bar those of the
// paragraphs `shared` holds already.
void reserveFor(GlyphLines& store, const std::vector<Composed>& composed, const ShapedParagraphs& shared) {
    std::size_t bytes = 0, characters = 0;
    for (const Composed& c : composed)
        for (const Paragraph& paragraph : c.text) {
            // A paragraph with no key is counted, and so is each repeat not yet held by `shared`.
            // The sum may be too high; shrinkToFit gives the surplus back.
            if (const auto key = ShapedParagraphs::keyOf(paragraph, kTextWidth); key && shared.find(*key)) continue;
            for (const Run& run : paragraph.runs) {
                bytes += run.text.size();
                // Counts the bytes that start a UTF-8 character, skipping continuation bytes
                // (10xxxxxx): "é" is C3 A9, two bytes but one character.
                for (const char byte : run.text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
            }
        }
    store.reserve(bytes, characters);
}

}  // namespace

std::vector<Block> makeBlocks(const Typesetter& typesetter, const std::vector<Message>& messages,
                              const ThreadArchive& archive, std::size_t first, std::size_t last,
                              ShapedParagraphs& shared) {
    const std::vector<Composed> composed = compose(messages, archive, first, last);
    // The run's glyphs in one store, so that they cost a few large allocations.
    const auto glyphs = std::make_shared<GlyphLines>();
    reserveFor(*glyphs, composed, shared);
    std::vector<Block> blocks;
    blocks.reserve(composed.size());
    for (const Composed& c : composed) {
        auto text = std::make_shared<const LaidText>(typesetter, c.text, kTextWidth, glyphs, &shared);
        const double height = measured(*text) + c.padding;
        blocks.push_back(Block{c.kind, c.fromMe, std::move(text), height});
    }
    // Must follow the last layout, since later lines would need the room again.
    glyphs->shrinkToFit();
    return blocks;
}

// Treats the whole list as one run on the calling thread, with shaped paragraphs of its own.
std::vector<Block> makeBlocks(const Typesetter& typesetter, const std::vector<Message>& messages,
                              const ThreadArchive& archive) {
    ShapedParagraphs shared;
    return makeBlocks(typesetter, messages, archive, 0, messages.size(), shared);
}

std::vector<Block> makeBlocksInParallel(const std::vector<Message>& messages, const ThreadArchive& archive,
                                        const std::stop_token& stop) {
    // Runs long enough that a worker's formatters and typesetter pay off,
    // short enough that the workers finish together.
    constexpr std::size_t kRun = 384;
    // Rounds up: 1000 messages give 1383 / 384 = 3 runs, the last from 768 to 1000. No messages
    // give no runs and an empty result.
    const std::size_t runs = (messages.size() + kRun - 1) / kRun;
    // All slots exist before the work starts and each call writes only the one at its index, so
    // the workers need no lock for their results.
    std::vector<std::vector<Block>> parts(runs);
    ShapedParagraphs shared;
    forEachOnWorkers(runs, stop, [&](const Typesetter& typesetter, std::size_t r) {
        parts[r] =
            makeBlocks(typesetter, messages, archive, r * kRun, std::min(messages.size(), (r + 1) * kRun), shared);
    });
    // The total has to be summed from the parts, because day headers make it larger than the
    // number of messages.
    std::size_t total = 0;
    for (const auto& part : parts) total += part.size();
    std::vector<Block> blocks;
    blocks.reserve(total);
    // Joins by run number, not by which worker finished first, and moves the blocks rather than
    // copying them.
    for (auto& part : parts) std::move(part.begin(), part.end(), std::back_inserter(blocks));
    return blocks;
}

}  // namespace saylark::PDFExporter
