// One pending guide of the guide layer's tree: its presence is the mark.
#pragma once

#include "engine/base/Object.h"

namespace kelvo {

class GuideItem : public engine::Object {
public:
    // Autoreleased; the set-up cannot fail.
    static GuideItem* create() {
        auto* item = new GuideItem();
        item->autorelease();
        return item;
    }

    int state = 1;
};

}  // namespace kelvo
