#include "SaylarkCore/export/BrandFontSet.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <system_error>

#include "SaylarkCore/platform/ResourcePaths.hpp"

namespace saylark::Brand {

namespace fs = std::filesystem;

namespace {

// The families of the brand faces. A system face of one of these is never
// added beside ours.
bool isBrandFamily(std::string_view family) {
    return family == "Inter" || family == "Inter Display" || family == "DM Sans";
}

std::string patternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

// The best match for a family name in a configuration, or null.
FcPattern* matchFamily(FcConfig* config, const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// The two faces that the private configurations take from the system: the
// colour emoji face and the face the system uses for "sans-serif" (its
// interface face here). Found once, in the system's own configuration.
struct SystemFaces {
    fs::path emoji;
    fs::path interface;
    std::string interfaceFamily;
};

SystemFaces findSystemFaces() {
    SystemFaces faces;
    FcConfig* system = FcInitLoadConfigAndFonts();
    if (system == nullptr) return faces;
    if (FcPattern* m = matchFamily(system, "Noto Color Emoji")) {
        if (patternString(m, FC_FAMILY) == "Noto Color Emoji") faces.emoji = patternString(m, FC_FILE);
        FcPatternDestroy(m);
    }
    if (FcPattern* m = matchFamily(system, "sans-serif")) {
        std::string family = patternString(m, FC_FAMILY);
        if (!family.empty() && !isBrandFamily(family)) {
            faces.interface = patternString(m, FC_FILE);
            faces.interfaceFamily = std::move(family);
        }
        FcPatternDestroy(m);
    }
    FcConfigDestroy(system);
    return faces;
}

const SystemFaces& systemFaces() {
    static const SystemFaces faces = findSystemFaces();
    return faces;
}

// The ".ttf" files of a folder in name order; false when it cannot be listed.
// Only regular files count: fontconfig would scan a folder named "x.ttf".
bool listFaces(const fs::path& folder, std::vector<fs::path>& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        if (it->path().extension() == ".ttf" && it->is_regular_file(ec)) out.push_back(it->path());
    }
    if (ec) return false;
    std::sort(out.begin(), out.end());
    return true;
}

using Description = std::shared_ptr<const PangoFontDescription>;

Description own(PangoFontDescription* description) {
    return Description(description, [](const PangoFontDescription* d) {
        pango_font_description_free(const_cast<PangoFontDescription*>(d));
    });
}

bool addFile(FcConfig* config, const fs::path& file) {
    return FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())) == FcTrue;
}

}  // namespace

FontSet::FontSet(const fs::path& folder) {
    // The configuration files only: FcInitLoadConfig builds no font set, so the
    // configuration holds exactly the files added below.
    config_ = FcInitLoadConfig();
    if (config_ == nullptr) config_ = FcConfigCreate();

    std::vector<fs::path> candidates;
    registered_ = listFaces(folder, candidates);
    for (const auto& file : candidates) {
        if (addFile(config_, file)) files_.push_back(file);  // a file fontconfig cannot read is skipped
    }
    const SystemFaces& system = systemFaces();
    if (!system.emoji.empty()) addFile(config_, system.emoji);
    if (!system.interface.empty()) addFile(config_, system.interface);

    // The brand faces are looked up once here, so that Brand::font() of one of
    // them only copies a description.
    for (std::string_view name : FontName::all) brandFaces_.push_back(resolve(name));
}

FontSet::~FontSet() { FcConfigDestroy(config_); }

FontMapPtr FontSet::makeFontMap() const {
    PangoFontMap* fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config_);
    return FontMapPtr(fontMap);
}

FontSet::Resolved FontSet::loadFace(PangoFontMap* fontMap, PangoContext* context,
                                    const PangoFontDescription* description) const {
    PangoFontDescription* sized = pango_font_description_copy(description);
    pango_font_description_set_absolute_size(sized, 12 * PANGO_SCALE);
    PangoFont* loaded = pango_font_map_load_font(fontMap, context, sized);
    pango_font_description_free(sized);
    Resolved face;
    face.description = own(pango_font_description_copy(description));
    if (loaded == nullptr) return face;
    if (PANGO_IS_FC_FONT(loaded)) {
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(loaded));
        face.postScriptName = patternString(pattern, FC_POSTSCRIPT_NAME);
        face.file = patternString(pattern, FC_FILE);
    }
    g_object_unref(loaded);
    return face;
}

// The lookup: the face that carries the PostScript name, else the interface
// face, else whatever fontconfig substituted for the name.
FontSet::Resolved FontSet::resolve(std::string_view postScriptName) const {
    const std::string name(postScriptName);
    FontMapPtr fontMap = makeFontMap();
    PangoContext* context = pango_font_map_create_context(fontMap.get());

    // Pango selects faces by family, weight, slant and width, so the request is
    // the description of the registered face of that name, when there is one.
    PangoFontDescription* request = nullptr;
    FcPattern* query = FcPatternCreate();
    FcPatternAddString(query, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    if (FcFontSet* found = FcFontList(config_, query, objects)) {
        if (found->nfont > 0) request = pango_fc_font_description_from_pattern(found->fonts[0], FALSE);
        FcFontSetDestroy(found);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(query);
    if (request == nullptr) {
        request = pango_font_description_new();
        pango_font_description_set_family(request, name.c_str());
    }

    Resolved face = loadFace(fontMap.get(), context, request);
    pango_font_description_free(request);
    if (face.postScriptName != name) {
        const std::string& family = systemFaces().interfaceFamily;
        PangoFontDescription* fallback = pango_font_description_new();
        pango_font_description_set_family(fallback, family.empty() ? "sans-serif" : family.c_str());
        Resolved interface = loadFace(fontMap.get(), context, fallback);
        pango_font_description_free(fallback);
        if (!interface.postScriptName.empty()) face = std::move(interface);
    }
    g_object_unref(context);
    return face;
}

Font FontSet::font(std::string_view postScriptName, double size) const {
    Resolved resolved;
    const auto* known = std::find(std::begin(FontName::all), std::end(FontName::all), postScriptName);
    if (known != std::end(FontName::all)) {
        resolved = brandFaces_[static_cast<std::size_t>(known - std::begin(FontName::all))];
    } else {
        resolved = resolve(postScriptName);
    }
    PangoFontDescription* sized = pango_font_description_copy(resolved.description.get());
    pango_font_description_set_absolute_size(sized, size * PANGO_SCALE);
    return Font{std::move(resolved.postScriptName), std::move(resolved.file), size, own(sized)};
}

const FontSet& fontSet() {
    static const FontSet set(ResourcePaths::brandAssets() / "Fonts");
    return set;
}

}  // namespace saylark::Brand
