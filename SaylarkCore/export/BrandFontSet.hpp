#pragma once
// The brand faces of one font folder in a private fontconfig configuration.
//
// The configuration is loaded from the system's configuration files (for
// their rendering rules and generic-family aliases) but holds no system font
// set: only the folder's ".ttf" files, the colour emoji face (so that emoji in
// message text still draw) and the system's interface face (the fallback of
// the lookup). Adding our files to the default configuration instead would let
// an installed copy of a face of an equal or newer version win over ours.
//
// Brand::registerFonts() and Brand::font() use the one set of the resource
// folder, made once for the process (Brand::fontSet()); tests build sets over
// folders of their own.

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/export/Brand.hpp"

namespace saylark::Brand {

class FontSet {
public:
    // Builds the set over `folder`. Never fails: an entry whose extension is not
    // exactly "ttf", or that fontconfig cannot read, is skipped; a missing or
    // unlistable folder leaves a set without brand faces.
    explicit FontSet(const std::filesystem::path& folder);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Whether the folder could be listed.
    bool registered() const { return registered_; }
    // The folder's files that fontconfig took, in name order.
    const std::vector<std::filesystem::path>& files() const { return files_; }

    // The lookup of Brand::font() within this set.
    Font font(std::string_view postScriptName, double size) const;
    // A new font map over this set's configuration.
    FontMapPtr makeFontMap() const;

private:
    struct Resolved {
        std::string postScriptName;
        std::filesystem::path file;
        std::shared_ptr<const PangoFontDescription> description;  // without size
    };

    Resolved resolve(std::string_view postScriptName) const;
    Resolved loadFace(PangoFontMap* fontMap, PangoContext* context, const PangoFontDescription* description) const;

    FcConfig* config_ = nullptr;
    bool registered_ = false;
    std::vector<std::filesystem::path> files_;
    std::vector<Resolved> brandFaces_;  // one per FontName::all, in that order
};

// The set of the resource folder "BrandAssets/Fonts", made on first use.
const FontSet& fontSet();

}  // namespace saylark::Brand
