// Reading the archive document: RapidJSON's SAX reader delivers one event at a
// time, and a stack of frames, one per open object or array, turns the events
// into records in place. Each record type has a table of its keys with what a
// value of that key may be and what the field takes when the key is missing.
// A key that no table lists has its value, however deeply nested, skipped.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string.h>  // memmem
#include <tuple>
#include <type_traits>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/archive/ArchiveJSONRuns.hpp"
#include "SaylarkCore/base/Base64.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark::ArchiveJSON {

namespace {

// One JSON scalar as the reader delivers it.
struct Scalar {
    enum class Type { null, boolean, integer, unsignedInteger, real, string };
    Type type = Type::null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0;
    std::string_view string;

    bool isNull() const { return type == Type::null; }
};

// ---- Scalars to field values ------------------------------------------------

bool toInteger(const Scalar& s, std::int64_t& out) {
    switch (s.type) {
    case Scalar::Type::integer: out = s.integer; return true;
    case Scalar::Type::unsignedInteger:
        if (s.unsignedInteger > std::uint64_t(INT64_MAX)) return false;
        out = std::int64_t(s.unsignedInteger);
        return true;
    case Scalar::Type::real:
        // An integral number written with a fraction or exponent ("1.0", "1e3").
        // -2^63 is the smallest int64; 2^63 is the first double beyond the largest.
        if (!std::isfinite(s.real) || std::trunc(s.real) != s.real) return false;
        if (s.real < -9223372036854775808.0 || s.real >= 9223372036854775808.0) return false;
        out = std::int64_t(s.real);
        return true;
    default: return false;
    }
}

bool toDouble(const Scalar& s, double& out) {
    switch (s.type) {
    case Scalar::Type::integer: out = double(s.integer); return true;
    case Scalar::Type::unsignedInteger: out = double(s.unsignedInteger); return true;
    case Scalar::Type::real: out = s.real; return true;
    default: return false;
    }
}

class Decoder;

// The records that are JSON objects with a key table of their own.
template <class T>
concept Record = std::is_same_v<T, ThreadArchive> || std::is_same_v<T, Message> || std::is_same_v<T, Attachment> ||
    std::is_same_v<T, Reaction> || std::is_same_v<T, Place> || std::is_same_v<T, Session> || std::is_same_v<T, Topic> ||
    std::is_same_v<T, Participant> || std::is_same_v<T, SourceInfo> || std::is_same_v<T, ExtractionReport>;

// How one JSON value becomes a field of type T: scalar() for a scalar value
// (never null; null is handled by the field table), open() for an object or
// array that starts as the value. Types without a specialisation take nothing.
template <class T>
struct Value {
    static bool scalar(T&, const Scalar&) { return false; }
    static bool open(Decoder&, T&, bool /*isObject*/) { return false; }
};

template <class T>
struct ScalarOnly {
    static bool open(Decoder&, T&, bool) { return false; }
};

template <>
struct Value<std::int64_t> : ScalarOnly<std::int64_t> {
    static bool scalar(std::int64_t& out, const Scalar& s) { return toInteger(s, out); }
};
template <>
struct Value<double> : ScalarOnly<double> {
    static bool scalar(double& out, const Scalar& s) { return toDouble(s, out); }
};
template <>
struct Value<bool> : ScalarOnly<bool> {
    static bool scalar(bool& out, const Scalar& s) {
        if (s.type != Scalar::Type::boolean) return false;
        out = s.boolean;
        return true;
    }
};
template <>
struct Value<std::string> : ScalarOnly<std::string> {
    static bool scalar(std::string& out, const Scalar& s) {
        if (s.type != Scalar::Type::string) return false;
        out.assign(s.string);
        return true;
    }
};
template <>
struct Value<Guid> : ScalarOnly<Guid> {
    static bool scalar(Guid& out, const Scalar& s) {
        if (s.type != Scalar::Type::string) return false;
        out = s.string;
        return true;
    }
};
template <>
struct Value<Date> : ScalarOnly<Date> {
    static bool scalar(Date& out, const Scalar& s) { return toDouble(s, out.secondsSinceReferenceDate); }
};
template <>
struct Value<UUID> : ScalarOnly<UUID> {
    static bool scalar(UUID& out, const Scalar& s) {
        if (s.type != Scalar::Type::string) return false;
        auto parsed = UUID::parse(s.string);
        if (!parsed) return false;
        out = *parsed;
        return true;
    }
};
template <>
struct Value<Bytes> : ScalarOnly<Bytes> {
    static bool scalar(Bytes& out, const Scalar& s) {
        if (s.type != Scalar::Type::string) return false;
        auto bytes = Base64::decode(s.string);
        if (!bytes) return false;
        out = std::move(*bytes);
        return true;
    }
};
template <>
struct Value<MessageFlags> : ScalarOnly<MessageFlags> {
    static bool scalar(MessageFlags& out, const Scalar& s) { return toInteger(s, out.rawValue); }
};
template <class E>
    requires std::is_enum_v<E>
struct Value<E> : ScalarOnly<E> {
    static bool scalar(E& out, const Scalar& s) {
        if (s.type != Scalar::Type::string) return false;
        auto value = fromRawValue<E>(s.string);
        if (!value) return false;
        out = *value;
        return true;
    }
};
// std::optional and Boxed alike: absent until the key brings a value.
template <class O, class T = typename O::value_type>
struct OptionalValue {
    static bool scalar(O& out, const Scalar& s) {
        T value{};
        if (!Value<T>::scalar(value, s)) return false;
        out = std::move(value);
        return true;
    }
    static bool open(Decoder& d, O& out, bool isObject) {
        out.emplace();
        return Value<T>::open(d, *out, isObject);
    }
};
template <class T>
struct Value<std::optional<T>> : OptionalValue<std::optional<T>> {};
template <class T>
struct Value<Boxed<T>> : OptionalValue<Boxed<T>> {};
template <class T>
struct Value<std::vector<T>> {
    static bool scalar(std::vector<T>&, const Scalar&) { return false; }
    static bool open(Decoder& d, std::vector<T>& out, bool isObject);
};
template <class T>
struct Value<BoxedList<T>> {
    static bool scalar(BoxedList<T>&, const Scalar&) { return false; }
    static bool open(Decoder& d, BoxedList<T>& out, bool isObject) {
        return Value<std::vector<T>>::open(d, out.edit(), isObject);
    }
};

// A record's frame needs the complete Decoder, so opening one is a function
// template defined after it (a free function, because not every compiler
// matches an out-of-line member of a constrained partial specialisation).
template <Record R>
bool openRecord(Decoder& d, R& out, bool isObject);

template <Record R>
struct Value<R> {
    static bool scalar(R&, const Scalar&) { return false; }
    static bool open(Decoder& d, R& out, bool isObject) { return openRecord(d, out, isObject); }
};

// ---- Field tables -------------------------------------------------------------

// One key of a record: what its value may be, and what the field takes when the
// key is missing or null (required keys reject the document instead).
template <class R>
struct Field {
    std::string_view key;
    bool required;
    bool (*scalar)(R&, const Scalar&);
    bool (*open)(Decoder&, R&, bool isObject);
    void (*reset)(R&);
};

template <auto Member, class R, class T>
constexpr Field<R> makeField(std::string_view key, bool required, void (*reset)(R&)) {
    return {key, required, [](R& r, const Scalar& s) { return Value<T>::scalar(r.*Member, s); },
            [](Decoder& d, R& r, bool isObject) { return Value<T>::open(d, r.*Member, isObject); }, reset};
}

template <class>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

// A key the document must hold.
template <auto Member>
constexpr auto required(std::string_view key) {
    using M = MemberOf<decltype(Member)>;
    return makeField<Member, typename M::Record, typename M::Type>(
        key, true, [](typename M::Record& r) { r.*Member = typename M::Type{}; });
}

// A key that may be missing; the field then takes its empty value (absent,
// false, 0, empty text or list).
template <auto Member>
constexpr auto optional(std::string_view key) {
    using M = MemberOf<decltype(Member)>;
    return makeField<Member, typename M::Record, typename M::Type>(
        key, false, [](typename M::Record& r) { r.*Member = typename M::Type{}; });
}

// A key that may be missing; the field then takes the given value.
template <auto Member, auto Default>
constexpr auto withDefault(std::string_view key) {
    using M = MemberOf<decltype(Member)>;
    return makeField<Member, typename M::Record, typename M::Type>(key, false,
                                                                   [](typename M::Record& r) { r.*Member = Default; });
}

template <class R>
struct Table;

template <>
struct Table<ThreadArchive> {
    static constexpr std::string_view name = "archive";
    static constexpr std::array fields{
        required<&ThreadArchive::format>("format"),
        required<&ThreadArchive::id>("id"),
        required<&ThreadArchive::title>("title"),
        required<&ThreadArchive::isGroup>("isGroup"),
        required<&ThreadArchive::participants>("participants"),
        required<&ThreadArchive::meName>("meName"),
        optional<&ThreadArchive::meImageData>("meImageData"),
        required<&ThreadArchive::source>("source"),
        optional<&ThreadArchive::language>("language"),
        required<&ThreadArchive::messages>("messages"),
        required<&ThreadArchive::sessions>("sessions"),
        required<&ThreadArchive::topics>("topics"),
        required<&ThreadArchive::categories>("categories"),
        required<&ThreadArchive::report>("report"),
    };
};

template <>
struct Table<Message> {
    static constexpr std::string_view name = "message";
    static constexpr std::array fields{
        required<&Message::id>("i"),
        optional<&Message::guid>("g"),
        required<&Message::date>("d"),
        optional<&Message::fromMe>("f"),
        optional<&Message::handle>("h"),
        withDefault<&Message::service, Service::iMessage>("s"),
        optional<&Message::text>("t"),
        optional<&Message::subject>("j"),
        withDefault<&Message::kind, MessageKind::text>("k"),
        optional<&Message::attachments>("a"),
        optional<&Message::reactions>("r"),
        optional<&Message::replyTo>("q"),
        optional<&Message::edited>("e"),
        optional<&Message::unsent>("u"),
        optional<&Message::effect>("x"),
        optional<&Message::app>("p"),
        optional<&Message::session>("n"),
        optional<&Message::flags>("l"),
        optional<&Message::links>("w"),
        optional<&Message::place>("o"),
    };
};

template <>
struct Table<Attachment> {
    static constexpr std::string_view name = "attachment";
    static constexpr std::array fields{
        required<&Attachment::name>("n"),
        optional<&Attachment::mime>("m"),
        optional<&Attachment::uti>("u"),
        optional<&Attachment::bytes>("b"),
        withDefault<&Attachment::kind, AttachmentKind::other>("k"),
        optional<&Attachment::missing>("x"),
        optional<&Attachment::path>("p"),
        optional<&Attachment::preview>("v"),
        optional<&Attachment::place>("l"),
        optional<&Attachment::original>("f"),
    };
};

template <>
struct Table<Reaction> {
    static constexpr std::string_view name = "reaction";
    static constexpr std::array fields{
        required<&Reaction::kind>("k"),   optional<&Reaction::emoji>("e"), required<&Reaction::fromMe>("f"),
        optional<&Reaction::handle>("h"), required<&Reaction::date>("d"),
    };
};

template <>
struct Table<Place> {
    static constexpr std::string_view name = "place";
    static constexpr std::array fields{
        optional<&Place::latitude>("a"),
        optional<&Place::longitude>("o"),
        optional<&Place::label>("t"),
        required<&Place::source>("s"),
    };
};

template <>
struct Table<Session> {
    static constexpr std::string_view name = "session";
    static constexpr std::array fields{
        required<&Session::id>("i"),       required<&Session::first>("a"),    required<&Session::last>("b"),
        required<&Session::start>("s"),    required<&Session::end>("e"),      required<&Session::topic>("t"),
        required<&Session::keywords>("k"), optional<&Session::headline>("h"),
    };
};

template <>
struct Table<Topic> {
    static constexpr std::string_view name = "topic";
    static constexpr std::array fields{
        required<&Topic::id>("id"),
        required<&Topic::title>("title"),
        required<&Topic::keywords>("keywords"),
        required<&Topic::symbol>("symbol"),
        required<&Topic::sessions>("sessions"),
        required<&Topic::messageCount>("messageCount"),
        required<&Topic::start>("start"),
        required<&Topic::end>("end"),
        required<&Topic::isEveryday>("isEveryday"),
    };
};

template <>
struct Table<Participant> {
    static constexpr std::string_view name = "participant";
    static constexpr std::array fields{
        required<&Participant::id>("id"),
        required<&Participant::name>("name"),
        required<&Participant::handles>("handles"),
        optional<&Participant::imageData>("imageData"),
    };
};

template <>
struct Table<SourceInfo> {
    static constexpr std::string_view name = "source";
    static constexpr std::array fields{
        required<&SourceInfo::kind>("kind"),
        required<&SourceInfo::label>("label"),
        required<&SourceInfo::extractedAt>("extractedAt"),
        required<&SourceInfo::chatCount>("chatCount"),
    };
};

template <>
struct Table<ExtractionReport> {
    using R = ExtractionReport;
    static constexpr std::string_view name = "report";
    static constexpr std::array fields{
        required<&R::rowsRead>("rowsRead"),
        required<&R::messages>("messages"),
        required<&R::fromMe>("fromMe"),
        required<&R::fromThem>("fromThem"),
        required<&R::textFromColumn>("textFromColumn"),
        required<&R::textFromBody>("textFromBody"),
        required<&R::decodedByFoundation>("decodedByFoundation"),
        required<&R::decodedByOwn>("decodedBySwift"),  // the stored key keeps its historical name
        required<&R::decoderMismatches>("decoderMismatches"),
        required<&R::undecodable>("undecodable"),
        required<&R::emptyNoAttachment>("emptyNoAttachment"),
        required<&R::reactions>("reactions"),
        required<&R::reactionsRemoved>("reactionsRemoved"),
        required<&R::reactionsUnmatched>("reactionsUnmatched"),
        required<&R::otherAssociated>("otherAssociated"),
        required<&R::attachments>("attachments"),
        required<&R::attachmentsMissing>("attachmentsMissing"),
        required<&R::systemEvents>("systemEvents"),
        required<&R::duplicatesSkipped>("duplicatesSkipped"),
        required<&R::edited>("edited"),
        required<&R::unsent>("unsent"),
        required<&R::replies>("replies"),
        required<&R::sessions>("sessions"),
        required<&R::topics>("topics"),
        required<&R::seconds>("seconds"),
    };
};

// ---- Frames ---------------------------------------------------------------------

// One open object or array being decoded.
class Frame {
public:
    virtual ~Frame() = default;
    virtual bool key(Decoder& d, std::string_view key) = 0;
    virtual bool scalar(Decoder& d, const Scalar& s) = 0;
    virtual bool open(Decoder& d, bool isObject) = 0;
    virtual bool close(Decoder& d) = 0;
    bool active = false;  // on the stack now
};

// An object decoded into a record of type R by its table.
template <Record R>
class RecordFrame final : public Frame {
public:
    static constexpr const auto& fields = Table<R>::fields;
    static_assert(fields.size() <= 64);

