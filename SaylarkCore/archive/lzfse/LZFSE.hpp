#pragma once
// Our LZFSE codec: the compressed form of an archive's JSON payload.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace saylark::LZFSE {

// Refuse to produce more output than this, instead of exhausting memory.
inline constexpr std::size_t kDefaultOutputCap = std::size_t(2) << 30;  // 2 GiB

// Inputs longer than this are cut into independent segments of this size
// (the last one shorter), compressed on all cores at once. A segment starts
// without history, which costs a few hundred bytes of a 4 MiB segment of
// text (well under 1%); the cut points depend on the input's length alone.
inline constexpr std::size_t kSegmentSize = std::size_t(4) << 20;

// Compresses a whole buffer into one LZFSE stream (ending in its end-of-stream block).
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input);

// Compresses an input handed over piece by piece into the same bytes as
// encode() of the whole: each segment is compressed on another core as soon
// as it is complete, while the next one is being handed over, and at most a
// few segments of the input are held at any time. One thread feeds it.
class StreamEncoder {
public:
    StreamEncoder();
    ~StreamEncoder();  // waits for the segments under way
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    void add(std::span<const std::uint8_t> piece);
    // The whole stream. Afterwards the encoder takes nothing more.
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
