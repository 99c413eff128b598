// Hero faces: the face picture of a hero row with its element frame and an
// optional bottom, on a background from "ui_element.ini" (type 0 a hero
// card, type 1 a hero fragment), and the names shown for hero cards.
#pragma once

#include <string>

namespace engine {
class Node;
}
namespace qk {
class qkShaderInterface;
}

namespace kelvo {

class BagDB;
class HeroDB;
class QMyMenuItemSprite;

// Adds the face (at the node's centre), the frame and with withBottom the
// bottom of "HeroFace_Bottom" to the node; a fragment's face is 0.7 as large
// inside a centred ring. The shader (borrowed, null for none) goes on each.
// Nothing for a null node; a null hero adds nothing either.
void HeroFaceAddWithType(int type, engine::Node* node, const HeroDB* hero, bool withBottom,
                         qk::qkShaderInterface* shader);
void HeroFaceAdd(engine::Node* node, const HeroDB* hero, bool withBottom, qk::qkShaderInterface* shader);
void HeroFragmentAdd(engine::Node* node, const HeroDB* hero, bool withBottom, qk::qkShaderInterface* shader);

// A background sprite of the layout ("heroBack.png" for a fragment, else
// "charabg_<element>.png") with the face added; autoreleased, null for a
// null hero.
engine::Node* CreateHeroFaceSpriteWithType(int type, const char* layout, const HeroDB* hero, bool withBottom,
                                           qk::qkShaderInterface* shader);
// A card's face; withBottom non-zero adds the bottom, shader greys the face
// (the gray effect of the shader manager).
engine::Node* CreateHeroFaceSprite(const char* layout, const HeroDB* hero, int withBottom, bool shader);
engine::Node* CreateHeroFragmentSprite(const char* layout, const HeroDB* hero, bool withBottom,
                                       qk::qkShaderInterface* shader);
// A menu item of "HeroFace_<element>" placed by the layout, with the card's
// face; autoreleased, null for a null hero.
QMyMenuItemSprite* CreateHeroFaceMenuItem(const char* layout, const HeroDB* hero, bool withBottom);

// The name of the friend who lent the support hero: of every friend whose id
// is the hero's lending friend, the last; "" when none matches.
std::string GetHelperName(int supportId);
// The name shown for a card: "" for a null card or an unknown hero; a
// player hero shows the lending friend's name when lent, else the player's
// role name; any other hero its row's name.
std::string GetCardName(const BagDB* card);

}  // namespace kelvo
