// The stream encoder: a raw block for tiny inputs, one LZVN block for short
// ones (when it is smaller than the input), LZFSE v2 blocks from 4096 bytes
// on; always closed by the end-of-stream block. Long inputs are cut into
// segments that are encoded on all cores at once: each segment's blocks match
// within it and the history before it, so the stream is one ordinary
// sequence of blocks that any decoder reads, and the cut points depend on
// the input's length alone, so the bytes are the same whatever the number
// of cores.

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <semaphore>

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "SaylarkCore/archive/lzfse/ByteIO.hpp"
#include "SaylarkCore/archive/lzfse/Format.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "SaylarkCore/archive/lzfse/LzfseEncoder.hpp"
#include "SaylarkCore/archive/lzfse/LzvnEncoder.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"
#include "SaylarkCore/platform/SparePool.hpp"

namespace saylark::LZFSE {

namespace {

using namespace detail;

constexpr std::size_t kSmallestLzvnInput = 8;
constexpr std::size_t kSmallestLzfseInput = 4096;

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    store32(out.data() + at, v);
}

void appendRaw(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out) {
    appendU32(out, kMagicRaw);
    appendU32(out, static_cast<std::uint32_t>(input.size()));
    out.insert(out.end(), input.begin(), input.end());
}

}  // namespace

std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> out;
    if (input.size() < kSmallestLzvnInput) {
        appendRaw(input, out);
    } else if (input.size() < kSmallestLzfseInput) {
        const std::vector<std::uint8_t> lzvn = lzvnEncode(input);
        if (lzvn.size() < input.size()) {
            appendU32(out, kMagicLzvn);
            appendU32(out, static_cast<std::uint32_t>(input.size()));
            appendU32(out, static_cast<std::uint32_t>(lzvn.size()));
            out.insert(out.end(), lzvn.begin(), lzvn.end());
        } else {
            appendRaw(input, out);
        }
    } else if (input.size() <= kWholeInput) {
        out.reserve(input.size() / 2 + 1024);
        appendLzfseBlocks(input, out);
    } else {
        StreamEncoder segments;
        segments.add(input);
        return segments.finish();
    }
    appendU32(out, kMagicEnd);
    return out;
}

namespace {
// Segments of input a StreamEncoder holds at most: those being compressed
// and the one being filled.
constexpr std::ptrdiff_t kSegmentsAhead = 32;
}  // namespace

struct StreamEncoder::State {
    Output output;  // none: the segments are kept for finish()
    // The input up to kWholeInput and one byte more, before any is cut.
    std::vector<std::uint8_t> head;
    bool cutting = false;
    // The segment being filled: its history, then its own bytes.
    std::vector<std::uint8_t> filling;
    std::size_t fillingHistory = 0;
    struct Segment {
        std::vector<std::uint8_t> input;
        std::size_t history = 0;  // the bytes of input before the segment's own
        std::vector<std::uint8_t> output;
        bool done = false;
    };
    std::deque<Segment> started;
    std::counting_semaphore<kSegmentsAhead> free{kSegmentsAhead - 1};
    // The segments are compressed in an arena of their own. In the feeder's
    // arena, a segment would go on the feeding thread's own queue and that
    // thread would compress it next, while the input it feeds (a document
    // written on all cores, handed over in order) waits for it.
    tbb::task_arena arena;
    tbb::task_group tasks;
    // Inputs already encoded, kept for the next segments to fill: their
    // memory is resident, where a fresh one must be made so first.
    SparePool<std::vector<std::uint8_t>> spare;
    // The compressors' working memory, handed from segment to segment.
    SparePool<EncoderMemory> memories;

    // Handing out: the segments before `handedOut` have gone to the output.
    // One thread at a time drains, the one that finds the next segment done.
    std::mutex outLock;
    std::size_t handedOut = 0;
    bool draining = false;
    bool stopped = false;  // the output failed, or the encoder is going away
    std::exception_ptr failure;

    // Starts compressing the segment filled, and sets up the next one
    // unless it was the last.
    void start(bool last) {
        free.acquire();
        Segment* segment;
        {
            const std::lock_guard lock(outLock);
            segment = &started.emplace_back();
        }
        segment->input = std::move(filling);
        segment->history = fillingHistory;
        // The next segment starts with the end of this one (which is whole),
        // unless it starts a stretch of its own.
        filling = last ? std::vector<std::uint8_t>() : nextInput();
        fillingHistory = 0;
        if (!last && started.size() * kSegmentSize % kDecodeStretch != 0) {
            fillingHistory = kSegmentHistory;
            filling.insert(filling.end(), segment->input.end() - std::ptrdiff_t(kSegmentHistory), segment->input.end());
        }
        arena.enqueue(tasks.defer([segment, this] {
            {
                struct Release {
                    std::counting_semaphore<kSegmentsAhead>& free;
                    ~Release() { free.release(); }
                } release{free};
                LargeBuffers::reserveToFill(segment->output, (segment->input.size() - segment->history) / 2);
                std::optional<EncoderMemory> kept = memories.take();
                EncoderMemory memory = kept ? std::move(*kept) : EncoderMemory();
                appendLzfseBlocks(segment->input, segment->output, segment->history, memory);
                memories.keep(std::move(memory));
                segment->input.clear();
                spare.keep(std::move(segment->input));
            }
            finished(*segment);
        }));
    }

