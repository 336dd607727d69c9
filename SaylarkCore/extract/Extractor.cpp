#include "SaylarkCore/extract/Extractor.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>
#include <tbb/task_group.h>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/extract/CategoryEngine.hpp"
#include "SaylarkCore/extract/Organizer.hpp"
#include "SaylarkCore/extract/RowWalk.hpp"
#include "SaylarkCore/extract/TopicEngine.hpp"
#include "SaylarkCore/extract/TopicWarmUp.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark::Extractor {

namespace {

void report(const Progress& progress, Phase phase, double fraction) {
    if (progress) progress(phase, fraction);
}

// The counters that follow from the finished messages, counted on all
// processors (a pass over every message of a long conversation reaches
// hundreds of megabytes of records).
struct MessageCounts {
    std::int64_t systemEvents = 0, messages = 0, fromMe = 0, attachments = 0, attachmentsMissing = 0, edited = 0,
                 unsent = 0;

    void count(const Message& m) {
        if (m.kind == MessageKind::system) ++systemEvents;
        else {
            ++messages;
            if (m.fromMe) ++fromMe;
        }
        attachments += static_cast<std::int64_t>(m.attachments.size());
        for (const Attachment& a : m.attachments)
            if (a.missing) ++attachmentsMissing;
        if (m.edited) ++edited;
        if (m.unsent) ++unsent;
    }
    MessageCounts& operator+=(const MessageCounts& o) {
        systemEvents += o.systemEvents;
        messages += o.messages;
        fromMe += o.fromMe;
        attachments += o.attachments;
        attachmentsMissing += o.attachmentsMissing;
        edited += o.edited;
        unsent += o.unsent;
        return *this;
    }
};

void countResults(const std::vector<Message>& messages, std::size_t sessions, std::size_t topics, ExtractionReport& r) {
    const MessageCounts c = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, messages.size(), 4096), MessageCounts{},
        [&](const tbb::blocked_range<std::size_t>& range, MessageCounts counts) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) counts.count(messages[i]);
            return counts;
        },
        [](MessageCounts a, const MessageCounts& b) { return a += b; });
    r.systemEvents += c.systemEvents;
    r.messages += c.messages;
    r.fromMe += c.fromMe;
    r.attachments += c.attachments;
    r.attachmentsMissing += c.attachmentsMissing;
    r.edited += c.edited;
    r.unsent += c.unsent;
    r.fromThem = r.messages - r.fromMe;
    r.sessions = static_cast<std::int64_t>(sessions);
    r.topics = static_cast<std::int64_t>(topics);
}

// The walk of prepared rows, its messages' replies linked and reactions applied.
Walk messagesOf(PreparedRows&& rows, const HandleRows& handles, ExtractionReport& report, const Progress& progress) {
    Walk walk = walkRows(std::move(rows), report, progress);
    linkReplies(walk, report);
    applyReactions(walk, handles, report);
    return walk;
}

// How the run reads: in slices at once where the conversation is long
// enough, each slice's rows in no set order (the walk puts them in its own).
constexpr MessagesDatabase::MessageRead kRunRead{
    .batchRows = kBatchRows, .slices = 4, .minSliceRows = 4096, .dateOrder = false};

// The rows of the chats read, and the message rows prepared at once: while
// the reading threads step the statement, the batches they fill are made into
// rows and prepared on the other processors. `thread` gets the rest of the
// rows (attachments, handles), which the preparing reads.
PreparedRows readAndPrepare(MessagesDatabase& database, const std::vector<std::int64_t>& chatIDs, RawThread& thread,
                            bool verifyDecoders) {
    const RowContext context{thread.attachments, thread.handles, verifyDecoders, true};
    std::mutex lock;
    std::vector<std::vector<std::vector<PreparedRow>>> slices;  // by slice, then batch number
    database.readThreadInSteps(chatIDs, kRunRead, thread, [&](const MessagesDatabase::MessageBatch& batch) {
        std::vector<PreparedRow> prepared;
        // A batch of prepared rows is over half a megabyte of fresh memory:
        // populated at once, not a trap for every page as the rows move in.
        LargeBuffers::reserveToFill(prepared, batch.size());
        RawMessage row;  // filled again for every row, once the last one is taken apart
        for (std::size_t i = 0; i < batch.size(); ++i) {
            batch.read(i, row);
            prepared.push_back(prepareRow(std::move(row), context));
        }
        const std::size_t index = batch.first() / kBatchRows;
        const std::scoped_lock hold(lock);
        if (slices.size() <= batch.slice()) slices.resize(batch.slice() + 1);
        auto& batches = slices[batch.slice()];
        if (batches.size() <= index) batches.resize(index + 1);
        batches[index] = std::move(prepared);
    });
    // The read's row buffers are freed; the walk hands their memory back
    // while it finds its order, before it makes the messages.
    PreparedRows out;
    for (auto& batches : slices)
        for (std::vector<PreparedRow>& batch : batches) out.add(std::move(batch));
    return out;
}

