// Writing the archive document: one pass over the records straight into the
// output bytes through RapidJSON's writer, with the omission rules of the
// compact form applied field by field. The messages of a long conversation
// are written in runs on all processors and joined in order.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include <rapidjson/writer.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/base/Base64.hpp"
#include "SaylarkCore/base/UTF8.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"
#include "SaylarkCore/platform/SparePool.hpp"

namespace saylark::ArchiveJSON {

namespace {

// RapidJSON output stream over a byte vector.
class ByteSink {
public:
    using Ch = char;
    explicit ByteSink(std::vector<std::uint8_t>& out) : out_(out) {}
    void Put(char c) { out_.push_back(static_cast<std::uint8_t>(c)); }
    void append(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    void Flush() {}

private:
    std::vector<std::uint8_t>& out_;
};

// RapidJSON output stream that hands its bytes on in pieces of a fixed size.
class PieceSink {
public:
    using Ch = char;
    static constexpr std::size_t kPiece = 64 * 1024;
    explicit PieceSink(const std::function<void(std::span<const std::uint8_t>)>& write)
        : write_(write), buffer_(kPiece) {}
    void Put(char c) {
        buffer_[used_++] = static_cast<std::uint8_t>(c);
        if (used_ == kPiece) Flush();
    }
    // As many Puts, cut into the same pieces; a whole piece that lines up
    // with them goes out from where it is rather than copied.
    void append(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            if (used_ == 0 && bytes.size() >= kPiece) {
                write_(bytes.first(kPiece));
                bytes = bytes.subspan(kPiece);
                continue;
            }
            const std::size_t take = std::min(bytes.size(), kPiece - used_);
            std::memcpy(buffer_.data() + used_, bytes.data(), take);
            used_ += take;
            bytes = bytes.subspan(take);
            if (used_ == kPiece) Flush();
        }
    }
    void Flush() {
        if (used_ > 0) write_(std::span<const std::uint8_t>(buffer_.data(), used_));
        used_ = 0;
    }

private:
    const std::function<void(std::span<const std::uint8_t>)>& write_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
};

// Messages written in one run: a long list is written in runs of this many.
constexpr std::size_t kMessagesPerRun = 1024;

// Room for one run's bytes: an ordinary message takes 100 to 250 bytes.
constexpr std::size_t kRunRoom = kMessagesPerRun * 320;

// The byte buffers of the runs under way, each used again once its run is
// handed on. Fresh memory takes a trap into the kernel on each page's first
// touch, which on a virtual machine costs more than writing the page: a few
// buffers made resident at once, in one call each, serve the whole list.
class RunBuffers {
public:
    std::vector<std::uint8_t> take() {
        if (std::optional<std::vector<std::uint8_t>> bytes = pool_.take()) return std::move(*bytes);
        std::vector<std::uint8_t> bytes;
        bytes.reserve(kRunRoom);
        LargeBuffers::populate(bytes.data(), bytes.capacity());
        return bytes;
    }
    void giveBack(std::vector<std::uint8_t> bytes) {
        bytes.clear();
        pool_.keep(std::move(bytes));
    }

private:
    SparePool<std::vector<std::uint8_t>> pool_;
};

// One run of a list of messages written on its own, as its elements stand in
// the whole list, or the error that stopped it.
struct EncodedRun {
    std::vector<std::uint8_t> bytes;
    std::size_t start = 0;
    std::exception_ptr error;

    // The run of list[begin...] (a comma leads unless it is the first),
    // written into `bytes` (empty).
    static EncodedRun of(const std::vector<Message>& list, std::size_t begin, std::vector<std::uint8_t> bytes);
    std::span<const std::uint8_t> elements() const { return std::span(bytes).subspan(start); }
};

template <class Sink>
class DocumentWriter {
public:
    template <class Out>
    explicit DocumentWriter(Out& out) : sink_(out), w_(sink_) {}

    void flush() { sink_.Flush(); }

    void archive(const ThreadArchive& a) {
        w_.StartObject();
        integer("format", a.format);
        key("id");
        text(a.id.text());
        text("title", a.title);
        boolean("isGroup", a.isGroup);
        key("participants");
        list(a.participants, &DocumentWriter::participant);
        text("meName", a.meName);
        if (a.meImageData) data("meImageData", *a.meImageData);
        key("source");
        source(a.source);
        if (a.language) text("language", *a.language);
        key("messages");
        messages(a.messages);
        key("sessions");
        list(a.sessions, &DocumentWriter::session);
        key("topics");
        list(a.topics, &DocumentWriter::topic);
        key("categories");
        list(a.categories, &DocumentWriter::topic);
        key("report");
        report(a.report);
        w_.EndObject();
    }

