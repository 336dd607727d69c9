#pragma once
// The two bit streams of an LZFSE block. The encoder appends fields forwards,
// least significant bit first; the decoder reads them back in the reverse
// order, starting from the payload's last meaningful bit.

#include <cstddef>
#include <cstdint>

#include "SaylarkCore/archive/lzfse/ByteIO.hpp"

namespace saylark::LZFSE::detail {

// Reads a payload backwards. The unread bits live in the low `bits_` bits of
// `window_`, the next field's most significant bit on top. After refill()
// at least 56 bits are held, so a caller may read up to 56 bits between
// refills (a literal group needs 40, a triple 54).
//
// Reading past the payload's first bit is an error the reader notices but
// does not stop: it feeds zero bits, the caller finishes its bounded loop,
// and ok() then reports the damage. The caller must guarantee that the 16
// bytes in front of the payload are readable (they are header bytes in
// every block); the reader looks at them but never counts them as payload.
class BackwardBitReader {
public:
    // `pad` is the number of zero padding bits on top of the last payload
    // byte (0...8). Returns false when those bits are not zero.
    bool start(const std::uint8_t* begin, const std::uint8_t* end, int pad) {
        begin_ = begin;
        next_ = end;
        window_ = 0;
        bits_ = 0;
        overrun_ = false;
        refill();
        bits_ -= pad;
        return pad == 0 || ((window_ >> bits_) & ((std::uint64_t(1) << pad) - 1)) == 0;
    }

    // Tops the window up to at least 56 unread bits, moving backwards whole bytes.
    void refill() {
        const int bytes = (63 - bits_) >> 3;
        // The lowest byte the window may take is 8 before the payload: any
        // refill that would go lower means the payload was overspent.
        if (std::size_t(next_ - begin_ + 8) < std::size_t(bytes)) {
            overrun_ = true;
            window_ <<= 8 * bytes;
            bits_ += 8 * bytes;
            return;
        }
        // The `bytes` bytes just below next_, as the top of a 64-bit load
        // (shifted in two steps so that bytes == 0 is well defined).
        const std::uint64_t incoming = (load64(next_ - 8) >> 1) >> (63 - 8 * bytes);
        window_ = (window_ << (8 * bytes)) | incoming;
        next_ -= bytes;
        bits_ += 8 * bytes;
    }

    // The next n bits (0...32) as an unsigned number.
    std::uint32_t read(int n) {
        bits_ -= n;
        return static_cast<std::uint32_t>((window_ >> bits_) & ((std::uint64_t(1) << n) - 1));
    }

    // True while no bit before the payload's first bit has been consumed.
    bool ok() const {
        if (overrun_) return false;
        const std::ptrdiff_t below = begin_ - next_;  // header bytes held in the window
        return below <= 0 || bits_ >= 8 * below;
    }

private:
    const std::uint8_t* begin_ = nullptr;
    const std::uint8_t* next_ = nullptr;  // lowest byte taken into the window so far
    std::uint64_t window_ = 0;
    int bits_ = 0;
    bool overrun_ = false;
};

// Appends fields to a pre-sized buffer. At most 56 bits may be written
// between calls to flush(); the buffer needs 8 bytes of slack past the last
// byte the stream will fill.
class ForwardBitWriter {
public:
    explicit ForwardBitWriter(std::uint8_t* out) : start_(out), next_(out) {}

    void write(std::uint32_t value, int n) {
        window_ |= std::uint64_t(value) << bits_;
        bits_ += n;
    }

    void flush() {
        store64(next_, window_);
        const int bytes = bits_ >> 3;
        next_ += bytes;
        window_ >>= 8 * bytes;  // bits_ <= 63, so at most 7 bytes leave
        bits_ &= 7;
    }

    // Completes the last byte with zeros. Returns the payload size; `pad`
    // receives the number of padding bits (0...7).
    std::size_t finish(int& pad) {
        flush();
        pad = 0;
        if (bits_ > 0) {
            *next_++ = static_cast<std::uint8_t>(window_);
            pad = 8 - bits_;
        }
        bits_ = 0;
        window_ = 0;
        return static_cast<std::size_t>(next_ - start_);
    }

private:
    std::uint8_t* start_;
    std::uint8_t* next_;
    std::uint64_t window_ = 0;
    int bits_ = 0;
};

}  // namespace saylark::LZFSE::detail
