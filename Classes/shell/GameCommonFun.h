// Stateless helpers mixed into the libraries and screens: copies of the game
// records, random texts of the text table, TTF titles at layout positions.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace qk {
class qkAVLTree;
}  // namespace qk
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
    // A TTF label of the game font in the size and colour, at the position of
    // the section's node (which goes onto the layer), added to the parent.
    // Null when no font loads.
    static engine::LabelTTF* CreateTTFStr(engine::Node* parent, const char* section, const char* text,
                                          const engine::Color3B& colour, float size, QMyLayer* layer);

    // ---- map helpers (world and area maps) ----
    // point := "x", "y" of the section of ini/GuidePos.ini (0 when absent),
    // plus the offset.
    static void setIniPos(const char* section, engine::Point& point);
    static void setIniPos(const char* section, engine::Point& point, const engine::Point& offset);
    // One coordinate of the cubic Bezier curve through a, b, c, d at t.
    static float bezierat(float a, float b, float c, float d, float t);
    // The point picture of a state (1 locked, 2 current, 3 passed); any
    // other state leaves out as it is.
    static void getPointImg(int state, std::string& out);
    // A map point's state from the progress recorded for it in the tree
    // (integer objects by decimal id; 0 when absent): 2 equal, 3 below,
    // else 1; 3 for the player's highest pass.
    static int getPointCommonState(qk::qkAVLTree* tree, int id, int progress);
};

}  // namespace kelvo
