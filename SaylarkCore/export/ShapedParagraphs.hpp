#pragma once
// Paragraphs laid out once and reused wherever the same paragraph comes back:
// a conversation repeats its sender names with the same times, its short
// replies and its reactions, and each of those is shaped and broken into
// lines only the first time. A paragraph is the same when its runs have the
// same texts and styles and it is laid out at the same width; it then has the
// same lines, glyph for glyph, whichever typesetter laid it out (they all
// read the same brand faces with the same options).
//
// Thread contract: any number of workers may find and add at the same time.
// A shape refers to the glyph lines of the store it was laid out into, which
// that store's worker may still be adding to: a worker that finds it only
// keeps the reference and the baselines, and draws nothing from the store
// until every worker is done.

#include <tbb/concurrent_unordered_map.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SaylarkCore/export/GlyphLines.hpp"
#include "SaylarkCore/export/PDFText.hpp"

namespace saylark::PDFExporter {

class ShapedParagraphs {
public:
    // One paragraph's lines, from `firstLine` in `store`.
    struct Shape {
        std::shared_ptr<const GlyphLines> store;
        std::uint32_t firstLine = 0;
        std::vector<double> baselines;  // one a line, from the line's top
    };

    // What identifies a paragraph laid out at `width`; nothing for a
    // paragraph too long to be likely to come back.
    static std::optional<std::string> keyOf(const Paragraph& paragraph, double width);

    // The shape kept under `key`, or null. It stays where it is while the
    // cache lives.
    const Shape* find(const std::string& key) const;
    // Keeps `shape` under `key`, unless a shape is kept there already or the
    // cache holds as many as it keeps.
    void add(const std::string& key, Shape shape);

private:
    tbb::concurrent_unordered_map<std::string, Shape> shapes_;
    std::atomic<std::size_t> count_{0};
};

}  // namespace saylark::PDFExporter
