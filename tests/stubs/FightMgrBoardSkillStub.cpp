// The prepared board skill that the board reads, until the board-skill
// bodies land: what a test set.
#include "fight/FightMgr.h"
#include "stubs/BoardSkillStub.h"

namespace stubs {

BoardSkill& boardSkill() {
    static BoardSkill skill;
    return skill;
}

}  // namespace stubs

namespace kelvo {

int CFightMgr::GetBoardSkillEffectType() { return stubs::boardSkill().type; }

int CFightMgr::GetBoardSkillEffectValue() { return stubs::boardSkill().value; }

int CFightMgr::GetBoardSkillClearEffectCommand() {
    std::vector<int>& commands = stubs::boardSkill().commands;
    if (commands.empty()) return 0;
    const int command = commands.back();
    commands.pop_back();
    return command;
}

int CFightMgr::GetBoardSkillArgvFormulaId() { return stubs::boardSkill().formulaId; }

std::vector<int> CFightMgr::GetBoardSkillTargetSet() { return stubs::boardSkill().targets; }

std::vector<int> CFightMgr::GetBoardSkillTargetEffectPointSet() { return stubs::boardSkill().points; }

bool CFightMgr::TestDeutericEffect(int bits) {
    for (int test : stubs::boardSkill().lineTests)
        if (test == bits) return true;
    return false;
}

}  // namespace kelvo