    void start(R& target) {
        target_ = &target;
        seen_ = 0;
        current_ = nullptr;
        for (const auto& f : fields) f.reset(target);
    }
    bool key(Decoder& d, std::string_view key) override;
    bool scalar(Decoder& d, const Scalar& s) override;
    bool open(Decoder& d, bool isObject) override;
    bool close(Decoder& d) override;

private:
    static constexpr std::uint64_t requiredMask() {
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].required) mask |= std::uint64_t(1) << i;
        return mask;
    }
    std::uint64_t bit() const { return std::uint64_t(1) << (current_ - fields.data()); }

    // The field of each one-letter ASCII key, or -1.
    static constexpr std::array<std::int8_t, 128> oneLetterKeys_ = [] {
        std::array<std::int8_t, 128> index{};
        index.fill(-1);
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].key.size() == 1) index[static_cast<unsigned char>(fields[i].key.front())] = std::int8_t(i);
        return index;
    }();

    R* target_ = nullptr;
    std::uint64_t seen_ = 0;  // keys with a non-null value so far
    const Field<R>* current_ = nullptr;
};

// An array decoded into a list of T, element by element.
template <class T>
class ListFrame final : public Frame {
public:
    void start(std::vector<T>& target) {
        target_ = &target;
        target.clear();
    }
    bool key(Decoder&, std::string_view) override { return false; }
    bool scalar(Decoder& d, const Scalar& s) override;
    bool open(Decoder& d, bool isObject) override;
    bool close(Decoder& d) override;

private:
    std::vector<T>* target_ = nullptr;
};