    // Waits for the segments under way, helping to compress them.
    void wait() {
        arena.execute([this] { tasks.wait(); });
    }

    // Marks the segment done and, with an output, hands out every segment
    // that is done and has none before it waiting.
    void finished(Segment& segment) {
        {
            const std::lock_guard lock(outLock);
            segment.done = true;
            if (!output || draining) return;
            draining = true;
        }
        for (;;) {
            Segment* next;
            {
                const std::lock_guard lock(outLock);
                if (stopped || handedOut == started.size() || !started[handedOut].done) {
                    draining = false;
                    return;
                }
                next = &started[handedOut];
            }
            try {
                output(next->output);
            } catch (...) {
                const std::lock_guard lock(outLock);
                failure = std::current_exception();
                stopped = true;
                draining = false;
                return;
            }
            next->output = std::vector<std::uint8_t>();
            const std::lock_guard lock(outLock);
            ++handedOut;
        }
    }

    void throwIfFailed() {
        const std::lock_guard lock(outLock);
        if (failure) std::rethrow_exception(failure);
    }

    // An empty input with room for a whole segment and its history.
    std::vector<std::uint8_t> nextInput() {
        if (std::optional<std::vector<std::uint8_t>> input = spare.take()) return std::move(*input);
        std::vector<std::uint8_t> input;
        input.reserve(kSegmentHistory + kSegmentSize);
        LargeBuffers::populate(input.data(), input.capacity());
        return input;
    }

    // Cuts the input into segments, each started once full and more input
    // follows it (the last one goes at the end).
    void cut(std::span<const std::uint8_t> piece) {
        while (!piece.empty()) {
            if (filling.size() == fillingHistory + kSegmentSize) {
                throwIfFailed();
                start(false);
            }
            const std::size_t take = std::min(piece.size(), fillingHistory + kSegmentSize - filling.size());
            filling.insert(filling.end(), piece.begin(), piece.begin() + std::ptrdiff_t(take));
            piece = piece.subspan(take);
        }
    }

    // The segments' outputs joined, for an encoder without an output.
    std::vector<std::uint8_t> joined() {
        std::size_t total = 4;
        for (const auto& segment : started) total += segment.output.size();
        std::vector<std::uint8_t> out;
        LargeBuffers::reserveToFill(out, total);
        for (auto& segment : started) {
            out.insert(out.end(), segment.output.begin(), segment.output.end());
            segment.output = std::vector<std::uint8_t>();
        }
        appendU32(out, kMagicEnd);
        return out;
    }
};

StreamEncoder::StreamEncoder() : state_(std::make_unique<State>()) {}

StreamEncoder::StreamEncoder(Output output) : StreamEncoder() { state_->output = std::move(output); }

StreamEncoder::~StreamEncoder() {
    if (!state_) return;
    {
        const std::lock_guard lock(state_->outLock);
        state_->stopped = true;
    }
    state_->wait();
}

void StreamEncoder::add(std::span<const std::uint8_t> piece) {
    State& s = *state_;
    if (!s.cutting) {
        // Up to kWholeInput the input is one stream, as encode() makes it.
        const std::size_t take = std::min(piece.size(), kWholeInput + 1 - s.head.size());
        s.head.insert(s.head.end(), piece.begin(), piece.begin() + std::ptrdiff_t(take));
        piece = piece.subspan(take);
        if (s.head.size() <= kWholeInput) return;
        s.cutting = true;
        s.filling = s.nextInput();
        s.cut(s.head);
        s.head = std::vector<std::uint8_t>();
    }
    s.cut(piece);
}

std::vector<std::uint8_t> StreamEncoder::finish() {
    State& s = *state_;
    if (!s.cutting) {
        std::vector<std::uint8_t> whole = encode(s.head);
        if (!s.output) return whole;
        s.output(whole);
        return {};
    }
    if (s.filling.size() > s.fillingHistory) s.start(true);
    s.wait();
    s.throwIfFailed();
    if (!s.output) return s.joined();
    std::uint8_t end[4];
    store32(end, kMagicEnd);
    s.output(std::span<const std::uint8_t>(end));
    return {};
}

}  // namespace saylark::LZFSE
