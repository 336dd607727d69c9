/*
 * Builds a whole conversation archive from one seed by drawing from a single Dice, so each draw
 * shifts what follows it: adding, dropping or reordering a draw changes the archives of existing
 * seeds. sampleArchive makes the participants first, then messages in date order that refer to
 * them, then cuts the messages into sessions and deals the sessions to topics and areas. The
 * report is tallied last from the finished messages. firstDifference stands apart and compares two
 * finished archives field by field.
 */
#include "support/ArchiveSamples.hpp"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace saylark::test {

namespace {

// A small deterministic source: the engine's raw output only, since the
// standard distributions differ between library implementations.
class Dice {
public:
    // The multiplication wraps modulo 2^64 and spreads neighbouring seeds far apart. Adding 1
    // gives seed 0 the engine seed 1.
    explicit Dice(std::uint64_t seed) : engine_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    // Gives 0 to n - 1. For n = 0 it returns 0 without drawing, which also avoids a division by
    // zero.
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : engine_() % n; }
    // Draws once from 0 to 99, so chance(0) is never true and chance(100) always is.
    bool chance(unsigned percent) { return below(100) < percent; }
    // Keeps the top 53 of 64 bits, as many as a double holds exactly, and divides by 2^53. The
    // result is at least 0 and stays below 1.
    double unit() { return double(engine_() >> 11) / double(1ULL << 53); }
    // The list must not be empty, since below(0) gives index 0. The result refers into the list,
    // so a pick from a temporary list has to be copied within the same statement, as the callers
    // here do.
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[below(items.size())];
    }

private:
    std::mt19937_64 engine_;
};

const std::vector<std::string>& words() {
    static const std::vector<std::string> list{
        "dinner", "tomorrow", "train", "coffee",  "tickets", "beach",  "weekend", "movie",   "birthday", "present",
        "flight", "hotel",    "rain",  "garden",  "dog",     "walk",   "work",    "meeting", "lunch",    "call",
        "later",  "tonight",  "pizza", "concert", "school",  "doctor", "car",     "keys",    "home",     "late"};
    return list;
}

// Pieces that strain encoding and escaping: multi-byte UTF-8, quotes, a backslash, a tab, a line
// break and a control byte. A hex escape swallows all hex digits after it, so a new piece with a
// letter from a to f straight after an escape needs its literal split there.
const std::vector<std::string>& unusualPieces() {
    static const std::vector<std::string> list{"caf\xC3\xA9",
                                               "na\xC3\xAFve",
                                               "\xC3\xB8l",
                                               "\xE6\x9D\xB1\xE4\xBA\xAC",  // café naïve øl 東京
                                               "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",  // Привет
                                               "\xF0\x9F\x98\x82",
                                               "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                                               "\xE2\x9D\xA4\xEF\xB8\x8F",  // 😂 👍🏽 ❤️
                                               "\"quoted\"",
                                               "back\\slash",
                                               "tab\there",
                                               "line\nbreak",
                                               "ctrl\x01",
                                               "\xE2\x80\xA8"};
    return list;
}

// Joins 1 to 12 words with single spaces and ends about one in five with a question mark.
std::string sentence(Dice& dice, bool unusual) {
    std::string out;
    const std::uint64_t count = 1 + dice.below(12);
    for (std::uint64_t w = 0; w < count; ++w) {
        if (w) out += ' ';
        // With unusual off, the chance is not drawn at all, so the same seed leads to a different
        // archive from here on, not just to plainer words.
        out += unusual && dice.chance(10) ? dice.pick(unusualPieces()) : dice.pick(words());
    }
    if (dice.chance(20)) out += '?';
    return out;
}

// Fills 36 places with 32 hex digits and four dashes in the pattern 8-4-4-4-12. The digits are
// plain draws, with no version or variant bits set.
std::string hexGuid(Dice& dice) {
    static const char* digits = "0123456789ABCDEF";
    std::string g;
    for (int i = 0; i < 36; ++i) g += (i == 8 || i == 13 || i == 18 || i == 23) ? '-' : digits[dice.below(16)];
    return g;
}

// Gives 1 to max bytes, never none, so data made here can be told from absent data.
Bytes someBytes(Dice& dice, std::size_t max) {
    Bytes b(dice.below(max) + 1);
    for (auto& x : b) x = std::uint8_t(dice.below(256));
    return b;
}