// Whether a JSON number that no double can hold is too large, rather than too
// close to zero: whether its first nonzero digit stands for a power of ten
// that is not negative. Exponents beyond a quadrillion count as that.
bool isTooLarge(std::string_view number) {
    constexpr std::int64_t kHuge = 1'000'000'000'000'000;
    const std::size_t e = std::min(number.find_first_of("eE"), number.size());
    std::int64_t exponent = 0;
    if (e < number.size()) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = digits.starts_with('-');
        if (negative || digits.starts_with('+')) digits.remove_prefix(1);
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (r.ec != std::errc() || exponent > kHuge) exponent = kHuge;
        if (negative) exponent = -exponent;
    }
    std::string_view mantissa = number.substr(0, e);
    if (mantissa.starts_with('-')) mantissa.remove_prefix(1);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t digit = mantissa.find_first_of("123456789");
    if (digit == std::string_view::npos) return false;  // zero
    const std::int64_t power = digit < point ? std::int64_t(point - digit - 1) : -std::int64_t(digit - point);
    return power + exponent >= 0;
}

// ---- The event handler ------------------------------------------------------------

// Whether the last element of a list stands where the extraction puts it:
// records with an id have their position as id, and a message is no older
// than the one before it. Other lists have no order to keep.
template <class T>
bool lastInExtractionOrder(const std::vector<T>& list) {
    if constexpr (std::is_same_v<T, Message> || std::is_same_v<T, Session> || std::is_same_v<T, Topic>) {
        if (list.empty()) return true;
        if (list.back().id != std::int64_t(list.size() - 1)) return false;
        if constexpr (std::is_same_v<T, Message>)
            if (list.size() > 1 && list.back().date < list[list.size() - 2].date) return false;
    }
    return true;
}

