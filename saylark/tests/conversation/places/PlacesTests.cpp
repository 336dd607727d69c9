// The places page's rows and pins; the map's first framing, zoom, turn and
// tilt (a point's view position and back); the picture a gesture is drawn
// from; where its words go; and its geography file when damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <fstream>

#include "SaylarkCore/platform/MapTiles.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/places/GeographyPainter.hpp"
#include "conversation/places/MapCamera.hpp"
#include "conversation/places/MapLabels.hpp"
#include "conversation/places/MapPicture.hpp"
#include "conversation/places/PlaceMap.hpp"
#include "conversation/places/PlacesModel.hpp"
#include "design/Palette.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

constexpr double kJan2024 = 725760000.0;

Message placed(std::int64_t id, std::optional<Place> place, std::optional<std::string> handle = "+15550001") {
    Message m;
    m.id = id;
    m.date = Date{kJan2024 + id * 3600.0};
    m.handle = std::move(handle);
    m.place = std::move(place);
    return m;
}

Place at(double lat, double lon, Place::Source source = Place::Source::sharedLocation,
         std::optional<std::string> label = std::nullopt) {
    Place p;
    p.latitude = lat;
    p.longitude = lon;
    p.source = source;
    p.label = std::move(label);
    return p;
}

std::unique_ptr<ConversationModel> modelOf(std::vector<Message> messages) {
    ThreadArchive archive;
    archive.title = "Tessa";
    archive.meName = "Me";
    Participant tessa;
    tessa.name = "Tessa";
    tessa.handles = {"+15550001"};
    archive.participants = {tessa};
    archive.messages = std::move(messages);
    return std::make_unique<ConversationModel>(std::move(archive), LibraryItem{}, "/tmp");
}

TEST(PlacesModel, RowsNewestFirstWithTitlesSymbolsAndLines) {
    std::vector<Message> messages;
    for (int i = 0; i < 43; ++i) messages.push_back(placed(i, std::nullopt));
    messages[3].place = at(1, 2, Place::Source::photo);
    messages[10].place = at(3, 4, Place::Source::sharedLocation);
    Place address;  // an address nobody located
    address.label = "12 Harbour Road";
    messages[42].place = address;
    messages[42].fromMe = true;
    const auto conversation = modelOf(messages);
    PlacesModel places;
    places.setConversation(conversation.get());

    EXPECT_EQ(places.rows(), (std::vector<std::int64_t>{42, 10, 3}));
    const struct {
        int row;
        const char* title;
        const char* symbol;
        const char* sender;
    } cases[] = {{0, "12 Harbour Road", "mappin", "Me"},
                 {1, "Shared location", "location.fill", "Tessa"},
                 {2, "Photo location", "camera.fill", "Tessa"}};
    for (const auto& c : cases) {
        const QModelIndex index = places.index(c.row);
        EXPECT_EQ(places.data(index, PlacesModel::titleRole).toString(), c.title);
        EXPECT_EQ(places.data(index, PlacesModel::symbolRole).toString(), c.symbol);
        EXPECT_TRUE(places.data(index, PlacesModel::lineRole).toString().startsWith(QString(c.sender) + " · "));
    }
    // The address has no coordinates: a row, no pin. Pins are newest first;
    // a pin's title is the label, else the date; its symbol a camera or a pin.
    ASSERT_EQ(places.pins().size(), 2u);
    EXPECT_EQ(places.pins()[0].message, 10);
    EXPECT_EQ(places.pins()[0].symbol, "mappin");
    EXPECT_EQ(places.pins()[1].symbol, "camera.fill");
    EXPECT_FALSE(places.pins()[1].title.isEmpty());
}

