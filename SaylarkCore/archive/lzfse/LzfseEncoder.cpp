#include "SaylarkCore/archive/lzfse/LzfseEncoder.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "SaylarkCore/archive/lzfse/ByteIO.hpp"
#include "SaylarkCore/archive/lzfse/Format.hpp"
#include "SaylarkCore/archive/lzfse/LzfseBlockWriter.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark::LZFSE::detail {

namespace {

// Match finder parameters. They, and the order of the decisions below,
// fix the exact output; changing any changes the compressed bytes.
constexpr int kHashBits = 14;
constexpr std::uint32_t kHashMultiplier = 2654435761u;
constexpr std::size_t kGoodMatch = 40;  // long enough to emit at once
constexpr std::size_t kLongestMatch = 100 * kMaxM;
constexpr std::size_t kLiteralBacklog = 8 * kMaxL;  // literals waiting before they are sent alone
constexpr std::int32_t kEmptyPosition = -4 * static_cast<std::int32_t>(kMaxD);
constexpr std::size_t kSearchMargin = 8;  // the last bytes never start a search
// A block is full when one more emission could pass these margins.
constexpr std::size_t kTripleMargin = 9, kLiteralMargin = 16;

// The four most recent positions with a given hash and the four bytes found
// at each, as a ring: the newest is in the slot its line's entry of
// `newest_` names, older ones follow it, and a new position replaces the
// oldest, so adding one writes one slot instead of moving all four.
struct alignas(32) HashLine {
    std::int32_t pos[4];
    std::uint32_t value[4];
};

// How many positions ahead the hash line is fetched, so that its cache miss
// is over by the time the search reaches it.
constexpr std::size_t kPrefetchAhead = 8;

inline std::uint32_t hashOf(std::uint32_t x) { return (x * kHashMultiplier) >> (32 - kHashBits); }

struct Match {
    std::size_t pos = 0;
    std::size_t ref = 0;
    std::size_t length = 0;
    std::size_t end() const { return pos + length; }
};

constexpr std::size_t kLines = std::size_t(1) << kHashBits;
constexpr std::size_t kLiteralSlack = 16;  // room past a block's literals for a fixed-size copy

}  // namespace

struct EncoderMemory::Parts {
    std::unique_ptr<HashLine[]> table{new HashLine[kLines]};
    std::unique_ptr<std::uint8_t[]> newest{new std::uint8_t[kLines]};
    std::unique_ptr<EncoderTriple[]> triples{new EncoderTriple[kMaxMatchesPerBlock]};
    std::unique_ptr<std::uint8_t[]> literals{new std::uint8_t[kMaxLiteralsPerBlock + kLiteralSlack]};

    Parts() {
        // Fresh memory, made resident in one call rather than a trap per page.
        LargeBuffers::populate(table.get(), sizeof(HashLine) * kLines);
        LargeBuffers::populate(triples.get(), kMaxMatchesPerBlock * sizeof(EncoderTriple));
        LargeBuffers::populate(literals.get(), kMaxLiteralsPerBlock + kLiteralSlack);
    }
};

EncoderMemory::EncoderMemory() : parts_(std::make_unique<Parts>()) {}
EncoderMemory::~EncoderMemory() = default;
EncoderMemory::EncoderMemory(EncoderMemory&&) noexcept = default;
EncoderMemory& EncoderMemory::operator=(EncoderMemory&&) noexcept = default;

namespace {

class BlockEncoder {
public:
    BlockEncoder(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out, EncoderMemory::Parts& memory)
        : src_(input.data()),
          n_(input.size()),
          out_(out),
          table_(memory.table.get()),
          newest_(memory.newest.get()),
          triples_(memory.triples.get()),
          literals_(memory.literals.get()) {
        for (std::size_t i = 0; i < kLines; ++i)
            table_[i] = {{kEmptyPosition, kEmptyPosition, kEmptyPosition, kEmptyPosition}, {0, 0, 0, 0}};
        std::memset(newest_, 0, kLines);
    }

    // Codes the input from `history` on, its bytes before only joining the table.
    void run(std::size_t history) {
        const std::size_t last = n_ > kSearchMargin ? n_ - kSearchMargin : 0;
        for (std::size_t p = 0; p < std::min(history, last); ++p) step(p, false);
        srcLiteral_ = history;
        for (std::size_t p = history; p < last;) {
            step(p, true);
            // The bytes of a match just sent join the table without a search.
            for (++p; p < std::min(srcLiteral_, last); ++p) step(p, false);
        }
        if (pending_) emit(*pending_);
        emitLiterals(n_);
        flushBlock();
    }

private:
    // Adds p to its hash line, searching the line for a match first when
    // `search` (the search sees the line as it was before p joins it).
    void step(std::size_t p, bool search) {
        if (p + kPrefetchAhead + kSearchMargin < n_)
            __builtin_prefetch(&table_[hashOf(load32(src_ + p + kPrefetchAhead))], 1);
        const std::uint32_t x = load32(src_ + p);
        const std::uint32_t h = hashOf(x);
        HashLine& line = table_[h];
        const std::uint32_t newest = newest_[h];
        if (search) this->search(p, x, line, newest);
        const std::uint32_t slot = (newest + 3) & 3;
        newest_[h] = static_cast<std::uint8_t>(slot);
        line.pos[slot] = static_cast<std::int32_t>(p);
        line.value[slot] = x;
    }