class Decoder {
public:
    // A decoder of a whole document into `result`; with stopAtMessages it
    // stops, as if the handler failed, where the message list opens.
    Decoder(ThreadArchive& result, const Checks& checks, bool stopAtMessages = false)
        : result_(&result), checks_(checks), stopAtMessages_(stopAtMessages) {}
    // A decoder of message list elements, each one parsed as a document of
    // its own into the next of `slots`; call nextElement() before each.
    Decoder(std::span<Message> slots, const Checks& checks) : slots_(slots), checks_(checks) {}

    // RapidJSON's handler interface.
    bool Null() { return scalar({}); }
    bool Bool(bool b) { return scalar({.type = Scalar::Type::boolean, .boolean = b}); }
    bool Int(int i) { return Int64(i); }
    bool Uint(unsigned u) { return Int64(u); }
    bool Int64(std::int64_t i) { return scalar({.type = Scalar::Type::integer, .integer = i}); }
    bool Uint64(std::uint64_t u) { return scalar({.type = Scalar::Type::unsignedInteger, .unsignedInteger = u}); }
    bool Double(double v) { return scalar({.type = Scalar::Type::real, .real = v}); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return number(std::string_view(s, n)); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return scalar({.type = Scalar::Type::string, .string = std::string_view(s, n)});
    }
    bool StartObject() { return start(true); }
    bool StartArray() { return start(false); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (skipDepth_ > 0) return true;
        return top()->key(*this, std::string_view(s, n));
    }
    bool EndObject(rapidjson::SizeType) { return end(); }
    bool EndArray(rapidjson::SizeType) { return end(); }