TEST(PlacesModel, PinsOnlyForCoordinatesOnTheGlobe) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double lat, lon;
        bool pinned;
    } cases[] = {{nan, 10, false},    {10, nan, false},     {inf, 0, false},      {-inf, 0, false}, {0, inf, false},
                 {90.0001, 0, false}, {-90.0001, 0, false}, {0, 180.0001, false}, {90, 0, true},    {0, 180, true},
                 {0, -180, true},     {85.1, 5, true},      {0, 0, true}};
    std::vector<Message> messages;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        messages.push_back(placed(static_cast<std::int64_t>(i), at(cases[i].lat, cases[i].lon)));
    const auto conversation = modelOf(messages);
    PlacesModel places;
    places.setConversation(conversation.get());
    EXPECT_EQ(places.rowCount(), static_cast<int>(std::size(cases)));  // every place keeps its row
    std::set<std::int64_t> pinned;
    for (const auto& pin : places.pins()) pinned.insert(pin.message);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(pinned.count(static_cast<std::int64_t>(i)) == 1, cases[i].pinned)
            << cases[i].lat << " " << cases[i].lon;
    }
}

TEST(PlacesModel, NoPinsWithoutCoordinates) {
    Place address;
    address.label = "Somewhere";
    const auto conversation = modelOf({placed(0, address)});
    PlacesModel places;
    places.setConversation(conversation.get());
    EXPECT_EQ(places.rowCount(), 1);
    EXPECT_FALSE(places.hasPins());
}

