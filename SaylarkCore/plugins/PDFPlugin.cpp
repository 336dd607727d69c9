// The part "pdf": hands over the PDF export and the mark's pictures as they
// are built into this shared object.
#include "SaylarkCore/plugins/PDFPlugin.hpp"

#include "SaylarkCore/export/PDFExporter.hpp"
#include "SaylarkCore/platform/Plugin.hpp"

namespace {

using namespace saylark;

constexpr PDFPlugin::Calls kCalls{
    .render = &PDFExporter::render,
    .markPicture = &Brand::markPicture,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Plugin::Entry saylark_pdf_entry() {
    return {PDFPlugin::kVersion, &kCalls};
}
