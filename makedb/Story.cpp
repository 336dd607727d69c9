/*
 * Turns the written script into database rows for one two-person chat. The script is cut into
 * dated scenes, generated running-plan exchanges are slotted in where no written scene is near,
 * and the merged list is sorted by time. StoryWriter then walks each scene line by line, moving a
 * clock forward and passing messages and reactions to the RowWriter. It remembers what it has
 * sent, so that later lines can reply or react to it. The random generators have fixed seeds, so
 * the same script and schema take the same choices on each run.
 */
#include "makedb/Story.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "makedb/Content.hpp"
#include "makedb/Plists.hpp"
#include "makedb/StoryScript.hpp"
#include "makedb/TypedStreamWriter.hpp"
#include "makedb/World.hpp"

namespace saylark::makedb {

namespace {

// Stands for one attachment in a message's text; three bytes in UTF-8, but a single UTF-16 unit.
constexpr std::string_view kPlaceholder = "\xEF\xBF\xBC";  // U+FFFC

// The start time and the raw script lines that follow it, still with their sender letter and
// marker. Blank lines, comments and the header itself are already gone.
struct Scene {
    Millis start = 0;
    std::vector<std::string> lines;
};

// "YYYY-MM-DD HH:MM" of a scene header; the script is ours, so a bad one is a
// programming error reported as such.
Millis sceneTime(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    // sscanf needs a terminating NUL, which a view into the middle of the script does not have.
    const std::string s(text);
    // All five numbers must be read, so a header without a time is rejected. Ranges are not
    // checked here, and text after the minutes is ignored.
    if (std::sscanf(s.c_str(), "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) != 5)
        throw SaylarkError::cannotOpen("the story has a bad scene time \"" + s + "\"");
    return civilTime(y, mo, d, h, mi);
}

// Splits each chapter at line breaks and groups the lines under the latest "== " header. The scene
// list runs on across chapters, so lines placed before a chapter's first header would join the
// last scene of the chapter before it. In the first chapter such lines are dropped, as there is no
// scene yet.
std::vector<Scene> scriptScenes() {
    std::vector<Scene> scenes;
    for (std::string_view chapter : sampleScript()) {
        while (!chapter.empty()) {
            // find gives npos on a last line without a line break; clamping it to the size makes
            // that line end at the end of the text. The clamp below likewise keeps remove_prefix
            // from cutting more than is left.
            const std::size_t end = std::min(chapter.find('\n'), chapter.size());
            const std::string_view line = chapter.substr(0, end);
            chapter.remove_prefix(std::min(end + 1, chapter.size()));
            if (line.empty() || line.starts_with("//")) continue;
            if (line.starts_with("== ")) {
                scenes.push_back({sceneTime(line.substr(3)), {}});
            } else if (!scenes.empty()) {
                scenes.back().lines.emplace_back(line);
            }
        }
    }
    return scenes;
}

// The short check-ins of the running plan between the written scenes: every
// week and a half an evening exchange about the next run, the miles growing
// with the plan.
std::vector<Scene> checkIns(const std::vector<Scene>& written, Random& random) {
    // Lines in the script's own notation, so StoryWriter handles them like written ones. Each {n}
    // is replaced by the miles of that exchange.
    static const std::vector<std::vector<std::string_view>> kExchanges = {
        {"F run tomorrow morning?", "M yes! {n} miles?", "F {n} miles. the lake at 7", "M+like"},
        {"M did you do the tuesday run?", "F yes, {n} easy miles. you?",
         "M skipped it, work ran late. thursday for sure", "F thursday!"},
        {"F my legs hurt from sunday", "M did you stretch?", "F ...no", "M the running plan says stretch", "F+laugh"},
        {"M running plan check: this sunday is {n} miles", "F ok. same place same time?", "M same place same time",
         "F+like"},
        {"F rain tomorrow. treadmill or brave it?", "M brave it", "F you're a monster", "M+laugh"},
        {"M new running shoes came!!", "F the blue ones?", "M the blue ones. breaking them in on sunday, {n} miles",
         "F nice, send a photo"},
        {"F what pace are we doing on sunday?", "M easy pace, it's {n} miles",
         "F easy pace means I can talk the whole time?", "M it means you can talk the whole time", "F+laugh"},
    };
    std::vector<Scene> out;
    // The last day is exclusive. Both limits lie inside the span of the written scenes, so the
    // story still opens and closes with written ones.
    const Millis first = civilTime(2025, 1, 14), last = civilTime(2026, 11, 20);
    std::size_t next = 0;
    for (Millis day = first; day < last; day += (9 + static_cast<Millis>(random.below(5))) * kDay) {
        // An evening time: 18:00 plus a draw from 150 minutes. It is drawn before the clash test,
        // and the day step is drawn on each round too, so adding a written scene does not shift
        // the days and times of the other candidates.
        const Millis at = day + (18 * 60 + static_cast<Millis>(random.below(150))) * kMinute;
        const bool clash = std::any_of(written.begin(), written.end(), [&](const Scene& s) {
            return s.start > at - 2 * kDay && s.start < at + 2 * kDay;
        });
        // The day is given up but its exchange is not: next stays as it is, and the following free
        // day uses it.
        if (clash) continue;
        const auto& exchange = kExchanges[next % kExchanges.size()];
        // Climbs slowly from 3 to 8 and then starts over. For next = 0 to 9 the integer division
        // gives 0, 0, 1, 2, 2, 3, 4, 5, 5, 6, so the miles are 3, 3, 4, 5, 5, 6, 7, 8, 8 and again
        // 3.
        const std::string miles = std::to_string(3 + (next * 5 / 7) % 6);
        ++next;
        Scene scene{at, {}};
        for (std::string_view line : exchange) {
            std::string text(line);
            // Searches from the start again after each replacement. This ends because the inserted
            // digits cannot contain {n}.
            for (std::size_t p; (p = text.find("{n}")) != std::string::npos;) text.replace(p, 3, miles);
            scene.lines.push_back(std::move(text));
        }
        out.push_back(std::move(scene));
    }
    return out;
}

// A message that later lines can point at: its guid, its text with one placeholder per attachment,
// and whether it is a link balloon, which changes the form of a reaction's target.
struct Sent {
    std::string guid, text;
    bool balloon = false;
};

// Writes the scenes handed to it into a single chat. Constructing it already registers the friend,
// the handle and the chat, so each message can refer to them. Scenes must come in time order,
// because reactions go to the latest message sent so far, even one from an earlier scene.
class StoryWriter {
public:
    StoryWriter(RowWriter& writer, AttachmentFiles& files, Manifest& manifest)
        : writer_(writer), files_(files), random_(2024) {
        const Schema& s = writer.schema();
        // Chance per thousand that a plain message is written as bodyOnly. It follows the schema:
        // 300 where messages have date_edited, 50 where they only have thread_originator_guid, and
        // 0 in schemas with neither.
        bodyOnly_ = s.has("message", "date_edited") ? 300 : s.has("message", "thread_originator_guid") ? 50 : 0;
        summaries_ = s.has("message", "message_summary_info");
        Person tessa;
        tessa.first = "Tessa";
        tessa.last = "Marlow";
        tessa.phone = "+14155550142";  // in the 555-01xx range kept for fiction
        // Taken before the push_back, so it is the index the new entry is about to get.
        tessa.manifestIndex = manifest.people.size();
        manifest.people.push_back({tessa.first + " " + tessa.last, "en", {}, {}});
        // The handle has to exist first, since the chat is created with it.
        handle_ = addPersonHandle(writer, manifest, tessa, tessa.phone, "iMessage", "(415) 555-0142");
        chat_ = addDirectChat(writer, manifest, tessa, handle_, tessa.phone, "iMessage");
    }

    // Plays one scene from its start time. Each message or reaction gets the current clock value,
    // and a random pause is added after it. A "~ " line writes nothing and adds its own wait on
    // top of the pause that already followed the line before.
    void write(const Scene& scene) {
        Millis t = scene.start;
        // Replies count back through this list, so a reply cannot reach into an earlier scene.
        std::vector<std::size_t> inScene;  // indices into sent_ of this scene's messages
        for (const std::string& line : scene.lines) {
            if (line.starts_with("~ ")) {
                t += longPause(line.substr(2));
                continue;
            }
            // The sender letter and a marker must both be there, so the two characters read below
            // exist.
            if (line.size() < 2 || (line[0] != 'M' && line[0] != 'F'))
                throw SaylarkError::cannotOpen("the story has a bad line \"" + line + "\"");
            const bool me = line[0] == 'M';
            const char marker = line[1];
            if (marker == '+' || marker == '-') {
                react(me, marker == '+', line.substr(2), t);
            } else {
                // For a plain line the marker is the space itself, which stays in the text and is
                // trimmed later; other markers are cut off. Unsent messages return nothing and
                // reactions do not pass through here, so neither counts when a reply counts back.
                const std::optional<std::size_t> index =
                    message(me, marker, line.substr(marker == ' ' ? 1 : 2), t, inScene);
                if (index) inScene.push_back(*index);
            }
            t += pause();
        }
    }

private:
    // Mostly quick answers: rolls below 55 wait from 8 seconds to just under a minute, rolls from
    // 55 to 89 wait one to four minutes, and the rest wait five to twenty.
    Millis pause() {
        const auto roll = random_.below(100);
        if (roll < 55) return 8 * kSecond + static_cast<Millis>(random_.below(50 * kSecond));
        if (roll < 90) return kMinute + static_cast<Millis>(random_.below(3 * kMinute));
        return 5 * kMinute + static_cast<Millis>(random_.below(15 * kMinute));
    }

    // Reads a number and a one-letter unit, so "2h" is two hours and "50m" fifty minutes. The last
    // character is cut off whatever it is, and anything but h counts as minutes, so the unit must
    // be written out: a bare "50" would be read as 5 minutes.
    static Millis longPause(std::string_view text) {
        const Millis unit = text.ends_with('h') ? kHour : kMinute;
        return std::stoll(std::string(text.substr(0, text.size() - 1))) * unit;
    }

    MessageSpec base(bool me, Millis t) const {
        MessageSpec m;
        m.chat = chat_;
        m.fromMe = me;
        m.handle = handle_;
        m.date = t;
        return m;
    }

    // Strips leading spaces only; trailing ones stay in the text.
    static std::string trimmed(std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        return std::string(s);
    }

    // Matches the key exactly. The reference points into the table of storyPlaces, which lives
    // until the program ends.
    const StoryPlace& placeOf(std::string_view key) const {
        for (const StoryPlace& p : storyPlaces())
            if (p.key == key) return p;
        throw SaylarkError::cannotOpen("the story names an unknown place \"" + std::string(key) + "\"");
    }

    // Builds one picture and uses up one photo number, which sets its file name and its offset and
    // is passed on to the picture's content. Naming a place twice on a line therefore gives two
    // different photos.
    AttachmentSpec photo(const StoryPlace& where, Millis t) {
        AttachmentSpec a;
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpeg", photoNumber_);
        a.transferName = name;
        a.mime = "image/jpeg";
        a.uti = "public.jpeg";
        // A few metres apart, as photos of one place are.
        const double step = static_cast<double>(photoNumber_ % 7) - 3.0;
        a.place = GpsPoint{where.latitude + step * 0.0002, where.longitude - step * 0.0003};
        a.placeLabel = std::string(where.city);
        // Must follow the place assignment, because the coordinates are passed into the file's
        // content along with the time taken from the message.
        a.content = std::make_shared<Bytes>(files_.photo(static_cast<unsigned>(photoNumber_), a.place, exifTime(t)));
        ++photoNumber_;
        return a;
    }

    // A location card keeps the place's exact coordinates and carries its name as label, where a
    // photo carries the city. It uses no photo number.
    static AttachmentSpec card(const StoryPlace& where) {
        AttachmentSpec a;
        a.transferName = std::string(where.name) + ".loc.vcf";
        a.mime = "text/x-vlocation";
        a.uti = "public.vlocation";
        a.place = GpsPoint{where.latitude, where.longitude};
        a.placeLabel = std::string(where.name);
        a.card = true;
        const std::string text = AttachmentFiles::locationCard(*a.place, where.name);
        a.content = std::make_shared<Bytes>(text.begin(), text.end());
        return a;
    }

    // Writes one message line; returns its index in sent_, or nothing for an
    // unsent message (nothing can react to it or answer it).
    std::optional<std::size_t> message(bool me, char marker, std::string_view rest, Millis t,
                                       const std::vector<std::size_t>& inScene) {
        MessageSpec m = base(me, t);
        std::string text = trimmed(rest);
        bool balloon = false;
        switch (marker) {
        case ' ': break;
        case '#': m.bodyOnly = true; break;
        case '^': {
            // Only one digit is read, so a reply reaches back at most nine messages. Characters
            // below '0' turn into huge values in the unsigned cast and fail the range check along
            // with letters.
            const std::size_t back = text.empty() ? 0 : static_cast<std::size_t>(text[0] - '0');
            if (back == 0 || back > 9 || back > inScene.size())
                throw SaylarkError::cannotOpen("the story replies to nothing: " + text);
            // Counts from the end, 1 being the message just before. In the dumpling scene "M^2
            // what filling?" comes after a photo, a message and a reaction; the list holds two
            // entries, so 2 - 2 = 0 picks the photo.
            m.replyTo = sent_[inScene[inScene.size() - back]].guid;
            text = trimmed(std::string_view(text).substr(1));
            break;
        }
        case '*': {
            std::vector<std::string> versions;
            for (std::size_t from = 0;;) {
                const std::size_t bar = text.find('|', from);
                // On the last version bar is npos; the length is then larger than what remains,
                // and substr stops at the end of the text.
                versions.push_back(text.substr(from, bar - from));
                if (bar == std::string::npos) break;
                from = bar + 1;
            }
            Millis at = t;
            // Pairs each earlier text with the time it was current from, oldest first. "book
            // it?|book it! split it 50/50" stores "book it?" at t, sets editedAt 20 to 60 seconds
            // later and keeps the second text as the message.
            for (std::size_t v = 0; v + 1 < versions.size(); ++v) {
                m.earlierVersions.emplace_back(versions[v], at);
                at += 20 * kSecond + static_cast<Millis>(random_.below(40 * kSecond));
            }
            m.editedAt = at;
            text = versions.back();
            break;
        }
        case '!':
            m.unsent = true;
            m.unsentAt = t + 30 * kSecond;
            // Measured in UTF-16 units rather than bytes, so a character outside the basic plane
            // counts as two.
            m.unsentLength = utf16Length(text);
            break;
        case '@': {
            const std::size_t bar = text.find('|');
            // Place keys come before the first bar and the caption after it. "belem belem|the
            // tower..." gives two photos and a caption; without a bar the whole text is keys and
            // there is no caption.
            const std::string keys = text.substr(0, bar);
            for (std::size_t from = 0; from < keys.size();) {
                const std::size_t space = std::min(keys.find(' ', from), keys.size());
                // Skips the empty pieces that doubled or trailing spaces would leave.
                if (space > from)
                    m.attachments.push_back(photo(placeOf(std::string_view(keys).substr(from, space - from)), t));
                from = space + 1;
            }
            text = bar == std::string::npos ? std::string{} : text.substr(bar + 1);
            break;
        }
        case '&':
            m.attachments.push_back(card(placeOf(text)));
            // The text was only a place key, so it is cleared to keep it out of the message.
            text.clear();
            break;
        case '>': {
            const std::size_t bar = text.find('|');
            const std::string url = text.substr(0, bar);
            balloon = true;
            m.balloon = "com.apple.messages.URLBalloonProvider";
            // The part after the first bar is the link's title; without one the URL serves as its
            // own title. The message text becomes the URL alone.
            m.payload = linkPayload(url, bar == std::string::npos ? url : text.substr(bar + 1));
            text = url;
            break;
        }
        default: throw SaylarkError::cannotOpen(std::string("the story has an unknown marker ") + marker);
        }
        // Attachments come first, each as a placeholder part holding its index, and the text
        // follows as a part with index -1. Two photos with a caption give parts 0, 1 and -1.
        for (std::size_t i = 0; i < m.attachments.size(); ++i)
            m.parts.push_back({std::string(kPlaceholder), static_cast<int>(i)});
        if (!text.empty()) m.parts.push_back({text, -1});
        // Only plain lines are left to chance; a '#' line has already forced it.
        if (!m.bodyOnly && marker == ' ') m.bodyOnly = random_.permille(bodyOnly_);
        // The draw happens only when the tests before it pass, so a schema without
        // message_summary_info uses fewer random numbers. The same script can therefore get
        // different pauses, and so different message times, under different schemas.
        if (summaries_ && me && !m.unsent && m.earlierVersions.empty() && random_.permille(300)) m.plainSummary = true;
        const std::string guid = writer_.write(m);
        // Left out of sent_ and the last-message indices, so a later reaction goes to the message
        // before it.
        if (m.unsent) return std::nullopt;
        std::string shown;
        for (const auto& part : m.parts) shown += part.text;
        sent_.push_back({guid, shown, balloon});
        (me ? lastMine_ : lastTheirs_) = sent_.size() - 1;
        return sent_.size() - 1;
    }

    // The position in the list is the code, so the order must not change: "love" is 2000, "laugh"
    // 2003 and "question" 2005. A word not in the list is not an error; it becomes 2006 and is
    // itself used as the emoji.
    static int tapbackType(std::string_view kind) {
        static constexpr std::string_view kKinds[] = {"love", "like", "dislike", "laugh", "emph", "question"};
        for (std::size_t i = 0; i < std::size(kKinds); ++i)
            if (kKinds[i] == kind) return 2000 + static_cast<int>(i);
        return 2006;  // anything else is an emoji
    }

    // A reaction to the other side's latest message. Adding one where this
    // side has one already replaces it: the device writes just the new row.
    void react(bool me, bool add, std::string_view kind, Millis t) {
        // Each side reacts to the other's latest message, which may lie in an earlier scene.
        // Reactions are not recorded in sent_, so several in a row hit the same message.
        const std::optional<std::size_t> target = me ? lastTheirs_ : lastMine_;
        if (!target) throw SaylarkError::cannotOpen("the story reacts before there is anything to react to");
        Sent& to = sent_[*target];
        MessageSpec m = base(me, t);
        const int type = tapbackType(kind);
        const std::string emoji = type == 2006 ? std::string(kind) : std::string{};
        // Taking a reaction back is the same code plus 1000. "F+like", "F-like", "F+laugh" in a
        // row write 2001, 3001 and 2003 against one message.
        m.associatedType = add ? type : type + 1000;
        // A link balloon is addressed as a whole with "bp:", other messages by their first part
        // with "p:0/".
        m.associatedGuid = (to.balloon ? "bp:" : "p:0/") + to.guid;
        m.targetLength = utf16Length(to.text);
        m.associatedEmoji = emoji;
        m.parts.push_back({reactionText(m.associatedType, reactionQuote(to.text), emoji), -1});
        writer_.write(m);
    }

    RowWriter& writer_;
    AttachmentFiles& files_;
    // Shared by pauses, edits and the per-message chances, so one added script line shifts the
    // random choices after it.
    Random random_;
    std::int64_t handle_ = 0;
    std::size_t chat_ = 0;
    unsigned bodyOnly_ = 0;
    bool summaries_ = false;
    int photoNumber_ = 4012;
    // Grows over the whole story. Messages are referred to by index, which stays valid when the
    // vector reallocates.
    std::vector<Sent> sent_;
    std::optional<std::size_t> lastMine_, lastTheirs_;
};

}  // namespace

bool isStory(const std::string& name) { return name == "sample"; }

// Checks the name first, so an unknown story writes nothing. The written scenes are read before
// the check-ins, which have to keep clear of them.
void writeStory(const std::string& name, RowWriter& writer, AttachmentFiles& files, Manifest& manifest) {
    if (!isStory(name)) throw SaylarkError::cannotOpen("unknown story \"" + name + "\" (known: sample)");
    Random random(17);
    std::vector<Scene> scenes = scriptScenes();
    std::vector<Scene> more = checkIns(scenes, random);
    scenes.insert(scenes.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    // The check-ins were appended at the end and must move to their dates before writing, or
    // reactions would go to the wrong latest message. Scenes that start at the same minute keep
    // their order, written before generated.
    std::stable_sort(scenes.begin(), scenes.end(), [](const Scene& a, const Scene& b) { return a.start < b.start; });
    StoryWriter story(writer, files, manifest);
    for (const Scene& scene : scenes) story.write(scene);
}

}  // namespace saylark::makedb