    // For the frames.
    template <class F, class T>
    bool push(T& target) {
        if constexpr (std::is_same_v<F, ListFrame<Message>>) {
            ++messageLists_;
            if (stopAtMessages_) return reject("stopped where the messages begin");
        }
        F& frame = std::get<F>(frames_);
        if (frame.active || depth_ == stack_.size()) return reject("unexpected nesting");
        frame.start(target);
        frame.active = true;
        stack_[depth_++] = &frame;
        return true;
    }
    bool pop() {
        stack_[--depth_]->active = false;
        return true;
    }
    void skipNextValue() { skipNext_ = true; }
    // Before a list takes one more element: within the record budget, and
    // the element before it in order.
    template <class T>
    bool admit(const std::vector<T>& list) {
        if (++records_ > checks_.maxRecords) return reject("it holds more records than its size allows");
        return lastInOrder(list);
    }
    template <class T>
    bool lastInOrder(const std::vector<T>& list) {
        if (!checks_.order || lastInExtractionOrder(list)) return true;
        return reject("a list element is out of order");
    }
    bool reject(std::string why) {
        if (why_.empty()) why_ = std::move(why);
        return false;
    }
    const std::string& why() const { return why_; }
    bool finished() const { return finished_; }
    void nextElement() { finished_ = false; }
    // List elements taken so far, messages decoded into slots, and archive
    // message lists opened.
    std::size_t records() const { return records_; }
    std::size_t filled() const { return filled_; }
    std::size_t messageLists() const { return messageLists_; }

private:
    Frame* top() const { return stack_[depth_ - 1]; }

