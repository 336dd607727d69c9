#include "SaylarkCore/platform/JPEGEncoder.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace saylark::JPEGEncoder {
namespace {

// libjpeg's default error handler exits the process; this one jumps back to
// the encoder, which then gives nothing.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }

void ignoreMessage(j_common_ptr) {}

// The compression itself. Only plain C values live across the jump: nothing
// here has a destructor a longjmp would skip.
bool compress(const std::uint8_t* rgb, int width, int height, int quality, unsigned char** out, unsigned long* size) {
    jpeg_compress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    error.manager.output_message = ignoreMessage;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.write_JFIF_header = FALSE;
    if (quality >= 90) {
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(rgb + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::optional<Bytes> encode(const std::uint8_t* rgb, int width, int height, int quality) {
    if (rgb == nullptr || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return std::nullopt;
    unsigned char* buffer = nullptr;  // grown by libjpeg with malloc
    unsigned long size = 0;
    const bool ok = compress(rgb, width, height, std::clamp(quality, 1, 100), &buffer, &size);
    std::optional<Bytes> bytes;
    if (ok) bytes = Bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

}  // namespace saylark::JPEGEncoder
