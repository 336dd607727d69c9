// Pango lines turned into glyph runs once, and drawn from them with cairo.

#include "SaylarkCore/export/GlyphLines.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <optional>

#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark::PDFExporter {

namespace {

// The foreground of a run, when it is the only thing besides its font and
// spacing that the run's attributes ask to be drawn.
std::optional<PangoColor> plainForeground(const PangoItem* item) {
    // Stays empty when the run has no foreground attribute; addRun then turns the run down, just
    // as it does for an attribute not handled here.
    std::optional<PangoColor> colour;
    for (GSList* l = item->analysis.extra_attrs; l != nullptr; l = l->next) {
        const auto* attribute = static_cast<const PangoAttribute*>(l->data);
        switch (attribute->klass->type) {
        // With several foregrounds in the list the last one wins. The cast works because a
        // PangoAttrColor begins with its PangoAttribute.
        case PANGO_ATTR_FOREGROUND: colour = reinterpret_cast<const PangoAttrColor*>(attribute)->color; break;
        case PANGO_ATTR_LETTER_SPACING:
        case PANGO_ATTR_LINE_HEIGHT:
        case PANGO_ATTR_ABSOLUTE_LINE_HEIGHT: break;
        default: return std::nullopt;  // underlines, backgrounds, shapes: left to Pango
        }
    }
    return colour;
}

// Pango sets the unknown flag on a character its font lacks and draws a box for it. An unknown
// space (0x20 with the flag) shows nothing, so it does not force the line through Pango.
bool drawnAsBox(PangoGlyph glyph) {
    return glyph != PANGO_GLYPH_EMPTY && (glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 &&
           glyph != (0x20 | PANGO_GLYPH_UNKNOWN_FLAG);
}

// Glyphs that are drawn at all: not empty, not unknown.
bool drawn(PangoGlyph glyph) { return glyph != PANGO_GLYPH_EMPTY && (glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0; }

}  // namespace

// Fonts are matched by pointer, so runs in the same scaled font share one entry. The entry holds
// its own reference, which keeps the font alive once the layout is gone. The index must fit Run's
// 16 bits.
std::uint16_t GlyphLines::fontIndex(cairo_scaled_font_t* font) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].get() == font) return std::uint16_t(i);
    fonts_.emplace_back(cairo_scaled_font_reference(font), cairo_scaled_font_destroy);
    return std::uint16_t(fonts_.size() - 1);
}

// Every reason to refuse is checked before anything is appended, so a false return adds nothing
// for this run. Runs of the same line stored earlier are taken back by add.
bool GlyphLines::addRun(PangoGlyphItem* run, const char* layoutText, std::int32_t x) {
    PangoItem* item = run->item;
    PangoGlyphString* glyphs = run->glyphs;
    if (item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) return false;
    const std::optional<PangoColor> colour = plainForeground(item);
    if (!colour) return false;
    cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font));
    if (font == nullptr || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return false;
    for (int i = 0; i < glyphs->num_glyphs; ++i)
        if (drawnAsBox(glyphs->glyphs[i].glyph)) return false;

    Run out;
    out.font = fontIndex(font);
    out.colour = {colour->red, colour->green, colour->blue};
    // An odd bidirectional level means right to left.
    out.backward = (item->analysis.level & 1) != 0;
    out.x = x;
    // Pango counts a run's y_offset upwards, while Run::y counts downwards as cairo does, hence
    // the sign.
    out.y = -run->y_offset;
    out.firstGlyph = std::uint32_t(glyphs_.size());
    std::int32_t position = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& g = glyphs->glyphs[i];
        // The position moves on for skipped glyphs too, so the rest keep their places: after an
        // empty glyph 2048 units wide, the next is stored at 2048 plus its own offset.
        if (drawn(g.glyph)) glyphs_.push_back(Glyph{g.glyph, position + g.geometry.x_offset, g.geometry.y_offset});
        position += g.geometry.width;
    }
    out.glyphCount = std::uint32_t(glyphs_.size()) - out.firstGlyph;

    out.firstCluster = std::uint32_t(clusters_.size());
    PangoGlyphItemIter iter;
    if (pango_glyph_item_iter_init_start(&iter, run, layoutText)) {
        do {
            int count = 0;
            // The bounds cover both directions. Left to right, start 2 and end 4 visit glyphs 2
            // and 3; right to left, start 4 and end 2 (exclusive) visit 3 and 4.
            for (int i = std::min(iter.start_glyph, iter.end_glyph + 1);
                 i < std::max(iter.start_glyph + 1, iter.end_glyph); ++i)
                count += drawn(glyphs->glyphs[i].glyph) ? 1 : 0;
            // A cluster is kept even when none of its glyphs is drawn. cairo needs the clusters'
            // bytes and glyphs to add up to the run's whole text and glyph count.
            clusters_.push_back(cairo_text_cluster_t{iter.end_index - iter.start_index, count});
        } while (pango_glyph_item_iter_next_cluster(&iter));
    }
    out.clusterCount = std::uint32_t(clusters_.size()) - out.firstCluster;
    out.textStart = std::uint32_t(text_.size());
    out.textLength = std::uint32_t(item->length);
    // The characters are copied because the layout that owns them may be freed before the line is
    // drawn.
    text_.insert(text_.end(), layoutText + item->offset, layoutText + item->offset + item->length);
    runs_.push_back(out);
    return true;
}