    // One number of the document, as its text (the reader has checked its
    // syntax and refused exponents that are too large). Integers that fit 64
    // bits stay integers; anything else is the nearest double, or zero when
    // too close to zero for one. A number too large for a double fails the
    // document. (RapidJSON's own full-precision conversion reads out of
    // bounds on some long numbers and counts the leading zero bits of 0 on
    // others, so the standard library converts instead.)
    bool number(std::string_view text) {
        const char* const first = text.data();
        const char* const last = first + text.size();
        if (text.find_first_of(".eE") == std::string_view::npos) {
            std::int64_t integer = 0;
            if (const auto r = std::from_chars(first, last, integer); r.ec == std::errc() && r.ptr == last)
                return Int64(integer);
            std::uint64_t unsignedInteger = 0;
            if (const auto r = std::from_chars(first, last, unsignedInteger); r.ec == std::errc() && r.ptr == last)
                return Uint64(unsignedInteger);
        }
        double real = 0;
        const auto r = std::from_chars(first, last, real);
        if (r.ptr != last) return false;
        if (r.ec == std::errc()) return Double(real);
        if (r.ec != std::errc::result_out_of_range || isTooLarge(text)) return false;
        return Double(text.front() == '-' ? -0.0 : 0.0);
    }

    bool scalar(const Scalar& s) {
        if (skipDepth_ > 0) return true;
        if (skipNext_) {
            skipNext_ = false;
            return true;
        }
        if (depth_ == 0) return reject("the document is not an object");
        return top()->scalar(*this, s);
    }
    bool start(bool isObject) {
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return true;
        }
        if (skipNext_) {
            skipNext_ = false;
            skipDepth_ = 1;
            return true;
        }
        if (depth_ == 0) {
            if (!isObject || finished_) return reject("the document is not an object");
            if (result_) return push<RecordFrame<ThreadArchive>>(*result_);
            if (filled_ == slots_.size()) return reject("more messages than places for them");
            if (++records_ > checks_.maxRecords) return reject("it holds more records than its size allows");
            return push<RecordFrame<Message>>(slots_[filled_++]);
        }
        return top()->open(*this, isObject);
    }
    bool end() {
        if (skipDepth_ > 0) {
            --skipDepth_;
            return true;
        }
        if (!top()->close(*this)) return false;
        if (depth_ == 0) finished_ = true;
        return true;
    }

    ThreadArchive* result_ = nullptr;
    std::span<Message> slots_;
    std::size_t filled_ = 0;
    const Checks checks_;
    const bool stopAtMessages_ = false;
    std::size_t messageLists_ = 0;
    std::size_t records_ = 0;
    std::tuple<RecordFrame<ThreadArchive>, RecordFrame<Message>, RecordFrame<Attachment>, RecordFrame<Reaction>,
               RecordFrame<Place>, RecordFrame<Session>, RecordFrame<Topic>, RecordFrame<Participant>,
               RecordFrame<SourceInfo>, RecordFrame<ExtractionReport>, ListFrame<Message>, ListFrame<Attachment>,
               ListFrame<Reaction>, ListFrame<Session>, ListFrame<Topic>, ListFrame<Participant>,
               ListFrame<std::string>, ListFrame<std::int64_t>>
        frames_;
    std::array<Frame*, 8> stack_{};
    std::size_t depth_ = 0;
    bool skipNext_ = false;      // the value of an unknown key comes next
    std::size_t skipDepth_ = 0;  // inside a skipped object or array this deep
    bool finished_ = false;
    std::string why_;
};

