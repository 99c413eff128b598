// The face sprite of a hero, laid out by an entry of "ui_element.ini". Its
// body comes with the shell's hero widgets.
#pragma once

namespace engine {
class Node;
}

namespace kelvo {

class HeroDB;

// A new autoreleased face of the hero row; null when it cannot be built.
engine::Node* CreateHeroFaceSprite(const char* entry, const HeroDB* hero, int flag, bool shader);

}  // namespace kelvo
