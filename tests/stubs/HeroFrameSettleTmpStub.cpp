// The controller's settlement members until their bodies land: recorded.
#include "fight/HeroFrame.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// The slot is journalled so that a test can tell which hero attacked when several do in one
// settlement.
void FIGHT_HERO_INFO::ProcessAttack() { stubs::record("FIGHT_HERO_INFO::ProcessAttack", slot); }

// A null info is recorded as -1, which keeps the call visible in the journal without reading
// through the pointer.
void HeroFrame::effectHandle(ELIMINATE_CHESS_INFO* info) {
    stubs::record("HeroFrame::effectHandle", info ? static_cast<int>(info->type) : -1);
}
// Calls none of the other settlement members, so a test that needs the later steps must call them
// itself.
void HeroFrame::settlementHandle() { stubs::record("HeroFrame::settlementHandle"); }
void HeroFrame::OnExchangeChess() { stubs::record("HeroFrame::OnExchangeChess"); }
void HeroFrame::OnSettleBegin() { stubs::record("HeroFrame::OnSettleBegin"); }
// Only the number of pieces is recorded, so a null list and an empty one both appear as 0.
void HeroFrame::CalcSingleGroupEffect(const std::vector<Chess*>* pieces) {
    stubs::record("HeroFrame::CalcSingleGroupEffect", pieces ? static_cast<int>(pieces->size()) : 0);
}
void HeroFrame::DisplaySingleGroupEffect(int combo) { stubs::record("HeroFrame::DisplaySingleGroupEffect", combo); }
// Hands the value back unchanged whatever the bonus, so 50 with a bonus of 20 stays 50 and a test
// can work out totals without the addition.
double HeroFrame::CalcValueWithBounsKindAddition(double value, int bonus, bool fit, int set) {
    stubs::record("HeroFrame::CalcValueWithBounsKindAddition", value, bonus, fit, set);
    return value;
}
void HeroFrame::DisplayEliminateValue(const char* config, int slot, double value, bool keep, bool big) {
    stubs::record("HeroFrame::DisplayEliminateValue", config, slot, value, keep, big);
}
// The damage is only written down; the enemy's hp does not move, so a test that needs a dead enemy
// must set its hp.
void HeroFrame::DamageEnemy(float damage, bool blocked, bool bySkill) {
    stubs::record("HeroFrame::DamageEnemy", damage, blocked, bySkill);
}
// The answer is the same for both values of bySkill; only the journal shows which was passed.
float HeroFrame::CheckEnemyPassiveAction(bool bySkill) {
    stubs::record("HeroFrame::CheckEnemyPassiveAction", bySkill);
    return static_cast<float>(stubs::floatAnswer("HeroFrame::CheckEnemyPassiveAction"));
}
// Records whether a sender was given and not its address, which would differ between runs and make
// the journal impossible to compare.
void HeroFrame::pressRoundOver(engine::Object* sender) { stubs::record("HeroFrame::pressRoundOver", sender != nullptr); }
void HeroFrame::CalcSkillAnnihilateEffect(ELIMINATE_CHESS_INFO* info) {
    stubs::record("HeroFrame::CalcSkillAnnihilateEffect", info ? static_cast<int>(info->type) : -1);
}
void HeroFrame::DisplayAnnihilateEffect() { stubs::record("HeroFrame::DisplayAnnihilateEffect"); }
void HeroFrame::PlayBombDamageProcess() { stubs::record("HeroFrame::PlayBombDamageProcess"); }
// The node is journalled only as present or absent and is left untouched: nothing is added to it
// or run on it.
void HeroFrame::PlayBombDamageEffect(engine::Node* node, int value) {
    stubs::record("HeroFrame::PlayBombDamageEffect", node != nullptr, value);
}

}  // namespace kelvo
