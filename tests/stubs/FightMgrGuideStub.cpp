// The guide's layout check, tips and fields until their bodies land: layout
// valid, no tip, no extra skill, no focus slot, or what a test set.
#include <cstdio>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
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
    // ---- fight screens: "x y w h" in board-picture space when a test sets it ----
    float x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(stubs::textAnswer("CFightMgr::GetForceMoveRect.rect"), "%f %f %f %f", &x, &y, &w, &h) == 4)
        rect = engine::Rect(x, y, w, h);
    return stubs::intAnswer("CFightMgr::GetForceMoveRect") != 0;
}

void CFightMgr::SetGuideLayerMaskFlag(bool on) { stubs::record("CFightMgr::SetGuideLayerMaskFlag", on); }

// ---- fight screens: the forced-move highlight ----
bool CFightMgr::IsGuideLayerNeedMask() { return stubs::intAnswer("CFightMgr::IsGuideLayerNeedMask") != 0; }

// A test's answer "CFightMgr::GetEventInfo" is the first value of a kind-2
// tip (0: none).
const std::vector<int>* CFightMgr::GetEventInfo(int kind, int round) {
    stubs::record("CFightMgr::GetEventInfo", kind, round);
    static std::vector<int> values;
    const long long first = stubs::intAnswer("CFightMgr::GetEventInfo");
    if (first == 0) return nullptr;
    values.assign(1, static_cast<int>(first));
    return &values;
}

// No arrow, or a plain node at the answered x when a test sets one.
engine::Node* CFightMgr::CreateGuideArrow() {
    stubs::record("CFightMgr::CreateGuideArrow");
    const long long x = stubs::intAnswer("CFightMgr::CreateGuideArrow");
    if (x == 0) return nullptr;
    engine::Node* arrow = engine::Node::create();
    arrow->setPosition(engine::Point(static_cast<float>(x), 0));
    return arrow;
}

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
