// Stateless helpers mixed into the libraries and screens: copies of the game
// records, random texts of the text table, TTF titles at layout positions.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class LabelTTF;
class Node;
struct Color3B;
}  // namespace engine

namespace kelvo {

class BagDB;
class HeroDB;
class PVPListDB;
class QMyLayer;

class GameCommonFun {
public:
    virtual ~GameCommonFun() = default;
    // Every instance field and the static row of b into a; nothing when
    // either is null.
    static void copyBagDB_BtoA(BagDB* a, const BagDB* b);
    // Every field of b into a; nothing when either is null.
    static void copyBtoA(HeroDB* a, const HeroDB* b);
    // Every field of the source room record into the destination.
    static void copyPvplistAtoB(PVPListDB* a, const PVPListDB* b);
    // out := the text of prefix followed by n, n drawn from 1 to the integer
    // text of countKey (qk_randomRangei); a count below 1 (or no number)
    // gives "" and draws nothing. Both ids name texts of the text table.
    static void RandomStrMethod(const char* countKey, const char* prefix, std::string& out);
    // point := ("x", "y") of the section of "ini/GuidePos.ini" (0 when
    // absent), read through the engine's ini file; the second form adds the
    // offset.
    static constexpr const char* kGuidePosFile = "ini/GuidePos.ini";
    static void setIniPos(const char* section, engine::Point& point);
    static void setIniPos(const char* section, engine::Point& point, const engine::Point& offset);
    // The time left as "STR_PASS_GIFT_HOUR" of the whole hours, or under an
    // hour "STR_PASS_GIFT_MIN" of the minutes; a negative count reads as 0.
    static std::string getlastTime(int seconds);
    // A TTF label of the game font in the size and colour, at the position of
    // the section's node (which goes onto the layer), added to the parent.
    // Null when no font loads.
    static engine::LabelTTF* CreateTTFStr(engine::Node* parent, const char* section, const char* text,
                                          const engine::Color3B& colour, float size, QMyLayer* layer);
};

}  // namespace kelvo
