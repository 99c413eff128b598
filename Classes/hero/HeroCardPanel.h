// The card panel that the bag's detail pop-up and the slot replacement card
// share: portrait on the element's frame, name, level, stars and the six
// value bars (cost, action value, hp, recovery, attack, armour).
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace kelvo {

class BagDB;
class QMyLayer;

struct HeroCardPanel {
    static constexpr float kBarWidth = 165;
    static constexpr float kBarHeight = 30;
    // "Detail_Img_TipBg" and everything on it, added to the layer; the
    // panel (the layer itself when the section builds nothing). With a
    // level badge the level sits on "level_bg.png".
    static engine::Node* draw(QMyLayer* layer, const BagDB& card, const std::string& name, const char* colourTag,
                              bool levelBadge);
    // "{tag}text value": the text is an argument, never a format.
    static std::string line(const char* colourTag, const char* key, int value);
    static std::string line(const char* colourTag, const char* key, float value);
};

}  // namespace kelvo
