#pragma once
// The PDF export: a cover page, then the conversation as a flow of blocks (a
// header before each new day, one block per message) on US Letter pages with a
// running header and a footer carrying the mark, the wordmark and the page
// number. Positions are in points in PDF page coordinates (origin at the bottom
// left of the 612 x 792 page) unless a function says otherwise.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/export/PDFText.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"

namespace saylark::PDFExporter {

inline constexpr double kPageWidth = 612;
inline constexpr double kPageHeight = 792;
inline constexpr double kSideMargin = 60;
inline constexpr double kTopMargin = 72;
inline constexpr double kBottomMargin = 64;
inline constexpr double kTextWidth = kPageWidth - 2 * kSideMargin;    // 492
inline constexpr double kContentTop = kPageHeight - kTopMargin;       // 720
inline constexpr double kUsableHeight = kContentTop - kBottomMargin;  // 656

enum class BlockKind { message, day, gap };

// One laid-out unit of the flow.
struct Block {
    BlockKind kind = BlockKind::message;
    bool fromMe = false;  // for message blocks: picks the side bar's colour
    std::shared_ptr<const LaidText> text;
    double height = 0;  // the measured height plus the block's padding
};

// A block, or a part of it (a range of its lines), placed on a page.
struct Placed {
    const Block* block = nullptr;
    std::size_t firstLine = 0;
    std::size_t lineCount = 0;
    // The frame on the page: x, y (bottom edge), width, height.
    double x = 0, y = 0, width = 0, height = 0;
};

using Page = std::vector<Placed>;

// The text styles of the blocks.
namespace Styles {
TextStyle dayHeader();
TextStyle senderName(bool fromMe);
TextStyle details();
TextStyle replyQuote();
TextStyle body(bool ownText);
TextStyle attachment();
TextStyle reactions();
TextStyle systemLine();
}  // namespace Styles

// A reaction as the PDF reads it: "👍 liked by Ana".
std::string reactionLine(const Reaction& reaction, const ThreadArchive& archive);

// The styled text of one message's block.
StyledText messageText(const Message& message, const ThreadArchive& archive, const DateFormatter& time);

// The blocks of the messages, in the order given, each measured once; a
// paragraph that comes back is laid out only the first time.
std::vector<Block> makeBlocks(const Typesetter& typesetter, const std::vector<Message>& messages,
                              const ThreadArchive& archive);
// The blocks of messages[first, last): the first gets a day header when its
// day differs from the message before it. Paragraphs are taken from and
// offered to `shared` (see LaidText): the blocks are drawn once every worker
// using it is done.
std::vector<Block> makeBlocks(const Typesetter& typesetter, const std::vector<Message>& messages,
                              const ThreadArchive& archive, std::size_t first, std::size_t last,
                              ShapedParagraphs& shared);
// The same blocks as makeBlocks, laid out on all processors in runs of
// messages, each worker with a typesetter of its own and all of them sharing
// the paragraphs they have laid out. Blocks of runs not yet started when
// `stop` is requested are left out. Returns when every worker is done: then
// any one thread may draw the blocks.
std::vector<Block> makeBlocksInParallel(const std::vector<Message>& messages, const ThreadArchive& archive,
                                        const std::stop_token& stop = {});

// Fills pages top to bottom: keeps a day header with the start of what follows,
// splits a block taller than a page by lines, each part on a page of its own.
std::vector<Page> paginate(const std::vector<Block>& blocks);

// Draws one placed block on the open page of a PDF surface's context.
void drawPlaced(cairo_t* cr, const Placed& placed);

// The cover page, drawn as a page of its own; `mark` is the logo mark, loaded
// once for the document (null: none).
void drawCover(cairo_t* cr, const Typesetter& typesetter, const std::vector<Message>& messages,
               const ThreadArchive& archive, const std::optional<std::string>& suffix, const Brand::MarkPage* mark);

// The running header and the footer of the content pages: the title, the
// months, the mark, the wordmark and every page's number laid out once for a
// document (the numbers on all processors), then drawn on every page by the
// thread that draws the document.
class PageFurniture {
public:
    PageFurniture(cairo_t* cr, const Typesetter& typesetter, const ThreadArchive& archive,
                  const std::vector<Message>& messages, const Brand::MarkPage* mark, int pageCount);
    // Draws the furniture of content page `pageNumber`, from 2 to the page count.
    void draw(cairo_t* cr, int pageNumber) const;

private:
    // What every content page shares (the title, the months, the rule, the
    // mark and the wordmark), recorded once: the document holds it once and
    // each page refers to it.
    std::shared_ptr<cairo_surface_t> shared_;
    std::vector<std::optional<LaidLine>> numbers_;  // "2 / n" first
};

// The whole PDF. Throws std::runtime_error when it cannot be rendered (never
// returns an empty document), and Exporter::Cancelled when `stop` is requested
// (checked once the pages are laid out and before each page is drawn; the
// layout's workers start no further run of messages once it is).
std::vector<std::uint8_t> render(const std::vector<Message>& messages, const ThreadArchive& archive,
                                 const std::optional<std::string>& suffix, std::stop_token stop = {});

}  // namespace saylark::PDFExporter