// Latitude runs from -90 up to but not including 90, longitude from -180 up to but not including
// 180.
Place photoPlace(Dice& dice) {
    return Place{.latitude = -90 + 180 * dice.unit(),
                 .longitude = -180 + 360 * dice.unit(),
                 .label = std::nullopt,
                 .source = Place::Source::photo};
}

// The message index m and the attachment's position a go into the names, which keeps them distinct
// within an archive: m = 3 and a = 1 give IMG_1003_1, and a preview would be p3-1.jpg.
Attachment attachment(Dice& dice, std::size_t m, std::size_t a) {
    static const std::vector<std::pair<AttachmentKind, std::string>> kinds{
        {AttachmentKind::image, "image/jpeg"},      {AttachmentKind::image, "image/heic"},
        {AttachmentKind::video, "video/quicktime"}, {AttachmentKind::audio, "audio/x-m4a"},
        {AttachmentKind::pdf, "application/pdf"},   {AttachmentKind::document, "text/plain"},
        {AttachmentKind::contact, "text/vcard"},    {AttachmentKind::location, "text/x-vlocation"},
        {AttachmentKind::sticker, "image/png"},     {AttachmentKind::other, "application/octet-stream"}};
    // Both names refer into the static table, so they stay valid for the whole call.
    const auto& [kind, mime] = dice.pick(kinds);
    Attachment at;
    at.name =
        "IMG_" + std::to_string(1000 + m) + "_" + std::to_string(a) + (kind == AttachmentKind::image ? ".jpg" : ".bin");
    if (dice.chance(85)) at.mime = mime;
    if (dice.chance(70)) at.uti = "public.item";
    at.bytes = dice.chance(90) ? std::int64_t(dice.below(20'000'000)) : 0;
    at.kind = kind;
    at.missing = dice.chance(15);
    // A file that is present has a path. A missing one keeps its path about half the time, so both
    // forms of missing occur.
    if (!at.missing || dice.chance(50)) at.path = "/home/someone/Library/Messages/Attachments/" + at.name;
    if (kind == AttachmentKind::image && dice.chance(60))
        at.preview = "p" + std::to_string(m) + "-" + std::to_string(a) + ".jpg";
    if (kind == AttachmentKind::image && dice.chance(40)) at.place = photoPlace(dice);
    // A location attachment has a place without exception, with its source changed from photo to
    // sharedLocation and a label half the time.
    if (kind == AttachmentKind::location) {
        Place p = photoPlace(dice);
        p.source = Place::Source::sharedLocation;
        if (dice.chance(50)) p.label = "Caf\xC3\xA9 on the corner";
        at.place = p;
    }
    if (kind == AttachmentKind::image && dice.chance(10))
        at.original = "o" + std::to_string(m) + "-" + std::to_string(a) + ".jpg";
    return at;
}

