#pragma once
// Our LZFSE codec: the compressed form of an archive's JSON payload.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace saylark::LZFSE {

// Refuse to produce more output than this, instead of exhausting memory.
inline constexpr std::size_t kDefaultOutputCap = std::size_t(2) << 30;  // 2 GiB

// Inputs up to this long are one stream of blocks.
inline constexpr std::size_t kWholeInput = std::size_t(1) << 20;

// Longer inputs are cut into segments of this size (the last one shorter),
// compressed on all cores at once. The cut points depend on the input's
// length alone, so the bytes are the same whatever the number of cores.
// Short segments keep every core busy to the end: the last one to finish
// is compressed in a few milliseconds.
inline constexpr std::size_t kSegmentSize = std::size_t(256) << 10;

// Long streams are decoded on all cores in stretches that start at multiples
// of this size and may not reach back before their start. Files written with
// 4 MiB segments, as before, and with today's (which divide it) both decode
// that way.
inline constexpr std::size_t kDecodeStretch = std::size_t(4) << 20;
static_assert(kDecodeStretch % kSegmentSize == 0 && kWholeInput % kSegmentSize == 0);

// A segment inside a stretch may reach back into this much of the input
// before it (which its compressor reads first), so the cuts cost next to
// nothing in size; a segment at a stretch's start begins afresh.
inline constexpr std::size_t kSegmentHistory = std::size_t(64) << 10;
static_assert(kSegmentHistory <= kSegmentSize);

// Compresses a whole buffer into one LZFSE stream (ending in its end-of-stream block).
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input);

// Compresses an input handed over piece by piece into the same bytes as
// encode() of the whole: each segment is compressed on another core as soon
// as it is complete, while the next one is being handed over, and at most a
// few segments of the input are held at any time. One thread feeds it.
class StreamEncoder {
public:
    // Receives the stream in order, a piece at a time: one call at a time,
    // from any thread (a segment's bytes go out from the core that
    // compressed it, as soon as those before it are out).
    using Output = std::function<void(std::span<const std::uint8_t>)>;

    // Keeps the stream for finish().
    StreamEncoder();
    // Hands the stream to `output` as it is made, holding no more of it than
    // the segments that wait for one before them. An exception from output
    // stops the encoding: add() or finish() throws it.
    explicit StreamEncoder(Output output);
    ~StreamEncoder();  // waits for the segments under way
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    void add(std::span<const std::uint8_t> piece);
    // The whole stream, or nothing when it went to an output (then the last
    // of it has gone out when finish returns). Afterwards the encoder takes
    // nothing more.
    std::vector<std::uint8_t> finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Decompresses a whole LZFSE stream. Nothing when the stream is damaged,
// truncated, or would decode to more than outputCap bytes.
std::optional<std::vector<std::uint8_t>> decode(std::span<const std::uint8_t> input,
                                                std::size_t outputCap = kDefaultOutputCap);

}  // namespace saylark::LZFSE
