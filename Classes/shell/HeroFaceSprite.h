// The face sprite of a hero, laid out by an entry of "ui_element.ini" (its
// body comes with the shell's hero widgets), and the name shown for a card.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace kelvo {

class BagDB;
class HeroDB;

// A new autoreleased face of the hero row; null when it cannot be built.
engine::Node* CreateHeroFaceSprite(const char* entry, const HeroDB* hero, int flag, bool shader);

// The hero row's name; for the player's own main hero (ids 10011 to 10015
// and 10021 to 10025) the role name; empty for a null card or a hero id the
// library does not hold.
std::string GetCardName(const BagDB* card);

}  // namespace kelvo