    // A list of the messages alone.
    void messageList(std::span<const Message> run) {
        w_.StartArray();
        for (const Message& m : run) message(m);
        w_.EndArray();
    }

private:
    // The list of messages. A long one is written in runs on all processors
    // at once, each run into its own bytes, which are handed on in order
    // (the first error in message order is the one thrown).
    void messages(const std::vector<Message>& list) {
        if (list.size() <= kMessagesPerRun) {
            this->list(list, &DocumentWriter::message);
            return;
        }
        w_.StartArray();
        std::size_t next = 0;
        RunBuffers buffers;
        const auto runs = [&](tbb::flow_control& control) {
            if (next >= list.size()) control.stop();
            return std::exchange(next, next + kMessagesPerRun);
        };
        const auto encodeRun = [&](std::size_t begin) { return EncodedRun::of(list, begin, buffers.take()); };
        const auto hand = [&](EncodedRun run) {
            if (run.error) std::rethrow_exception(run.error);
            sink_.append(run.elements());
            buffers.giveBack(std::move(run.bytes));
        };
        tbb::parallel_pipeline(std::size_t(2 * tbb::this_task_arena::max_concurrency()),
                               tbb::make_filter<void, std::size_t>(tbb::filter_mode::serial_in_order, runs) &
                                   tbb::make_filter<std::size_t, EncodedRun>(tbb::filter_mode::parallel, encodeRun) &
                                   tbb::make_filter<EncodedRun, void>(tbb::filter_mode::serial_in_order, hand));
        w_.EndArray();
    }

    void message(const Message& m) {
        w_.StartObject();
        integer("i", m.id);
        text("g", m.guid.text());
        date("d", m.date, "a message's date");
        if (m.fromMe) boolean("f", true);
        if (m.handle) text("h", *m.handle);
        if (m.service != Service::iMessage) enumeration("s", m.service);
        if (!m.text.empty()) text("t", m.text);
        if (m.subject) text("j", *m.subject);
        if (m.kind != MessageKind::text) enumeration("k", m.kind);
        if (!m.attachments.empty()) {
            key("a");
            list(m.attachments.items(), &DocumentWriter::attachment);
        }
        if (!m.reactions.empty()) {
            key("r");
            list(m.reactions.items(), &DocumentWriter::reaction);
        }
        if (m.replyTo) integer("q", *m.replyTo);
        if (m.edited) boolean("e", true);
        if (m.unsent) boolean("u", true);
        if (m.effect) text("x", *m.effect);
        if (m.app) text("p", *m.app);
        integer("n", m.session);
        if (!m.flags.empty()) integer("l", m.flags.rawValue);
        if (!m.links.empty()) texts("w", m.links);
        if (m.place) {
            key("o");
            place(*m.place);
        }
        w_.EndObject();
    }

    void attachment(const Attachment& a) {
        w_.StartObject();
        text("n", a.name);
        if (a.mime) text("m", *a.mime);
        if (a.uti) text("u", *a.uti);
        if (a.bytes != 0) integer("b", a.bytes);
        enumeration("k", a.kind);
        if (a.missing) boolean("x", true);
        if (a.path) text("p", *a.path);
        if (a.preview) text("v", *a.preview);
        if (a.place) {
            key("l");
            place(*a.place);
        }
        if (a.original) text("f", *a.original);
        w_.EndObject();
    }

    void reaction(const Reaction& r) {
        w_.StartObject();
        enumeration("k", r.kind);
        if (r.emoji) text("e", *r.emoji);
        boolean("f", r.fromMe);
        if (r.handle) text("h", *r.handle);
        date("d", r.date, "a reaction's date");
        w_.EndObject();
    }

    void place(const Place& p) {
        w_.StartObject();
        if (p.latitude) number("a", *p.latitude, "a place's latitude");
        if (p.longitude) number("o", *p.longitude, "a place's longitude");
        if (p.label) text("t", *p.label);
        enumeration("s", p.source);
        w_.EndObject();
    }

    void session(const Session& s) {
        w_.StartObject();
        integer("i", s.id);
        integer("a", s.first);
        integer("b", s.last);
        date("s", s.start, "a session's start");
        date("e", s.end, "a session's end");
        integer("t", s.topic);
        texts("k", s.keywords);
        if (s.headline) integer("h", *s.headline);
        w_.EndObject();
    }

    void topic(const Topic& t) {
        w_.StartObject();
        integer("id", t.id);
        text("title", t.title);
        texts("keywords", t.keywords);
        text("symbol", t.symbol);
        key("sessions");
        w_.StartArray();
        for (std::int64_t s : t.sessions) w_.Int64(s);
        w_.EndArray();
        integer("messageCount", t.messageCount);
        date("start", t.start, "a topic's start");
        date("end", t.end, "a topic's end");
        boolean("isEveryday", t.isEveryday);
        w_.EndObject();
    }

    void participant(const Participant& p) {
        w_.StartObject();
        text("id", p.id);
        text("name", p.name);
        texts("handles", p.handles);
        if (p.imageData) data("imageData", *p.imageData);
        w_.EndObject();
    }

    void source(const SourceInfo& s) {
        w_.StartObject();
        enumeration("kind", s.kind);
        text("label", s.label);
        date("extractedAt", s.extractedAt, "the extraction's date");
        integer("chatCount", s.chatCount);
        w_.EndObject();
    }

