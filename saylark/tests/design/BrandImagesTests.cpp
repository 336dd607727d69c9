// The brand images: the mark the window starts with is the picture the build
// made, pixel for pixel the mark's PDF drawn at that height; other heights
// are drawn from the PDF; library photos are read by their bytes' signature,
// and an avatar reads its photo off the window's thread.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <fstream>

#include "SaylarkCore/export/MarkPicture.hpp"
#include "SaylarkCore/platform/ResourcePaths.hpp"
#include "AppTestSupport.hpp"
#include "design/BrandImages.hpp"
#include "shell/AppSetup.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

namespace fs = std::filesystem;

// The mark as the PDF draws it, through the part "pdf".
QImage drawnFromPDF(bool dark, int height) {
    const auto picture = Brand::markPicture(dark, height);
    if (!picture) return {};
    return QImage(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
                  picture->width * 4, QImage::Format_ARGB32_Premultiplied)
        .copy();
}

TEST(MakerMark, EveryPictureTheBuildMadeIsThePDFDrawnAtItsHeight) {
    const QDir folder(QString::fromStdString(ResourcePaths::brandAssets().string()));
    const QRegularExpression name(QStringLiteral("^maker-mark-on-(light|dark)-(\\d+)\\.png$"));
    int made = 0;
    for (const QString& file : folder.entryList({QStringLiteral("maker-mark-on-*.png")}, QDir::Files)) {
        const auto match = name.match(file);
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        SCOPED_TRACE(file.toStdString());
        const bool dark = match.captured(1) == QLatin1String("dark");
        const int height = match.captured(2).toInt();
        const QImage shown = renderMakerMark(dark, height);
        ASSERT_EQ(shown.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, drawnFromPDF(dark, height));
        ++made;
    }
    // The heights the window's first frame draws the mark at, in both colours.
    EXPECT_GE(made, 4);
    for (const int height : {52, 80})
        for (const bool dark : {false, true})
            EXPECT_TRUE(folder.exists(QString::fromStdString(Brand::markPictureFileName(dark, height)))) << height;
}

TEST(MakerMark, OtherHeightsAreDrawnFromThePDF) {
    for (const int height : {33, 47, 300}) {
        SCOPED_TRACE(height);
        const QImage shown = renderMakerMark(true, height);
        EXPECT_EQ(shown.height(), height);
        EXPECT_EQ(shown, drawnFromPDF(true, height));
    }
    EXPECT_TRUE(renderMakerMark(false, 0).isNull());
    EXPECT_EQ(renderMakerMark(false, 9000).height(), Brand::kMaxMarkPictureHeight);
}

QByteArray encoded(const char* format) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(LibraryPhoto, IsReadByItsSignatureAndOtherBytesAreNoPhoto) {
    saylark::test::TempDir dir;
    struct Row {
        const char* name;
        QByteArray bytes;
        bool photo;
    };
    const Row rows[] = {
        {"jpeg", encoded("JPEG"), true},
        {"png", encoded("PNG"), true},
        {"bmp", encoded("BMP"), true},
        {"jpeg behind a byte", QByteArray(1, 'x') + encoded("JPEG"), false},
        {"text", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), false},
        {"empty", QByteArray(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path file = dir / "them.jpg";
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(row.bytes.data(), row.bytes.size());
        const QImage photo = circularPhoto(QString::fromStdString(file.string()), 20);
        EXPECT_EQ(!photo.isNull(), row.photo);
        if (row.photo) {
            EXPECT_EQ(photo.size(), QSize(20, 20));
        }
    }
}

// A camera's photo, far larger than any avatar and not square, is read at
// the avatar's size and shows its centre square: green, between bands of red
// on its long sides that the circle must leave out.
TEST(LibraryPhoto, ALargePhotoShowsItsCentreSquare) {
    saylark::test::TempDir dir;
    for (const QSize size : {QSize(1800, 900), QSize(700, 1400), QSize(64, 48)}) {
        SCOPED_TRACE(size.width());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        const int edge = std::min(size.width(), size.height());
        const QRect centre((size.width() - edge) / 2, (size.height() - edge) / 2, edge, edge);
        for (int y = centre.top(); y <= centre.bottom(); ++y)
            for (int x = centre.left(); x <= centre.right(); ++x) image.setPixel(x, y, qRgb(0, 200, 0));
        const fs::path file = dir / "camera.jpg";
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "JPEG", 95));
        const QImage photo = circularPhoto(QString::fromStdString(file.string()), 96);
        ASSERT_EQ(photo.size(), QSize(96, 96));
        // Inside the circle, from edge to edge across its middle.
        for (const QPoint point : {QPoint(48, 48), QPoint(6, 48), QPoint(89, 48), QPoint(48, 6), QPoint(48, 89)}) {
            const QColor shown = QColor::fromRgba(photo.pixel(point));
            EXPECT_LT(shown.red(), 60) << point.x() << "," << point.y();
            EXPECT_GT(shown.green(), 150) << point.x() << "," << point.y();
        }
        EXPECT_EQ(qAlpha(photo.pixel(0, 0)), 0);
    }
}

// The window shows the avatar's initials while its photo is read and decoded
// on Qt's image reader thread (a library's rows would otherwise decode one
// photo each on the window's thread before their first frame), then the
// photo; an avatar made again (a row after the library changed) shows the
// photo at once from the image cache, unless the photo's version changed.
TEST(LibraryPhoto, AnAvatarShowsItsInitialsUntilItsPhotoIsReadOnce) {
    saylark::test::TempDir dir;
    const fs::path file = dir / "them.jpg";
    const QByteArray bytes = encoded("JPEG");
    std::ofstream(file, std::ios::binary).write(bytes.data(), bytes.size());
    QQmlEngine engine;
    addAppImportPath(engine);
    addImageProviders(engine);
    QQmlComponent component(&engine);
    component.setData("import Saylark.Design\nAvatar { name: \"Jordan Avery\" }", QUrl());
    const auto avatarOf = [&](const char* version) {
        return std::unique_ptr<QObject>(
            component.createWithInitialProperties({{QStringLiteral("photoPath"), QString::fromStdString(file.string())},
                                                   {QStringLiteral("photoVersion"), QString::fromLatin1(version)}}));
    };
    {
        const std::unique_ptr<QObject> avatar = avatarOf("1");
        ASSERT_NE(avatar, nullptr) << component.errorString().toStdString();
        EXPECT_FALSE(avatar->property("showsPhoto").toBool());
        EXPECT_TRUE(avatar->findChild<QQuickItem*>(QStringLiteral("avatarInitials"))->isVisible());
        EXPECT_TRUE(test::waitUntil([&] { return avatar->property("showsPhoto").toBool(); }));
    }
    EXPECT_TRUE(avatarOf("1")->property("showsPhoto").toBool()) << "made again, from the cache";
    EXPECT_FALSE(avatarOf("2")->property("showsPhoto").toBool()) << "another version is read again";
}

}  // namespace
}  // namespace saylark::app
