// Styled text of the PDF pages laid out with Pango: typesetters, single
// lines and paragraphs broken at a width.

#include "SaylarkCore/export/PDFText.hpp"

#include <pango/pangocairo.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include <algorithm>

#include "SaylarkCore/export/ShapedParagraphs.hpp"

namespace saylark::PDFExporter {

namespace {

// The list takes ownership of the attribute, so callers hand over a fresh one and never free it.
// `start` and `end` are byte offsets into the layout's UTF-8 text, with `end` exclusive.
void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

// Scales a 0 to 1 colour component to Pango's 16 bits. Adding 0.5 before the cast rounds to
// nearest: 0.5 gives 32768, and 1.0 gives 65535.5, cut to 65535, so it cannot wrap to 0.
guint16 channel(double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5); }

void addRunAttributes(PangoAttrList* list, const TextStyle& style, guint start, guint end) {
    const Brand::Font font = Brand::font(style.font, style.size);
    insert(list, pango_attr_font_desc_new(font.description.get()), start, end);
    insert(list, pango_attr_foreground_new(channel(style.colour.r), channel(style.colour.g), channel(style.colour.b)),
           start, end);
    // Letter spacing is in Pango units, 1024 to the point, and the cast cuts towards zero: a
    // kerning of -1.2 becomes -1228.
    if (style.kerning != 0) insert(list, pango_attr_letter_spacing_new(int(style.kerning * PANGO_SCALE)), start, end);
    insert(list, pango_attr_line_height_new_absolute(int(style.effectiveLineHeight() * PANGO_SCALE)), start, end);
}

}  // namespace

