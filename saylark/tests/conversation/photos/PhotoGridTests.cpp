// The photos grid: its columns at the widths where one more fits, which
// attachments become cells, in order, what a cell shows until its thumbnail
// is there, and dropping the page while its thumbnails decode.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "AppTestSupport.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "testsupport/PhotosWindow.hpp"
#include "conversation/ConversationImages.hpp"
#include "conversation/photos/PhotoGridModel.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

TEST(PhotoGrid, ColumnsOfAtLeast104WithTheGapsInTheCells) {
    const struct {
        double width;
        int columns;
    } cases[] = {{104, 1}, {210, 1}, {211, 2}, {318, 3}, {317, 2}, {50, 1}};
    for (const auto& c : cases) {
        const double cell = photoCellSize(c.width, 104, 3);
        EXPECT_EQ(static_cast<int>(std::lround((c.width + 3) / cell)), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(cell * c.columns, c.width + 3) << c.width;  // the row fills the width
    }
}

// "In iCloud" only for a picture with neither a stored preview nor its file;
// one whose picture is on disk waits on a neutral surface.
TEST(PhotoGrid, PlaceholderWhileTheThumbnailIsNotThere) {
    saylark::test::TempDir dir;
    const std::filesystem::path folder = dir / "item";
    const std::filesystem::path attachments = dir / "Messages" / "Attachments";
    const std::int64_t own = test::writePicture(attachments / "own.png");
    ASSERT_GT(own, 0);
    ASSERT_GT(test::writePicture(folder / "previews" / "p0-0.jpg"), 0);
    std::filesystem::create_directories(attachments);
    std::ofstream(attachments / "tool.jpg", std::ios::binary) << std::string(
                                                                     "\x7f"
                                                                     "ELF",
                                                                     4)
                                                              << std::string(500, '\0');
    using P = CellPlaceholder;
    const struct {
        const char* what;
        AttachmentKind kind;
        std::optional<std::string> preview, path;
        bool missing;
        std::int64_t bytes;
        P placeholder;
    } cases[] = {
        {"a stored preview decoding", AttachmentKind::image, "p0-0.jpg", std::nullopt, true, 0, P::neutral},
        {"its own file decoding", AttachmentKind::image, std::nullopt, (attachments / "own.png").string(), false, own,
         P::neutral},
        {"in iCloud, no preview", AttachmentKind::image, std::nullopt, (attachments / "own.png").string(), true, own,
         P::inCloud},
        {"a preview name with nothing there", AttachmentKind::image, "p9-9.jpg", std::nullopt, false, 0, P::inCloud},
        {"its file gone", AttachmentKind::image, std::nullopt, (attachments / "gone.png").string(), false, own,
         P::inCloud},
        {"a program named .jpg", AttachmentKind::image, std::nullopt, (attachments / "tool.jpg").string(), false, 504,
         P::notShown},
        {"a video", AttachmentKind::video, "p0-0.jpg", std::nullopt, false, 0, P::video},
        {"a video without anything", AttachmentKind::video, std::nullopt, std::nullopt, true, 0, P::video},
    };
    for (const auto& c : cases) {
        Attachment a;
        a.kind = c.kind;
        a.preview = c.preview;
        a.path = c.path;
        a.missing = c.missing;
        a.bytes = c.bytes;
        EXPECT_EQ(cellPlaceholder(folder, a), c.placeholder) << c.what;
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
    EXPECT_EQ(grid.cells(), (std::vector<Cell>{{1, 0}, {1, 2}, {2, 0}}));
    EXPECT_TRUE(grid.data(grid.index(1), PhotoGridModel::videoRole).toBool());
    EXPECT_TRUE(photoAttachments(archive, 7).empty());
}

// The page is dropped while its thumbnails decode, with cells scrolled out
// (their requests cancelled) and others just asked for, the window and the
// model going in either order. The decoders' late answers must reach nothing
// that is gone (a crash, or a report under the address sanitizer), and the
// next page over the same files still shows its thumbnails.
TEST(PhotoGrid, DroppingThePageWhileThumbnailsDecodeIsSafe) {
    const std::filesystem::path folder = PrivateTempDir::makeFolder("grid-drop-");
    std::filesystem::create_directories(folder / "previews");
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    const std::filesystem::path first = folder / "previews" / "p0.jpg";
    ASSERT_TRUE(picture.save(QString::fromStdString(first.string()), "JPEG", 90));
    ThreadArchive archive;
    for (int i = 0; i < 400; ++i) {
        Message m;
        m.id = i;
        Attachment a;
        a.kind = AttachmentKind::image;
        a.preview = "p" + std::to_string(i) + ".jpg";
        if (i > 0) std::filesystem::create_hard_link(first, folder / "previews" / *a.preview);
        m.attachments.push_back(a);
        archive.messages.push_back(m);
    }
    for (int round = 0; round < 40; ++round) {
        auto model = std::make_unique<ConversationModel>(archive, LibraryItem{}, folder);
        auto page = std::make_unique<PhotosWindow>(model.get(), 700, 500);
        ASSERT_TRUE(page->grid) << round;
        page->nextFrame();
        if (round % 3 != 0) {
            page->grid->setProperty("contentY", 120 * (round % 4 + 1));  // cancels the cells scrolled out
            page->nextFrame();
        }
        if (round % 2 == 0) {
            page.reset();
            model.reset();
        } else {
            model.reset();
            page.reset();
        }
        QCoreApplication::processEvents();
    }
    // A page after all that still decodes.
    auto model = std::make_unique<ConversationModel>(archive, LibraryItem{}, folder);
    PhotosWindow page(model.get(), 700, 500);
    ASSERT_TRUE(page.grid);
    EXPECT_TRUE(test::waitUntil([&] {
        page.window->requestUpdate();
        return model->images()->cachedThumbnailBytes() > 0;
    }));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace saylark::app