TEST(MapProjection, ClampsLatitudesAtTheMapsEdge) {
    EXPECT_DOUBLE_EQ(mercator(85.1, 0).y, mercator(mercatorLimit, 0).y);
    EXPECT_NEAR(mercator(mercatorLimit, 0).y, 0.0, 1e-9);
    EXPECT_NEAR(mercator(-90, 0).y, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(mercator(0, 0).x, 0.5);
    EXPECT_NEAR(latitudeOf(mercator(48.85, 2.35).y), 48.85, 1e-9);
}

TEST(MapCamera, FirstFramingTakesTheShortestSpanOfLongitudes) {
    const double w = 600, h = 280;
    // Fiji and Samoa lie either side of 180°: across it is 16°, not 344°.
    const MapCamera pacific = MapCamera::framing({mercator(-18, 178), mercator(-14, -172)}, w, h);
    EXPECT_LT(pacific.span, 0.1);
    EXPECT_TRUE(pacific.centerX < 0.02 || pacific.centerX > 0.98) << pacific.centerX;
    // Lisbon and Berlin: the short way is east of Lisbon.
    const MapCamera europe = MapCamera::framing({mercator(38.7, -9.1), mercator(52.5, 13.4)}, w, h);
    EXPECT_NEAR(europe.centerX, mercator(0, (-9.1 + 13.4) / 2).x, 1e-9);
    for (const auto& p : {mercator(38.7, -9.1), mercator(52.5, 13.4)}) {
        const auto v = europe.viewOf(p.x, p.y, w, h);
        EXPECT_TRUE(v->x > 0 && v->x < w && v->y > 0 && v->y < h) << v->x << "," << v->y;
    }
}

TEST(MapCamera, OnePinShowsAboutAThousandKilometres) {
    const double w = 600, h = 280;
    const MapCamera equator = MapCamera::framing({mercator(0, 30)}, w, h);
    EXPECT_NEAR(equator.span * MapCamera::earthKilometres, 1000, 1);
    EXPECT_NEAR(equator.centerX, mercator(0, 30).x, 1e-12);
    // At 60° north the projection doubles distances: twice the units.
    const MapCamera north = MapCamera::framing({mercator(60, 30)}, w, h);
    EXPECT_NEAR(north.span * MapCamera::earthKilometres, 2000, 2);
    // Pins at one spot frame like one pin; no pins show the world.
    EXPECT_EQ(MapCamera::framing({mercator(0, 30), mercator(0, 30)}, w, h), equator);
    EXPECT_EQ(MapCamera::framing({}, w, h).span, 1.0);
}

TEST(MapCamera, ZoomKeepsThePointUnderThePointerAndStaysInRange) {
    const double w = 600, h = 280;
    const MapCamera start = MapCamera::framing({mercator(40, -3)}, w, h);
    const auto before = start.unitAt(100, 70, w, h);
    const MapCamera closer = start.zoomed(2, 100, 70, w, h);
    const auto after = closer.unitAt(100, 70, w, h);
    EXPECT_NEAR(closer.span, start.span / 2, 1e-12);
    EXPECT_NEAR(after->x, before->x, 1e-12);
    EXPECT_NEAR(after->y, before->y, 1e-12);
    EXPECT_EQ(start.zoomed(1e9, 300, 140, w, h).span, MapCamera::narrowestSpan);
    EXPECT_EQ(start.zoomed(1e-9, 300, 140, w, h).span, MapCamera::widestSpan);
    // Dragging wraps around the world sideways and stops at the north edge,
    // but for the margin that keeps a pin there whole.
    const MapCamera world = MapCamera{}.clamped(w, h);
    EXPECT_NEAR(world.dragged(w / 2, h / 2, w / 2 - w * 0.75, h / 2, w, h).centerX, 0.25, 1e-12);
    EXPECT_NEAR(world.dragged(w / 2, 0, w / 2, h, w, h).dragged(w / 2, 0, w / 2, h, w, h).centerY,
                h / w / 2 - MapCamera::edgeMargin / w, 1e-12);
}

TEST(MapCamera, APinAtThePoleStaysInsideTheView) {
    const double w = 600, h = 280;
    for (const auto& points : {std::vector{mercator(89.9, 10)}, std::vector{mercator(89.9, 10), mercator(60, -100)},
                               std::vector{mercator(-89.9, 40)}}) {
        const MapCamera camera = MapCamera::framing(points, w, h);
        for (const MercatorPoint& p : points) {
            const auto v = camera.viewOf(p.x, p.y, w, h);
            ASSERT_TRUE(v);
            EXPECT_GE(v->y, 12.0) << p.y;  // half a pin
            EXPECT_LE(v->y, h - 12.0) << p.y;
        }
    }
}

TEST(MapCamera, TurnedAndTiltedViewsMapPointsToTheScreenAndBack) {
    const double w = 600, h = 280;
    const MapCamera flat = MapCamera::framing({mercator(38.72, -9.14)}, w, h);
    for (double rotation : {0.0, 37.0, 90.0, 200.0}) {
        for (double pitch : {0.0, 30.0, 60.0}) {
            const MapCamera camera = flat.rotated(rotation, w, h).pitched(pitch, w, h);
            for (const auto& [px, py] : {std::pair{0.0, 0.0}, {w, 0.0}, {w / 2, h / 2}, {17.0, h}, {w, h}}) {
                const auto u = camera.unitAt(px, py, w, h);
                ASSERT_TRUE(u) << rotation << "/" << pitch << " at " << px << "," << py;
                const auto v = camera.viewOf(u->x, u->y, w, h);
                ASSERT_TRUE(v);
                EXPECT_NEAR(v->x, px, 1e-6);
                EXPECT_NEAR(v->y, py, 1e-6);
            }
        }
    }
    // Turned 90° clockwise, north lies to the right of the centre.
    const MapCamera turned = flat.rotated(90, w, h);
    const auto north = turned.viewOf(flat.centerX, flat.centerY - flat.span / 10, w, h);
    EXPECT_NEAR(north->x, w / 2 + w / 10, 1e-6);
    EXPECT_NEAR(north->y, h / 2, 1e-6);
    // Tilted, the ground ahead shrinks and the ground behind grows; the
    // centre stays; the tilt stops at 60° and turns wrap.
    const MapCamera tilted = flat.pitched(45, w, h);
    const double step = flat.span / 20;
    const auto ahead = tilted.viewOf(flat.centerX, flat.centerY - step, w, h),
               behind = tilted.viewOf(flat.centerX, flat.centerY + step, w, h);
    EXPECT_LT(h / 2 - ahead->y, w / 20);
    EXPECT_GT(behind->y - h / 2, w / 20 * std::cos(45 * M_PI / 180));
    EXPECT_NEAR(tilted.viewOf(flat.centerX, flat.centerY, w, h)->y, h / 2, 1e-9);
    EXPECT_EQ(flat.pitched(200, w, h).pitch, MapCamera::maximumPitch);
    EXPECT_EQ(flat.pitched(-5, w, h).pitch, 0.0);
    EXPECT_NEAR(flat.rotated(-30, w, h).rotation, 330.0, 1e-9);
}

TEST(MapCamera, ZoomAndDragKeepThePointUnderThePointerWhenTurnedAndTilted) {
    const double w = 600, h = 280;
    const MapCamera camera = MapCamera::framing({mercator(48.86, 2.35)}, w, h).rotated(50, w, h).pitched(40, w, h);
    const auto before = camera.unitAt(120, 60, w, h);
    const auto after = camera.zoomed(1.7, 120, 60, w, h).unitAt(120, 60, w, h);
    EXPECT_NEAR(after->x, before->x, 1e-12);
    EXPECT_NEAR(after->y, before->y, 1e-12);
    const auto grabbed = camera.unitAt(100, 200, w, h);
    const auto moved = camera.dragged(100, 200, 400, 90, w, h).unitAt(400, 90, w, h);
    EXPECT_NEAR(moved->x, grabbed->x, 1e-12);
    EXPECT_NEAR(moved->y, grabbed->y, 1e-12);
    // A point behind the eye has no place on the screen.
    EXPECT_FALSE(camera.pitched(60, w, h).viewOf(camera.centerX, camera.centerY + 100 * camera.span, w, h));
}

// Three marks on the map plane, one a colour, to find again in a frame.
struct Mark {
    MercatorPoint at;
    QRgb colour;
};
const Mark marks[] = {{{0.02, 0.45}, qRgb(255, 0, 0)}, {{0.55, 0.5}, qRgb(0, 255, 0)}, {{0.62, 0.58}, qRgb(0, 0, 255)}};

// The middle of the pixels of a mark's colour in `frame`, in view pixels; nothing if none.
std::optional<QPointF> foundMark(const QImage& frame, QRgb colour) {
    double x = 0, y = 0, count = 0;
    for (int row = 0; row < frame.height(); ++row) {
        for (int column = 0; column < frame.width(); ++column) {
            const QRgb p = frame.pixel(column, row);
            const int want[] = {qRed(colour), qGreen(colour), qBlue(colour)}, got[] = {qRed(p), qGreen(p), qBlue(p)};
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && (want[c] == 255 ? got[c] > 128 : got[c] < 100);
            if (!near) continue;
            x += column + 0.5, y += row + 0.5, ++count;
        }
    }
    if (count == 0) return std::nullopt;
    const double ratio = frame.devicePixelRatio();
    return QPointF(x / count / ratio, y / count / ratio);
}

TEST(MapPicture, AGestureFrameShowsEachPointWhereTheViewPutsIt) {
    const QSizeF size(600, 280);
    const QColor beyond(90, 90, 90);
    const MapCamera world = MapCamera{}.clamped(size.width(), size.height());
    struct Case {
        const char* what;
        MapCamera camera;
        double ratio;
    };
    const Case cases[] = {
        {"flat", world, 1},
        {"across the 180th meridian", MapCamera{0.9, 0.5, 1.0, 0, 0}, 1},
        {"closer, off the centre", world.zoomed(1.4, 200, 90, size.width(), size.height()), 1},
        {"turned", world.rotated(37, size.width(), size.height()), 1},
        {"turned and tilted", world.rotated(200, size.width(), size.height()).pitched(50, size.width(), size.height()),
         1},
        {"at two device pixels a pixel",
         world.rotated(-20, size.width(), size.height()).pitched(30, size.width(), size.height()), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapPicture picture;
        // The picture is drawn for the view's first scale; the view then moves.
        picture.make(world, size, c.ratio, false, [](QPainter* p, const MapCamera&, QSizeF side) {
            p->fillRect(QRectF(QPointF(0, 0), side), QColor(200, 200, 200));
            p->setPen(Qt::NoPen);
            for (const Mark& mark : marks) {
                p->setBrush(QColor(mark.colour));
                p->drawEllipse(QPointF(mark.at.x * side.width(), mark.at.y * side.height()), 4, 4);
            }
        });
        ASSERT_TRUE(picture.fits(c.camera, size, c.ratio, false));
        const QImage& frame = picture.frame(c.camera, size, c.ratio, 20, beyond);
        ASSERT_EQ(frame.size(), (size * c.ratio).toSize());
        for (const Mark& mark : marks) {
            // Of the world's copies, the one in view.
            std::optional<QPointF> expected;
            for (const double copy : {-1.0, 0.0, 1.0}) {
                const auto v = c.camera.viewOf(mark.at.x + copy, mark.at.y, size.width(), size.height());
                if (v && QRectF(QPointF(8, 8), size - QSizeF(16, 16)).contains(v->x, v->y))
                    expected = QPointF(v->x, v->y);
            }
            const auto found = foundMark(frame, mark.colour);
            ASSERT_EQ(found.has_value(), expected.has_value()) << qRed(mark.colour) << "," << qGreen(mark.colour);
            if (!found) continue;
            EXPECT_NEAR(found->x(), expected->x(), 1.0);
            EXPECT_NEAR(found->y(), expected->y(), 1.0);
        }
        // Outside the rounded corners nothing; in the middle the plane.
        EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(frame.pixel(frame.width() - 1, frame.height() - 1)), 0);
        EXPECT_EQ(qAlpha(frame.pixel(frame.width() / 2, 2)), 255);
    }
    // Tilted far enough, the ground beyond the map's north edge shows at the top.
    MapPicture picture;
    const MapCamera north = MapCamera{0.5, 0.08, 0.5, 0, 60};
    picture.make(north, size, 1, false, [](QPainter* p, const MapCamera&, QSizeF side) {
        p->fillRect(QRectF(QPointF(0, 0), side), Qt::white);
    });
    const QImage& frame = picture.frame(north, size, 1, 0, beyond);
    ASSERT_LT(north.unitAt(300, 1, size.width(), size.height())->y, 0);
    EXPECT_EQ(frame.pixel(300, 1), beyond.rgb());
    EXPECT_EQ(frame.pixel(300, 278), qRgb(255, 255, 255));
    // Farther or closer than the picture's scale allows, or in the other appearance: drawn anew.
    EXPECT_FALSE(picture.fits(north.zoomed(2, 300, 140, size.width(), size.height()), size, 1, false));
    EXPECT_FALSE(picture.fits(north.zoomed(0.5, 300, 140, size.width(), size.height()), size, 1, false));
    EXPECT_FALSE(picture.fits(north, size, 1, true));
    EXPECT_FALSE(MapPicture::serves(MapCamera{0.5, 0.5, 0.1, 0, 0}, size, 1));
}

// The share of pixels two frames differ in, by more than a little.
double differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60)
                ++count;
        }
    }
    return double(count) / (a.width() * a.height());
}

