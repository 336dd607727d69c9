/*
 * Writes a random history for a ready-made world, one row at a time through RowWriter. Rows are
 * shared among the chats by weight, and a time-ordered queue then plays short sessions, picking
 * the chat whose next session starts earliest. Each row becomes a text, a reaction, a group event,
 * an attachment or an app message, and the per-chat Run carries what later rows need: recent
 * messages, who spoke last and what was said. Group plans change as events happen, so member lists
 * are written at the end. Every choice comes from one Random, so adding or moving a draw changes
 * everything after it for the same seed.
 */
#include "makedb/History.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>

#include "makedb/Plists.hpp"
#include "makedb/TypedStreamWriter.hpp"

namespace saylark::makedb {

namespace {

// U+FFFC, the object replacement character, in UTF-8: it holds an attachment's position in the
// message text.
constexpr std::string_view kPlaceholder = "\xEF\xBF\xBC";

// A message recent enough to be reacted to or answered.
struct Recent {
    std::string guid, text;
    // Decides the prefix a reaction puts before the GUID: "bp:" for a balloon, "p:0/" otherwise.
    bool balloon = false;
    bool fromMe = false;
    std::int64_t handle = 0;
    // At most one entry per sender, keyed "me" or "them:" plus the handle; a new reaction by the
    // same sender overwrites the old one.
    std::vector<std::pair<std::string, int>> reactions;  // sender key -> standing type
    // Runs parallel to reactions, index for index, with an empty string where the entry has no
    // emoji; insert and erase in both together.
    std::vector<std::string> emojis;                     // the emoji of each standing entry
};

// One chat's progress, kept in runs_ at the same index as its plan in world_.chats.
struct Run {
    // Rows still to be written; the chat leaves the queue when this reaches zero.
    std::int64_t quota = 0;
    // Average time from the end of one session to the start of the next.
    Millis gap = kDay;
    // Oldest first, at most 12; the pool that reactions and replies choose from.
    std::deque<Recent> recent;
    bool lastFromMe = false;
    // Set by text messages alone, so a question can still be answered after a photo or a reaction
    // has come in between.
    LineKind lastKind = LineKind::greeting;
    bool named = false;
};

// In a direct chat person and handle name the other party even when me is true; in a group they
// are 0 for the user's own rows.
struct Sender {
    bool me = false;
    std::size_t person = 0;
    std::int64_t handle = 0;
};

// Holds references to everything it is given, so those objects must outlive it. The plans in
// world_ are modified along the way.
class History {
public:
    History(Random& random, RowWriter& writer, World& world, AttachmentFiles& files)
        : random_(random), writer_(writer), world_(world), files_(files) {
        // Features follow the columns the schema has, not its name, so a row kind is skipped where
        // its column is absent.
        const Schema& s = writer.schema();
        reactions_ = s.has("message", "associated_message_type");
        events_ = s.has("message", "item_type");
        balloons_ = s.has("message", "balloon_bundle_id");
        replies_ = s.has("message", "thread_originator_guid");
        edits_ = s.has("message", "date_edited");
        emoji_ = s.has("message", "associated_message_emoji");
        stickers_ = s.has("attachment", "is_sticker");
        hidden_ = s.has("attachment", "hide_attachment");
        audio_ = s.has("message", "is_audio_message");
        // In thousandths: 700 with edit support, 50 with replies but no edits, 0 before that.
        bodyOnlyPermille_ = edits_ ? 700 : replies_ ? 50 : 0;
        start_ = civilTime(s.firstYear, 1, 1);
        // Leap days are ignored, so the nominal span falls slightly short of the calendar years.
        span_ = static_cast<Millis>(s.years) * 365 * kDay;
    }

