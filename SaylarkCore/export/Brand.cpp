// The brand: its fonts, faces by PostScript name and the wordmark.

#include "SaylarkCore/export/Brand.hpp"

#include <pango/pangocairo.h>

#include "SaylarkCore/export/BrandFontSet.hpp"

namespace saylark::Brand {

bool registerFonts() { return fontSet().registered(); }

FontMapPtr makeFontMap() { return fontSet().makeFontMap(); }

Font font(std::string_view postScriptName, double size) { return fontSet().font(postScriptName, size); }

namespace {

// Pango colour channels are 16-bit, so a component of 1 becomes 65535. The cast truncates, and
// adding 0.5 first turns that into rounding to nearest: 0x3E, stored as 62/255, gives 15934.
// Components must stay within 0 to 1 to fit.
PangoAttribute* colourAttribute(const RGB& c) {
    auto channel = [](double v) { return static_cast<guint16>(v * 65535.0 + 0.5); };
    return pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b));
}

// Inserts an attribute that covers the bytes [start, end) of the text.
void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
    // The range has to be set before the insertion, because the list orders its attributes by
    // start index. The list then owns the attribute, so callers must not free it.
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

}  // namespace

Wordmark::Wordmark(cairo_t* cr, PangoFontMap* fontMap, double size) {
    static constexpr char kText[] = "saylark";
    static constexpr guint kSplit = 3;  // "say" | "lark"
    // Attribute ranges count bytes, and sizeof includes the terminating zero: 8 - 1 = 7, the end
    // of "lark".
    static constexpr guint kEnd = sizeof kText - 1;

    const Font light = font(FontName::wordmarkLight, size);
    const Font heavy = font(FontName::wordmarkBold, size);

    PangoContext* context = pango_font_map_create_context(fontMap);
    // Done before the layout exists, so that the text is shaped with the font options and matrix
    // of `cr`.
    pango_cairo_update_context(cr, context);
    const std::shared_ptr<PangoLayout> layout(pango_layout_new(context), g_object_unref);  // it keeps the context
    g_object_unref(context);
    pango_layout_set_text(layout.get(), kText, -1);

    PangoAttrList* attributes = pango_attr_list_new();
    insert(attributes, pango_attr_font_desc_new(light.description.get()), 0, kSplit);
    insert(attributes, colourAttribute(ink), 0, kSplit);
    insert(attributes, pango_attr_font_desc_new(heavy.description.get()), kSplit, kEnd);
    insert(attributes, colourAttribute(accent), kSplit, kEnd);
    // Spacing is in Pango units, 1024 to the point: -0.1 gives -102.4, truncated to -102.
    insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(-0.1 * PANGO_SCALE)), 0, kEnd);
    insert(attributes, pango_attr_line_height_new_absolute(static_cast<int>(size * 1.35 * PANGO_SCALE)), 0, kEnd);
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    // The line belongs to the layout and is valid only as long as the layout is, so both are
    // handed over together.
    glyphs_.add(layout, pango_layout_get_line_readonly(layout.get(), 0));
    glyphs_.shrinkToFit();
}

void Wordmark::draw(cairo_t* cr, double x, double baseline) const {
    cairo_save(cr);
    glyphs_.draw(cr, 0, x, baseline);
    cairo_restore(cr);
}

void drawWordmark(cairo_t* cr, PangoFontMap* fontMap, double x, double baseline, double size) {
    // Lays the text out anew on each call; code that draws it repeatedly should keep a Wordmark
    // instead.
    Wordmark(cr, fontMap, size).draw(cr, x, baseline);
}

}  // namespace saylark::Brand
