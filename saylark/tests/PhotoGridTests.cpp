// The photos grid: its columns at the widths where one more fits, and which
// attachments become cells, in order.
#include <gtest/gtest.h>

#include <cmath>

#include "conversation/PhotoGridModel.hpp"

namespace saylark::app {
namespace {

TEST(PhotoGrid, ColumnsOfAtLeast104WithTheGapsInTheCells) {
    const struct {
        double width;
        int columns;
    } cases[] = {{104, 1}, {210, 1}, {211, 2}, {318, 3}, {317, 2}, {50, 1}};
    // A cell includes its gap of 3, so a column needs 104 + 3 = 107 and the row counts as width +
    // 3: 211 gives 214 / 107 = 2, while 210 gives 213 / 107, just under 2, and so 1. A width of 50
    // still gets one column.
    for (const auto& c : cases) {
        const double cell = photoCellSize(c.width, 104, 3);
        EXPECT_EQ(static_cast<int>(std::lround((c.width + 3) / cell)), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(cell * c.columns, c.width + 3) << c.width;  // the row fills the width
    }
}

TEST(PhotoGrid, CellsAreTheImagesAndVideosOfThePhotosInStoredOrder) {
    ThreadArchive archive;
    archive.messages.resize(3);
    for (std::size_t i = 0; i < 3; ++i) archive.messages[i].id = static_cast<std::int64_t>(i);
    const auto attach = [](AttachmentKind kind) {
        Attachment a;
        a.kind = kind;
        return a;
    };
    archive.messages[1].attachments = {attach(AttachmentKind::image), attach(AttachmentKind::pdf),
                                       attach(AttachmentKind::video)};
    archive.messages[2].attachments = {attach(AttachmentKind::image)};
    ConversationModel conversation(archive, LibraryItem{}, "/tmp");
    PhotoGridModel grid;
    grid.setConversation(&conversation);
    using Cell = std::pair<std::int64_t, std::int64_t>;
    // A cell is a message's id and the attachment's index among all of its attachments: the PDF is
    // left out, yet the video after it keeps index 2.
    EXPECT_EQ(grid.cells(), (std::vector<Cell>{{1, 0}, {1, 2}, {2, 0}}));
    EXPECT_TRUE(grid.data(grid.index(1), PhotoGridModel::videoRole).toBool());
    // No message has 7 as its id or index.
    EXPECT_TRUE(photoAttachments(archive, 7).empty());
}

}  // namespace
}  // namespace saylark::app