// The run after the rows are prepared (by then, the decoding phase has begun).
ThreadArchive archiveOf(PreparedRows&& rows, const HandleRows& handles, const PersonSummary& person, SourceInfo source,
                        const Options& options, const Progress& progress, std::chrono::steady_clock::time_point started) {
    ExtractionReport counters;
    counters.rowsRead = static_cast<std::int64_t>(rows.size());
    Walk walk = messagesOf(std::move(rows), handles, counters, progress);
    std::vector<Message> messages = std::move(walk.messages);
    // The prepared rows are gone; what they and the rest of the walk held is
    // not kept beside what comes next. Letting it go takes a while, so it
    // happens on another processor while the messages are organised.
    tbb::task_group cleanup;
    cleanup.run([&walk] {
        { const Walk gone = std::move(walk); }
        LargeBuffers::returnFreedMemory();
    });

    // The detectors ran on each message as its row was prepared.
    report(progress, Phase::detecting, 0);

    report(progress, Phase::organizing, 0);
    std::vector<Session> sessions;
    std::optional<std::string> language;
    std::vector<Topic> topics, categories;
    // Sessions and the language read different fields of the messages, and the
    // areas read only what the topic engine leaves alone in the sessions: each
    // pair runs at once. The topic engine stays on this thread, where its
    // progress is reported.
    tbb::task_group beside;
    try {
        beside.run([&] { language = Organizer::dominantLanguage(messages); });
        sessions = Organizer::sessions(messages, options.sessionGap);
        beside.wait();
        beside.run([&] { categories = CategoryEngine::categorize(messages, sessions); });
        topics = TopicEngine::topics(messages, sessions, language, topicProgress(progress));
    } catch (...) {
        beside.wait();
        cleanup.wait();
        throw;
    }
    beside.wait();
    cleanup.wait();
    report(progress, Phase::organizing, 1.0);
    // What the topic engine freed stays with the allocator: the archive's
    // writing needs little beside the archive, and handing it back here
    // would hold up the writing for a walk over every free page.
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

}  // namespace

std::vector<Message> messagesFromRows(std::span<const RawMessage> rows, const AttachmentRows& attachments,
                                      const HandleRows& handles, const Options& options, ExtractionReport& report,
                                      const Progress& progress) {
    const RowContext context{attachments, handles, options.verifyDecoders, false};
    return std::move(messagesOf(prepareRows(rows, context), handles, report, progress).messages);
}

ThreadArchive buildArchive(std::span<const RawMessage> rows, const AttachmentRows& attachments,
                           const HandleRows& handles, const PersonSummary& person, SourceInfo source,
                           const Options& options, const Progress& progress) {
    const auto started = std::chrono::steady_clock::now();
    report(progress, Phase::decoding, 0);
    PreparedRows prepared = prepareRows(rows, RowContext{attachments, handles, options.verifyDecoders, true});
    return archiveOf(std::move(prepared), handles, person, std::move(source), options, progress, started);
}

ThreadArchive extract(const PersonSummary& person, MessagesDatabase& database, const Options& options,
                      const Progress& progress) {
    report(progress, Phase::reading, 0);
    const TopicEngine::WarmUp warmUp;  // organising's tables load while the rows are read
    RawThread thread;
    PreparedRows prepared = readAndPrepare(database, person.chatIDs, thread, options.verifyDecoders);
    // The prepared messages hold their attachments now. Letting the rows go
    // takes a while in a long conversation, so it happens beside the walk
    // rather than between the organising and the writing.
    tbb::task_group lettingGo;
    lettingGo.run([&thread] { const AttachmentRows gone = std::move(thread.attachments); });
    SourceInfo source;
    source.kind = database.kind();
    source.label = sourceLabel(database.kind(), database.originalURL());
    source.extractedAt = Date::now();
    source.chatCount = thread.chatCount;
    // As without the overlap, the run's seconds leave the reading out.
    const auto started = std::chrono::steady_clock::now();
    report(progress, Phase::decoding, 0);
    ThreadArchive archive =
        archiveOf(std::move(prepared), thread.handles, person, std::move(source), options, progress, started);
    lettingGo.wait();
    return archive;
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
