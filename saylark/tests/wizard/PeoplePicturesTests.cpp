// The pick step's contact photos: cut round like every avatar (the centre
// square of the photo inside a circle, the corners clear), at the size the
// row asks for.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "SaylarkCore/messages/PersonSummary.hpp"
#include "wizard/PeoplePictures.hpp"

namespace saylark::app {
namespace {

// Encodes a plain coloured photo in memory, hands it to pictureOf() as a person's image data, and
// checks the size of the result and its alpha at the corners and the centre. Absent bytes, bytes
// that are no image and a null person must each give a null image.
std::vector<std::uint8_t> jpeg(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return {bytes.begin(), bytes.end()};
}

TEST(PeoplePictures, ContactPhotosAreRound) {
    PersonSummary person;
    person.id = "c:1";
    person.imageData = jpeg(300, 200, Qt::red);
    // A request for 88 is met exactly, an empty size gives 256, and 4000 is cut to 1024. The
    // centre square of a 300 by 200 photo is 200 wide, so the last two pictures are larger than
    // their source.
    struct Case {
        QSize requested;
        int side;
    } cases[] = {{QSize(88, 88), 88}, {QSize(), 256}, {QSize(4000, 4000), 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const QImage image = PeoplePictures::pictureOf(&person, c.requested);
        ASSERT_EQ(image.size(), QSize(c.side, c.side));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "a corner outside the circle";
        EXPECT_EQ(qAlpha(image.pixel(c.side - 1, c.side - 1)), 0);
        const QColor centre = image.pixelColor(c.side / 2, c.side / 2);
        EXPECT_EQ(centre.alpha(), 255);
        // JPEG is lossy, so the red need not come back as exactly 255.
        EXPECT_GT(centre.red(), 200);
    }
}

TEST(PeoplePictures, NoPhotoGivesNoPicture) {
    PersonSummary person;
    EXPECT_TRUE(PeoplePictures::pictureOf(&person, QSize(88, 88)).isNull());
    person.imageData = std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_TRUE(PeoplePictures::pictureOf(&person, QSize(88, 88)).isNull());
    EXPECT_TRUE(PeoplePictures::pictureOf(nullptr, QSize(88, 88)).isNull());
}

}  // namespace
}  // namespace saylark::app
