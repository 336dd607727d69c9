// Every page of a PDF of a varied conversation reads as the reference made
// from the serial layout: the same page count and, page by page, the same text
// as pdftotext gives it. Layout work spread over threads must not move a line
// from one page to another, drop a glyph or change a page's header or footer.
//
// Setting SAYLARK_WRITE_PDF_REFERENCE=1 rewrites the reference file instead.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "SaylarkCore/export/PDFExporter.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/IcuScope.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

const std::filesystem::path kReference =
    std::filesystem::path(SAYLARK_SOURCE_DIR) / "tests" / "export" / "reference" / "conversation-pages.txt";

// The pages' texts; the cover's export date, which is today's, is masked.
std::vector<std::string> pagesOf(std::string text) {
    text = std::regex_replace(text, std::regex("Exported [^\n]*"), "Exported <today>");
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages;
}

// A varied group conversation (several scripts, emoji, replies, reactions,
// places, attachments) with one message longer than two pages at its end.
ThreadArchive conversation() {
    ThreadArchive archive = test::sampleArchive(11, {.messages = 900, .group = true, .unusualTexts = true});
    Message tall = archive.messages.back();
    tall.id = std::int64_t(archive.messages.size());
    tall.text.clear();
    for (int line = 0; line < 140; ++line) tall.text += "Line " + std::to_string(line) + " of the long one\n";
    tall.replyTo.reset();
    tall.reactions.clear();
    archive.messages.push_back(tall);
    return archive;
}

TEST(PDFPageText, EveryPageReadsAsTheReference) {
    if (test::commandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils are not installed";
    const test::IcuScope scope{"en_US", "UTC"};
    const ThreadArchive archive = conversation();
    const auto bytes = PDFExporter::render(archive.messages, archive, std::string("Spring"));
    const test::TempDir dir;
    const auto path = (dir / "out.pdf").string();
    test::writeBytes(path, bytes);
    const std::string text = test::commandOutput("pdftotext -layout '" + path + "' -");

    if (std::getenv("SAYLARK_WRITE_PDF_REFERENCE")) {
        std::filesystem::create_directories(kReference.parent_path());
        std::ofstream(kReference, std::ios::binary)
            << std::regex_replace(text, std::regex("Exported [^\n]*"), "Exported <today>");
        GTEST_SKIP() << "wrote " << kReference;
    }
    std::ifstream in(kReference, std::ios::binary);
    ASSERT_TRUE(in) << "no reference at " << kReference;
    std::stringstream reference;
    reference << in.rdbuf();

    const std::vector<std::string> expected = pagesOf(reference.str());
    const std::vector<std::string> actual = pagesOf(text);
    ASSERT_GT(expected.size(), 40u);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t page = 0; page < expected.size(); ++page)
        EXPECT_EQ(actual[page], expected[page]) << "page " << page + 1;
}

}  // namespace
}  // namespace saylark
