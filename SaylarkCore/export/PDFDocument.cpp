// The PDF document: cover, content pages with their header and footer, and
// the document information.

#include <cairo-pdf.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>

#include <unicode/locid.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/PDFExporter.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::PDFExporter {

namespace {

// cairo's y runs downwards from the top of the page.
double flip(double pdfY) { return kPageHeight - pdfY; }

TextStyle style(std::string_view font, double size, Brand::RGB colour, double kerning = 0) {
    return TextStyle{.font = font, .size = size, .colour = colour, .kerning = kerning};
}

void text(cairo_t* cr, const Typesetter& t, std::string s, const TextStyle& st, double x, double y) {
    t.drawLine(cr, Run{std::move(s), st}, x, flip(y));
}

void rule(cairo_t* cr, double x, double y, double width, double height) {
    Brand::line.setSource(cr);
    cairo_rectangle(cr, x, flip(y + height), width, height);
    cairo_fill(cr);
}

TextStyle headerStyle() { return style(Brand::FontName::semibold, 7.5, Brand::muted, 1.2); }

void drawMark(cairo_t* cr, const Brand::MarkPage* mark, double x, double y, double height) {
    if (mark) mark->draw(cr, x, flip(y + height), height);
}

// The cover's figures, over the messages that are not system messages.
struct Figures {
    std::int64_t messages = 0;
    std::int64_t fromMe = 0;
    std::int64_t files = 0;
    std::int64_t topics = 0;
    const Message* first = nullptr;
    const Message* last = nullptr;
};

Figures figures(const std::vector<Message>& messages, const ThreadArchive& archive) {
    Figures f;
    std::set<std::int64_t> topics;
    for (const auto& m : messages) {
        if (m.kind == MessageKind::system) continue;
        ++f.messages;
        if (m.fromMe) ++f.fromMe;
        f.files += std::int64_t(m.attachments.size());
        if (m.session >= 0 && std::size_t(m.session) < archive.sessions.size())
            topics.insert(archive.sessions[std::size_t(m.session)].topic);
        if (!f.first) f.first = &m;
        f.last = &m;
    }
    f.topics = std::int64_t(topics.size());
    return f;
}

std::string percent(std::int64_t part, std::int64_t whole) {
    if (whole == 0) return "0%";
    return std::to_string(static_cast<long long>(std::round(double(part) / double(whole) * 100))) + "%";
}

// The title, laid out at most 200 points high; returns its height.
double drawTitle(cairo_t* cr, const Typesetter& t, const std::string& title) {
    auto st = style(Brand::FontName::displayBold, 38, Brand::ink, -1.2);
    const LaidText laid(t, StyledText{Paragraph{{Run{title, st}}}}, kTextWidth);
    const double h = std::min(laid.height(), 200.0);
    // The frame (60, 486 - h, 492, h + 4): its top edge at 490; lines that do not fit are not shown.
    std::size_t lines = 0;
    while (lines < laid.lineCount() && laid.heightOf(0, lines + 1) <= h + 4) ++lines;
    laid.draw(cr, 0, lines, kSideMargin, flip(490));
    return h;
}

void drawFigure(cairo_t* cr, const Typesetter& t, int column, std::string value, std::string label) {
    const double x = kSideMargin + 123 * column;
    text(cr, t, std::move(value), style(Brand::FontName::displayBold, 24, Brand::ink, -0.6), x, 268);
    text(cr, t, std::move(label), style(Brand::FontName::semibold, 7.5, Brand::muted, 1.4), x, 250);
}

// Frees the glyphs of the blocks whose last line is on `page`, once it is drawn.
void releaseDrawn(std::vector<Block>& blocks, const Page& page) {
    for (const Placed& placed : page)
        if (placed.firstLine + placed.lineCount >= placed.block->text->lineCount())
            blocks[std::size_t(placed.block - blocks.data())].text.reset();
}

// The document grows by cairo's small writes: its pages are populated a huge
// page ahead of them, not trapped into one at a time.
cairo_status_t appendToBuffer(void* closure, const unsigned char* data, unsigned int length) {
    auto* buffer = static_cast<std::vector<std::uint8_t>*>(closure);
    try {
        const std::size_t before = buffer->size(), after = before + length;
        if (after > buffer->capacity()) LargeBuffers::reserve(*buffer, std::max(after, 2 * buffer->capacity()));
        LargeBuffers::populateAhead(buffer->data(), buffer->capacity(), before, after);
        buffer->insert(buffer->end(), data, data + length);
    } catch (...) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void drawCover(cairo_t* cr, const Typesetter& t, const std::vector<Message>& messages, const ThreadArchive& archive,
               const std::optional<std::string>& suffix, const Brand::MarkPage* mark) {
    Brand::paper.setSource(cr);
    cairo_rectangle(cr, 0, 0, kPageWidth, kPageHeight);
    cairo_fill(cr);
    drawMark(cr, mark, 60, 696, 28);
    Brand::drawWordmark(cr, t.fontMap(), 96, flip(703), 15);

    const Figures f = figures(messages, archive);
    text(cr, t, "CONVERSATION WITH", style(Brand::FontName::semibold, 9, Brand::accentLight, 1.8), 60, 492);
    const double h = drawTitle(cr, t, archive.title);

    double y = 458 - h;
    if (suffix) {
        text(cr, t, *suffix, style(Brand::FontName::medium, 13, Brand::inkSoft), 60, y);
        y -= 22;
    }
    if (f.first) {
        const DateFormatter longDate(DateStyle::longStyle, DateStyle::none);
        text(cr, t, longDate.string(f.first->date) + " \u2013 " + longDate.string(f.last->date),
             style(Brand::FontName::regular, 12.5, Brand::inkSoft), 60, y);
    }
    rule(cr, 60, 302, kTextWidth, 0.5);
    drawFigure(cr, t, 0, Text::groupedNumber(f.messages), "MESSAGES");
    drawFigure(cr, t, 1, percent(f.fromMe, f.messages), "FROM YOU");
    drawFigure(cr, t, 2, Text::groupedNumber(f.files), "PHOTOS & FILES");
    drawFigure(cr, t, 3, Text::groupedNumber(f.topics), "TOPICS");

    std::vector<std::string> names;
    for (const auto& p : archive.participants) names.push_back(p.name);
    text(cr, t, "Between " + archive.meName + " and " + Text::join(names, ", "),
         style(Brand::FontName::regular, 9.5, Brand::inkSoft), 60, 150);
    text(cr, t, "Made on your own device with saylark by wrenfold. Nothing was sent anywhere.",
         style(Brand::FontName::regular, 8.5, Brand::muted), 60, 132);
    text(cr, t, "Exported " + DateFormatter(DateStyle::longStyle, DateStyle::none).string(Date::now()),
         style(Brand::FontName::regular, 8.5, Brand::muted), 60, 117);
    cairo_show_page(cr);
}

namespace {

// The parts of the running header and the footer that are the same on every
// content page, drawn in page coordinates.
std::shared_ptr<cairo_surface_t> recordFurniture(cairo_t* target, const Typesetter& t, const ThreadArchive& archive,
                                                 const std::vector<Message>& messages, const Brand::MarkPage* mark) {
    const cairo_rectangle_t page{0, 0, kPageWidth, kPageHeight};
    std::shared_ptr<cairo_surface_t> surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &page),
                                             cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    const LaidLine title(t, Run{Text::uppercased(archive.title), headerStyle()});
    title.draw(cr.get(), 60, flip(752));
    if (!messages.empty()) {
        const DateFormatter month = DateFormatter::localPattern("MMM yyyy");
        const LaidLine months(t, Run{Text::uppercased(month.string(messages.front().date) + " \u2013 " +
                                                      month.string(messages.back().date)),
                                     headerStyle()});
        months.draw(cr.get(), kPageWidth - kSideMargin - months.width(), flip(752));
    }
    rule(cr.get(), 60, 744, kTextWidth, 0.5);
    drawMark(cr.get(), mark, 60, 26, 16);
    // The wordmark is laid out for the document's own target.
    Brand::Wordmark(target, t.fontMap(), 9.5).draw(cr.get(), 82, flip(30));
    return surface;
}

}  // namespace

PageFurniture::PageFurniture(cairo_t* cr, const Typesetter& t, const ThreadArchive& archive,
                             const std::vector<Message>& messages, const Brand::MarkPage* mark, int pageCount)
    : shared_(recordFurniture(cr, t, archive, messages, mark)), numbers_(std::size_t(std::max(pageCount - 1, 0))) {
    forEachOnWorkers(numbers_.size(), {}, [&](const Typesetter& worker, std::size_t i) {
        numbers_[i].emplace(worker, Run{std::to_string(i + 2) + " / " + std::to_string(pageCount),
                                        style(Brand::FontName::medium, 8, Brand::muted)});
    });
}

void PageFurniture::draw(cairo_t* cr, int pageNumber) const {
    cairo_save(cr);
    cairo_set_source_surface(cr, shared_.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    const LaidLine& number = *numbers_.at(std::size_t(pageNumber - 2));
    number.draw(cr, kPageWidth - kSideMargin - number.width(), flip(30));
}

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A PDF surface that writes into `buffer`, with the document information.
SurfacePtr pdfSurface(std::vector<std::uint8_t>& buffer, const ThreadArchive& archive) {
    SurfacePtr surface(cairo_pdf_surface_create_for_stream(appendToBuffer, &buffer, kPageWidth, kPageHeight),
                       cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                   ("Conversation with " + archive.title).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "saylark by wrenfold");
    return surface;
}

// Waits for a task group on the way out, an exception's way too: its tasks
// use what the caller's frame holds.
struct JoinOnExit {
    tbb::task_group& tasks;
    ~JoinOnExit() {
        try {
            tasks.wait();
        } catch (...) {  // the first wait has rethrown it already
        }
    }
};

std::vector<std::uint8_t> document(const std::vector<Message>& messages, const ThreadArchive& archive,
                                   const std::optional<std::string>& suffix, const std::stop_token& stop) {
    const auto checkStop = [&stop] {
        if (stop.stop_requested()) throw Exporter::Cancelled();
    };
    Brand::registerFonts();
    // The workers lay out the blocks while this thread draws the cover.
    std::vector<Block> blocks;
    tbb::task_group layout;
    const JoinOnExit join{layout};
    layout.run([&] { blocks = makeBlocksInParallel(messages, archive, stop); });

    std::vector<std::uint8_t> buffer;
    const SurfacePtr surface = pdfSurface(buffer, archive);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    const Typesetter typesetter;
    // The mark is read from its file once, not for every page.
    const std::optional<Brand::MarkPage> mark = Brand::mark(false);
    const Brand::MarkPage* markPage = mark ? &*mark : nullptr;
    drawCover(cr.get(), typesetter, messages, archive, suffix, markPage);

    layout.wait();
    const auto pages = paginate(blocks);
    checkStop();
    // Room for pages of about 4 KB, so that the document is rarely moved as it
    // grows; what is not written is never touched.
    LargeBuffers::reserve(buffer, buffer.size() + (pages.size() + 16) * 4096);
    const PageFurniture furniture(cr.get(), typesetter, archive, messages, markPage, int(pages.size()) + 1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        checkStop();
        furniture.draw(cr.get(), int(i) + 2);
        for (const auto& placed : pages[i]) drawPlaced(cr.get(), placed);
        cairo_show_page(cr.get());
        releaseDrawn(blocks, pages[i]);
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    // A document that could not be made is an error, never an empty file.
    if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
        throw SaylarkError::cannotMakePDF(cairo_status_to_string(status));
    if (buffer.empty()) throw SaylarkError::cannotMakePDF("no output");
    return buffer;
}

}  // namespace

std::vector<std::uint8_t> render(const std::vector<Message>& messages, const ThreadArchive& archive,
                                 const std::optional<std::string>& suffix, std::stop_token stop) {
    // By the time this runs the layouts of every page are freed: their memory
    // goes back to the system rather than staying with the process after the
    // export, a cancelled or failed one too.
    struct GiveBack {
        ~GiveBack() { LargeBuffers::returnFreedMemory(); }
    } const giveBack;
    return document(messages, archive, suffix, stop);
}

}  // namespace saylark::PDFExporter
