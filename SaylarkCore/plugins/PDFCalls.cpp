// The application's PDF export and mark pictures: each call goes to the part
// "pdf", loaded on the first one (Plugin.hpp).
#include "SaylarkCore/export/MarkPicture.hpp"
#include "SaylarkCore/export/PDFExporter.hpp"
#include "SaylarkCore/platform/Plugin.hpp"
#include "SaylarkCore/plugins/PDFPlugin.hpp"

namespace saylark {

namespace {

const PDFPlugin::Calls& pdf() {
    static const auto* table = static_cast<const PDFPlugin::Calls*>(Plugin::calls("pdf", PDFPlugin::kVersion));
    return *table;
}

}  // namespace

std::vector<std::uint8_t> PDFExporter::render(const std::vector<Message>& messages, const ThreadArchive& archive,
                                              const std::optional<std::string>& suffix, std::stop_token stop) {
    return pdf().render(messages, archive, suffix, std::move(stop));
}

std::optional<Brand::MarkPicture> Brand::markPicture(bool dark, int pixelHeight) {
    return pdf().markPicture(dark, pixelHeight);
}

}  // namespace saylark
