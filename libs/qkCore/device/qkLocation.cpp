/*
 * Passes location requests to static methods of the Java activity and brings the answers back to a
 * single delegate as engine objects. Fixes arrive later through the JNI export at the end, which
 * hands them to deliverLocation on the shared instance. A geocoder answer comes back inside the
 * same call, as ini text that a placemark parses. Objects made for the delegate are released once
 * its callbacks return, so a delegate that keeps one must retain it. The distance and degree
 * helpers are plain arithmetic and touch neither Java nor the instance.
 */
#include "device/qkLocation.h"

#include <jni.h>

#include <cmath>

#include "android/JniBridge.h"
#include "base/qkArray.h"
#include "io/qkIniFile.h"

namespace qk {

namespace {
constexpr const char* kActivity = "org/qkCore/lib/qkActivity";
qkLocation* s_shareLocation = nullptr;
}  // namespace

qkLocationCoordinate2D* qkLocationCoordinate2D::create(double lat, double lon) {
    auto* c = new qkLocationCoordinate2D(lat, lon);
    c->autorelease();
    return c;
}

void qkPlacemark::fillFromIniText(const char* text) {
    qkIniFile ini;
    // A null text is parsed as an empty one, so the fields then take the "" default below.
    ini.initWithString(text ? text : "", false);
    // Pairs each ini key with the member it fills. A new text field needs a row here, or it keeps
    // its old value when the placemark is filled again.
    const struct {
        const char* key;
        qkCString qkPlacemark::*field;
    } keys[] = {
        {"name", &qkPlacemark::name},
        {"country", &qkPlacemark::country},
        {"postalCode", &qkPlacemark::postalCode},
        {"ISOcountryCode", &qkPlacemark::ISOcountryCode},
        {"ocean", &qkPlacemark::ocean},
        {"inlandWater", &qkPlacemark::inlandWater},
        {"administrativeArea", &qkPlacemark::administrativeArea},
        {"subAdministrativeArea", &qkPlacemark::subAdministrativeArea},
        {"locality", &qkPlacemark::locality},
        {"subLocality", &qkPlacemark::subLocality},
        {"thoroughfare", &qkPlacemark::thoroughfare},
        {"subThoroughfare", &qkPlacemark::subThoroughfare},
    };
    for (const auto& k : keys) this->*(k.field) = ini.getItem("address", k.key, "");
}

qkLocation* qkLocation::shareLocation() {
    if (!s_shareLocation) s_shareLocation = new qkLocation();
    return s_shareLocation;
}

void qkLocation::purgeShareLocation() {
    delete s_shareLocation;
    s_shareLocation = nullptr;
}

void qkLocation::setConfig(const qkLocationConfig& config) {
    engine::JniBridge::callStaticVoidMethod(kActivity, "setLocationConfig", "(ID)V", static_cast<jint>(config.mode),
                                            static_cast<jdouble>(config.distance));
}

void qkLocation::startLocate(const qkLocationConfig& config) {
    // The settings go over first, so that the start call finds them in place.
    setConfig(config);
    engine::JniBridge::callStaticVoidMethod(kActivity, "startLocation", "()V");
}

void qkLocation::stopLocate() { engine::JniBridge::callStaticVoidMethod(kActivity, "stopLocation", "()V"); }

bool qkLocation::getGeocoder(const qkLocationCoordinate2D& coordinate) {
    bool found = false;
    std::string text = engine::JniBridge::callStaticStringMethod(
        &found, kActivity, "getPlacemark", "(DD)Ljava/lang/String;", static_cast<jdouble>(coordinate.latitude),
        static_cast<jdouble>(coordinate.longitude));
    // found separates a missing Java method from an empty answer. With the method present and an
    // empty text, the delegate still gets a placemark, with blank fields, and the result is true.
    if (!found) return false;
    auto* placemark = new qkPlacemark();
    placemark->fillFromIniText(text.c_str());
    if (m_delegate) m_delegate->didUpdateCurrentGeocoder(placemark);
    placemark->release();
    return true;
}

double qkLocation::convertToDecimal(double degrees, double minutes, double seconds) {
    // The sign is taken off first and put back last, so minutes and seconds add to the size of a
    // negative angle. For -30, 15, 36: 36 / 60 = 0.6, 15.6 / 60 = 0.26, result -30.26; adding 0.26
    // to -30 directly would give -29.74.
    const double sign = degrees < 0 ? -1.0 : 1.0;
    return sign * (std::fabs(degrees) + (std::fabs(minutes) + std::fabs(seconds) / 60.0) / 60.0);
}

double qkLocation::getDistance(const qkLocationCoordinate2D& a, const qkLocationCoordinate2D& b) {
    // pi as a float, widened: the distances stored by the game were made so.
    const double rad = static_cast<double>(3.1415927410125732f) / 180.0;
    const double latA = a.latitude * rad, latB = b.latitude * rad;
    const double lonA = a.longitude * rad, lonB = b.longitude * rad;
    const double sLat = std::sin((latA - latB) * 0.5), sLon = std::sin((lonA - lonB) * 0.5);
    // Haversine term: 0 for equal points, and accurate for close ones. One degree of latitude on
    // the same meridian comes out as 111.3195 km.
    const double h = sLat * sLat + std::cos(latA) * std::cos(latB) * sLon * sLon;
    const double d = 2.0 * std::asin(std::sqrt(h)) * 6378.137;
    return std::round(d * 10000.0) / 10000.0;
}

void qkLocation::deliverLocation(double latitude, double longitude) {
    // Without a delegate the fix is dropped; it is not kept for a delegate set later.
    if (!m_delegate) return;
    auto* coordinate = new qkLocationCoordinate2D(latitude, longitude);
    qkArray* locations = new qkArray(1);
    locations->addObject(coordinate);
    // The same coordinate object goes out twice, first alone and then as the one element of the
    // list, so the delegate sees two calls for each fix.
    m_delegate->didUpdateCurrentLocation(coordinate);
    m_delegate->didUpdateLocations(locations);
    locations->release();
    coordinate->release();
}

}  // namespace qk

// The Java VM finds this function by its name, which spells out package, class and method;
// renaming either side breaks the link.
extern "C" JNIEXPORT void JNICALL Java_org_qkCore_lib_qkLocation_onGetLocationCoordinate2D(JNIEnv*, jclass,
                                                                                           jdouble latitude,
                                                                                           jdouble longitude) {
    qk::qkLocation::shareLocation()->deliverLocation(latitude, longitude);
}
