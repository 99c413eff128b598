// The map helpers of GameCommonFun: Bezier points and point states.
#include "base/qkAvlTree.h"
#include "net/data/IntegerObject.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"

namespace kelvo {

// The four weights add up to 1, so t = 0 gives a and t = 1 gives d. For 0, 0, 8, 8 at t = 0.5 the
// result is 3 + 1 = 4.
float GameCommonFun::bezierat(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

int GameCommonFun::getPointCommonState(qk::qkAVLTree* tree, int id, int progress) {
    // The highest pass wins over whatever the tree records.
    if (GameSingleton::shareGameSingleton()->getPassMax() == id) return 3;
    int value = 0;
    if (tree)
        if (auto* record = dynamic_cast<IntegerObject*>(tree->searchObject(std::to_string(id).c_str())))
            value = record->getValue();
    // With 5 recorded, progress 5 gives 2, progress 3 gives 3 and progress 7 gives 1.
    if (progress == value) return 2;
    return progress < value ? 3 : 1;
}

}  // namespace kelvo