    void run(std::int64_t rows) {
        const auto quotas = shareOut(rows);
        // Pairs of start time and chat index. Each chat has at most one entry, and the index
        // settles equal times, which keeps the order repeatable.
        std::set<std::pair<Millis, std::size_t>> queue;
        runs_.resize(world_.chats.size());
        for (std::size_t c = 0; c < world_.chats.size(); ++c) {
            Run& r = runs_[c];
            r.quota = quotas[c];
            if (r.quota == 0) continue;
            // Sessions average 8 rows, so quota / 7 + 1 roughly estimates their number: 504 rows
            // over 365 days give 73 and a gap of 5 days. The ten-minute floor keeps busy chats
            // from collapsing to a zero gap, which would leave below() no range.
            r.gap = std::max<Millis>(kMinute * 10, span_ / (r.quota / 7 + 1));
            queue.emplace(start_ + static_cast<Millis>(random_.below(static_cast<std::uint64_t>(r.gap))), c);
        }
        while (!queue.empty()) {
            auto [at, c] = *queue.begin();
            queue.erase(queue.begin());
            // A session is written whole before the next is taken, so rows of chats whose sessions
            // overlap are ordered by session start, not strictly by date.
            const Millis end = session(c, at);
            Run& r = runs_[c];
            // The wait runs from a third of the gap to five thirds, which averages one gap. Each
            // session uses up at least one row of quota, so the loop ends.
            if (r.quota > 0)
                queue.emplace(
                    end + r.gap / 3 + static_cast<Millis>(random_.below(static_cast<std::uint64_t>(r.gap * 4 / 3))), c);
        }
        // Done after the last session because group events add and remove members; this stores the
        // membership as the history left it.
        for (auto& plan : world_.chats) {
            if (!plan.isGroup) continue;
            std::vector<std::int64_t> handles;
            for (auto p : plan.members) handles.push_back(world_.people[p].mainHandle);
            writer_.setMembers(plan.chat, handles);
        }
    }

private:
    // Rows per chat in proportion to the weights; remainders go to the
    // largest fractions, so the total is exact.
    std::vector<std::int64_t> shareOut(std::int64_t rows) {
        std::vector<std::int64_t> weights;
        std::int64_t total = 0;
        // Weights become whole thousandths (1.5 gives 1500), so the division below is exact
        // integer arithmetic.
        for (const auto& c : world_.chats)
            total += weights.emplace_back(static_cast<std::int64_t>(c.weight * 1000 + 0.5));
        std::vector<std::int64_t> quotas(weights.size());
        std::vector<std::pair<std::int64_t, std::size_t>> remainders;
        std::int64_t given = 0;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            // At most about 10^8 rows times weights of a few thousand: no overflow.
            const std::int64_t share = rows * weights[i];
            quotas[i] = static_cast<std::int64_t>(share / total);
            // Negated so that an ascending sort puts the largest remainder first; equal remainders
            // go to the lower chat index.
            remainders.emplace_back(-static_cast<std::int64_t>(share % total), i);
            given += quotas[i];
        }
        std::sort(remainders.begin(), remainders.end());
        // Hands out the rows lost to rounding down. With 10 rows and weights 2 and 1 the shares
        // are 6 and 3, remainders 2000 and 1000, and the tenth row goes to the first chat: 7 and
        // 3.
        for (std::size_t k = 0; given < rows; ++k, ++given) ++quotas[remainders[k % remainders.size()].second];
        return quotas;
    }

    // Three adjoining ranges: 2 to 40 seconds in 60% of cases, 40 seconds to 5 minutes in 30%, 5
    // to 40 minutes in the rest. At least 2 seconds pass, so dates rise strictly within a session.
    Millis pause() {
        const auto roll = random_.below(100);
        if (roll < 60) return 2 * kSecond + static_cast<Millis>(random_.below(38 * kSecond));
        if (roll < 90) return 40 * kSecond + static_cast<Millis>(random_.below(260 * kSecond));
        return 5 * kMinute + static_cast<Millis>(random_.below(35 * kMinute));
    }

    Millis session(std::size_t c, Millis at) {
        ChatPlan& plan = world_.chats[c];
        Run& r = runs_[c];
        // From 2 to 14 rows, cut to what the chat has left.
        auto length = static_cast<std::int64_t>(2 + random_.below(13));
        length = std::min(length, r.quota);
        Millis t = at;
        for (std::int64_t i = 0; i < length; ++i, --r.quota) {
            // Each path through row() writes exactly one message row; the quota count and so the
            // requested total depend on that.
            row(plan, r, t, i == 0);
            t += pause();
        }
        return t;
    }

