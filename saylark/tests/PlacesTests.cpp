// The places page's rows and pins, and the map's first framing and zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "conversation/ConversationModel.hpp"
#include "conversation/MapCamera.hpp"
#include "conversation/PlacesModel.hpp"

namespace saylark::app {
namespace {

constexpr double kJan2024 = 725760000.0;

// A higher id is an hour later, so newest first means descending ids. The default handle is the
// one modelOf gives its participant, which is how a message gets its sender's name.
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
    // Sent by "Me" although its handle is Tessa's: fromMe decides the name in the row's line.
    messages[42].fromMe = true;
    const auto conversation = modelOf(messages);
    PlacesModel places;
    places.setConversation(conversation.get());

    // The 40 messages without a place give no row, and the rows hold message ids, not positions
    // among the places.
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
    // NaN fails every ordered comparison, so a check that only rejects values beyond the limits
    // would let it through. The limits 90, 180 and -180 themselves count as on the globe; 85.1
    // lies beyond the map's edge but is pinned, and 0, 0 is a place like any other.
    const struct {
        double lat, lon;
        bool pinned;
    } cases[] = {{nan, 10, false},     {10, nan, false}, {inf, 0, false},  {-inf, 0, false}, {0, inf, false},
                 {90.0001, 0, false},  {-90.0001, 0, false}, {0, 180.0001, false},
                 {90, 0, true},        {0, 180, true},   {0, -180, true},  {85.1, 5, true},  {0, 0, true}};
    std::vector<Message> messages;
    for (std::size_t i = 0; i < std::size(cases); ++i) messages.push_back(placed(static_cast<std::int64_t>(i), at(cases[i].lat, cases[i].lon)));
    const auto conversation = modelOf(messages);
    PlacesModel places;
    places.setConversation(conversation.get());
    EXPECT_EQ(places.rowCount(), static_cast<int>(std::size(cases)));  // every place keeps its row
    // Message ids are the indexes of the cases, so the set can be looked up by case.
    std::set<std::int64_t> pinned;
    for (const auto& pin : places.pins()) pinned.insert(pin.message);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(pinned.count(static_cast<std::int64_t>(i)) == 1, cases[i].pinned) << cases[i].lat << " " << cases[i].lon;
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

// mercator maps the world to a unit square with y running from 0 at the north edge to 1 at the
// south. A pole would project to infinity, so latitudes beyond mercatorLimit are held at the edge;
// latitudeOf undoes the projection for those within it.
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
    // From 178° to -172° is 2° + 8° = 10°, or about 0.028 of the world's width, which leaves room
    // for a margin under 0.1. The middle is -177°, where x is 3 / 360 = 0.008; x wraps at 180°, so
    // a centre near either end is accepted.
    EXPECT_LT(pacific.span, 0.1);
    EXPECT_TRUE(pacific.centerX < 0.02 || pacific.centerX > 0.98) << pacific.centerX;
    // Lisbon and Berlin: the short way is east of Lisbon.
    const MapCamera europe = MapCamera::framing({mercator(38.7, -9.1), mercator(52.5, 13.4)}, w, h);
    // x is linear in longitude, so the centre is that of the mean, 2.15°.
    EXPECT_NEAR(europe.centerX, mercator(0, (-9.1 + 13.4) / 2).x, 1e-9);
    for (const auto& p : {mercator(38.7, -9.1), mercator(52.5, 13.4)}) {
        const auto v = europe.viewOf(p.x, p.y, w, h);
        EXPECT_TRUE(v.x > 0 && v.x < w && v.y > 0 && v.y < h) << v.x << "," << v.y;
    }
}

TEST(MapCamera, OnePinShowsAboutAThousandKilometres) {
    const double w = 600, h = 280;
    const MapCamera equator = MapCamera::framing({mercator(0, 30)}, w, h);
    // A span is the share of the world's width that the view shows, so times earthKilometres it is
    // a distance at the equator.
    EXPECT_NEAR(equator.span * MapCamera::earthKilometres, 1000, 1);
    EXPECT_NEAR(equator.centerX, mercator(0, 30).x, 1e-12);
    // At 60° north the projection doubles distances: twice the units.
    const MapCamera north = MapCamera::framing({mercator(60, 30)}, w, h);
    // The scale grows by 1 / cos(latitude), and cos 60° is 0.5.
    EXPECT_NEAR(north.span * MapCamera::earthKilometres, 2000, 2);
    // Pins at one spot frame like one pin; no pins show the world.
    EXPECT_EQ(MapCamera::framing({mercator(0, 30), mercator(0, 30)}, w, h), equator);
    EXPECT_EQ(MapCamera::framing({}, w, h).span, 1.0);
}

TEST(MapCamera, ZoomKeepsThePointUnderThePointerAndStaysInRange) {
    const double w = 600, h = 280;
    const MapCamera start = MapCamera::framing({mercator(40, -3)}, w, h);
    // The point lies away from the view's centre of 300, 140, since a zoom that ignored the
    // pointer would pass at the centre.
    const auto before = start.unitAt(100, 70, w, h);
    const MapCamera closer = start.zoomed(2, 100, 70, w, h);
    const auto after = closer.unitAt(100, 70, w, h);
    EXPECT_NEAR(closer.span, start.span / 2, 1e-12);
    EXPECT_NEAR(after.x, before.x, 1e-12);
    EXPECT_NEAR(after.y, before.y, 1e-12);
    EXPECT_EQ(start.zoomed(1e9, 300, 140, w, h).span, MapCamera::narrowestSpan);
    EXPECT_EQ(start.zoomed(1e-9, 300, 140, w, h).span, MapCamera::widestSpan);
    // Panning wraps around the world sideways and stops at the north edge.
    const MapCamera world = MapCamera{}.clamped(w, h);
    // Dragging left by 450 of 600 pixels at a span of 1 moves the centre 0.75 east: 0.5 + 0.75 =
    // 1.25, wrapped to 0.25.
    EXPECT_NEAR(world.panned(-w * 0.75, 0, w, h).centerX, 0.25, 1e-12);
    // The view is h / w units high at that span, so with its top at 0 its centre stops at half of
    // that, 280 / 600 / 2 = 0.233.
    EXPECT_NEAR(world.panned(0, 1e6, w, h).centerY, h / w / 2, 1e-12);
}

}  // namespace
}  // namespace saylark::app