TEST(PlaceMap, AGestureLooksLikeTheViewDrawnAnewInEitherAppearance) {
    auto model = modelOf({placed(0, at(38.72, -9.14)), placed(1, at(-33.87, 151.21)), placed(2, at(40.71, -74.0))});
    PlacesModel places;
    places.setConversation(model.get());
    PlaceMap map;
    map.setWidth(600);
    map.setHeight(280);
    map.setPlaces(&places);
    const auto painted = [&map] {
        QImage image(600, 280, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        map.paint(&p);
        return image;
    };
    const MapCamera world = map.camera().rotated(25, 600, 280).pitched(35, 600, 280);
    const MapCamera moved = world.dragged(300, 140, 330, 150, 600, 280);
    Palette* palette = Palette::instance();
    const bool wasDark = palette->dark();
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The appearance changes in the middle of the gesture: its picture follows.
        map.showCamera(world, true);
        painted();
        palette->setDark(dark);
        map.showCamera(moved, true);
        const QImage gesture = painted();
        EXPECT_TRUE(map.drewFromPicture());
        map.showCamera(moved);
        const QImage still = painted();
        EXPECT_FALSE(map.drewFromPicture());
        EXPECT_LT(differing(gesture, still), 0.02);
    }
    palette->setDark(wasDark);
    // At city scale a gesture's frames are drawn as they are, with quicker lines.
    map.showCamera(MapCamera::framing({mercator(38.72, -9.14), mercator(38.70, -9.2)}, 600, 280), true);
    painted();
    map.showCamera(map.camera().rotated(10, 600, 280).pitched(40, 600, 280), true);
    const QImage city = painted();
    EXPECT_FALSE(map.drewFromPicture());
    map.showCamera(map.camera());
    EXPECT_LT(differing(city, painted()), 0.02);
    // The world's picture is let go at city scale, and made again once the
    // world is back and its frame shown, before any gesture.
    EXPECT_EQ(map.pictureBytes(), 0u);
    map.showCamera(world);
    painted();
    EXPECT_EQ(map.pictureBytes(), 0u);
    QCoreApplication::processEvents();
    EXPECT_GT(map.pictureBytes(), 600u * 600u * 4);
}

