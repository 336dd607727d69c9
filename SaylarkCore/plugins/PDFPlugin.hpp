#pragma once
// The part "pdf" (saylark-pdf.so): the PDF export and the logo mark drawn
// into pixels, with cairo, Pango, fontconfig and poppler behind them. The
// table below is what the part hands over; the application's copies of
// PDFExporter::render and Brand::markPicture call through it (PDFCalls.cpp),
// while the core library of the tests and tools links the code itself. Same
// contract as the functions it carries: any thread.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/export/MarkPicture.hpp"

namespace saylark::PDFPlugin {

// Raised whenever the table's layout or meaning changes.
inline constexpr int kVersion = 1;

struct Calls {
    std::vector<std::uint8_t> (*render)(const std::vector<Message>& messages, const ThreadArchive& archive,
                                        const std::optional<std::string>& suffix, std::stop_token stop);
    std::optional<Brand::MarkPicture> (*markPicture)(bool dark, int pixelHeight);
};

}  // namespace saylark::PDFPlugin
