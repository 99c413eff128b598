// One pending guide of the guide layer's tree.
#pragma once

#include "engine/base/Object.h"

namespace kelvo {

class GuideItem : public engine::Object {
public:
    // Autoreleased.
    static GuideItem* create() {
        auto* item = new GuideItem();
        item->autorelease();
        return item;
    }

    int state = 0;
};

}  // namespace kelvo