    void search(std::size_t p, std::uint32_t x, const HashLine& line, std::uint32_t newest) {
        Match m = longestMatch(p, x, line, newest);
        if (m.length == 0) {
            if (p - srcLiteral_ > kLiteralBacklog) {
                if (pending_) {
                    emit(*pending_);
                    pending_.reset();
                } else {
                    emitLiterals(srcLiteral_ + kMaxL);
                }
            }
            return;
        }
        if (m.length > kLongestMatch) m.length = kLongestMatch;
        while (m.pos > srcLiteral_ && m.ref > 0 && src_[m.pos - 1] == src_[m.ref - 1]) {
            --m.pos;
            --m.ref;
            ++m.length;
        }
        if (m.length >= kGoodMatch) {
            emit(m);
            pending_.reset();
        } else if (!pending_) {
            pending_ = m;
        } else if (pending_->end() <= m.pos) {
            emit(*pending_);
            pending_ = m;
        } else {
            emit(m.length > pending_->length ? m : *pending_);
            pending_.reset();
        }
    }

    // The longest match at p among the line's entries (the newest on a tie);
    // length 0 when none starts with the same four bytes within reach.
    Match longestMatch(std::size_t p, std::uint32_t x, const HashLine& line, std::uint32_t newest) {
        Match best;
        const std::size_t bound = n_ - p - kSearchMargin;
        // The entries are tried from the newest to the oldest, among those
        // that qualify: bit `age` of `ages` for the entry that many older
        // than the newest.
        const std::uint32_t slots = candidates(p, x, line);
        for (std::uint32_t ages = ((slots | slots << 4) >> newest) & 15; ages != 0; ages &= ages - 1) {
            const std::uint32_t i = (newest + static_cast<std::uint32_t>(std::countr_zero(ages))) & 3;
            const std::size_t ref = static_cast<std::size_t>(line.pos[i]);
            // To be longer than the best so far, a match must at least agree
            // on the byte where the best one stopped (which is inside the
            // input: lengths end at most 7 bytes past the bound).
            if (best.length > 0 && src_[p + best.length] != src_[ref + best.length]) continue;
            const std::size_t length = matchLength(p, ref, bound);
            if (length > best.length) best = {p, ref, length};
        }
        return best;
    }

    // The slots of the line, as bits, whose four bytes are x and whose
    // position is within reach of p (compared all at once: which of them
    // qualify is hard to foresee, and a branch for each would often be
    // guessed wrong). Positions are below 2^31 and empty slots hold a small
    // negative one, so p's distance to each fits 32 bits.
    static std::uint32_t candidates(std::size_t p, std::uint32_t x, const HashLine& line) {
        using Lanes = std::uint32_t __attribute__((vector_size(16)));
        Lanes values, positions;
        std::memcpy(&values, line.value, sizeof values);
        std::memcpy(&positions, line.pos, sizeof positions);
        const Lanes distances = static_cast<std::uint32_t>(p) - positions;
        const Lanes hit = (values == x) & (distances <= kMaxD);
#if defined(__SSE2__)
        return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(hit))));
#else
        return (hit[0] & 1) | (hit[1] & 2) | (hit[2] & 4) | (hit[3] & 8);
