#pragma once
// The generator's own seeded random source: xoshiro256** seeded through
// splitmix64. Everything make-db writes is derived from one of these, and
// nothing uses the standard library's distributions, whose output differs
// between library versions, so a seed gives the same database everywhere.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

namespace saylark::makedb {

class Random {
public:
    explicit Random(std::uint64_t seed) {
        for (auto& word : state_) word = splitmix(seed);
    }

    // A stream of its own for one part of the data, so adding draws to one
    // part does not shift what another part gets.
    Random fork(std::uint64_t salt) { return Random(next() ^ (salt * 0x9e3779b97f4a7c15ULL)); }

    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // Uniform in [0, n); n must be at least 1. Values below 2^64 mod n are
    // redrawn, so every result is exactly equally likely.
    std::uint64_t below(std::uint64_t n) {
        const std::uint64_t threshold = (0 - n) % n;
        for (;;) {
            const std::uint64_t r = next();
            if (r >= threshold) return r % n;
        }
    }

    // Uniform in [lo, hi], both included.
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo) + 1));
    }

    // Uniform in [0, 1) with 53 bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // True with the given chance in per mille (integer, so it is exact).
    bool permille(unsigned chance) { return below(1000) < chance; }

    template <typename T>
    const T& pick(std::span<const T> items) {
        return items[below(items.size())];
    }
    template <typename T>
    const T& pick(std::initializer_list<T> items) {
        return items.begin()[below(items.size())];
    }

    // An upper-case version-4 UUID text, as the platform writes guids.
    std::string uuidText() {
        std::uint64_t hi = next(), lo = next();
        hi = (hi & ~0xf000ULL) | 0x4000ULL;
        lo = (lo & ~(3ULL << 62)) | (2ULL << 62);
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        out.reserve(36);
        for (int i = 0; i < 32; ++i) {
            const std::uint64_t word = i < 16 ? hi : lo;
            const int shift = 60 - 4 * (i % 16);
            out.push_back(kHex[(word >> shift) & 0xf]);
            if (i == 7 || i == 11 || i == 15 || i == 19) out.push_back('-');
        }
        return out;
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t splitmix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_[4];
};

}  // namespace saylark::makedb
