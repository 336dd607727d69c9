/*
 * Compares an archive's records with one another and describes the first broken rule as a short
 * text, or gives nullopt when they all hold. Messages are checked first, then sessions against the
 * messages, then topics and categories against the sessions. Topic counts are summed from the
 * sessions, so the sessions have to pass first. Nothing in the archive is changed.
 */
#include "SaylarkCore/archive/ArchiveCheck.hpp"

#include <cstdint>
#include <vector>

namespace saylark::ArchiveCheck {

namespace {

using Violation = std::optional<std::string>;

std::string at(const char* what, std::size_t index) { return std::string(what) + " " + std::to_string(index); }

// The sign is tested before the cast to unsigned. A count of 0 admits no index, not even 0.
bool validIndex(std::int64_t index, std::size_t count) { return index >= 0 && std::uint64_t(index) < count; }

template <class T>
Violation idsArePositions(const std::vector<T>& items, const char* what) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id != std::int64_t(i)) return at(what, i) + " has the wrong id";
    return std::nullopt;
}

Violation checkMessages(const ThreadArchive& a) {
    if (a.messages.empty()) return "no messages";
    if (auto v = idsArePositions(a.messages, "message")) return v;
    for (std::size_t i = 0; i < a.messages.size(); ++i) {
        const Message& m = a.messages[i];
        // Equal dates pass; only a step back in time fails.
        if (i > 0 && m.date < a.messages[i - 1].date) return at("message", i) + " is out of date order";
        // Only the range is checked, so a reply may point to a later message.
        if (m.replyTo && !validIndex(*m.replyTo, a.messages.size())) return at("message", i) + " replies to nothing";
    }
    return std::nullopt;
}

// Sessions cover the messages in order, without gaps or overlaps, and every
// message names the session that covers it.
Violation checkSessions(const ThreadArchive& a) {
    if (a.sessions.empty()) return "no sessions";
    if (auto v = idsArePositions(a.sessions, "session")) return v;
    std::int64_t next = 0;
    const std::size_t count = a.messages.size();
    for (std::size_t j = 0; j < a.sessions.size(); ++j) {
        const Session& s = a.sessions[j];
        // With next at least 0, these three tests together also prove s.first a valid index, so
        // the lookups below stay in bounds. If session 0 covers 0 to 4, next is 5 and session 1
        // has to start at 5.
        if (s.first != next || s.last < s.first || !validIndex(s.last, count))
            return at("session", j) + " does not follow the previous one";
        if (s.start != a.messages[std::size_t(s.first)].date || s.end != a.messages[std::size_t(s.last)].date)
            return at("session", j) + " has dates other than its messages'";
        if (s.headline && !validIndex(*s.headline, count)) return at("session", j) + " has a headline out of range";
        // Without topics, the session's topic number is not checked at all.
        if (!a.topics.empty() && !validIndex(s.topic, a.topics.size()))
            return at("session", j) + " names a topic that does not exist";
        for (std::int64_t m = s.first; m <= s.last; ++m)
            if (a.messages[std::size_t(m)].session != std::int64_t(j))
                return at("message", std::size_t(m)) + " names the wrong session";
        next = s.last + 1;
    }
    // Catches uncovered messages at the end: with 10 messages and a last session ending at 7, next
    // is 8.
    if (std::uint64_t(next) != count) return std::string("the sessions end before the last message");
    return std::nullopt;
}

Violation checkTopics(const std::vector<Topic>& topics, const std::vector<Session>& sessions, const char* what) {
    if (auto v = idsArePositions(topics, what)) return v;
    for (std::size_t k = 0; k < topics.size(); ++k) {
        std::int64_t sum = 0;
        for (std::int64_t s : topics[k].sessions) {
            if (!validIndex(s, sessions.size())) return at(what, k) + " names a session that does not exist";
            // A session listed twice counts twice; a topic without sessions must state 0.
            sum += sessions[std::size_t(s)].messageCount();
        }
        if (sum != topics[k].messageCount) return at(what, k) + " has the wrong message count";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> firstViolation(const ThreadArchive& archive) {
    if (auto v = checkMessages(archive)) return v;
    if (auto v = checkSessions(archive)) return v;
    if (auto v = checkTopics(archive.topics, archive.sessions, "topic")) return v;
    return checkTopics(archive.categories, archive.sessions, "area");
}

}  // namespace saylark::ArchiveCheck