#endif
    }

    // How far the input at p agrees with the input at ref, given that their
    // first four bytes agree: the offset of the first byte that differs, at
    // most `bound` rounded up to 4 + a multiple of 8 (the lengths the search
    // has always given, which fix the output). A run of one repeated byte
    // agrees with itself to the end of the input at every position, so what
    // a comparison found is kept by distance and later searches at the same
    // distance start where it stopped; the work then stays linear.
    std::size_t matchLength(std::size_t p, std::size_t ref, std::size_t bound) {
        const std::size_t limit = p + (bound <= 4 ? 4 : 4 + (bound - 4 + 7) / 8 * 8);
        const std::size_t distance = p - ref;
        std::size_t from = p + 4, q = from;
        // Most matches end within their next eight bytes: found at once.
        if (q + 8 <= limit) {
            const std::uint64_t diff = load64(src_ + q) ^ load64(src_ + ref + 4);
            if (diff != 0) return 4 + (static_cast<std::size_t>(std::countr_zero(diff)) >> 3);
        }
        Agreement* known = nullptr;
        for (Agreement& a : agreements_)
            if (a.distance == distance && a.from <= q && q <= a.to) known = &a;
        if (known) {
            if (known->differsAtEnd || known->to >= limit) return std::min(known->to, limit) - p;
            from = known->from;
            q = known->to;
        }
        const std::size_t end = firstDifference(q, limit, distance);
        Agreement& slot = known ? *known : agreements_[nextAgreement_++ % agreements_.size()];
        slot = {distance, from, end, end < limit};
        return end - p;
    }

    // The first position in [q, limit) whose byte differs from the one
    // `distance` bytes before it, or limit.
    std::size_t firstDifference(std::size_t q, std::size_t limit, std::size_t distance) const {
        for (; q + 8 <= limit; q += 8) {
            const std::uint64_t diff = load64(src_ + q) ^ load64(src_ + q - distance);
            if (diff != 0) return q + (static_cast<std::size_t>(std::countr_zero(diff)) >> 3);
        }
        while (q < limit && src_[q] == src_[q - distance]) ++q;
        return q;
    }

    void emit(const Match& m) { emitTriples(m.pos, m.pos - m.ref, m.length); }
    void emitLiterals(std::size_t upTo) { emitTriples(upTo, 1, 0); }

    // Sends the literals from srcLiteral_ up to p, then a match of `length`
    // bytes at `distance`, as triples within the per-triple limits. Either
    // all of them go into the current block or, when it is full, into a new one.
    void emitTriples(std::size_t p, std::size_t distance, std::size_t length) {
        const std::size_t literalCount = p - srcLiteral_;
        const auto d = static_cast<std::uint32_t>(distance);
        // Literal runs of more than kMaxL, and matches of more than kMaxM,
        // take a triple for each whole kMaxL or kMaxM before the last.
        const std::size_t literalOnly = literalCount > kMaxL ? (literalCount - 1) / kMaxL : 0;
        const std::size_t matchOnly = length > kMaxM ? (length - 1) / kMaxM : 0;
        const std::size_t count = literalOnly + matchOnly + (literalCount > 0 || length > 0 ? 1 : 0);
        if (count > 0) {
            if (tripleCount_ + count - 1 + kTripleMargin > kMaxMatchesPerBlock ||
                literalCount_ + literalCount + kLiteralMargin > kMaxLiteralsPerBlock)
                flushBlock();
            std::size_t l = literalCount, m = length;
            for (; l > kMaxL; l -= kMaxL) triples_[tripleCount_++] = {kMaxL, 0, 1};
            for (; m > kMaxM; m -= kMaxM, l = 0) triples_[tripleCount_++] = {static_cast<std::uint32_t>(l), kMaxM, d};
            triples_[tripleCount_++] = {static_cast<std::uint32_t>(l), static_cast<std::uint32_t>(m), d};
            copyLiterals(literalCount);
        }
        srcLiteral_ = p + length;
    }

    // Appends the `count` input bytes from srcLiteral_ to the block's
    // literals; a short run in one fixed-size copy (the buffer has room for
    // the bytes past it, and the input is read no further than its end).
    void copyLiterals(std::size_t count) {
        std::uint8_t* const to = literals_ + literalCount_;
        if (count <= kLiteralSlack && srcLiteral_ + kLiteralSlack <= n_)
            std::memcpy(to, src_ + srcLiteral_, kLiteralSlack);
        else std::memcpy(to, src_ + srcLiteral_, count);
        literalCount_ += count;
    }

    void flushBlock() {
        if (tripleCount_ == 0) return;
        appendLzfseBlock(std::span(triples_, tripleCount_), std::span(literals_, literalCount_), out_);
        tripleCount_ = 0;
        literalCount_ = 0;
    }

    const std::uint8_t* src_;
    std::size_t n_;
    std::vector<std::uint8_t>& out_;
    HashLine* table_;
    std::uint8_t* newest_;
    std::size_t srcLiteral_ = 0;  // first input byte not yet sent
    std::optional<Match> pending_;
    // Positions [from, to) agree with the bytes `distance` before them; the
    // byte at `to` differs when differsAtEnd, and is not yet compared otherwise.
    struct Agreement {
        std::size_t distance = 0, from = 0, to = 0;
        bool differsAtEnd = false;
    };
    std::array<Agreement, 4> agreements_{};
    std::size_t nextAgreement_ = 0;
    // The current block's triples and literals.
    EncoderTriple* triples_;
    std::uint8_t* literals_;
    std::size_t tripleCount_ = 0, literalCount_ = 0;
};

}  // namespace

void appendLzfseBlocks(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out, std::size_t history,
                       EncoderMemory& memory) {
    BlockEncoder(input, out, memory.parts()).run(std::min(history, input.size()));
}

void appendLzfseBlocks(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out, std::size_t history) {
    EncoderMemory memory;
    appendLzfseBlocks(input, out, history, memory);
}

}  // namespace saylark::LZFSE::detail
