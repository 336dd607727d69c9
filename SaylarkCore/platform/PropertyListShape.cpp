// The shape check of property lists: nesting depth and node count, measured
// on the bytes.
#include "SaylarkCore/platform/PropertyListShape.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace saylark::PropertyListShape {
namespace {

// ---- binary lists ----------------------------------------------------------

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

std::uint64_t bigEndian(const std::uint8_t* p, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | p[i];
    return value;
}

// One object as far as nesting goes: whether it is an array, set or
// dictionary, and where its references start and how many there are (keys
// and values together for a dictionary).
struct Container {
    bool isContainer = false;
    std::size_t refsAt = 0;
    std::uint64_t refs = 0;
};

class BinaryList {
public:
    // The list's trailer read and checked; nothing when it does not fit the bytes.
    static std::optional<BinaryList> of(std::span<const std::uint8_t> bytes) {
        if (bytes.size() < kHeaderSize + kTrailerSize) return std::nullopt;
        BinaryList list(bytes);
        const std::uint8_t* trailer = bytes.data() + bytes.size() - kTrailerSize;
        list.offsetWidth_ = trailer[6];
        list.refWidth_ = trailer[7];
        list.objects_ = bigEndian(trailer + 8, 8);
        list.top_ = bigEndian(trailer + 16, 8);
        list.tableAt_ = bigEndian(trailer + 24, 8);
        const std::size_t tableEnd = bytes.size() - kTrailerSize;
        if (list.offsetWidth_ < 1 || list.offsetWidth_ > 8 || list.refWidth_ < 1 || list.refWidth_ > 8)
            return std::nullopt;
        if (list.objects_ == 0 || list.objects_ > kMaxNodes || list.top_ >= list.objects_) return std::nullopt;
        if (list.tableAt_ < kHeaderSize || list.tableAt_ > tableEnd) return std::nullopt;
        if (list.objects_ > (tableEnd - list.tableAt_) / list.offsetWidth_) return std::nullopt;
        return list;
    }

    std::uint64_t objects() const { return objects_; }
    std::uint64_t top() const { return top_; }

    // The object, read at its offset; nothing when the offset or the
    // object's references lie outside the objects' area.
    std::optional<Container> object(std::uint64_t index) const {
        const std::uint64_t at = bigEndian(bytes_.data() + tableAt_ + index * offsetWidth_, offsetWidth_);
        if (at < kHeaderSize || at >= tableAt_) return std::nullopt;
        const std::uint8_t marker = bytes_[at];
        const unsigned kind = marker >> 4;
        if (kind < 0xA || kind > 0xD) return Container{};
        std::uint64_t count = marker & 0xF;
        std::uint64_t next = at + 1;
        if (count == 0xF) {  // the count follows as an integer object
            if (next >= tableAt_ || (bytes_[next] >> 4) != 0x1 || (bytes_[next] & 0xF) > 3) return std::nullopt;
            const std::size_t width = std::size_t{1} << (bytes_[next] & 0xF);
            if (next + 1 + width > tableAt_) return std::nullopt;
            count = bigEndian(bytes_.data() + next + 1, width);
            next += 1 + width;
        }
        const std::uint64_t perEntry = kind == 0xD ? 2 : 1;
        if (count > (tableAt_ - next) / (perEntry * refWidth_)) return std::nullopt;
        return Container{true, static_cast<std::size_t>(next), count * perEntry};
    }

    std::uint64_t reference(const Container& c, std::uint64_t i) const {
        return bigEndian(bytes_.data() + c.refsAt + i * refWidth_, refWidth_);
    }

private:
    explicit BinaryList(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::span<const std::uint8_t> bytes_;
    std::size_t offsetWidth_ = 0;
    std::size_t refWidth_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t top_ = 0;
    std::uint64_t tableAt_ = 0;
};

// A depth-first walk from the top object that measures, once per object, the
// depth and the node count of the tree under it; every reference is read
// once. An object met again while it is being measured closes a cycle.
class BinaryWalk {
public:
    explicit BinaryWalk(const BinaryList& list)
        : list_(list), depth_(list.objects(), kUnseen), nodes_(list.objects(), 0) {}

    bool run() {
        if (!enter(list_.top())) return false;
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.container.refs) {
                if (!finish()) return false;
                continue;
            }
            const std::uint64_t child = list_.reference(frame.container, frame.next++);
            if (child >= list_.objects() || depth_[child] == kOpen) return false;
            if (depth_[child] == kUnseen) {
                if (!enter(child)) return false;
                if (depth_[child] == kOpen) continue;  // measured when its frame ends
            }
            if (!absorb(stack_.back(), child)) return false;
        }
        return true;
    }

private:
    static constexpr std::uint8_t kUnseen = 0xFF;
    static constexpr std::uint8_t kOpen = 0xFE;