    void report(const ExtractionReport& r) {
        w_.StartObject();
        const std::pair<const char*, std::int64_t> counters[] = {
            {"rowsRead", r.rowsRead},
            {"messages", r.messages},
            {"fromMe", r.fromMe},
            {"fromThem", r.fromThem},
            {"textFromColumn", r.textFromColumn},
            {"textFromBody", r.textFromBody},
            {"decodedByFoundation", r.decodedByFoundation},
            {"decodedBySwift", r.decodedByOwn},  // the stored key keeps its historical name
            {"decoderMismatches", r.decoderMismatches},
            {"undecodable", r.undecodable},
            {"emptyNoAttachment", r.emptyNoAttachment},
            {"reactions", r.reactions},
            {"reactionsRemoved", r.reactionsRemoved},
            {"reactionsUnmatched", r.reactionsUnmatched},
            {"otherAssociated", r.otherAssociated},
            {"attachments", r.attachments},
            {"attachmentsMissing", r.attachmentsMissing},
            {"systemEvents", r.systemEvents},
            {"duplicatesSkipped", r.duplicatesSkipped},
            {"edited", r.edited},
            {"unsent", r.unsent},
            {"replies", r.replies},
            {"sessions", r.sessions},
            {"topics", r.topics},
        };
        for (const auto& [name, value] : counters) integer(name, value);
        number("seconds", r.seconds, "the report's seconds");
        w_.EndObject();
    }

    template <class T>
    void list(const std::vector<T>& items, void (DocumentWriter::*element)(const T&)) {
        w_.StartArray();
        for (const T& item : items) (this->*element)(item);
        w_.EndArray();
    }

    void key(std::string_view k) { w_.Key(k.data(), static_cast<rapidjson::SizeType>(k.size())); }

    void text(std::string_view value) {
        if (!UTF8::isValid(value)) {
            const std::string fixed = UTF8::repaired(value);
            w_.String(fixed.data(), static_cast<rapidjson::SizeType>(fixed.size()));
            return;
        }
        w_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    void text(std::string_view k, std::string_view value) {
        key(k);
        text(value);
    }
    void texts(std::string_view k, const std::vector<std::string>& values) {
        key(k);
        w_.StartArray();
        for (const auto& v : values) text(v);
        w_.EndArray();
    }
    void integer(std::string_view k, std::int64_t value) {
        key(k);
        w_.Int64(value);
    }
    void boolean(std::string_view k, bool value) {
        key(k);
        w_.Bool(value);
    }
    template <class E>
    void enumeration(std::string_view k, E value) {
        text(k, rawValue(value));
    }
    void data(std::string_view k, const Bytes& bytes) {
        scratch_.clear();
        Base64::encodeAppend(bytes, scratch_);
        key(k);
        w_.String(scratch_.data(), static_cast<rapidjson::SizeType>(scratch_.size()));
    }
    void date(std::string_view k, Date value, const char* what) { number(k, value.secondsSinceReferenceDate, what); }

    // The shortest decimal form that reads back to exactly this double;
    // negative zero keeps its sign. A value JSON cannot hold fails the encoding.
    void number(std::string_view k, double value, const char* what) {
        if (!std::isfinite(value))
            throw EncodingError(std::string("The conversation could not be encoded: ") + what +
                                " is not a finite number.");
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::size_t length = static_cast<std::size_t>(result.ptr - buffer);
        if (value == 0 && std::signbit(value)) {
            std::memcpy(buffer, "-0.0", 4);
            length = 4;
        }
        key(k);
        w_.RawValue(buffer, length, rapidjson::kNumberType);
    }

    Sink sink_;
    rapidjson::Writer<Sink> w_;
    std::string scratch_;
};

EncodedRun EncodedRun::of(const std::vector<Message>& list, std::size_t begin, std::vector<std::uint8_t> bytes) {
    EncodedRun run{std::move(bytes)};
    const auto messages = std::span(list).subspan(begin, std::min(kMessagesPerRun, list.size() - begin));
    try {
        DocumentWriter<ByteSink>(run.bytes).messageList(messages);
    } catch (...) {
        run.error = std::current_exception();
        return run;
    }
    // "[m,m,...,m]" becomes ",m,...,m", or "m,...,m" for the first run.
    run.bytes.pop_back();
    if (begin == 0) run.start = 1;
    else run.bytes.front() = ',';
    return run;
}

}  // namespace

std::vector<std::uint8_t> encode(const ThreadArchive& archive) {
    std::vector<std::uint8_t> out;
    // An ordinary message takes 100 to 250 bytes. Reserving more than is used
    // costs only address space, while growing copies everything written so far.
    out.reserve(4096 + archive.messages.size() * 320);
    DocumentWriter<ByteSink>(out).archive(archive);
    return out;
}

void encode(const ThreadArchive& archive, const std::function<void(std::span<const std::uint8_t>)>& write) {
    DocumentWriter<PieceSink> writer(write);
    writer.archive(archive);
    writer.flush();
}

}  // namespace saylark::ArchiveJSON
