/*
 * Checks the conversion of degrees, minutes and seconds, the distance between coordinates, the
 * delivery of a position to a delegate and the reading of a placemark from ini text. The delegate
 * belongs to a shared location object, so a test has to unset it before its recorder goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include "base/qkArray.h"
#include "device/qkLocation.h"
#include "support/TestSupport.h"

namespace {

using qk::qkLocation;
using qk::qkLocationCoordinate2D;

TEST(Location, ConvertToDecimal) {
    // The sign comes from the degrees alone, and minutes count by their size: -12 and 30 give -(12
    // + 30/60) = -12.5, while 10 and -30 give 10.5. Negative zero counts as positive.
    const struct {
        double d, m, s, expected;
    } cases[] = {
        {-12, 30, 0, -12.5},
        {12, 30, 0, 12.5},
        {0, 30, 0, 0.5},
        {-0.0, 30, 0, 0.5},
        {10, -30, 0, 10.5},
        {1, 0, 36, 1.01},
        {-1, 1, 1, -(1 + (1 + 1 / 60.0) / 60)},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, qkLocation::convertToDecimal(c.d, c.m, c.s)) << c.d << " " << c.m << " " << c.s;
}

TEST(Location, Distance) {
    qkLocationCoordinate2D origin(0, 0), east(0, 1), shanghai(31.2304, 121.4737), beijing(39.9042, 116.4074);
    EXPECT_EQ(0.0, qkLocation::getDistance(origin, origin));
    // Kilometres along one degree of the equator: 6378.137 * pi / 180 = 111.3195 after rounding to
    // four decimals, which is why an exact comparison works.
    EXPECT_EQ(111.3195, qkLocation::getDistance(origin, east));
    EXPECT_EQ(qkLocation::getDistance(shanghai, beijing), qkLocation::getDistance(beijing, shanghai));
    double d = qkLocation::getDistance(shanghai, beijing);
    EXPECT_NEAR(1068.0, d, 5.0);
    // Rounding to four decimals again must change nothing.
    EXPECT_EQ(d, std::round(d * 10000) / 10000);
}

// Notes the order of the calls and copies the values during them; the two pointers are kept only
// to be compared.
class RecordingLocateDelegate : public qk::qkLocateDelegate {
public:
    void didUpdateLocations(qk::qkArray* locations) override {
        order += "locations;";
        count = locations->count();
        first = static_cast<qkLocationCoordinate2D*>(locations->objectAtIndex(0));
    }
    void didUpdateCurrentLocation(qkLocationCoordinate2D* location) override {
        order += "current;";
        lat = location->latitude;
        lon = location->longitude;
        current = location;
    }
    void didUpdateCurrentGeocoder(qk::qkPlacemark* p) override {
        order += "geocoder;";
        locality = p->locality.c_str();
    }
    std::string order, locality;
    unsigned int count = 0;
    double lat = 0, lon = 0;
    qkLocationCoordinate2D* current = nullptr;
    qkLocationCoordinate2D* first = nullptr;
};

TEST(Location, DeliveredFixReachesTheDelegateOnce) {
    RecordingLocateDelegate delegate;
    qkLocation* loc = qkLocation::shareLocation();
    loc->deliverLocation(1, 2);  // no delegate: nothing
    loc->setDelegate(&delegate);
    loc->deliverLocation(31.5, 121.25);
    loc->setDelegate(nullptr);
    EXPECT_EQ("current;locations;", delegate.order);
    EXPECT_EQ(1u, delegate.count);
    // Both callbacks receive the same coordinate object, the array holding it as its single
    // element.
    EXPECT_EQ(delegate.current, delegate.first);
    EXPECT_EQ(31.5, delegate.lat);
    EXPECT_EQ(121.25, delegate.lon);
}

TEST(Location, PlacemarkFromIniText) {
    qk::qkPlacemark p;
    p.fillFromIniText("[address]\nname = Bund\ncountry = China\nISOcountryCode = CN\nlocality = Shanghai\n");
    EXPECT_STREQ("Bund", p.name.c_str());
    EXPECT_STREQ("CN", p.ISOcountryCode.c_str());
    EXPECT_STREQ("Shanghai", p.locality.c_str());
    EXPECT_STREQ("", p.ocean.c_str());
    qk::qkPlacemark none;
    // Only the address section is read, so a name elsewhere leaves the field empty, as does a key
    // that is absent.
    none.fillFromIniText("[other]\nname = x\n");
    EXPECT_STREQ("", none.name.c_str());
}

}  // namespace
