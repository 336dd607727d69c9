/*
 * Picks a storage form for an identifier when it is assigned and rebuilds the text from that form
 * on request. The form says whether data_ holds a UUID's bytes or the address of a heap string
 * that this Guid alone owns, so the two must change together.
 */
#include "SaylarkCore/archive/Guid.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <utility>

#include "SaylarkCore/archive/UUID.hpp"

namespace saylark {

namespace {

bool isLetterDigit(char c, char a, char f) { return c >= a && c <= f; }

}  // namespace

Guid::Guid(const Guid& other) : form_(other.form_) {
    if (form_ == Form::other) {
        // Copying the raw bytes would leave two Guids deleting one string, so the copy gets a
        // string of its own.
        const std::string* copy = new std::string(*other.other());
        std::memcpy(data_.data(), &copy, sizeof copy);
    } else {
        data_ = other.data_;
    }
}

Guid::Guid(Guid&& other) noexcept : data_(other.data_), form_(other.form_) {
    // The source gives up the address, or its destructor would delete the string now held here.
    other.data_ = {};
    other.form_ = Form::empty;
}

Guid& Guid::operator=(const Guid& other) {
    // The copy is made before the old value is cleared, so a failed allocation leaves this Guid
    // unchanged.
    if (this != &other) *this = Guid(other);
    return *this;
}

Guid& Guid::operator=(Guid&& other) noexcept {
    if (this != &other) {
        clear();
        data_ = std::exchange(other.data_, {});
        form_ = std::exchange(other.form_, Form::empty);
    }
    return *this;
}

void Guid::assign(std::string_view text) {
    clear();
    if (text.empty()) return;
    if (const std::optional<UUID> uuid = UUID::parse(text)) {
        const bool lower = std::any_of(text.begin(), text.end(), [](char c) { return isLetterDigit(c, 'a', 'f'); });
        const bool upper = std::any_of(text.begin(), text.end(), [](char c) { return isLetterDigit(c, 'A', 'F'); });
        // One case flag can restore only uniform text; mixed case goes to the heap. A UUID of
        // digits alone counts as upper, which writes the same characters.
        if (!(lower && upper)) {
            std::copy(uuid->bytes.begin(), uuid->bytes.end(), data_.begin());
            form_ = lower ? Form::lower : Form::upper;
            return;
        }
    }
    const std::string* held = new std::string(text);
    std::memcpy(data_.data(), &held, sizeof held);
    form_ = Form::other;
}

const std::string* Guid::other() const noexcept {
    const std::string* held = nullptr;
    // data_ is only byte-aligned, so the address is copied out rather than read in place.
    std::memcpy(&held, data_.data(), sizeof held);
    return held;
}

void Guid::clear() noexcept {
    if (form_ == Form::other) delete other();
    data_ = {};
    form_ = Form::empty;
}

Guid::Text Guid::text() const {
    Text out;
    switch (form_) {
    case Form::empty: break;
    case Form::other: out.other_ = *other(); break;
    case Form::upper:
    case Form::lower: {
        UUID uuid;
        std::copy(data_.begin(), data_.end(), uuid.bytes.begin());
        uuid.writeText(out.chars_.data(), form_ == Form::lower);
        out.standard_ = true;
        break;
    }
    }
    return out;
}

std::size_t Guid::size() const noexcept {
    switch (form_) {
    case Form::empty: return 0;
    case Form::other: return other()->size();
    default: return 36;
    }
}

bool operator==(const Guid& a, const Guid& b) noexcept {
    // Equal texts are stored in the same form, so different forms mean different texts.
    if (a.form_ != b.form_) return false;
    return a.form_ == Guid::Form::other ? *a.other() == *b.other() : a.data_ == b.data_;
}

std::size_t Guid::hash() const noexcept {
    if (form_ == Form::other) return std::hash<std::string>{}(*other());
    const std::string_view bytes(reinterpret_cast<const char*>(data_.data()), data_.size());
    // Mixing in the form separates the upper-case and lower-case spellings of one UUID, whose
    // bytes are identical.
    return std::hash<std::string_view>{}(bytes) ^ static_cast<std::size_t>(form_);
}

std::ostream& operator<<(std::ostream& out, const Guid& guid) { return out << guid.text().view(); }

}  // namespace saylark