    // avoidMe rules out the user and avoidHandle one other person; callers pass -1 to rule out
    // nobody.
    Sender pickSender(const ChatPlan& plan, const Run& r, bool avoidMe, std::int64_t avoidHandle) {
        if (!plan.isGroup) {
            // Slightly favours a change of speaker over a second message from the same side.
            bool me = random_.permille(550) ? !r.lastFromMe : r.lastFromMe;
            if (avoidMe) me = false;
            else if (avoidHandle == plan.handle) me = true;
            return {me, plan.person, plan.handle};
        }
        if (!avoidMe && random_.permille(350)) return {true, 0, 0};
        // Redraws when the avoided person comes up, but the eighth draw is accepted whoever it is,
        // so a group with a single candidate cannot loop forever.
        for (int tries = 0; tries < 8; ++tries) {
            const std::size_t p = plan.members[random_.below(plan.members.size())];
            if (world_.people[p].mainHandle != avoidHandle || tries == 7)
                return {false, p, world_.people[p].mainHandle};
        }
        return {true, 0, 0};
    }

    MessageSpec base(const ChatPlan& plan, const Sender& s, Millis t) {
        MessageSpec m;
        m.chat = plan.chat;
        m.fromMe = s.me;
        // The user's own rows carry the partner's handle in a direct chat and 0 in a group, where
        // there is no single partner.
        m.handle = s.me ? (plan.isGroup ? 0 : plan.handle) : s.handle;
        m.date = t;
        return m;
    }

    std::string friendName(const ChatPlan& plan) {
        // A group mentions one of its members; a direct chat mentions anyone in the world,
        // possibly the partner.
        const auto& p = world_.people[plan.isGroup ? plan.members[random_.below(plan.members.size())]
                                                   : random_.below(world_.people.size())];
        return p.first;
    }

    // Also moves the turn: reactions, group events and unsent messages do not come here, so
    // lastFromMe still points at the last message that stayed visible.
    void remember(Run& r, const MessageSpec& m, const std::string& guid, const std::string& text, bool balloon) {
        r.recent.push_back({guid, text, balloon, m.fromMe, m.handle, {}, {}});
        if (r.recent.size() > 12) r.recent.pop_front();
        r.lastFromMe = m.fromMe;
    }

    void row(ChatPlan& plan, Run& r, Millis t, bool first) {
        if (plan.isGroup && !plan.title.empty() && !r.named) {
            // A titled group spends its first row on the naming event. Without event support the
            // name is set directly and the row goes on to become an ordinary one.
            r.named = true;
            if (events_) return groupEvent(plan, r, t, 2);
            writer_.setDisplayName(plan.chat, plan.title);
        }
        // One roll decides everything, and the ranges overlap on purpose of fallthrough: 108 is a
        // group event in a group with event support, but an attachment in a direct chat. A roll
        // below 90 with nothing to react to ends as text.
        const auto roll = random_.below(1000);
        if (!first && reactions_ && !r.recent.empty() && roll < 90) return reaction(plan, r, t);
        if (plan.isGroup && events_ && roll >= 90 && roll < 112) return groupEvent(plan, r, t, 0);
        if (roll >= 105 && roll < 165) return attachmentMessage(plan, r, t);
        if (balloons_ && roll >= 165 && roll < 173) return appMessage(plan, r, t);
        textMessage(plan, r, t, first);
    }

    LineKind pickKind(const Run& r, bool first, bool sameSide) {
        if (first) return random_.permille(500) ? LineKind::greeting : LineKind::plan;
        // An answer needs the other side to speak. In a group, two different members both count as
        // the side that is not the user.
        if (r.lastKind == LineKind::question && !sameSide && random_.permille(600)) return LineKind::answer;
        static constexpr std::pair<LineKind, unsigned> kWeights[] = {
            {LineKind::plan, 14},    {LineKind::question, 16}, {LineKind::answer, 20}, {LineKind::shortReply, 18},
            {LineKind::news, 6},     {LineKind::money, 5},     {LineKind::place, 5},   {LineKind::link, 5},
            {LineKind::greeting, 2}, {LineKind::caption, 1}};
        // The bound must equal the sum of the weights, 92. A roll of 35 loses 14 for plan and 16
        // for question, and the 5 left is under 20, so it is an answer.
        auto roll = random_.below(92);
        for (const auto& [kind, w] : kWeights) {
            if (roll < w) return kind;
            roll -= w;
        }
        return LineKind::shortReply;
    }

