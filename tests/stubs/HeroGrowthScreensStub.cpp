// The hero screens' calls from the growth, lock and team replies until the
// screens land: recorded.
#include "hero/HeroGrowthScreens.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void UIHeroUpdateLayer::showFinishActor() { stubs::record("UIHeroUpdateLayer::showFinishActor"); }
void UIHeroUpdateLayer::updateSoulAndMoney() { stubs::record("UIHeroUpdateLayer::updateSoulAndMoney"); }
void UIHeroUpdateLayer::updateData() { stubs::record("UIHeroUpdateLayer::updateData"); }
void UIHeroAdvancedLayer::evolutionOk() { stubs::record("UIHeroAdvancedLayer::evolutionOk"); }
void UIHeroAdvancedLayer::resetBtnLock() { stubs::record("UIHeroAdvancedLayer::resetBtnLock"); }
void UIHeroAdvancedLayer::hideBtn() { stubs::record("UIHeroAdvancedLayer::hideBtn"); }
void UIUpdateSkillLayer::closeLock() { stubs::record("UIUpdateSkillLayer::closeLock"); }
void UIUpdateSkillLayer::countMaterialNum() { stubs::record("UIUpdateSkillLayer::countMaterialNum"); }
void ChoosePlayerIconBtnLayer::doSetIconOk() { stubs::record("ChoosePlayerIconBtnLayer::doSetIconOk"); }

}  // namespace kelvo
