#include "SaylarkCore/extract/TopicEngine.hpp"
#include "SaylarkCore/extract/Extractor.hpp"

#include <algorithm>
#include <chrono>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/archive/SaylarkError.hpp"
#include "SaylarkCore/extract/AttachmentPlaces.hpp"
#include "SaylarkCore/extract/CategoryEngine.hpp"
#include "SaylarkCore/extract/Detectors.hpp"
#include "SaylarkCore/extract/Organizer.hpp"
#include "SaylarkCore/extract/RowWalk.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"

namespace saylark::Extractor {

namespace {

void report(const Progress& progress, Phase phase, double fraction) {
    if (progress) progress(phase, fraction);
}

// The counters that follow from the finished messages and sessions.
void countResults(const std::vector<Message>& messages, std::size_t sessions, std::size_t topics,
                  ExtractionReport& r) {
    for (const Message& m : messages) {
        if (m.kind == MessageKind::system) ++r.systemEvents;
        else {
            ++r.messages;
            if (m.fromMe) ++r.fromMe;
        }
        r.attachments += static_cast<std::int64_t>(m.attachments.size());
        for (const Attachment& a : m.attachments)
            if (a.missing) ++r.attachmentsMissing;
        if (m.edited) ++r.edited;
        if (m.unsent) ++r.unsent;
    }
    r.fromThem = r.messages - r.fromMe;
    r.sessions = static_cast<std::int64_t>(sessions);
    r.topics = static_cast<std::int64_t>(topics);
}

}  // namespace

std::vector<Message> messagesFromRows(std::span<const RawMessage> rows, const AttachmentRows& attachments,
                                      const HandleRows& handles, const Options& options, ExtractionReport& report,
                                      const Progress& progress) {
    Walk walk = walkRows(rows, attachments, handles, options.verifyDecoders, report, progress);
    linkReplies(walk, report);
    applyReactions(walk, handles, report);
    return std::move(walk.messages);
}

ThreadArchive buildArchive(std::span<const RawMessage> rows, const AttachmentRows& attachments,
                           const HandleRows& handles, const PersonSummary& person, SourceInfo source,
                           const Options& options, const Progress& progress) {
    const auto started = std::chrono::steady_clock::now();
    ExtractionReport counters;
    counters.rowsRead = static_cast<std::int64_t>(rows.size());

    report(progress, Phase::decoding, 0);
    std::vector<Message> messages = messagesFromRows(rows, attachments, handles, options, counters, progress);

    report(progress, Phase::detecting, 0);
    Detectors::annotate(messages);
    for (Message& m : messages)
        if (!m.place) m.place = firstAttachmentPlace(m.attachments);

    report(progress, Phase::organizing, 0);
    std::vector<Session> sessions = Organizer::sessions(messages, options.sessionGap);
    const std::optional<std::string> language = Organizer::dominantLanguage(messages);
    std::vector<Topic> topics = TopicEngine::topics(messages, sessions, language, topicProgress(progress));
    std::vector<Topic> categories = CategoryEngine::categorize(messages, sessions);
    report(progress, Phase::organizing, 1.0);
    report(progress, Phase::finishing, 0);

    countResults(messages, sessions.size(), topics.size(), counters);
    counters.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (messages.empty()) throw SaylarkError::nothingToExtract();

    ThreadArchive archive;
    archive.id = UUID::random();
    archive.title = person.name;
    archive.isGroup = person.isGroup;
    archive.participants = makeParticipants(person);
    archive.meName = "Me";
    archive.source = std::move(source);
    archive.language = language;
    archive.messages = std::move(messages);
    archive.sessions = std::move(sessions);
    archive.topics = std::move(topics);
    archive.categories = std::move(categories);
    archive.report = counters;
    return archive;
}

ThreadArchive extract(const PersonSummary& person, MessagesDatabase& database, const Options& options,
                      const Progress& progress) {
    report(progress, Phase::reading, 0);
    const RawThread thread = database.readThread(person.chatIDs);
    SourceInfo source;
    source.kind = database.kind();
    source.label = sourceLabel(database.kind(), database.originalURL());
    source.extractedAt = Date::now();
    source.chatCount = thread.chatCount;
    return buildArchive(thread.messages, thread.attachments, thread.handles, person, std::move(source), options,
                        progress);
}

std::vector<Participant> makeParticipants(const PersonSummary& person) {
    const std::vector<std::string> addresses = person.addresses();
    if (!person.isGroup) return {Participant{person.id, person.name, addresses, person.imageData}};

    std::vector<Participant> out;
    std::unordered_map<std::string, std::size_t> byKey;
    for (const std::string& address : addresses) {
        std::string key = MessagesDatabase::handleKey(address);
        if (const auto it = byKey.find(key); it != byKey.end()) {
            auto& handles = out[it->second].handles;
            if (std::find(handles.begin(), handles.end(), address) == handles.end()) handles.push_back(address);
            continue;
        }
        const auto named = person.memberNames.find(address);
        std::string name = named != person.memberNames.end() ? named->second : displayHandle(address);
        byKey.emplace(key, out.size());
        out.push_back(Participant{std::move(key), std::move(name), {address}, std::nullopt});
    }
    return out;
}

std::string sourceLabel(SourceKind kind, const std::filesystem::path& originalURL) {
    switch (kind) {
        case SourceKind::macMessages: return "Messages on this Mac";
        case SourceKind::iphoneBackup: return "iPhone backup";
        case SourceKind::testData: return "Made-up test conversation";
        case SourceKind::databaseFile: break;
    }
    return originalURL.filename().string();
}

std::function<void(double)> topicProgress(const Progress& progress) {
    if (!progress) return [](double) {};
    return [progress](double f) { progress(Phase::organizing, f * kTopicShare); };
}

}  // namespace saylark::Extractor
