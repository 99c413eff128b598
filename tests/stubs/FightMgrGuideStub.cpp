// The guide's layout check, tips and fields until their bodies land: layout
// valid, no tip, no extra skill, no focus slot, or what a test set.
#include "engine/base/Geometry.h"
#include "fight/model/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

bool CFightMgr::ProcessGuide() {
    stubs::record("CFightMgr::ProcessGuide");
    return stubs::intAnswer("CFightMgr::ProcessGuide") != 0;
}

bool CFightMgr::IsGuideForbidReload() {
    stubs::record("CFightMgr::IsGuideForbidReload");
    return stubs::intAnswer("CFightMgr::IsGuideForbidReload") != 0;
}

void CFightMgr::TagChessLayout() { stubs::record("CFightMgr::TagChessLayout"); }

bool CFightMgr::IsChessLayoutValid() {
    stubs::record("CFightMgr::IsChessLayoutValid");
    return stubs::intAnswer("CFightMgr::IsChessLayoutInvalid") == 0;
}

void CFightMgr::RevertChessLayout() { stubs::record("CFightMgr::RevertChessLayout"); }

void CFightMgr::PrepairNextForceMove() { stubs::record("CFightMgr::PrepairNextForceMove"); }

bool CFightMgr::GetForceMoveRect(engine::Rect& rect) {
    stubs::record("CFightMgr::GetForceMoveRect");
    rect = engine::Rect();
    return stubs::intAnswer("CFightMgr::GetForceMoveRect") != 0;
}

void CFightMgr::SetGuideLayerMaskFlag(bool on) { stubs::record("CFightMgr::SetGuideLayerMaskFlag", on); }

const char* CFightMgr::GetEvnetTipCfg(int kind, int round) {
    stubs::record("CFightMgr::GetEvnetTipCfg", kind, round);
    const char* tip = stubs::textAnswer("CFightMgr::GetEvnetTipCfg");
    return tip[0] ? tip : nullptr;
}

void CFightMgr::LoadGuideData() { stubs::record("CFightMgr::LoadGuideData"); }

int CFightMgr::GetFocusSkillSlot() { return static_cast<int>(stubs::intAnswer("CFightMgr::GetFocusSkillSlot")); }

int CFightMgr::GetFocusSkillTriggerRound() {
    return static_cast<int>(stubs::intAnswer("CFightMgr::GetFocusSkillTriggerRound"));
}

int CFightMgr::GetGuideExtraSkill() { return static_cast<int>(stubs::intAnswer("CFightMgr::GetGuideExtraSkill")); }

void CFightMgr::ForgetGuideExtraSkill() {
    stubs::record("CFightMgr::ForgetGuideExtraSkill");
    stubs::setAnswer("CFightMgr::GetGuideExtraSkill", 0LL);
}

void CFightMgr::SetGuideExpectedSteps(int steps) { stubs::record("CFightMgr::SetGuideExpectedSteps", steps); }

bool CFightMgr::IsRevertingChessLayout() { return stubs::intAnswer("CFightMgr::IsRevertingChessLayout") != 0; }

void CFightMgr::SetRevertingChessLayout(bool on) {
    stubs::record("CFightMgr::SetRevertingChessLayout", on);
    stubs::setAnswer("CFightMgr::IsRevertingChessLayout", on ? 1LL : 0LL);
}

void CFightMgr::ClearGuideData() { stubs::record("CFightMgr::ClearGuideData"); }

int CFightMgr::GetNotifyGuideStep() { return static_cast<int>(stubs::intAnswer("CFightMgr::GetNotifyGuideStep")); }

}  // namespace kelvo
