// Resource descriptors of rewards and prices: a text "type:id:amount" (or
// "type:amount") read into a record.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace kelvo {

class showMaterialInfo;

// Spelled as the rest of the game spells it.
struct RESOUCRE_INFO {
    int type = 0;
    int id = 0;
    int amount = 0;
    // By type, then id ascending; of equal type and id the larger amount first.
    bool operator<(const RESOUCRE_INFO& other) const;
};

// Three numbers separated by ":" are type, id and amount; two are type and
// amount (id 0); parts that are missing or no number read 0.
RESOUCRE_INFO GetResourceInfo(const char* text);
// The picture of a resource: "gold.png" (1), "lumosoul.png" (2), the
// material row's picture (4), the hero row's face (5), "rmb.png" (6),
// "bag.png" (7); "" for any other type or an id without row.
std::string GetResourceImageName(int type, int id);
// The icon node of a resource laid out by the named section: a hero's face
// (null while the hero table is absent), a fragment's face, or the plain
// icon of "ResourceImg" ("MailItemEnergy" for energy) with the picture; a
// non-zero amount adds its count text as "ResourceNum" (a fragment with
// enough pieces: "FragmentNum_Enough"). Autoreleased.
engine::Node* CreateResourceNode(int type, int id, int amount, const char* layout);
// The same of a record; null for null.
engine::Node* CreateResourceNode(const RESOUCRE_INFO* info, const char* layout);
// The same of a text read by GetResourceInfo.
engine::Node* CreateResourceNode(const char* text, const char* layout);
// A sprite of the layout with the amount inside ("ResourceInNum"); a hero
// fragment shows its face instead. Null for null info or when the layout
// builds no sprite. Autoreleased.
engine::Node* CreateAmountInResourceNode(const RESOUCRE_INFO* info, const char* layout);
// The item tooltip of a resource, filled and laid out, for the caller to
// add: gold and Lumo soul by their texts, a material by its row, any other
// type empty. The point is the touch in window coordinates. Autoreleased;
// null when the layer cannot be made.
showMaterialInfo* CreateItemTip(int type, int id, const engine::Point& point);
// The flash of a newly gained icon: after delay + 4/24 s the node and all
// below it turn white in 1/24 s and back in 2/24 s while the node scales
// to 0.857 and back to 1; a "ResourceNew_ForEff" node added after the
// gathering (so it never flashes) pulses 0.9 and back after the delay.
constexpr float kNewFlashScale = 0.857f;
constexpr float kNewMarkScale = 0.9f;
void PlayCardNewEffect(engine::Node* node, float delay);

}  // namespace kelvo
