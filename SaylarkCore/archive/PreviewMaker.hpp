#pragma once
// Small JPEG previews of a conversation's photos, made once when it is saved.
//
// Each photo or sticker attachment whose file is on this machine is shrunk
// (decoding at a reduced size where the format allows it), turned upright by
// its orientation tag, flattened onto white when it has transparency and
// encoded as a JPEG without metadata. The preview's name is recorded in the
// attachment; the bytes are returned for the caller to store.
//
// Thread contract: plain functions of their arguments, safe on any thread.
// makePreviews makes the photos' previews on all processors (oneTBB) and
// changes the archive only in candidate order, one preview at a time.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::PreviewMaker {

// What the save wizard asks for: the longer side of a preview and the most
// photos tried in one conversation.
inline constexpr int defaultMaxPixel = 720;
inline constexpr int defaultLimit = 6000;
// JPEG quality of every preview (0 to 100).
inline constexpr int jpegQuality = 72;

// One attachment: its message's index and its index within the message.
struct Position {
    std::size_t message = 0;
    std::size_t attachment = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

using Previews = std::map<std::string, Bytes>;  // preview name -> JPEG bytes
using Progress = std::function<void(double)>;

// The attachments that may get a preview, in message order, then attachment
// order: kind image or sticker, not missing, with a path (an empty one too).
std::vector<Position> candidates(const ThreadArchive& archive);

// Makes the previews of the first `limit` candidates with the longer side at
// most `maxPixel`, names each "p<message id>-<attachment index>.jpg", sets
// that name as the attachment's preview and returns the bytes by name. Never
// fails: an attachment whose thumbnail cannot be made keeps its preview as it
// was. `progress`, when given, receives i / candidates once the first i
// candidates are done, for every 50th (from 0), then 1.0 at the end. It is
// called in that order, one call at a time, on the calling thread or on a
// worker; an exception it throws stops the work and reaches the caller.
Previews makePreviews(ThreadArchive& archive, int maxPixel, int limit, const Progress& progress = {});

// The JPEG bytes of a copy of one image file whose longer side is at most
// `maxPixel` (smaller images keep their size), or nothing. Only regular files
// are opened, and only image formats are decoded (JPEG, PNG, HEIF/HEIC/AVIF,
// WebP, GIF, TIFF); anything else gives nothing.
std::optional<Bytes> thumbnail(const std::string& path, int maxPixel);

}  // namespace saylark::PreviewMaker
