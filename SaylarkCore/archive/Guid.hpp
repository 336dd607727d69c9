#pragma once
// A message's identifier, its text exactly as the database gave it. Nearly
// every one is a UUID in its 36-character form, all upper-case or all
// lower-case: such a one is held in its 16 bytes and its case, 17 bytes in
// place and nothing on the heap. Any other text (mixed case, another shape)
// is held as it is, behind one pointer; the empty text takes no room beyond
// the 17 bytes. Either way text() gives back the very characters it was made
// from. It is a plain value: copying copies the text, equality and ordering
// are those of the texts, and equal identifiers hash alike.
//
// Thread contract: none of its own; like any value, readable from several
// threads at once and written by one at a time.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace saylark {

class Guid {
public:
    // An identifier's text, held by value: a UUID's written out, any other's
    // viewed where its Guid keeps it (valid while that Guid is unchanged).
    class Text {
    public:
        std::string_view view() const noexcept { return standard_ ? std::string_view(chars_.data(), 36) : other_; }
        operator std::string_view() const noexcept { return view(); }

    private:
        friend class Guid;
        std::array<char, 36> chars_{};
        std::string_view other_;
        bool standard_ = false;
    };

    Guid() noexcept = default;
    explicit Guid(std::string_view text) { assign(text); }
    Guid(const Guid& other);
    Guid(Guid&& other) noexcept;
    Guid& operator=(const Guid& other);
    Guid& operator=(Guid&& other) noexcept;
    Guid& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    ~Guid() { clear(); }

    Text text() const;
    std::string str() const { return std::string(text().view()); }
    bool empty() const noexcept { return form_ == Form::empty; }
    std::size_t size() const noexcept;
    void clear() noexcept;

    friend bool operator==(const Guid& a, const Guid& b) noexcept;
    friend bool operator==(const Guid& a, std::string_view b) { return a.text().view() == b; }
    friend std::strong_ordering operator<=>(const Guid& a, const Guid& b) {
        return a.text().view() <=> b.text().view();
    }
    friend std::strong_ordering operator<=>(const Guid& a, std::string_view b) { return a.text().view() <=> b; }

    std::size_t hash() const noexcept;

private:
    enum class Form : std::uint8_t { empty, upper, lower, other };

    void assign(std::string_view text);
    const std::string* other() const noexcept;

    // A UUID's bytes, or for other text the address of the std::string that
    // holds it; all zero when empty. Byte-aligned, so that the Guid packs
    // with the small fields around it.
    std::array<unsigned char, 16> data_{};
    Form form_ = Form::empty;
};

std::ostream& operator<<(std::ostream& out, const Guid& guid);

}  // namespace saylark

template <>
struct std::hash<saylark::Guid> {
    std::size_t operator()(const saylark::Guid& g) const noexcept { return g.hash(); }
};