TEST(MapLabels, NamesTakeTheirFirstFreeSpotAndNeverOverlap) {
    const QRectF bounds(0, 0, 200, 100);
    // Three names at one point, each with the same two spots; the third has none left.
    const std::vector<QRectF> spots = {{10, 10, 50, 12}, {10, 30, 50, 12}};
    const auto chosen =
        MapLabels::place({spots, spots, spots, {{150, 90, 80, 12}}, {{100, 10, 20, 12}}}, {{95, 5, 10, 10}}, bounds);
    EXPECT_EQ(chosen, (std::vector<int>{0, 1, -1, -1, -1}));  // outside the view; on a pin
}

TEST(MapLabels, TheHoverLabelKeepsOffTheNeighbouringPin) {
    const QRectF bounds(4, 4, 592, 272);
    const QSizeF size(120, 24);
    // Free above: above.
    EXPECT_EQ(MapLabels::hoverBox({300, 140}, size, 12, {}, bounds), QRectF(240, 140 - 12 - 6 - 24, 120, 24));
    // A pin just above: below instead, covering neither pin.
    const QRectF below = MapLabels::hoverBox({300, 140}, size, 12, {{310, 105}}, bounds);
    EXPECT_GT(below.top(), 140);
    EXPECT_FALSE(below.intersects(QRectF(298, 93, 24, 24)));
    // At the top edge with a pin below: beside it.
    const QRectF beside = MapLabels::hoverBox({300, 16}, size, 12, {{300, 50}}, bounds);
    EXPECT_TRUE(bounds.contains(beside));
    EXPECT_FALSE(beside.intersects(QRectF(288, 38, 24, 24)));
    EXPECT_FALSE(beside.intersects(QRectF(288, 4, 24, 24)));
}

