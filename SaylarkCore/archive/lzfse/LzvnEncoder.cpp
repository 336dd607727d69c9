/*
 * Compresses a buffer into one LZVN instruction stream in a single forward pass. Each position is
 * hashed and compared with four earlier positions of the same hash and with the last distance
 * sent. The best match is held back as pending until a later one either starts beyond it or
 * overlaps it, in which case the one with the larger gain is sent. srcLiteral_ marks the first
 * input byte not yet sent, and previous_ follows the distance the decoder will remember, so both
 * must change in step with the bytes written.
 */
#include "SaylarkCore/archive/lzfse/LzvnEncoder.hpp"

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>

#include "SaylarkCore/archive/lzfse/ByteIO.hpp"

namespace saylark::LZFSE::detail {

namespace {

// Parameters; with the decision order below they fix the exact output.
constexpr int kHashBits = 14;
constexpr std::size_t kMaxDistance = 65535;
// The last bytes start no search, so the four-byte loads stay inside the input.
constexpr std::size_t kSearchMargin = 8;
constexpr std::size_t kLiteralBacklog = 400;
// A length byte holds the count less 16, so the longest is 255 + 16 = 271.
constexpr std::size_t kLongRun = 271;        // longest LL literal run and LM match
// The two-byte form keeps the distance's high part in three bits whose values 6 and 7 mean other
// instructions, hence 6 * 256.
constexpr std::size_t kFarDistance = 1536;   // from here on a match costs a byte more
constexpr std::size_t kMediumLimit = 16384;  // MD distances stay below this
constexpr std::size_t kMediumLongest = 34;   // and its lengths up to this

struct HashEntry {
    std::uint32_t pos[4];
    std::uint32_t value[4];
};

// Only the low three bytes take part.
inline std::uint32_t hashOf(std::uint32_t x) { return (((x & 0xFFFFFF) * 4161u) >> 12) & ((1u << kHashBits) - 1); }

// How many of the four bytes, from the first, agree.
inline std::size_t equalBytes(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t diff = a ^ b;
    return diff == 0 ? 4 : static_cast<std::size_t>(std::countr_zero(diff)) >> 3;
}

struct Match {
    std::size_t start;
    std::size_t end;
    std::size_t distance;
    long gain;  // bytes saved, roughly: length minus the instruction's size
};

class Encoder {
public:
    // The input must hold at least four bytes, as the first load comes before any length check.
    // Unused slots name position 0 with its real bytes, so they are valid candidates and need no
    // empty marker.
    explicit Encoder(std::span<const std::uint8_t> input)
        : src_(input.data()), n_(input.size()), table_(new HashEntry[std::size_t(1) << kHashBits]) {
        const std::uint32_t first = load32(src_);
        for (std::size_t i = 0; i < (std::size_t(1) << kHashBits); ++i)
            table_[i] = {{0, 0, 0, 0}, {first, first, first, first}};
        out_.reserve(n_ + n_ / 16 + 16);
    }

    // Moves the output away, so an encoder serves for one run.
    std::vector<std::uint8_t> run() {
        for (std::size_t p = 0; p + kSearchMargin < n_; ++p) step(p);
        // A match still pending at the end goes out as literals.
        emitLiterals(n_ - srcLiteral_);
        out_.insert(out_.end(), {0x06, 0, 0, 0, 0, 0, 0, 0});
        return std::move(out_);
    }

private:
    void step(std::size_t p) {
        const std::uint32_t x = load32(src_ + p);
        HashEntry& entry = table_[hashOf(x)];
        const HashEntry old = entry;
        // The newest position goes in slot 0 and the oldest drops out; the search uses the copy
        // taken before, so p never meets itself.
        entry = {{static_cast<std::uint32_t>(p), old.pos[0], old.pos[1], old.pos[2]},
                 {x, old.value[0], old.value[1], old.value[2]}};
        // Bytes inside a match already sent only join the table.
        if (p < srcLiteral_) return;

        std::optional<Match> best;
        for (int i = 0; i < 4; ++i) consider(p, x, old.pos[i], false, best);
        if (previous_ != 0 && previous_ <= p) consider(p, x, p - previous_, true, best);

        if (!best) {
            // Keeps the unsent run bounded: a pending match goes out first, since sending literals
            // past its start would make it unusable.
            if (p - srcLiteral_ >= kLiteralBacklog) {
                if (pending_) {
                    emit(*pending_);
                    pending_.reset();
                } else {
                    emitLiterals(kLongRun);
                }
            }
            return;
        }
        if (!pending_) {
            pending_ = best;
        } else if (pending_->end <= best->start) {
            emit(*pending_);
            pending_ = best;
        } else {
            // Overlapping matches cannot both be sent whole; on equal gain the earlier one wins,
            // and the other is dropped.
            emit(best->gain > pending_->gain ? *best : *pending_);
            pending_.reset();
        }
    }