void GlyphLines::add(const std::shared_ptr<PangoLayout>& layout, PangoLayoutLine* line) {
    // The old sizes are the way back: if one run is refused, the lists are cut to them, which
    // removes the runs already stored for this line. Entries in fonts_ stay, as other runs refer
    // to them by index.
    const std::size_t runs = runs_.size(), glyphs = glyphs_.size(), clusters = clusters_.size(), text = text_.size();
    const char* layoutText = pango_layout_get_text(layout.get());
    Line out{std::uint32_t(runs), 0, nullptr, 0};
    std::int32_t x = 0;
    bool prepared = true;
    for (GSList* l = line->runs; l != nullptr && prepared; l = l->next) {
        auto* run = static_cast<PangoGlyphItem*>(l->data);
        // Each run starts where the last one ended: its start offset comes before it, its glyph
        // width and end offset after it.
        x += run->start_x_offset;
        prepared = addRun(run, layoutText, x);
        x += pango_glyph_string_get_width(run->glyphs) + run->end_x_offset;
    }
    if (!prepared) {
        // Left to Pango whole: its boxes for missing glyphs, its decorations.
        runs_.resize(runs);
        glyphs_.resize(glyphs);
        clusters_.resize(clusters);
        text_.resize(text);
        out.layout = layout;
        GSList* lines = pango_layout_get_lines_readonly(layout.get());
        // The line is kept as an index and looked up again by draw, so `line` must be one of this
        // layout's own lines.
        out.layoutLine = g_slist_index(lines, line);
    }
    // Zero for a line left to Pango, since its runs were cut off above.
    out.runCount = std::uint32_t(runs_.size() - runs);
    lines_.push_back(std::move(out));
}

namespace {

// Room for `more` elements after the last, doubling the storage when it is
// short, populated at once.
template <class T>
void makeRoom(std::vector<T>& list, std::size_t more) {
    const std::size_t size = list.size();
    // Doubling keeps repeated small requests from copying each time: with 100 elements, capacity
    // 128 and 50 more, the new capacity is max(150, 256) = 256.
    if (size + more > list.capacity()) LargeBuffers::reserve(list, std::max(size + more, 2 * list.capacity()));
    // This touches only the storage past the last element; the list's size does not change.
    LargeBuffers::populate(list.data() + size, more * sizeof(T));
}

}  // namespace

// The counts are an estimate, not a limit: add appends with ordinary vector growth, so a script
// with more glyphs than characters still fits.
void GlyphLines::reserve(std::size_t bytes, std::size_t characters) {
    makeRoom(glyphs_, characters);
    makeRoom(clusters_, characters);
    makeRoom(text_, bytes);
}

namespace {

// Lets go of the room a list does not use, where that is worth a copy.
template <class List>
void shrinkIfWasteful(List& list) {
    // With a capacity of 1000, 900 elements leave 100 spare, under the 125 allowed, and nothing
    // moves; 800 leave 200 and the list is copied.
    if (list.capacity() - list.size() > list.capacity() / 8) list.shrink_to_fit();
}

}  // namespace

// The storage may move here, which leaves stored lines valid because lines and runs refer to each
// other's lists by index, not by pointer.
void GlyphLines::shrinkToFit() {
    shrinkIfWasteful(lines_);
    shrinkIfWasteful(runs_);
    shrinkIfWasteful(glyphs_);
    shrinkIfWasteful(clusters_);
    shrinkIfWasteful(text_);
}

void GlyphLines::drawRun(cairo_t* cr, const Run& run, double x, double baseline) const {
    constexpr std::size_t kOnStack = 128;
    cairo_glyph_t onStack[kOnStack];
    std::vector<cairo_glyph_t> onHeap;
    cairo_glyph_t* glyphs = onStack;
    // Up to 128 glyphs are converted on the stack; only a longer run costs an allocation.
    if (run.glyphCount > kOnStack) {
        onHeap.resize(run.glyphCount);
        glyphs = onHeap.data();
    }
    // The same arithmetic as Pango's: the run's origin, then each glyph's offset.
    const double baseX = x + double(run.x) / PANGO_SCALE;
    const double baseY = baseline + double(run.y) / PANGO_SCALE;
    for (std::uint32_t i = 0; i < run.glyphCount; ++i) {
        const Glyph& g = glyphs_[run.firstGlyph + i];
        // Stored offsets are Pango units, 1024 to one cairo unit: a g.x of 5120 puts the glyph 5
        // units right of baseX.
        glyphs[i] = cairo_glyph_t{g.index, baseX + double(g.x) / PANGO_SCALE,
                                  g.y == 0 ? baseY : baseY + double(g.y) / PANGO_SCALE};
    }
    cairo_set_source_rgba(cr, run.colour[0] / 65535., run.colour[1] / 65535., run.colour[2] / 65535., 1.);
    cairo_set_scaled_font(cr, fonts_[run.font].get());
    // Clusters follow the text's order while glyphs run left to right on the page. The backward
    // flag makes cairo match the clusters to the glyphs from the last one.
    cairo_show_text_glyphs(cr, text_.data() + run.textStart, int(run.textLength), glyphs, int(run.glyphCount),
                           clusters_.data() + run.firstCluster, int(run.clusterCount),
                           run.backward ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t(0));
}

// The index is not checked and must be below size().
void GlyphLines::draw(cairo_t* cr, std::size_t index, double x, double baseline) const {
    const Line& line = lines_[index];
    if (line.layout) {
        cairo_move_to(cr, x, baseline);
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(line.layout.get(), line.layoutLine));
        return;
    }
    // Pango starts from the context's current point, which cairo keeps in
    // fixed point: the origin is rounded as it would be.
    cairo_move_to(cr, x, baseline);
    cairo_get_current_point(cr, &x, &baseline);
    for (std::uint32_t r = line.firstRun; r < line.firstRun + line.runCount; ++r) drawRun(cr, runs_[r], x, baseline);
}

}  // namespace saylark::PDFExporter