TEST(GeographyPainter, ADamagedOrTruncatedFileDrawsNoGeographyAndNeverCrashes) {
    test::TempDir dir;
    MapLayer layer;
    layer.kind = MapLayerKind::shore;
    layer.detail = 0;
    layer.minutes = 90 * 60;
    layer.columns = 4;
    layer.rows = 2;
    layer.tiles.resize(8);
    for (auto& tile : layer.tiles) tile = MapTile{{1, 1, 1, 1}, {}, {}};
    const auto whole = MapTiles::write({layer});
    const MapCamera world = MapCamera{}.clamped(300, 140);
    // Paints the file of `bytes` and gives the colours at (110, 50), in the
    // tile of column 1, row 0, and at (190, 50), in column 2.
    const auto painted = [&](const std::vector<std::uint8_t>& bytes) {
        const auto path = dir / "world.map";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const MapGeography geography(QString::fromStdString(path.string()));
        GeographyPainter painter(geography);
        QImage image(300, 140, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        painter.paint(&p, world, QSizeF(300, 140), {false, QFont()}, {});
        return std::pair{image.pixelColor(110, 50), image.pixelColor(190, 50)};
    };
    const auto [land, otherLand] = painted(whole);
    const auto [sea, otherSea] = painted({});
    ASSERT_NE(land, sea);
    EXPECT_EQ(land, otherLand);
    // A table cut short: no geography at all.
    EXPECT_EQ(painted(std::vector<std::uint8_t>(whole.begin(), whole.begin() + 40)), painted({}));
    // A tile whose line count runs past its bytes: that tile is left out, its neighbour drawn.
    const std::size_t tileOne = whole[32] | (whole[33] << 8) | (whole[34] << 16) | (std::size_t(whole[35]) << 24);
    std::vector<std::uint8_t> damaged = whole;
    damaged[tileOne + 5] = 0x7f;
    EXPECT_EQ(painted(damaged), std::pair(sea, land));
    // The last tile cut: the others still drawn.
    EXPECT_EQ(painted(std::vector<std::uint8_t>(whole.begin(), whole.end() - 3)).first, land);
}

}  // namespace
}  // namespace saylark::app
