// What the board calls of the fight manager's life cycle, save and guide
// until their bodies land: the plain fight's answers (fight mode 1, act mode
// 0, layout valid, no tip), or what a test set.
#include "fight/FightMgr.h"
#include "stubs/BoardSkillStub.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// The answer 0 counts as unset, so a test that sets 0 still gets mode 1, while setting 3 gives 3.
// The call itself is not journalled.
int CFightMgr::GetFightMode() {
    const long long mode = stubs::intAnswer("CFightMgr::GetFightMode");
    return mode ? static_cast<int>(mode) : 1;
}

// Read without a fallback, so an unset answer comes out as act mode 0, and the query leaves no
// trace in the journal.
int CFightMgr::GetActMode() { return static_cast<int>(stubs::intAnswer("CFightMgr::GetActMode")); }

void CFightMgr::OnChessBoardStateChanged() { stubs::record("CFightMgr::OnChessBoardStateChanged"); }

void CFightMgr::OnSettleBegin() { stubs::record("CFightMgr::OnSettleBegin"); }

void CFightMgr::SaveData() { stubs::record("CFightMgr::SaveData"); }

void CFightMgr::LoadChessBoard() { stubs::record("CFightMgr::LoadChessBoard"); }

void CFightMgr::TagChessLayout() { stubs::record("CFightMgr::TagChessLayout"); }

// The journal entry carries the method's own name, but the answer is read under the opposite key,
// ending in Invalid. That lets the default 0 mean a valid layout; a test sets any non-zero value
// there to make the layout invalid.
bool CFightMgr::IsChessLayoutValid() {
    stubs::record("CFightMgr::IsChessLayoutValid");
    return stubs::intAnswer("CFightMgr::IsChessLayoutInvalid") == 0;
}

void CFightMgr::RevertChessLayout() { stubs::record("CFightMgr::RevertChessLayout"); }

void CFightMgr::PrepairNextForceMove() { stubs::record("CFightMgr::PrepairNextForceMove"); }

void CFightMgr::SetGuideLayerMaskFlag(bool on) { stubs::record("CFightMgr::SetGuideLayerMaskFlag", on); }

const char* CFightMgr::GetEvnetTipCfg(int kind, int round) {
    stubs::record("CFightMgr::GetEvnetTipCfg", kind, round);
    const char* tip = stubs::textAnswer("CFightMgr::GetEvnetTipCfg");
    // An empty text becomes null, so a caller sees a missing tip as a null pointer and never as an
    // empty string.
    return tip[0] ? tip : nullptr;
}

}  // namespace kelvo

namespace stubs {

// One record, built on the first call and kept for the whole run. Tests fill it and the getters
// below read it, so whatever one test leaves in it is still there for the next.
BoardSkill& boardSkill() {
    static BoardSkill skill;
    return skill;
}

}  // namespace stubs

namespace kelvo {

int CFightMgr::GetBoardSkillEffectType() { return stubs::boardSkill().type; }

int CFightMgr::GetBoardSkillEffectValue() { return stubs::boardSkill().value; }

// Each call consumes one command from the back of the shared list. With commands {5, 7} the calls
// return 7, then 5, then 0 from there on; a stored 0 therefore looks the same as an empty list.
int CFightMgr::GetBoardSkillClearEffectCommand() {
    // Must be a reference: popping from a copy would leave the shared list full, and the same
    // command would come back on each call.
    std::vector<int>& commands = stubs::boardSkill().commands;
    if (commands.empty()) return 0;
    const int command = commands.back();
    commands.pop_back();
    return command;
}

int CFightMgr::GetBoardSkillArgvFormulaId() { return stubs::boardSkill().formulaId; }

// Returned by value, so a caller may change its set without touching the shared record.
std::vector<int> CFightMgr::GetBoardSkillTargetSet() { return stubs::boardSkill().targets; }

std::vector<int> CFightMgr::GetBoardSkillTargetEffectPointSet() { return stubs::boardSkill().points; }

// Matches the whole number, not single bits: with lineTests {3}, asking for 3 is true but asking
// for 1 is false.
bool CFightMgr::TestDeutericEffect(int bits) {
    for (int test : stubs::boardSkill().lineTests)
        if (test == bits) return true;
    return false;
}

}  // namespace kelvo