// Gives most messages no reaction and about 12 in 100 of them one to four. The list of people must
// not be empty and its first entry needs a handle, which participants() ensures.
std::vector<Reaction> reactions(Dice& dice, Date after, const std::vector<Participant>& people) {
    std::vector<Reaction> out;
    const std::uint64_t count = dice.chance(12) ? 1 + dice.below(4) : 0;
    static const auto kinds = allCases<ReactionKind>();
    for (std::uint64_t k = 0; k < count; ++k) {
        Reaction r;
        r.kind = kinds[dice.below(kinds.size())];
        // Other kinds leave the emoji unset. The picked string is copied before the temporary list
        // is gone.
        if (r.kind == ReactionKind::emoji)
            r.emoji = dice.pick(std::vector<std::string>{"\xF0\x9F\x8E\x89", "\xF0\x9F\x94\xA5"});
        r.fromMe = dice.chance(50);
        if (!r.fromMe && dice.chance(90)) r.handle = dice.pick(people.front().handles);
        // Falls from 0 to just over 100,000 seconds after the message, so a reaction can be later
        // than the messages that follow.
        r.date = after.adding(double(dice.below(100'000)) + dice.unit());
        out.push_back(std::move(r));
    }
    // The dates were drawn in no order. Sorting puts the earliest first, and equal dates keep the
    // order in which they were drawn.
    std::stable_sort(out.begin(), out.end(), [](const Reaction& a, const Reaction& b) { return a.date < b.date; });
    return out;
}

// The index serves as the message's id and must equal its position in the archive, because
// replies, sessions and headlines refer to messages by that number.
Message message(Dice& dice, std::size_t index, Date date, const std::vector<Participant>& people, bool unusual) {
    Message m;
    m.id = std::int64_t(index);
    // About 3 in 100 messages have an empty guid, so readers meet messages without one.
    m.guid = dice.chance(97) ? hexGuid(dice) : std::string();
    m.date = date;
    m.fromMe = dice.chance(45);
    // A handle is set just for messages from others, and about 1 in 20 of those lack it too.
    if (!m.fromMe && dice.chance(95)) m.handle = dice.pick(dice.pick(people).handles);
    // The repeated entry is a weight: half of the messages come out as iMessage and a sixth as
    // each of the other three.
    static const std::vector<Service> services{Service::iMessage, Service::iMessage, Service::iMessage,
                                               Service::sms,      Service::rcs,      Service::other};
    m.service = dice.pick(services);
    if (dice.chance(88)) m.text = sentence(dice, unusual);
    if (dice.chance(3)) m.subject = "Re: " + dice.pick(words());
    if (dice.chance(12)) {
        const std::uint64_t count = 1 + dice.below(3);
        for (std::uint64_t a = 0; a < count; ++a) m.attachments.push_back(attachment(dice, index, std::size_t(a)));
        // Attachments beside text leave the kind as it was. With no text they make the message
        // media.
        if (m.text.empty()) m.kind = MessageKind::media;
    }
    // From here the kinds overwrite one another and the last one that hits wins. A message drawn
    // as both sticker and system ends as system, and its attachments stay.
    if (dice.chance(2)) m.kind = MessageKind::audio;
    if (dice.chance(1)) m.kind = MessageKind::sticker;
    if (dice.chance(2)) {
        m.kind = MessageKind::app;
        m.app = "Game Pigeon";
    }
    if (dice.chance(2)) {
        m.kind = MessageKind::system;
        // Replaces any text drawn above, so a system message always has this wording.
        m.text = "Someone named the conversation \xE2\x80\x9C" + dice.pick(words()) + "\xE2\x80\x9D.";
    }
    m.reactions = reactions(dice, date, people);
    // Draws from 0 to index - 1, so a reply points to an earlier message and never to itself. The
    // first message has nothing to answer, and the test of index comes first to keep it out.
    if (index > 0 && dice.chance(8)) m.replyTo = std::int64_t(dice.below(index));
    m.edited = dice.chance(3);
    m.unsent = dice.chance(2);
    if (dice.chance(2)) m.effect = dice.pick(std::vector<std::string>{"Slam", "Confetti", "Loud", "Gentle"});
    // Any combination of the seven lowest bits, 0 to 127.
    if (dice.chance(25)) m.flags = MessageFlags(std::int64_t(dice.below(128)));
    if (dice.chance(1)) m.flags.insert(128);  // a bit that names no option survives
    if (dice.chance(6)) {
        m.links.push_back("https://example.com/" + dice.pick(words()) + "?q=" + std::to_string(index));
        if (dice.chance(20)) m.links.push_back(m.links.front());  // a link written twice is listed twice
        // Set after the random flags, which would otherwise replace it, so a message with links
        // carries the flag.
        m.flags.insert(MessageFlags::link);
    }
    // A written address takes precedence. Otherwise the message takes over the place of its first
    // attachment that has one, and stays without a place if none does.
    if (dice.chance(3)) {
        m.place = Place{.label = std::to_string(1 + dice.below(999)) + " Main Street, Springfield",
                        .source = Place::Source::address};
    } else {
        for (const auto& a : m.attachments)
            if (a.place) {
                m.place = a.place;
                break;
            }
    }
    return m;
}

// Makes one person, or two to five for a group. Each gets at least one handle, which message() and
// reactions() rely on when they pick.
std::vector<Participant> participants(Dice& dice, bool group) {
    static const std::vector<std::string> names{"Anna Lopez",
                                                "Ben Okafor",
                                                "\xC3\x89lodie Durand",
                                                "Kai",
                                                "\xE7\x8E\x8B \xE8\x8A\xB3",
                                                "Maria Jos\xC3\xA9 Silva"};
    std::vector<Participant> out;
    const std::size_t count = group ? 2 + dice.below(4) : 1;
    for (std::size_t i = 0; i < count; ++i) {
        Participant p;
        // Each person draws a name separately, so two people in a group can share one.
        p.name = names[(i + dice.below(names.size())) % names.size()];
        // Adding 1,000,000 keeps the last part at seven digits, from 1000000 to 9999999.
        p.handles.push_back("+1555" + std::to_string(1000000 + dice.below(9000000)));
        if (dice.chance(50)) p.handles.push_back("person" + std::to_string(i) + "@example.com");
        // In a group the id is built from the first handle, so the handles must be filled before
        // this line.
        p.id = group ? "p:" + p.handles.front() : "person-" + std::to_string(dice.below(1000));
        if (dice.chance(40)) p.imageData = someBytes(dice, 300);
        out.push_back(std::move(p));
    }
    return out;
}

// Splits the messages at silences longer than three hours and numbers them.
std::vector<Session> sessions(std::vector<Message>& messages, Dice& dice) {
    std::vector<Session> out;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // The first message opens a session without looking at a predecessor, which it lacks. A
        // silence of exactly 10,800 seconds does not split, one of 10,801 does. The messages must
        // already be in date order.
        if (i == 0 || messages[i].date.secondsSince(messages[i - 1].date) > 10800) {
            Session s;
            s.id = std::int64_t(out.size());
            s.first = std::int64_t(i);
            s.start = messages[i].date;
            out.push_back(s);
        }
        // Taken after the push above, so it is the new session when one was just opened. Each
        // message then moves that session's end forward.
        Session& s = out.back();
        s.last = std::int64_t(i);
        s.end = messages[i].date;
        messages[i].session = s.id;
    }
    // A second pass, because the headline needs the finished message count. With first = 10 and a
    // count of 5 it falls on message 10 to 14.
    for (Session& s : out) {
        const std::uint64_t k = dice.below(4);
        for (std::uint64_t w = 0; w < k; ++w) s.keywords.push_back(dice.pick(words()));
        if (dice.chance(70)) s.headline = s.first + std::int64_t(dice.below(std::uint64_t(s.messageCount())));
    }
    return out;
}

// Deals the sessions out to topics (sessions[].topic) or areas; the last one
// of each list gathers what fits nowhere else.
std::vector<Topic> topics(std::vector<Session>& sessions, Dice& dice, bool areas) {
    static const std::vector<std::string> symbols{"fork.knife", "airplane", "heart", "briefcase", "bubble.left"};
    const std::size_t count = 1 + dice.below(areas ? 5 : 7);
    std::vector<Topic> out(count);
    for (std::size_t k = 0; k < count; ++k) {
        out[k].id = std::int64_t(k);
        out[k].title = areas ? "Area " + std::to_string(k) : dice.pick(words()) + " & " + dice.pick(words());
        if (!areas)
            for (std::uint64_t w = 0, n = 1 + dice.below(8); w < n; ++w) out[k].keywords.push_back(dice.pick(words()));
        out[k].symbol = dice.pick(symbols);
        // With a count of 1 the single topic is also the everyday one.
        out[k].isEveryday = k + 1 == count;
    }
    for (Session& s : sessions) {
        // Sessions are dealt at random, so a topic can end up with none and then keeps its initial
        // dates and a count of 0.
        const std::size_t k = dice.below(count);
        // A session records its topic but not its area. Areas are known just by the session ids
        // they list.
        if (!areas) s.topic = std::int64_t(k);
        Topic& t = out[k];
        // An empty list marks the first session dealt here, whose dates are taken as they are.
        // Both tests must therefore run before the session is added to the list.
        if (t.sessions.empty() || s.start < t.start) t.start = s.start;
        if (t.sessions.empty() || t.end < s.end) t.end = s.end;
        t.sessions.push_back(s.id);
        t.messageCount += s.messageCount();
    }
    return out;
}

}  // namespace

ThreadArchive sampleArchive(std::uint64_t seed, const SampleOptions& options) {
    Dice dice(seed);
    ThreadArchive a;
    for (auto& b : a.id.bytes) b = std::uint8_t(dice.below(256));
    a.isGroup = options.group;
    a.participants = participants(dice, options.group);
    a.title = options.group ? "Weekend crew" : a.participants.front().name;
    a.meName = "Me";
    if (dice.chance(30)) a.meImageData = someBytes(dice, 500);
    // Picks among the first four source kinds, so the enumeration must have at least four.
    a.source = SourceInfo{.kind = allCases<SourceKind>()[dice.below(4)],
                          .label = "Messages on this Mac",
                          .extractedAt = Date::fromReference(790000000.25 + dice.unit()),
                          .chatCount = 1 + std::int64_t(dice.below(3))};
    if (dice.chance(80)) a.language = dice.pick(std::vector<std::string>{"en", "fr", "de", "es"});

    // Some conversations begin before 2001, so some dates are negative.
    Date date = Date::fromReference(dice.chance(20) ? -40'000'000.0 : 600'000'000.0 + dice.below(100'000'000));
    // A request for no messages still yields one, so an archive has at least one message and one
    // session.
    const std::size_t count = std::max<std::size_t>(options.messages, 1);
    a.messages.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Mostly quick replies, sometimes the same instant, sometimes a day's silence.
            const std::uint64_t roll = dice.below(100);
            // Of 100 rolls, 5 repeat the instant, 85 wait up to ten minutes and 10 wait 20,000 to
            // 319,999 seconds. Just the last group exceeds the 10,800 seconds that split sessions,
            // so about one message in ten opens one.
            const double gap = roll < 5    ? 0.0
                               : roll < 90 ? double(dice.below(600)) + dice.unit()
                                           : 20000.0 + dice.below(300000);
            date = date.adding(gap);
        }
        a.messages.push_back(message(dice, i, date, a.participants, options.unusualTexts));
    }
    // The order matters: sessions() numbers the sessions and writes those numbers into the
    // messages, and both topics() calls need the finished sessions.
    a.sessions = sessions(a.messages, dice);
    a.topics = topics(a.sessions, dice, false);
    a.categories = topics(a.sessions, dice, true);

    ExtractionReport& r = a.report;
    // At least as many rows as messages, with up to 49 more that yielded none.
    r.rowsRead = std::int64_t(count + dice.below(50));
    for (const Message& m : a.messages) {
        // System messages count as events and nothing else, so their reactions, attachments and
        // edits stay out of the totals.
        if (m.kind == MessageKind::system) {
            ++r.systemEvents;
            continue;
        }
        ++r.messages;
        (m.fromMe ? r.fromMe : r.fromThem) += 1;
        r.attachments += std::int64_t(m.attachments.size());
        r.reactions += std::int64_t(m.reactions.size());
        r.edited += m.edited;
        r.unsent += m.unsent;
        r.replies += m.replyTo.has_value();
    }
    // Each part is the total minus the other, so the sums hold despite rounding. Seven messages
    // give 3 from the column and 4 from the body, and of those 4 one decoded by Foundation and 3
    // by own code.
    r.textFromColumn = r.messages / 2;
    r.textFromBody = r.messages - r.textFromColumn;
    r.decodedByFoundation = r.textFromBody / 3;
    r.decodedByOwn = r.textFromBody - r.decodedByFoundation;
    r.sessions = std::int64_t(a.sessions.size());
    r.topics = std::int64_t(a.topics.size());
    r.seconds = 0.1 + 3 * dice.unit();
    return a;
}

