#pragma once
// Hash combination for the records' value hashes. Doubles hash by numeric
// value, so -0.0 and 0.0 (which compare equal) hash alike.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SaylarkCore/base/Boxed.hpp"
#include "SaylarkCore/base/BoxedList.hpp"

namespace saylark {

inline void hashCombine(std::size_t& seed, std::size_t value) noexcept {
    // 64-bit variant of boost's combine, with a stronger multiplier.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4);
}

inline std::size_t hashDouble(double v) noexcept {
    if (v == 0.0) v = 0.0;  // fold -0.0 into 0.0
    return std::hash<double>{}(v);
}

template <class T>
std::size_t hashValue(const T& v);

namespace detail {
template <class T>
struct HashOf {
    std::size_t operator()(const T& v) const { return std::hash<T>{}(v); }
};
template <>
struct HashOf<double> {
    std::size_t operator()(double v) const noexcept { return hashDouble(v); }
};
template <class O>
struct HashOfOptional {
    std::size_t operator()(const O& v) const { return v ? HashOf<typename O::value_type>{}(*v) * 31u + 1u : 0u; }
};
template <class T>
struct HashOf<std::optional<T>> : HashOfOptional<std::optional<T>> {};
template <class T>
struct HashOf<Boxed<T>> : HashOfOptional<Boxed<T>> {};
template <class T>
struct HashOf<std::vector<T>> {
    std::size_t operator()(const std::vector<T>& v) const {
        std::size_t seed = v.size();
        for (const auto& e : v) hashCombine(seed, HashOf<T>{}(e));
        return seed;
    }
};
template <class T>
struct HashOf<BoxedList<T>> {
    std::size_t operator()(const BoxedList<T>& v) const { return HashOf<std::vector<T>>{}(v.items()); }
};
}  // namespace detail

template <class T>
std::size_t hashValue(const T& v) {
    return detail::HashOf<T>{}(v);
}

// hashAll(a, b, c): one hash over several fields, in order.
template <class... Ts>
std::size_t hashAll(const Ts&... fields) {
    std::size_t seed = 0;
    (hashCombine(seed, hashValue(fields)), ...);
    return seed;
}

}  // namespace saylark
