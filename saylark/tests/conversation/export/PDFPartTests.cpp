// The PDF export as the application makes it: through the part "pdf",
// which it loads on the first export, with a stop and its error crossing
// back into the application's code.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <stop_token>
#include <string>

#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/PDFExporter.hpp"
#include "SaylarkCore/platform/ResourcePaths.hpp"
#include "support/ArchiveSamples.hpp"

namespace saylark::app {
namespace {

TEST(PDFPart, TheApplicationsExportRendersAndStopsThroughThePart) {
    const ThreadArchive archive = test::sampleArchive(7, 40);
    const auto bytes = PDFExporter::render(archive.messages, archive, std::nullopt);
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
    const auto part = ResourcePaths::plugins() / "saylark-pdf.so";
    void* loaded = ::dlopen(part.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr) << "the export was made by the part";
    if (loaded) ::dlclose(loaded);

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(PDFExporter::render(archive.messages, archive, std::nullopt, stop.get_token()), Exporter::Cancelled)
        << "the part's stop is the application's Cancelled";
}

}  // namespace
}  // namespace saylark::app
