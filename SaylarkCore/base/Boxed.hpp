#pragma once
// An optional value kept on the heap: one pointer, for the record fields that
// most records leave empty (a std::optional holds room for its value whether
// or not it has one). It is a plain value with std::optional's interface:
// copying copies the value, equality is presence and then the values, and
// has_value, *, ->, value, value_or, reset, emplace and assignment from a
// value, from std::nullopt or from a std::optional work the same. It turns
// into a std::optional (a copy) where one is asked for.
//
// Thread contract: none of its own; like any value, readable from several
// threads at once and written by one at a time.

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace saylark {

template <class T>
class Boxed;

namespace detail {
template <class U>
inline constexpr bool isOptionalLike = false;
template <class U>
inline constexpr bool isOptionalLike<std::optional<U>> = true;
template <class U>
inline constexpr bool isOptionalLike<Boxed<U>> = true;
template <>
inline constexpr bool isOptionalLike<std::nullopt_t> = true;
}  // namespace detail

template <class T>
class Boxed {
public:
    using value_type = T;

    Boxed() noexcept = default;
    Boxed(std::nullopt_t) noexcept {}
    template <class U = T>
        requires(std::is_constructible_v<T, U&&> && !detail::isOptionalLike<std::remove_cvref_t<U>>)
    Boxed(U&& value) : value_(std::make_unique<T>(std::forward<U>(value))) {}
    Boxed(const std::optional<T>& other) : value_(other ? std::make_unique<T>(*other) : nullptr) {}
    Boxed(std::optional<T>&& other) : value_(other ? std::make_unique<T>(std::move(*other)) : nullptr) {}
    Boxed(const Boxed& other) : value_(other ? std::make_unique<T>(*other) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;

    Boxed& operator=(const Boxed& other) {
        if (this != &other) value_ = other ? std::make_unique<T>(*other) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(std::nullopt_t) noexcept {
        value_.reset();
        return *this;
    }
    template <class U = T>
        requires(std::is_constructible_v<T, U&&> && !detail::isOptionalLike<std::remove_cvref_t<U>>)
    Boxed& operator=(U&& value) {
        if (value_) *value_ = std::forward<U>(value);
        else value_ = std::make_unique<T>(std::forward<U>(value));
        return *this;
    }

    bool has_value() const noexcept { return value_ != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    const T& value() const {
        if (!value_) throw std::bad_optional_access();
        return *value_;
    }
    template <class U>
    T value_or(U&& fallback) const {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }
    void reset() noexcept { value_.reset(); }
    template <class... Args>
    T& emplace(Args&&... args) {
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }

    operator std::optional<T>() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

    friend bool operator==(const Boxed& a, const Boxed& b) { return a ? b && *a == *b : !b; }
    friend bool operator==(const Boxed& a, std::nullopt_t) noexcept { return !a; }
    friend bool operator==(const Boxed& a, const std::optional<T>& b) { return a ? b && *a == *b : !b; }
    template <class U>
        requires(!detail::isOptionalLike<U> && requires(const T& t, const U& u) { t == u; })
    friend bool operator==(const Boxed& a, const U& b) { return a && *a == b; }

private:
    std::unique_ptr<T> value_;
};

}  // namespace saylark
