// The world screens' shared test pieces: the colour check of a probe and the
// scenes the screens only reach by number.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/screens/ScreenTestSupport.h"

namespace worldtest {

// RGB within 2/255 per channel (RGBA words, alpha ignored).
inline bool near(uint32_t got, uint32_t want) {
    for (int shift : {24, 16, 8})
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

// A screen fixture over plain stand-ins for the world map and the gift map.
class WorldScreenTest : public screentest::ScreenTest {
protected:
    engine::Node* scene() { return director()->getRunningScene(); }
    navtest::StandIns<17, 54> m_standIns;
};

}  // namespace worldtest
