// The device location the game singleton owns: the texts the position
// report sends. Locating itself comes with the world work.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace kelvo {

class CellPhoneLocation : public engine::Object {
public:
    // "latitude|longitude" of the last fix; empty before one.
    const std::string& getCoordinateText() const { return m_coordinateText; }
    // The place name of the last fix, or the geocoder's error text.
    const std::string& getAreaText() const { return m_areaText; }
    void setCoordinateText(const std::string& text) { m_coordinateText = text; }
    void setAreaText(const std::string& text) { m_areaText = text; }

private:
    std::string m_areaText;
    std::string m_coordinateText;
};

}  // namespace kelvo
