// A hero card's face as the storage grid and the resolve list draw it on a
// 102 by 102 node: element background and picture centred, the favourite
// mark, the level badge with "Lv.%d" and the element badge. Main thread only.
#pragma once

namespace engine {
class Node;
}

namespace kelvo {

class BagDB;

// Adds the face's sprites and label to node; pictures that do not load are
// left out. The level's box is 100 wide and levelHeight high (the storage
// grid's 25, the resolve list's 20).
void DrawHeroCardFace(engine::Node* node, const BagDB& card, float levelHeight);

}  // namespace kelvo