    void textMessage(ChatPlan& plan, Run& r, Millis t, bool first) {
        const Sender s = pickSender(plan, r, false, -1);
        MessageSpec m = base(plan, s, t);
        // Compares with the previous speaker, so it has to run before remember() records this one.
        const LineKind kind = pickKind(r, first, s.me == r.lastFromMe);
        std::string text = line(random_, plan.language, kind, friendName(plan));
        r.lastKind = kind;
        // The second value is an index into m.attachments; -1 marks plain text.
        m.parts.push_back({text, -1});
        m.bodyOnly = random_.permille(bodyOnlyPermille_);
        bool balloon = false;
        // A balloon is made just for text that begins with the address; a link line starting with
        // other words stays plain text.
        if (kind == LineKind::link && balloons_ && text.starts_with("https://")) {
            balloon = true;
            m.balloon = "com.apple.messages.URLBalloonProvider";
            m.payload = linkPayload(text, std::string(place(random_, plan.language).name));
            // The preview is attached without a placeholder part, so it leaves no trace in the
            // text.
            if (hidden_ && random_.permille(300)) {
                AttachmentSpec preview;
                preview.transferName = random_.uuidText() + ".jpeg";
                preview.mime = "image/jpeg";
                preview.uti = "public.jpeg";
                preview.hidden = true;
                preview.content = std::make_shared<Bytes>(
                    files_.photo(static_cast<unsigned>(random_.below(16)), std::nullopt, exifTime(t)));
                m.attachments.push_back(std::move(preview));
            }
        }
        if (s.me && balloons_ && random_.permille(12)) m.effect = effect();
        // Chosen before this message joins the recent ones, so it cannot reply to itself.
        if (replies_ && !r.recent.empty() && random_.permille(60))
            m.replyTo = r.recent[random_.below(r.recent.size())].guid;
        // The outcomes exclude each other: 2% edited, then 1% of the remainder unsent, then 30% of
        // what is left with a plain summary.
        if (edits_ && s.me && !balloon) {
            if (random_.permille(20)) {
                const auto versions = 1 + random_.below(2);
                Millis at = t;
                // Version 0 is a different line of the same kind dated t, and a second one is the
                // final text plus "!". After the loop, at is the time of the last edit: steps of
                // 20 and 30 seconds give versions at t and t + 20 s, and editedAt at t + 50 s.
                for (std::uint64_t v = 0; v < versions; ++v) {
                    m.earlierVersions.emplace_back(
                        v == 0 ? line(random_, plan.language, kind, friendName(plan)) : text + "!", at);
                    at += 5 * kSecond + static_cast<Millis>(random_.below(90 * kSecond));
                }
                m.editedAt = at;
            } else if (random_.permille(10)) {
                m.unsent = true;
                m.unsentAt = t + 10 * kSecond + static_cast<Millis>(random_.below(100 * kSecond));
                m.unsentLength = utf16Length(text);
            } else if (random_.permille(300)) {
                m.plainSummary = true;
            }
        }
        const std::string guid = writer_.write(m);
        // An unsent message is not remembered, so nobody reacts or replies to it.
        if (!m.unsent) remember(r, m, guid, text, balloon);
    }

    std::string effect() {
        // The expressivesend identifiers animate the bubble, the others the whole screen.
        static constexpr std::string_view kEffects[] = {
            "com.apple.MobileSMS.expressivesend.impact",     "com.apple.MobileSMS.expressivesend.loud",
            "com.apple.MobileSMS.expressivesend.gentle",     "com.apple.MobileSMS.expressivesend.invisibleink",
            "com.apple.messages.effect.CKConfettiEffect",    "com.apple.messages.effect.CKHeartEffect",
            "com.apple.messages.effect.CKFireworksEffect",   "com.apple.messages.effect.CKHappyBirthdayEffect",
            "com.apple.messages.effect.CKLasersEffect",      "com.apple.messages.effect.CKEchoEffect",
            "com.apple.messages.effect.CKSpotlightEffect",   "com.apple.messages.effect.CKSparklesEffect",
            "com.apple.messages.effect.CKShootingStarEffect"};
        return std::string(random_.pick(std::span<const std::string_view>(kEffects)));
    }