    void consider(std::size_t p, std::uint32_t x, std::size_t c, bool atPrevious, std::optional<Match>& best) const {
        if (c >= p || p - c > kMaxDistance) return;
        const std::size_t distance = p - c;
        std::size_t length = equalBytes(load32(src_ + c), x);
        if (length < 3) return;
        std::size_t end = p + length;
        // Extends four bytes at a time while whole groups agree; a partial group is added and ends
        // the loop. Agreement of 4, 4 and 2 bytes gives length 10. The end stays below n_, so the
        // last input byte is always left to be a literal.
        for (std::size_t last = length; last == 4 && end + 4 < n_; end += last, length += last)
            last = equalBytes(load32(src_ + end), load32(src_ + end - distance));
        std::size_t start = p;
        // Growing backwards stops at srcLiteral_, as earlier bytes are already sent. Both ends
        // move together, so the distance holds.
        while (c > 0 && start > srcLiteral_ && src_[c - 1] == src_[start - 1]) {
            --c;
            --start;
            ++length;
        }
        const long gain = static_cast<long>(length) - (atPrevious ? 1 : distance < kFarDistance ? 2 : 3);
        // A 5-byte match gains 4 at the previous distance but 2 at distance 2000. On equal gain a
        // later candidate must end at least two bytes further on to replace the best.
        if (!best || gain > best->gain || (gain == best->gain && end > best->end + 1))
            best = Match{start, end, distance, gain};
    }

    void put(std::uint8_t b) { out_.push_back(b); }
    void putLiterals(std::size_t count) {
        out_.insert(out_.end(), src_ + srcLiteral_, src_ + srcLiteral_ + count);
        srcLiteral_ += count;
    }

    // Long runs in LL chunks while more than 15 remain; the rest in one SL.
    void emitLiterals(std::size_t count) {
        // A run of 280 becomes E0 FF with 271 bytes, then E9 with 9.
        while (count > 15) {
            const std::size_t k = std::min(count, kLongRun);
            put(0xE0);
            put(static_cast<std::uint8_t>(k - 16));
            putLiterals(k);
            count -= k;
        }
        if (count > 0) {
            put(static_cast<std::uint8_t>(0xE0 + count));
            putLiterals(count);
        }
    }

    // The literals before the match, then the match: up to 3 literals ride
    // in the match's own instruction, the rest of a long match follows as
    // matches at the same distance.
    void emit(const Match& m) {
        std::size_t l = m.start - srcLiteral_;
        while (l > 15) {
            const std::size_t k = std::min(l, kLongRun);
            put(0xE0);
            put(static_cast<std::uint8_t>(k - 16));
            putLiterals(k);
            l -= k;
        }
        if (l > 3) {
            put(static_cast<std::uint8_t>(0xE0 + l));
            putLiterals(l);
            l = 0;
        }
        const std::size_t length = m.end - m.start, d = m.distance;
        // With l literals in the opcode, the longest match it can hold is 10 - 2l, because longer
        // ones would fall on opcodes of other classes. It is at least 4 for l = 3, so x - 3 cannot
        // go negative.
        const std::size_t x = std::min(length, 10 - 2 * l);
        std::size_t rest = length - x;
        const auto lm = static_cast<std::uint8_t>((l << 6) | ((x - 3) << 3));
        if (d == previous_) {
            // Without literals the form ending in 6 would hit reserved opcodes: x = 3 would give
            // 0x06, the end instruction.
            if (l == 0) put(static_cast<std::uint8_t>(0xF0 + x));
            else put(static_cast<std::uint8_t>(lm | 6));
        } else if (d < kFarDistance) {
            put(static_cast<std::uint8_t>(lm | (d >> 8)));
            put(static_cast<std::uint8_t>(d));
        } else if (d >= kMediumLimit || rest == 0 || x + rest > kMediumLongest) {
            put(static_cast<std::uint8_t>(lm | 7));
            put(static_cast<std::uint8_t>(d));
            put(static_cast<std::uint8_t>(d >> 8));
        } else {
            const std::size_t mm = x + rest - 3;
            const std::size_t u = (d << 2) | (mm & 3);
            put(static_cast<std::uint8_t>(0xA0 | (l << 3) | (mm >> 2)));
            put(static_cast<std::uint8_t>(u));
            put(static_cast<std::uint8_t>(u >> 8));
            rest = 0;
        }
        // The literals belong right after their instruction's bytes, ahead of any follow-up
        // matches.
        putLiterals(l);
        // Follow-ups carry no distance and rely on the one just sent. A rest of 290 becomes F0 FF
        // for 271 and F0 03 for 19.
        for (; rest > 15; rest -= std::min(rest, kLongRun)) {
            put(0xF0);
            put(static_cast<std::uint8_t>(std::min(rest, kLongRun) - 16));
        }
        if (rest > 0) put(static_cast<std::uint8_t>(0xF0 + rest));
        previous_ = d;
        srcLiteral_ = m.end;
    }

    const std::uint8_t* src_;
    std::size_t n_;
    std::unique_ptr<HashEntry[]> table_;
    std::vector<std::uint8_t> out_;
    std::size_t srcLiteral_ = 0;
    std::size_t previous_ = 0;  // distance of the last match sent
    std::optional<Match> pending_;
};

}  // namespace

std::vector<std::uint8_t> lzvnEncode(std::span<const std::uint8_t> input) { return Encoder(input).run(); }

}  // namespace saylark::LZFSE::detail