    struct Frame {
        std::uint64_t object;
        Container container;
        std::uint64_t next = 0;
        int depth = 0;
        std::uint64_t nodes = 1;
    };

    // Starts on an object: a leaf is measured at once, a container gets a
    // frame unless it would nest too deep.
    bool enter(std::uint64_t index) {
        const auto object = list_.object(index);
        if (!object) return false;
        if (!object->isContainer) {
            depth_[index] = 0;
            nodes_[index] = 1;
            return true;
        }
        if (stack_.size() >= static_cast<std::size_t>(kMaxDepth)) return false;
        depth_[index] = kOpen;
        stack_.push_back(Frame{index, *object});
        return true;
    }

    // Adds a measured child to its parent's frame.
    bool absorb(Frame& frame, std::uint64_t child) {
        frame.depth = std::max(frame.depth, static_cast<int>(depth_[child]));
        frame.nodes += nodes_[child];
        return frame.nodes <= kMaxNodes;
    }

    bool finish() {
        const Frame frame = stack_.back();
        stack_.pop_back();
        depth_[frame.object] = static_cast<std::uint8_t>(frame.depth + 1);
        nodes_[frame.object] = static_cast<std::uint32_t>(frame.nodes);
        return stack_.empty() || absorb(stack_.back(), frame.object);
    }

    const BinaryList& list_;
    std::vector<std::uint8_t> depth_;   // kUnseen, kOpen or the measured depth
    std::vector<std::uint32_t> nodes_;  // at most kMaxNodes once measured
    std::vector<Frame> stack_;
};

// ---- XML lists ---------------------------------------------------------------

// A cursor over the text that finds what the parser would find: a skipped
// part ends at the first closing sequence, and a tag at its first ">".
class XMLScan {
public:
    explicit XMLScan(std::string_view text) : text_(text) {}

    bool run() {
        int depth = 0;
        // An empty array or dictionary at the top becomes the parent of the
        // top-level elements that follow it: one level more than its tag says.
        int rootLevel = 0;
        for (std::size_t i = text_.find('<'); i != std::string_view::npos; i = text_.find('<', i)) {
            const std::string_view rest = text_.substr(i);
            std::size_t end = std::string_view::npos;
            if (rest.starts_with("<!--")) end = closing(i + 4, "-->");
            else if (rest.starts_with("<![CDATA[")) end = closing(i + 9, "]]>");
            else if (rest.starts_with("<?")) end = closing(i + 2, "?>");
            else if (rest.starts_with("<!")) end = closing(i + 2, ">");
            else {
                end = closing(i + 1, ">");
                if (end == std::string_view::npos) return false;
                const Tag tag = tagOf(text_.substr(i + 1, end - i - 2));
                if (tag == Tag::emptyContainer && depth == 0) rootLevel = 1;
                depth += tag == Tag::opens ? 1 : tag == Tag::closes ? -1 : 0;
                if (depth < 0 || depth + rootLevel > kMaxDepth) return false;
            }
            if (end == std::string_view::npos) return false;
            i = end;
        }
        return depth == 0;
    }

private:
    // The position just past the first `close` at or after `from`.
    std::size_t closing(std::size_t from, std::string_view close) const {
        const std::size_t at = text_.find(close, from);
        return at == std::string_view::npos ? at : at + close.size();
    }

    enum class Tag { other, opens, closes, emptyContainer };

    // What a tag does to the nesting of arrays and dictionaries, given the
    // text between "<" and ">". Only "/" right before ">" makes a tag empty,
    // as for the parser.
    static Tag tagOf(std::string_view tag) {
        const bool closes = tag.starts_with('/');
        if (closes) tag.remove_prefix(1);
        const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
        if (name != "array" && name != "dict") return Tag::other;
        if (closes) return Tag::closes;
        return tag.ends_with('/') ? Tag::emptyContainer : Tag::opens;
    }

    std::string_view text_;
};

}  // namespace

bool isBinary(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kHeaderSize && std::memcmp(bytes.data(), "bplist00", kHeaderSize) == 0;
}

bool binaryWithinLimits(std::span<const std::uint8_t> bytes) {
    const auto list = BinaryList::of(bytes);
    return list && BinaryWalk(*list).run();
}

bool xmlWithinLimits(std::span<const std::uint8_t> bytes) {
    return XMLScan(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).run();
}

}  // namespace saylark::PropertyListShape
