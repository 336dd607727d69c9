// The cache of laid-out paragraphs shared by the layout's workers.

#include "SaylarkCore/export/ShapedParagraphs.hpp"

#include <cstring>

namespace saylark::PDFExporter {

namespace {

// Longer paragraphs seldom come back word for word, and every kept one holds
// its glyphs until the layout is over.
constexpr std::size_t kLongestKept = 96;  // bytes of text
constexpr std::size_t kMostKept = 1 << 16;

void appendNumber(std::string& key, double value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    key.append(bytes, sizeof value);
}

void appendStyle(std::string& key, const TextStyle& style) {
    key += style.font;
    key += '\0';
    for (const double value : {style.size, style.colour.r, style.colour.g, style.colour.b, style.spacingAfter,
                               style.spacingBefore, style.kerning, style.lineHeight.value_or(-1.0)})
        appendNumber(key, value);
}

}  // namespace

std::optional<std::string> ShapedParagraphs::keyOf(const Paragraph& paragraph, double width) {
    std::size_t bytes = 0;
    for (const Run& run : paragraph.runs) bytes += run.text.size();
    if (bytes > kLongestKept) return std::nullopt;
    std::string key;
    key.reserve(bytes + paragraph.runs.size() * 80 + 8);
    appendNumber(key, width);
    for (const Run& run : paragraph.runs) {
        // The text's length first, so that no two lists of runs read alike.
        appendNumber(key, double(run.text.size()));
        key += run.text;
        appendStyle(key, run.style);
    }
    return key;
}

const ShapedParagraphs::Shape* ShapedParagraphs::find(const std::string& key) const {
    const auto found = shapes_.find(key);
    return found == shapes_.end() ? nullptr : &found->second;
}

void ShapedParagraphs::add(const std::string& key, Shape shape) {
    if (count_.load(std::memory_order_relaxed) >= kMostKept) return;
    if (shapes_.emplace(key, std::move(shape)).second) count_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace saylark::PDFExporter