    void reaction(ChatPlan& plan, Run& r, Millis t) {
        // Later messages get more reactions than older ones.
        const std::size_t n = r.recent.size();
        // The product of two draws from 0 to 3 is 0 in 7 of 16 cases, which picks the newest
        // message. Draws of 2 and 3 step back 6: from 12 messages that is index 5. The min() stops
        // short lists at index 0.
        const std::size_t index = n - 1 - std::min<std::size_t>(n - 1, random_.below(4) * random_.below(4));
        // Stays valid throughout because this method never calls remember(), which would shift the
        // deque.
        Recent& target = r.recent[index];
        // Someone other than the target's sender reacts.
        const Sender s = pickSender(plan, r, target.fromMe, target.fromMe ? -1 : target.handle);
        MessageSpec m = base(plan, s, t);
        const std::string key = s.me ? "me" : "them:" + std::to_string(m.handle);
        auto standing = std::find_if(target.reactions.begin(), target.reactions.end(),
                                     [&](const auto& e) { return e.first == key; });
        m.associatedGuid = (target.balloon ? "bp:" : "p:0/") + target.guid;
        m.targetLength = utf16Length(target.text);
        std::string emoji;
        // A removal is the added type plus 1000, so 2001 becomes 3001. A sticker stored as 1000 is
        // excluded, since the formula would turn it into 2000, a new heart.
        if (standing != target.reactions.end() && standing->second != 1000 && random_.permille(350)) {
            m.associatedType = 3000 + (standing->second - 2000);
            emoji = target.emojis[static_cast<std::size_t>(standing - target.reactions.begin())];
            // The emoji list goes first, because its position is computed from standing, which the
            // erase on reactions invalidates.
            target.emojis.erase(target.emojis.begin() + (standing - target.reactions.begin()));
            target.reactions.erase(standing);
        } else {
            if (emoji_ && random_.permille(150)) {
                static constexpr std::string_view kEmoji[] = {"😍", "🔥", "🥹", "🎉", "👀", "🙏", "💯", "😮"};
                m.associatedType = 2006;
                emoji = std::string(random_.pick(std::span<const std::string_view>(kEmoji)));
            } else if (stickers_ && random_.permille(40)) {
                // Schemas without the emoji column get the older sticker type 1000.
                m.associatedType = emoji_ ? 2007 : 1000;
                m.attachments.push_back(stickerAttachment());
                // Having a part already keeps the reaction sentence from being added further down.
                m.parts.push_back({std::string(kPlaceholder), 0});
            } else {
                // Repetition is the weighting: of 20 entries, 2000 has 6, 2001 and 2003 have 5
                // each, 2004 has 2, and 2002 and 2005 have one.
                static constexpr int kTapbacks[] = {2000, 2000, 2000, 2000, 2000, 2000, 2001, 2001, 2001, 2001,
                                                    2001, 2003, 2003, 2003, 2003, 2003, 2004, 2004, 2005, 2002};
                m.associatedType = kTapbacks[random_.below(std::size(kTapbacks))];
            }
            // A changed reaction replaces the sender's entry in place, which keeps both lists
            // aligned.
            if (standing != target.reactions.end()) {
                const auto at = static_cast<std::size_t>(standing - target.reactions.begin());
                standing->second = m.associatedType;
                target.emojis[at] = emoji;
            } else {
                target.reactions.emplace_back(key, m.associatedType);
                target.emojis.push_back(emoji);
            }
        }
        if (random_.permille(8)) {
            // A reaction to a message that was deleted since: nothing to attach it to.
            m.associatedGuid = "p:0/" + random_.uuidText();
            m.targetInDatabase = false;
        }
        m.associatedEmoji = (m.associatedType == 2006 || m.associatedType == 3006) ? emoji : std::string{};
        if (m.parts.empty()) m.parts.push_back({reactionText(m.associatedType, reactionQuote(target.text), emoji), -1});
        writer_.write(m);
    }

