// Paragraphs taken from the shared cache are the paragraphs laid out afresh:
// the same lines, the same heights and the same PDF, also when another
// worker's typesetter laid them out; and the cache never takes one paragraph
// for another.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SaylarkCore/export/PDFExporter.hpp"
#include "SaylarkCore/export/ShapedParagraphs.hpp"
#include "support/OnePagePDF.hpp"

namespace saylark {
namespace {

using namespace PDFExporter;

Paragraph paragraph(std::string text, TextStyle style) { return Paragraph{{Run{std::move(text), style}}}; }

Paragraph header() {
    return Paragraph{
        {Run{"Maria Jos\u00E9", Styles::senderName(false)}, Run{"   9:14\u202FPM \u00B7 SMS", Styles::details()}}};
}

struct Sample {
    const char* name;
    StyledText text;
    double width;
};

// Texts that share paragraphs: the same one twice in a text, in several
// texts, at another width, in another colour; wrapped ones; one with a box
// for a missing glyph, which Pango draws.
std::vector<Sample> samples() {
    const Paragraph wrapped =
        paragraph("dinner tomorrow then the train home and coffee at the beach on the weekend", Styles::body(true));
    return {
        {"header and a short reply", {header(), paragraph("ok", Styles::body(true))}, kTextWidth},
        {"the reply twice",
         {header(), paragraph("ok", Styles::body(true)), paragraph("ok", Styles::body(true))},
         kTextWidth},
        {"the reply unsent, in another colour", {header(), paragraph("ok", Styles::body(false))}, kTextWidth},
        {"wrapped", {header(), wrapped, paragraph("\U0001F602 laughed at by Me", Styles::reactions())}, kTextWidth},
        {"wrapped narrower", {header(), wrapped}, 150},
        {"missing glyph",
         {paragraph("box \U0010FFFD here", Styles::body(true)), paragraph("ok", Styles::body(true))},
         kTextWidth},
        {"day header", {paragraph("MONDAY, JULY 5, 2021", Styles::dayHeader()), header()}, kTextWidth},
    };
}

std::string drawn(const LaidText& text) {
    return test::onePagePDF([&](cairo_t* cr) { text.draw(cr, 0, text.lineCount(), 60.3, 100.7); });
}

TEST(ShapedParagraphs, ReusedParagraphsAreThoseLaidOutAfresh) {
    Brand::registerFonts();
    const Typesetter first, second;  // two workers'
    ShapedParagraphs shared;
    const auto firstStore = std::make_shared<GlyphLines>();
    std::vector<LaidText> firstRound;
    for (const Sample& s : samples()) firstRound.emplace_back(first, s.text, s.width, firstStore, &shared);
    // Every paragraph of the second round was laid out in the first.
    const auto secondStore = std::make_shared<GlyphLines>();
    std::vector<LaidText> secondRound;
    for (const Sample& s : samples()) secondRound.emplace_back(second, s.text, s.width, secondStore, &shared);
    EXPECT_EQ(secondStore->size(), 0u);

    for (std::size_t i = 0; i < samples().size(); ++i) {
        const Sample s = samples()[i];
        SCOPED_TRACE(s.name);
        const LaidText fresh(first, s.text, s.width);
        EXPECT_GE(fresh.lineCount(), s.text.size());  // a line or more a paragraph
        for (const LaidText* reused : {&firstRound[i], &secondRound[i]}) {
            ASSERT_EQ(reused->lineCount(), fresh.lineCount());
            EXPECT_EQ(reused->height(), fresh.height());
            for (std::size_t line = 0; line < fresh.lineCount(); ++line)
                EXPECT_EQ(reused->heightOf(line, 1), fresh.heightOf(line, 1)) << line;
            EXPECT_TRUE(drawn(*reused) == drawn(fresh));
        }
    }
}

TEST(ShapedParagraphs, KeysTellParagraphsApart) {
    const TextStyle body = Styles::body(true);
    TextStyle spaced = body;
    spaced.kerning = 0.5;
    TextStyle taller = body;
    taller.lineHeight = 16;
    const Paragraph plain = paragraph("see you", body);
    const std::vector<std::pair<const char*, Paragraph>> others = {
        {"other text", paragraph("see you!", body)},
        {"other colour", paragraph("see you", Styles::body(false))},
        {"other font", paragraph("see you", Styles::attachment())},
        {"letter-spaced", paragraph("see you", spaced)},
        {"other line height", paragraph("see you", taller)},
        {"split in two runs", Paragraph{{PDFExporter::Run{"see ", body}, PDFExporter::Run{"you", body}}}},
    };
    const auto key = ShapedParagraphs::keyOf(plain, kTextWidth);
    ASSERT_TRUE(key);
    EXPECT_EQ(ShapedParagraphs::keyOf(paragraph("see you", body), kTextWidth), key);
    EXPECT_NE(ShapedParagraphs::keyOf(plain, 150), key);
    for (const auto& [name, other] : others) EXPECT_NE(ShapedParagraphs::keyOf(other, kTextWidth), key) << name;
    // Runs split at other places are other paragraphs.
    EXPECT_NE(
        ShapedParagraphs::keyOf(Paragraph{{PDFExporter::Run{"ab", body}, PDFExporter::Run{"c", body}}}, kTextWidth),
        ShapedParagraphs::keyOf(Paragraph{{PDFExporter::Run{"a", body}, PDFExporter::Run{"bc", body}}}, kTextWidth));
    // Long paragraphs are not kept.
    EXPECT_FALSE(ShapedParagraphs::keyOf(paragraph(std::string(200, 'a'), body), kTextWidth));
}

}  // namespace
}  // namespace saylark
