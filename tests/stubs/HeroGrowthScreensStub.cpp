// The hero screens' calls from the growth, lock and team replies until the
// screens land: recorded.
#include "hero/HeroGrowthScreens.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void UIHeroAdvancedLayer::evolutionOk() { stubs::record("UIHeroAdvancedLayer::evolutionOk"); }
void UIHeroAdvancedLayer::resetBtnLock() { stubs::record("UIHeroAdvancedLayer::resetBtnLock"); }
void UIHeroAdvancedLayer::hideBtn() { stubs::record("UIHeroAdvancedLayer::hideBtn"); }
void ChoosePlayerIconBtnLayer::doSetIconOk() { stubs::record("ChoosePlayerIconBtnLayer::doSetIconOk"); }

}  // namespace kelvo