// ---- Frame behaviour ----------------------------------------------------------------

template <Record R>
bool RecordFrame<R>::key(Decoder& d, std::string_view key) {
    current_ = nullptr;
    if (key.size() == 1) {
        // The keys of the records that come by the thousand are one letter.
        const auto letter = static_cast<unsigned char>(key.front());
        if (letter < oneLetterKeys_.size() && oneLetterKeys_[letter] >= 0) {
            current_ = &fields[std::size_t(oneLetterKeys_[letter])];
            return true;
        }
    } else {
        for (const auto& f : fields) {
            if (f.key == key) {
                current_ = &f;
                return true;
            }
        }
    }
    d.skipNextValue();  // a key the table does not list
    return true;
}

template <Record R>
bool RecordFrame<R>::scalar(Decoder& d, const Scalar& s) {
    if (s.isNull()) {
        if (current_->required)
            return d.reject(std::string(Table<R>::name) + " \"" + std::string(current_->key) + "\" is null");
        current_->reset(*target_);
        seen_ &= ~bit();
        return true;
    }
    if (!current_->scalar(*target_, s))
        return d.reject(std::string(Table<R>::name) + " \"" + std::string(current_->key) + "\" has a bad value");
    seen_ |= bit();
    return true;
}

template <Record R>
bool RecordFrame<R>::open(Decoder& d, bool isObject) {
    if (!current_->open(d, *target_, isObject))
        return d.reject(std::string(Table<R>::name) + " \"" + std::string(current_->key) + "\" has a bad value");
    seen_ |= bit();
    return true;
}

template <Record R>
bool RecordFrame<R>::close(Decoder& d) {
    constexpr std::uint64_t mask = requiredMask();
    if ((seen_ & mask) != mask) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if ((mask & ~seen_) & (std::uint64_t(1) << i))
                return d.reject(std::string(Table<R>::name) + " lacks \"" + std::string(fields[i].key) + "\"");
    }
    return d.pop();
}

template <class T>
bool ListFrame<T>::open(Decoder& d, bool isObject) {
    if (!d.admit(*target_)) return false;
    LargeBuffers::reserveOneMore(*target_);
    target_->emplace_back();
    return Value<T>::open(d, target_->back(), isObject);
}

template <class T>
bool ListFrame<T>::scalar(Decoder& d, const Scalar& s) {
    if (!d.admit(*target_)) return false;
    T value{};
    if (s.isNull() || !Value<T>::scalar(value, s)) return d.reject("a list holds a bad element");
    target_->push_back(std::move(value));
    return true;
}

template <class T>
bool ListFrame<T>::close(Decoder& d) {
    if (!d.lastInOrder(*target_)) return false;
    // A record's short list keeps no room past its last element.
    if (target_->capacity() != target_->size() && target_->capacity() * sizeof(T) < LargeBuffers::kHugePage)
        target_->shrink_to_fit();
    return d.pop();
}

template <class T>
bool Value<std::vector<T>>::open(Decoder& d, std::vector<T>& out, bool isObject) {
    if (isObject) return false;
    return d.push<ListFrame<T>>(out);
}

template <Record R>
bool openRecord(Decoder& d, R& out, bool isObject) {
    if (!isObject) return false;
    return d.push<RecordFrame<R>>(out);
}

