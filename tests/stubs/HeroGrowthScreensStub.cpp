// The hero screens' calls from the growth, lock and team replies until the
// screens land: recorded.
#include "hero/HeroGrowthScreens.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void ChoosePlayerIconBtnLayer::doSetIconOk() { stubs::record("ChoosePlayerIconBtnLayer::doSetIconOk"); }

}  // namespace kelvo