// Leaves unusual texts at their default, which is on.
ThreadArchive sampleArchive(std::uint64_t seed, std::size_t messages) {
    return sampleArchive(seed, SampleOptions{.messages = messages, .group = seed % 2 == 1});
}


// Stops at the first difference, so an earlier field hides later ones. The messages come last and
// their counts are compared first, which keeps the loop within both lists.
std::optional<std::string> firstDifference(const ThreadArchive& a, const ThreadArchive& b) {
// Turns the field name into the returned text, so the answer cannot drift from the field compared.
// A field added to the archive goes unnoticed until it gets a line here.
#define SAYLARK_SAME(field) \
    if (!(a.field == b.field)) return std::string(#field)
    SAYLARK_SAME(format);
    SAYLARK_SAME(id);
    SAYLARK_SAME(title);
    SAYLARK_SAME(isGroup);
    SAYLARK_SAME(participants);
    SAYLARK_SAME(meName);
    SAYLARK_SAME(meImageData);
    SAYLARK_SAME(source);
    SAYLARK_SAME(language);
    SAYLARK_SAME(sessions);
    SAYLARK_SAME(topics);
    SAYLARK_SAME(categories);
    SAYLARK_SAME(report);
#undef SAYLARK_SAME
    if (a.messages.size() != b.messages.size()) return std::string("messages.size()");
    for (std::size_t i = 0; i < a.messages.size(); ++i)
        if (!(a.messages[i] == b.messages[i])) return "messages[" + std::to_string(i) + "]";
    return std::nullopt;
}

}  // namespace saylark::test
