// Location services of the Java activity: location updates, reverse
// geocoding, and the distance between two coordinates. The Java side reports
// fixes through the export Java_org_qkCore_lib_qkLocation_onGetLocationCoordinate2D.
//
// Java calls on "org/qkCore/lib/qkActivity" ("setLocationConfig" (ID)V,
// "startLocation" ()V, "stopLocation" ()V, "getPlacemark"
// (DD)Ljava/lang/String;) are skipped silently when missing. The delegate
// is called on the thread of the Java callback, expected to be the main one.
#pragma once

#include "base/qkCString.h"
#include "base/qkObject.h"

namespace qk {

class qkArray;

class qkLocationCoordinate2D : public qkObject {
public:
    qkLocationCoordinate2D(double lat = 0.0, double lon = 0.0) : latitude(lat), longitude(lon) {}
    static qkLocationCoordinate2D* create(double lat, double lon);  // autoreleased
    double latitude;                                                // degrees
    double longitude;                                               // degrees
};

struct qkLocationConfig {
    int mode = 1;
    double distance = 1000.0;
    int reserved = 1;  // not passed on
};

class qkPlacemark : public qkObject {
public:
    qkCString name, country, postalCode, ISOcountryCode, ocean, inlandWater, administrativeArea, subAdministrativeArea,
        locality, subLocality, thoroughfare, subThoroughfare;
    // Fills every text from section "address" of ini text (missing keys: "").
    void fillFromIniText(const char* text);
};

class qkLocateDelegate {
public:
    virtual ~qkLocateDelegate() = default;
    virtual void didFailWithError() {}
    // locations: qkLocationCoordinate2D objects, borrowed for the call.
    virtual void didUpdateLocations(qkArray* locations) = 0;
    virtual void didUpdateCurrentLocation(qkLocationCoordinate2D* location) = 0;
    virtual void didUpdateCurrentGeocoder(qkPlacemark* placemark) = 0;
};

class qkLocation {
public:
    static qkLocation* shareLocation();
    static void purgeShareLocation();
    qkLocation(const qkLocation&) = delete;
    qkLocation& operator=(const qkLocation&) = delete;

    // Not owned; may be null.
    void setDelegate(qkLocateDelegate* delegate) { m_delegate = delegate; }
    qkLocateDelegate* getDelegate() const { return m_delegate; }

    void setConfig(const qkLocationConfig& config);
    void startLocate(const qkLocationConfig& config);
    void startLocate() { startLocate(qkLocationConfig()); }
    void stopLocate();
    // Asks the activity for the placemark of a coordinate and hands it to
    // the delegate's didUpdateCurrentGeocoder (nothing when the method is
    // missing). Answers false when the Java method is missing.
    bool getGeocoder(const qkLocationCoordinate2D& coordinate);

    // sign(degrees) x (|degrees| + (|minutes| + |seconds| / 60) / 60); a
    // degree value of 0 counts as positive.
    static double convertToDecimal(double degrees, double minutes, double seconds);
    // Great-circle distance in kilometres, rounded to four decimals.
    static double getDistance(const qkLocationCoordinate2D& a, const qkLocationCoordinate2D& b);

    // What the Java callback does: a coordinate to the delegate.
    void deliverLocation(double latitude, double longitude);

private:
    qkLocation() = default;
    qkLocateDelegate* m_delegate = nullptr;
};

}  // namespace qk
