// The hero storage screen's sort until it lands: recorded, and sorted by
// slot as the screen's type 1 does.
#include <algorithm>

#include "hero/HeroGrowthScreens.h"
#include "hero/HeroStorageFrame.h"
#include "net/data/HeroStorageLib.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// The card count and sort type are journaled before the order changes, so a line is left even for
// an empty list or a sort type that does nothing here.
void HeroStorageFrame::SortBag(std::vector<BagDB*>& cards, int sortType) {
    stubs::record("HeroStorageFrame::SortBag", cards.size(), sortType);
    // Types other than 1 leave the cards as they came. For type 1, slots 3, 1, 2 become 1, 2, 3,
    // and cards sharing a slot keep their relative order because the sort is stable. The
    // comparison reads through both pointers, so a null entry is not allowed.
    if (sortType == 1)
        std::stable_sort(cards.begin(), cards.end(),
                         [](const BagDB* a, const BagDB* b) { return a->slot_id < b->slot_id; });
}

void UIHeroUpdateLayer::showFinishActor() { stubs::record("UIHeroUpdateLayer::showFinishActor"); }
void UIHeroUpdateLayer::updateSoulAndMoney() { stubs::record("UIHeroUpdateLayer::updateSoulAndMoney"); }
void UIHeroUpdateLayer::updateData() { stubs::record("UIHeroUpdateLayer::updateData"); }
void UIHeroAdvancedLayer::evolutionOk() { stubs::record("UIHeroAdvancedLayer::evolutionOk"); }
void UIHeroAdvancedLayer::resetBtnLock() { stubs::record("UIHeroAdvancedLayer::resetBtnLock"); }
void UIHeroAdvancedLayer::hideBtn() { stubs::record("UIHeroAdvancedLayer::hideBtn"); }
void UIUpdateSkillLayer::closeLock() { stubs::record("UIUpdateSkillLayer::closeLock"); }
void UIUpdateSkillLayer::countMaterialNum() { stubs::record("UIUpdateSkillLayer::countMaterialNum"); }
void HeroStorageDetailLayer::doLock(bool locked) { stubs::record("HeroStorageDetailLayer::doLock", locked); }
void UIHeroTeamInfoLayer::doResetHeroIcon() { stubs::record("UIHeroTeamInfoLayer::doResetHeroIcon"); }
// HeroGrowthScreensStub.cpp defines this same method, so a program can link only one of the two
// files.
void ChoosePlayerIconBtnLayer::doSetIconOk() { stubs::record("ChoosePlayerIconBtnLayer::doSetIconOk"); }
void BagScrollViewLayer::addBagNumOk() { stubs::record("BagScrollViewLayer::addBagNumOk"); }

}  // namespace kelvo
