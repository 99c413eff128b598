// The world-boss result dialog, until it lands: recorded; a layer only when
// a test answered "FightBossResultLayer::create" with a non-zero value.
#include "stubs/StubJournal.h"
#include "world/FightBossResultLayer.h"

namespace kelvo {

FightBossResultLayer* FightBossResultLayer::create(int damage) {
    stubs::record("FightBossResultLayer::create", damage);
    if (!stubs::intAnswer("FightBossResultLayer::create")) return nullptr;
    auto* layer = new FightBossResultLayer();
    layer->autorelease();
    return layer;
}

}  // namespace kelvo