constexpr unsigned kParseFlags =
    rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

constexpr std::string_view kMessageSeam = "},{\"i\":";

bool isSpace(std::uint8_t c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

namespace detail {

std::optional<ThreadArchive> decodeWhole(std::span<const std::uint8_t> document, std::string* whyRejected,
                                         const Checks& checks, Counts* counts) {
    ThreadArchive result;
    Decoder decoder(result, checks);
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(document.data()), document.size());
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed = reader.Parse<kParseFlags>(stream, decoder);
    if (counts) *counts = {decoder.records(), decoder.messageLists()};

    std::string why;
    if (!parsed) why = decoder.why().empty() ? "not valid JSON" : decoder.why();
    // The reader stops at a NUL byte as if the input ended there; anything
    // after one is not part of a valid document.
    else if (stream.Tell() != document.size()) why = "not valid JSON";
    else if (!decoder.finished()) why = "the document is not an object";
    if (!why.empty()) {
        if (whyRejected) *whyRejected = why;
        return std::nullopt;
    }
    return result;
}

std::optional<std::size_t> messagesStart(std::span<const std::uint8_t> document, const Checks& checks) {
    ThreadArchive ignored;
    Decoder decoder(ignored, checks, true);
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(document.data()), document.size());
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed = reader.Parse<kParseFlags>(stream, decoder);
    // The reader stops before it takes the list's '['.
    if (parsed || decoder.messageLists() != 1 || parsed.Offset() >= document.size() || document[parsed.Offset()] != '[')
        return std::nullopt;
    return parsed.Offset() + 1;
}

std::optional<std::size_t> seamAt(std::span<const std::uint8_t> document, std::size_t from, std::size_t to) {
    to = std::min(to + kMessageSeam.size() - 1, document.size());
    if (from >= to) return std::nullopt;
    const void* seam = ::memmem(document.data() + from, to - from, kMessageSeam.data(), kMessageSeam.size());
    if (seam == nullptr) return std::nullopt;
    return std::size_t(static_cast<const std::uint8_t*>(seam) - document.data());
}

std::size_t seamsIn(std::span<const std::uint8_t> document, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (auto seam = seamAt(document, from, to); seam; seam = seamAt(document, *seam + 1, to)) ++count;
    return count;
}

MessageRun decodeMessageRun(std::span<const std::uint8_t> document, std::size_t from, std::size_t until,
                            std::span<Message> slots, std::size_t maxRecords, std::atomic<std::size_t>& recordsSoFar) {
    MessageRun out;
    Decoder decoder(slots, {.order = false, .maxRecords = maxRecords});
    rapidjson::Reader reader;
    const auto* const bytes = reinterpret_cast<const char*>(document.data());
    std::size_t at = from, counted = 0;
    const auto skipSpace = [&] {
        while (at < document.size() && isSpace(document[at])) ++at;
    };
    // Shares this run's count with the others now and then; false once all
    // of them together took more than the document may hold.
    const auto withinBudget = [&] {
        const std::size_t all = recordsSoFar.fetch_add(decoder.records() - counted) + decoder.records() - counted;
        counted = decoder.records();
        return all <= maxRecords;
    };
    skipSpace();
    if (at < document.size() && document[at] == ']') {
        out.listEnd = at;
        out.landed = true;
        return out;
    }
    for (;;) {
        rapidjson::MemoryStream stream(bytes + at, document.size() - at);
        decoder.nextElement();
        if (!reader.Parse<kParseFlags | rapidjson::kParseStopWhenDoneFlag>(stream, decoder)) return out;
        at += stream.Tell();
        skipSpace();
        if (at >= document.size()) return out;
        if (document[at] == ']') {
            out.listEnd = at;
            break;
        }
        if (document[at] != ',') return out;
        ++at;
        skipSpace();
        if (at >= until) {
            if (at > until) return out;
            break;
        }
        if (decoder.filled() % 64 == 0 && !withinBudget()) return out;
    }
    out.count = decoder.filled();
    out.records = decoder.records();
    out.landed = withinBudget();
    return out;
}

}  // namespace detail

}  // namespace saylark::ArchiveJSON