// Joins the runs into one text and gives each run's style to its own byte range. A width of 0 or
// less sets no wrap width, which is how LaidLine keeps its run from wrapping.
std::shared_ptr<PangoLayout> makeLayout(PangoContext* context, const Paragraph& paragraph, double width) {
    std::shared_ptr<PangoLayout> layout(pango_layout_new(context), g_object_unref);
    std::string text;
    PangoAttrList* attributes = pango_attr_list_new();
    for (const auto& run : paragraph.runs) {
        const auto start = guint(text.size());
        text += run.text;
        addRunAttributes(attributes, run.style, start, guint(text.size()));
    }
    pango_layout_set_text(layout.get(), text.c_str(), int(text.size()));
    pango_layout_set_attributes(layout.get(), attributes);
    // The layout holds its own reference to the list, so this one has to be dropped or the list
    // leaks.
    pango_attr_list_unref(attributes);
    if (width > 0) {
        pango_layout_set_width(layout.get(), int(width * PANGO_SCALE));
        // Breaks between words where possible, and inside a word only when it does not fit on a
        // line by itself.
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    return layout;
}

Typesetter::Typesetter() : fontMap_(Brand::makeFontMap()) {
    // At 72 dots per inch one font point equals one unit of the PDF page, so sizes and widths need
    // no conversion.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_.get()), 72.0);
    context_ = pango_font_map_create_context(fontMap_.get());
    // Measure and draw with unhinted metrics, so widths do not depend on the target.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
}

Typesetter::~Typesetter() { g_object_unref(context_); }

double Typesetter::width(const Run& run) const { return LaidLine(*this, run).width(); }

void Typesetter::drawLine(cairo_t* cr, const Run& run, double x, double baseline) const {
    LaidLine(*this, run).draw(cr, x, baseline);
}

// Each thread makes its typesetter at its first job and keeps it for later ones. Jobs run
// concurrently and in no fixed order, so a job should write only to what belongs to its index.
// After a stop the remaining indices are skipped and their results stay unset. The typesetters are
// destroyed on return, so nothing a job leaves behind may refer to its own.
void forEachOnWorkers(std::size_t count, const std::stop_token& stop,
                      const std::function<void(const Typesetter&, std::size_t)>& job) {
    tbb::enumerable_thread_specific<std::unique_ptr<Typesetter>> typesetters;
    tbb::parallel_for(std::size_t{0}, count, [&](std::size_t i) {
        if (stop.stop_requested()) return;
        std::unique_ptr<Typesetter>& typesetter = typesetters.local();
        if (!typesetter) typesetter = std::make_unique<Typesetter>();
        job(*typesetter, i);
    });
}

LaidLine::LaidLine(const Typesetter& typesetter, const Run& run) {
    const auto layout = makeLayout(typesetter.context(), Paragraph{{run}}, 0);
    // The logical width is the advance of the text, not the extent of its ink; PageFurniture
    // right-aligns the months and page numbers by it.
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    width_ = double(logical.width) / PANGO_SCALE;
    glyphs_.add(layout, pango_layout_get_line_readonly(layout.get(), 0));
    glyphs_.shrinkToFit();
}

double LaidLine::width() const { return width_; }

void LaidLine::draw(cairo_t* cr, double x, double baseline) const {
    cairo_save(cr);
    glyphs_.draw(cr, 0, x, baseline);
    cairo_restore(cr);
}

LaidText::LaidText(const Typesetter& typesetter, const StyledText& text, double width)
    : LaidText(typesetter, text, width, std::make_shared<GlyphLines>()) {
    // The store made just above: this text alone adds to it.
    std::const_pointer_cast<GlyphLines>(stores_.front())->shrinkToFit();
}

// The text's own store goes in first, so store index 0 in a Line means that one; stores borrowed
// through `shared` follow it. A paragraph without runs is skipped together with its spacing.
LaidText::LaidText(const Typesetter& typesetter, const StyledText& text, double width,
                   std::shared_ptr<GlyphLines> store, ShapedParagraphs* shared) {
    GlyphLines& own = *store;
    stores_.push_back(std::move(store));
    lines_.reserve(text.size());
    for (const auto& paragraph : text) {
        if (paragraph.runs.empty()) continue;
        const TextStyle& style = paragraph.runs.front().style;
        const std::size_t firstLine = lines_.size();
        const std::optional<std::string> key = shared ? ShapedParagraphs::keyOf(paragraph, width) : std::nullopt;
        // Without a key the paragraph is laid out here and not offered; with one, it is laid out
        // and offered only when no shape is found.
        if (!key || !reuse(*shared, *key, style.effectiveLineHeight())) {
            layOut(typesetter, paragraph, width, own);
            if (key) offer(*shared, *key, firstLine);
        }
        // Set after either path, since a shared shape carries baselines but no spacing. A
        // paragraph of one line gets both values on that line.
        lines_[firstLine].before = style.spacingBefore;
        lines_.back().after = style.spacingAfter;
    }
    if (lines_.capacity() > lines_.size()) lines_.shrink_to_fit();
}

void LaidText::layOut(const Typesetter& typesetter, const Paragraph& paragraph, double width, GlyphLines& store) {
    const auto layout = makeLayout(typesetter.context(), paragraph, width);
    const double lineHeight = paragraph.runs.front().style.effectiveLineHeight();
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        PangoRectangle logical{};
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // Both values count from the top of the layout; their difference is the baseline's depth
        // within its line. A baseline at 30720 in a line starting at 20480 gives 10240 / 1024 = 10
        // points.
        const double baseline = double(pango_layout_iter_get_baseline(iter) - logical.y) / PANGO_SCALE;
        // The store's size is read before the line is added, so it is the index the line is about
        // to get; swapping these two statements would point every Line one too far.
        lines_.push_back(Line{0, lineHeight, 0, baseline, std::uint32_t(store.size()), 0});
        store.add(layout, pango_layout_iter_get_line_readonly(iter));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

// Appends lines that point at glyphs already held in another store. Height comes from the caller,
// baselines from the shape.
bool LaidText::reuse(const ShapedParagraphs& shared, const std::string& key, double lineHeight) {
    const ShapedParagraphs::Shape* shape = shared.find(key);
    if (shape == nullptr) return false;
    auto store = std::find(stores_.begin(), stores_.end(), shape->store);
    if (store == stores_.end()) store = stores_.insert(stores_.end(), shape->store);
    const auto index = std::uint32_t(store - stores_.begin());
    for (std::size_t i = 0; i < shape->baselines.size(); ++i)
        lines_.push_back(Line{0, lineHeight, 0, shape->baselines[i], shape->firstLine + std::uint32_t(i), index});
    return true;
}

// Has to follow layOut directly: the lines from `firstLine` to the end are then this paragraph's
// alone and consecutive in the own store, so the first index and the baselines describe them all.
void LaidText::offer(ShapedParagraphs& shared, const std::string& key, std::size_t firstLine) {
    ShapedParagraphs::Shape shape{stores_.front(), lines_[firstLine].glyphLine, {}};
    shape.baselines.reserve(lines_.size() - firstLine);
    for (std::size_t i = firstLine; i < lines_.size(); ++i) shape.baselines.push_back(lines_[i].baseline);
    shared.add(key, std::move(shape));
}

double LaidText::heightOf(std::size_t first, std::size_t count) const {
    double total = 0;
    for (std::size_t i = first; i < std::min(first + count, lines_.size()); ++i) {
        // Spacing before a paragraph that starts a part stays with it; spacing
        // after the last line of a part does not push the next part down.
        total += lines_[i].before + lines_[i].height + lines_[i].after;
    }
    return total;
}

// Counts at least one line if any is left, even one taller than `height`. Spacing after a line
// matters only once another line follows: with 12-point lines, 6 points after the second and a
// height of 24, two lines fit, and the third would need 30 + 12 = 42.
std::size_t LaidText::linesFitting(std::size_t first, double height) const {
    std::size_t count = 0;
    double used = 0;
    for (std::size_t i = first; i < lines_.size(); ++i) {
        const double need = lines_[i].before + lines_[i].height;
        if (count > 0 && used + need > height) break;
        used += need + lines_[i].after;
        ++count;
    }
    return count;
}

// `top` and the results are in cairo's coordinates, y downwards. Returns the first and last
// baselines drawn, from which drawPlaced sizes the side bar, or nothing when the range holds no
// lines.
std::optional<std::pair<double, double>> LaidText::draw(cairo_t* cr, std::size_t first, std::size_t count, double x,
                                                        double top) const {
    std::optional<std::pair<double, double>> baselines;
    double y = top;
    for (std::size_t i = first; i < std::min(first + count, lines_.size()); ++i) {
        const Line& line = lines_[i];
        y += line.before;
        // With a top of 72, 4 points of spacing before and a baseline depth of 10, the first line
        // sits at 86.
        const double baseline = y + line.baseline;
        stores_[line.store]->draw(cr, line.glyphLine, x, baseline);
        if (!baselines) baselines = std::pair{baseline, baseline};
        baselines->second = baseline;
        y += line.height + line.after;
    }
    return baselines;
}

}  // namespace saylark::PDFExporter
