// Small per-player records of the world screens the game singleton owns:
// the matched PvP opponent, the device location (its own header) and the
// remembered map positions. Each grows with the screen that fills it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "world/CellPhoneLocation.h"

namespace kelvo {

class EnemyInfo : public engine::Object {};

class AreaPosRecord : public engine::Object {
public:
    engine::Point worldPos;
    engine::Point areaPos;
};

}  // namespace kelvo