    // forced is 2 for the first naming and 0 for a random event. The choice codes are local: 2
    // rename, 10 add, 11 remove, 3 leave, 31 photo; 10, 11 and 31 are split into item and action
    // type below.
    void groupEvent(ChatPlan& plan, Run& r, Millis t, int forced) {
        std::vector<std::size_t> outsiders;
        for (std::size_t p = 0; p < world_.people.size(); ++p)
            if (std::find(plan.members.begin(), plan.members.end(), p) == plan.members.end()) outsiders.push_back(p);
        int choice = forced;
        if (choice == 0) {
            const auto roll = random_.below(100);
            // Shares are 20% rename, 25% add, 20% remove, 17% leave and 18% photo, before the
            // fallback to photo, which needs no precondition.
            choice = roll < 20 ? 2 : roll < 45 ? 10 : roll < 65 ? 11 : roll < 82 ? 3 : 31;
            // Unnamed groups stay unnamed; nobody leaves a group of three.
            if ((choice == 2 && plan.title.empty()) || (choice == 10 && outsiders.empty()) ||
                ((choice == 11 || choice == 3) && plan.members.size() <= 3))
                choice = 31;
        }
        Sender s = pickSender(plan, r, false, -1);
        if (choice == 11) s = {true, 0, 0};  // removing someone is the user's doing here
        std::size_t who = 0;
        // The one leaving is also the sender, so the row's own handle says who left.
        if (choice == 3) {
            who = plan.members[random_.below(plan.members.size())];
            s = {false, who, world_.people[who].mainHandle};
        }
        MessageSpec m = base(plan, s, t);
        switch (choice) {
        case 2:
            m.itemType = 2;
            // The first naming keeps the title the world gave; later renames draw a new one and
            // store it in the plan.
            if (forced == 0) plan.title = std::string(groupName(random_, plan.language));
            m.groupTitle = plan.title;
            m.event = "renamed";
            writer_.setDisplayName(plan.chat, plan.title);
            break;
        case 10: {
            const std::size_t added = outsiders[random_.below(outsiders.size())];
            m.itemType = 1;
            m.otherHandle = world_.people[added].mainHandle;
            m.event = "added";
            // Takes effect at once: the newcomer can write the next row and is in the list stored
            // at the end.
            plan.members.push_back(added);
            break;
        }
        case 11: {
            const std::size_t at = random_.below(plan.members.size());
            m.itemType = 1;
            m.groupActionType = 1;
            // Read before the erase, which would put another member at this index or none.
            m.otherHandle = world_.people[plan.members[at]].mainHandle;
            m.event = "removed";
            plan.members.erase(plan.members.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
        case 3:
            m.itemType = 3;
            m.event = "left";
            plan.members.erase(std::find(plan.members.begin(), plan.members.end(), who));
            break;
        default:
            m.itemType = 3;
            m.groupActionType = 1;
            m.event = "photo";
            break;
        }
        writer_.write(m);
    }

    // Both callers check stickers_ first, so no sticker is made for a schema that cannot mark one.
    AttachmentSpec stickerAttachment() {
        auto [bytes, extension] = files_.sticker(static_cast<unsigned>(random_.below(4)));
        AttachmentSpec a;
        a.transferName = "sticker-" + std::to_string(random_.between(1, 40)) + "." + extension;
        a.mime = extension == "heic" ? "image/heic" : "image/png";
        a.uti = extension == "heic" ? "public.heic" : "public.png";
        a.sticker = stickers_;
        a.content = std::move(bytes);
        a.reused = true;
        return a;
    }

    AttachmentSpec photoAttachment(const ChatPlan& plan, Millis t) {
        AttachmentSpec a;
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpeg", static_cast<int>(random_.between(1000, 9999)));
        a.transferName = name;
        a.mime = "image/jpeg";
        a.uti = "public.jpeg";
        if (random_.permille(700)) {
            const PlaceInfo& where = place(random_, plan.language);
            // Up to 0.005 degrees either way, about 550 metres of latitude, so photos from one
            // place do not share one exact point.
            const double jitterLat = (static_cast<double>(random_.below(2001)) - 1000.0) / 200000.0;
            const double jitterLon = (static_cast<double>(random_.below(2001)) - 1000.0) / 200000.0;
            a.place = GpsPoint{where.latitude + jitterLat, where.longitude + jitterLon};
        }
        // The file gets the same place and time as the row's data, so both tell the same story;
        // without a place it gets no position.
        a.content =
            std::make_shared<Bytes>(files_.photo(static_cast<unsigned>(random_.below(16)), a.place, exifTime(t)));
        a.missing = random_.permille(80);  // offloaded to the cloud: the row stays, the file is gone
        return a;
    }

    void attachmentMessage(ChatPlan& plan, Run& r, Millis t) {
        const Sender s = pickSender(plan, r, false, -1);
        MessageSpec m = base(plan, s, t);
        std::string caption;
        // Ranges run in order, and a sticker roll of 85 to 91 falls through to the contact card
        // when the schema has no sticker column.
        const auto roll = random_.below(100);
        if (roll < 50) {
            // One photo in two thirds of cases, two or three in a sixth each.
            const auto count = 1 + random_.below(3) * random_.below(2);
            for (std::uint64_t i = 0; i < count; ++i) m.attachments.push_back(photoAttachment(plan, t));
            if (random_.permille(250)) caption = line(random_, plan.language, LineKind::caption, friendName(plan));
        } else if (roll < 56) {
            AttachmentSpec a;
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.HEIC", static_cast<int>(random_.between(1000, 9999)));
            a.transferName = name;
            a.mime = "image/heic";
            a.uti = "public.heic";
            a.noFilename = true;  // never downloaded
            m.attachments.push_back(std::move(a));
        } else if (roll < 63) {
            const PlaceInfo& where = place(random_, plan.language);
            const bool named = random_.permille(500);
            AttachmentSpec a;
            a.transferName = named ? std::string(where.name) + ".loc.vcf" : "Current Location.loc.vcf";
            a.mime = "text/x-vlocation";
            a.uti = "public.vlocation";
            a.place = GpsPoint{where.latitude, where.longitude};
            a.card = true;
            // The label, the file name and the card all carry the place name, or none of them
            // does.
            if (named) a.placeLabel = std::string(where.name);
            const std::string card = AttachmentFiles::locationCard(
                *a.place, named ? std::optional<std::string_view>(where.name) : std::nullopt);
            a.content = std::make_shared<Bytes>(card.begin(), card.end());
            m.attachments.push_back(std::move(a));
        } else if (roll < 75) {
            AttachmentSpec a;
            a.transferName = "Audio Message.caf";
            a.mime = "audio/x-caf";
            a.uti = "com.apple.coreaudio-format";
            a.content = files_.voiceMessage(static_cast<unsigned>(1 + random_.below(6)));
            a.reused = true;
            // Without the column the recording goes out as an ordinary attachment.
            m.audio = audio_;
            m.attachments.push_back(std::move(a));
        } else if (roll < 85) {
            static constexpr std::string_view kDocs[] = {"Itinerary.pdf", "Boarding pass.pdf", "Factura_0423.pdf",
                                                         "Billets.pdf",   "Ingressos.pdf",     "expenses.csv",
                                                         "notes.txt"};
            const std::string_view doc = random_.pick(std::span<const std::string_view>(kDocs));
            AttachmentSpec a;
            a.transferName = std::string(doc);
            if (doc.ends_with(".pdf")) {
                a.mime = "application/pdf", a.uti = "com.adobe.pdf";
                // The document's title is its file name without the four characters of ".pdf".
                a.content = std::make_shared<Bytes>(AttachmentFiles::pdf(doc.substr(0, doc.size() - 4)));
            } else {
                a.mime = doc.ends_with(".csv") ? "text/csv" : "text/plain";
                a.uti = doc.ends_with(".csv") ? "public.comma-separated-values-text" : "public.plain-text";
                const std::string body = doc.ends_with(".csv")
                                             ? "date,what,amount\n2024-03-02,dinner,45.00\n2024-03-03,taxi,12.50\n"
                                             : line(random_, plan.language, LineKind::plan, friendName(plan)) + "\n";
                a.content = std::make_shared<Bytes>(body.begin(), body.end());
            }
            m.attachments.push_back(std::move(a));
            if (random_.permille(300)) caption = line(random_, plan.language, LineKind::shortReply, friendName(plan));
        } else if (roll < 92 && stickers_) {
            m.attachments.push_back(stickerAttachment());
        } else if (roll < 96) {
            const Person& who = world_.people[random_.below(world_.people.size())];
            AttachmentSpec a;
            a.transferName = who.first + " " + who.last + ".vcf";
            a.mime = "text/vcard";
            a.uti = "public.vcard";
            const std::string card = AttachmentFiles::contactCard(who.first, who.last, who.phone);
            a.content = std::make_shared<Bytes>(card.begin(), card.end());
            m.attachments.push_back(std::move(a));
        } else {
            AttachmentSpec a;
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.MOV", static_cast<int>(random_.between(1000, 9999)));
            a.transferName = name;
            a.mime = "video/quicktime";
            a.uti = "com.apple.quicktime-movie";
            // No content is ever set for a video, so it is marked either never downloaded or gone.
            if (random_.permille(500)) a.noFilename = true;
            else a.missing = true;
            m.attachments.push_back(std::move(a));
        }
        // Placeholders follow attachment order and carry their index; the caption comes last. Two
        // photos with a caption read as two placeholders and then the words.
        for (std::size_t i = 0; i < m.attachments.size(); ++i)
            m.parts.push_back({std::string(kPlaceholder), static_cast<int>(i)});
        if (!caption.empty()) m.parts.push_back({caption, -1});
        m.bodyOnly = random_.permille(bodyOnlyPermille_);
        const std::string guid = writer_.write(m);
        // The joined text, placeholders included, is what later reactions quote and measure.
        std::string text;
        for (const auto& p : m.parts) text += p.text;
        remember(r, m, guid, text, false);
    }

    void appMessage(ChatPlan& plan, Run& r, Millis t) {
        struct App {
            std::string_view bundle, name, summary;
        };
        static constexpr App kApps[] = {
            {"com.apple.messages.MSMessageExtensionBalloonPlugin:0000000000:com.apple.PassbookUIService.PeerPaymentMessagesExtension",
             "Apple\u00A0Cash", "$20"},
            {"com.apple.messages.MSMessageExtensionBalloonPlugin:H9KGZ2Z7BY:com.gamerdelights.gamepigeon.ext",
             "GamePigeon", "Your move."},
            {"com.apple.DigitalTouchBalloonProvider", "Digital Touch", "Digital Touch Message"},
            {"com.apple.Handwriting.HandwritingProvider", "Handwriting", "Handwritten Message"},
            {"com.apple.messages.MSMessageExtensionBalloonPlugin:0000000000:com.apple.findmy.FindMyMessagesApp",
             "Find My", "Started Sharing Location"},
        };
        const App& app = kApps[random_.below(std::size(kApps))];
        const Sender s = pickSender(plan, r, false, -1);
        MessageSpec m = base(plan, s, t);
        m.balloon = std::string(app.bundle);
        m.payload = appPayload(app.name, app.summary);
        AttachmentSpec a;
        a.transferName = random_.uuidText() + ".pluginPayloadAttachment";
        // Copies the payload, so the attachment and the message hold the same bytes.
        a.content = std::make_shared<Bytes>(m.payload);
        m.attachments.push_back(std::move(a));
        m.parts.push_back({std::string(kPlaceholder), 0});
        const std::string guid = writer_.write(m);
        // Remembered as a balloon, so reactions to it use the "bp:" prefix.
        remember(r, m, guid, std::string(kPlaceholder), true);
    }

    Random& random_;
    RowWriter& writer_;
    World& world_;
    AttachmentFiles& files_;
    // Sized once in run() before any reference to an element is taken, and not resized after.
    std::vector<Run> runs_;
    bool reactions_ = false, events_ = false, balloons_ = false, replies_ = false, edits_ = false, emoji_ = false,
         stickers_ = false, hidden_ = false, audio_ = false;
    unsigned bodyOnlyPermille_ = 0;
    Millis start_ = 0, span_ = 0;
};

}  // namespace

// The world comes back changed: group titles and members are those at the end of the history.
void writeHistory(Random& random, RowWriter& writer, World& world, AttachmentFiles& files, std::int64_t rows) {
    History history(random, writer, world, files);
    history.run(rows);
}

}  // namespace saylark::makedb
