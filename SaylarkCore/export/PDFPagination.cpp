// Pagination of the PDF's blocks and the drawing of one placed block.

#include <algorithm>

#include "SaylarkCore/export/PDFExporter.hpp"

namespace saylark::PDFExporter {

namespace {

// The pages made so far, the page being filled and the top of its free space.
class PageFiller {
public:
    std::vector<Page> finish() {
        if (!current_.empty()) pages_.push_back(std::move(current_));
        return std::move(pages_);
    }

    double freeSpace() const { return cursor_ - kBottomMargin; }
    bool pageIsEmpty() const { return current_.empty(); }

    void pageBreak() {
        if (!current_.empty()) pages_.push_back(std::move(current_));
        current_ = {};
        cursor_ = kContentTop;
    }

    void placeWhole(const Block& block) {
        current_.push_back(
            Placed{&block, 0, block.text->lineCount(), kSideMargin, cursor_ - block.height, kTextWidth, block.height});
        cursor_ -= block.height;
    }

    // A block taller than a page, part by part, each part filling the space
    // left on its page. Every part takes at least one line, so this ends.
    void placeSplit(const Block& block) {
        const LaidText& text = *block.text;
        std::size_t position = 0;
        while (position < text.lineCount()) {
            const double height = cursor_ - kBottomMargin;
            const std::size_t count = std::max<std::size_t>(text.linesFitting(position, height), 1);
            current_.push_back(Placed{&block, position, count, kSideMargin, kBottomMargin, kTextWidth, height});
            position += count;
            if (position < text.lineCount()) pageBreak();
        }
        cursor_ = kBottomMargin;  // the rest of this page stays empty
    }

private:
    std::vector<Page> pages_;
    Page current_;
    double cursor_ = kContentTop;
};

}  // namespace

std::vector<Page> paginate(const std::vector<Block>& blocks) {
    PageFiller filler;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        double needed = block.height;
        if (block.kind == BlockKind::day && i + 1 < blocks.size())
            needed += std::min(kUsableHeight / 3, blocks[i + 1].height);
        if (needed > filler.freeSpace() && !filler.pageIsEmpty()) filler.pageBreak();
        if (block.height <= kUsableHeight) filler.placeWhole(block);
        else filler.placeSplit(block);
    }
    return filler.finish();
}

void drawPlaced(cairo_t* cr, const Placed& placed) {
    const Block& block = *placed.block;
    const double top = kPageHeight - (placed.y + placed.height);  // cairo's y runs downwards
    cairo_save(cr);
    const auto baselines = block.text->draw(cr, placed.firstLine, placed.lineCount, placed.x, top);
    if (block.kind == BlockKind::message && baselines) {
        // The side bar: 3 points below the last baseline to 9 above the first, at least 8 high.
        const double barTop = baselines->first - 9;
        const double barBottom = std::max(baselines->second + 3, barTop + 8);
        (block.fromMe ? Brand::accent : Brand::line).setSource(cr);
        cairo_rectangle(cr, kSideMargin - 12, barTop, 2, barBottom - barTop);
        cairo_fill(cr);
    } else if (block.kind == BlockKind::day) {
        Brand::line.setSource(cr);
        const double ruleBottom = kPageHeight - (placed.y + 3);
        cairo_rectangle(cr, kSideMargin, ruleBottom - 0.5, kTextWidth, 0.5);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace saylark::PDFExporter
