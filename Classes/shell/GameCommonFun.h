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

namespace qk {
class qkTextLabel;
}

namespace kelvo {

class AdvancedItemDB;
class BagDB;
class FontStyle;
class HeroDB;
class MaterialConfig;
class TaskConfig;
struct tAttrItem;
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
    // Every field of b into a; nothing when either is null.
    static void copyAttriBtoA(tAttrItem* a, const tAttrItem* b);
    static void copyTaskBToA(TaskConfig* a, const TaskConfig* b);
    static void copyMaterialBToA(MaterialConfig* a, const MaterialConfig* b);
    // The item's description, name, title, kind and attribute type into the
    // material row; nothing when either is null.
    static void copyMaterialInfo(MaterialConfig* row, const AdvancedItemDB* item);

    // ---- placing ----
    // b centred in a, moved by (dx, dy), anchor (0.5, 0.5), added to a; a b
    // that has a parent is moved over. Nothing when either is null.
    static void setPicXY(engine::Node* a, engine::Node* b, float dx, float dy);
    static void set_B_In_A_Middle(engine::Node* a, engine::Node* b);
    static void initSpritePos(engine::Node* sprite, const engine::Point& anchor, const engine::Point& position);

    // ---- pictures by state or element (other values leave out unchanged) ----
    static void getPointImg(int state, std::string& out);
    static void setBackColorAndIconColor(int element, std::string& back, std::string& icon);
    static void setTeamBottom(int element, std::string& out);
    // Always "heroBack.png" and "heroBack_2.png", whatever the element.
    static void setBackColorAndButtomColor(int element, std::string& back, std::string& bottom);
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
    // ---- rank stars ----
    // Stars of a hero type (1, 2, 3: "star_4.png" for a slot, "star_2.png",
    // "star_3.png", "star_1.png" earned; any other type "star_1.png").
    // Slots are clamped to 0..10 and earned to 0..slots (one log line).
    static constexpr int kRankSlotsMax = 10;
    // A star at (node x - 32 x index, node y), added to the node.
    static engine::Node* DrawRank(engine::Node* node, int index, int type, bool slot);
    // The same scaled, the step 41 at a scale other than 1; with remember the
    // game singleton keeps the star as its white star.
    static engine::Node* DrawRankBig(engine::Node* node, int index, int type, bool slot, float scale, bool remember);
    // The section's "star_1.png" sprite, hidden, is the anchor; a container
    // of the slot stars with the earned ones from the left is placed at the
    // anchor shifted right by (slots - 1) x 16 and added to the layer or the
    // parent. The container is returned (null without layer or parent).
    static engine::Node* DrawAllRank(const char* section, int slots, int earned, int type, QMyLayer* layer);
    static engine::Node* DrawAllRank(engine::Node* parent, const char* section, int slots, int earned, int type);
    // The same with the earned stars from the right, at the scale. The parent
    // form remembers its last earned star: its world position less 41 in x
    // becomes the singleton's white-star position; the singleton's white star
    // is cleared before and after, so a star of another screen is never read.
    static engine::Node* DrawAllRankLeftToRight(const char* section, int slots, int earned, int type, QMyLayer* layer,
                                                float scale);
    static engine::Node* DrawAllRankLeftToRight(engine::Node* parent, const char* section, int slots, int earned,
                                                int type, float scale);
    // A TTF label of the game font in the size and colour, at the position of
    // the section's node (which goes onto the layer), added to the parent.
    // Null when no font loads.
    static engine::LabelTTF* CreateTTFStr(engine::Node* parent, const char* section, const char* text,
                                          const engine::Color3B& colour, float size, QMyLayer* layer);

    // ---- map helpers (world and area maps) ----
    // One coordinate of the cubic Bezier curve through a, b, c, d at t.
    static float bezierat(float a, float b, float c, float d, float t);
    // A map point's state from the progress recorded for it in the tree
    // (integer objects by decimal id; 0 when absent): 2 equal, 3 below,
    // else 1; 3 for the player's highest pass.
    static int getPointCommonState(qk::qkAVLTree* tree, int id, int progress);

    // ---- rich-text lines ----
    // The section's text label, made empty at its configured width, with the
    // game's tags registered, then given the text wrapped at width with the
    // alignment (qk::TextAglinType). The first form adds it to the layer's
    // container, the second to the parent. Null without layer (first form),
    // parent (second) or section.
    static constexpr float kLineWidth = 200;
    static qk::qkTextLabel* DrawString(const char* section, const char* text, FontStyle* style, int alignment,
                                       float width, QMyLayer* layer);
    static qk::qkTextLabel* DrawString(engine::Node* parent, const char* section, const char* text, FontStyle* style,
                                       int alignment, float width, QMyLayer* layer);
    static qk::qkTextLabel* DrawStringText(engine::Node* parent, const char* section, const char* text,
                                           FontStyle* style, int alignment, float width, QMyLayer* layer);
    // "{code}text{null}", left, 200 wide.
    static qk::qkTextLabel* DrawNormalStr(engine::Node* parent, const char* section, const char* text, const char* code,
                                          FontStyle* style, QMyLayer* layer);
    // "{teamC}label<value, no decimals>{null}", left, 200 wide, on the layer.
    static qk::qkTextLabel* EveryAttribute(QMyLayer* layer, const char* section, const char* label, float value,
                                           FontStyle* style);
    // The section's sprite goes onto the parent; under it the stretched line
    // "pvp_enterline2.png" (anchor (0, 0), the size) and the icon (anchor
    // (0, 0) at (-1, -2)); a text goes under the line as "Detail_AttriStr",
    // left, at that section's configured width. Null, and nothing added,
    // when the line picture or the parent is missing; else the section's
    // sprite.
    static engine::Node* drawAttriBg(engine::Node* parent, const char* section, engine::Node* icon,
                                     const engine::Size& size, QMyLayer* layer, FontStyle* style, const char* text);
    // A new markup label, cascading colour, anchor (0, 0) at the position,
    // wrapped at the size's width with the alignment; the short form sets
    // the text only. Autoreleased.
    static qk::qkTextLabel* CreateTextFast(const char* text, const engine::Point& position, const engine::Size& size,
                                           int alignment);
    static qk::qkTextLabel* CreateTextFast(const char* text, const engine::Point& position);
};

}  // namespace kelvo
