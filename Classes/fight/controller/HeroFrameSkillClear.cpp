// Pieces cleared by a hero's board skill, valued for the caster and the
// others and settled at once without ending the turn; and the bombs the
// monsters planted, sent at the player when their pieces fly off.
#include "fight/controller/HeroFrame.h"

#include "fight/model/FightArgs.h"
#include "fight/model/FightMgr.h"
#include "fight/controller/FightPresenter.h"
#include "engine/actions/ActionInterval.h"
#include "fight/board/ZDNChess.h"
#include "formulas/Formula.h"
#include "net/data/HeroStorageLib.h"

namespace kelvo {

namespace {

// Pieces of one kind family in a clear and how many carry the bonus.
struct ClearTally {
    int pieces = 0;
    int bonus = 0;
    // The fixed step of 0.1 per bonus piece of a skill clear.
    double bonusFactor() const { return bonus * 0.1 + 1.0; }
};

// card x pieces x coefficient x (bonus pieces x 0.1 + 1.0) / 10, in double
// in that order, onto one of the caster's accumulators.
void addForCaster(float& total, const char* label, double card, double coefficient, const ClearTally& tally,
                  KindOfChess kind) {
    CFightMgr::FightTrace(" %s %.2lf 系数 %.2lf\n", label, card, coefficient);
    const double value = card * tally.pieces * coefficient * tally.bonusFactor() / 10;
    total = static_cast<float>(static_cast<double>(total) + value);
    CFightMgr::FightTrace("  效果: %s %7.2f(+%7.2lf)\n", GetEffectDesc(kind), total, value);
}

}  // namespace

void HeroFrame::CalcSkillAnnihilateEffect(ELIMINATE_CHESS_INFO* info) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    const int slot = mgr->GetBoardSkillEffectInfo().casterUnit;
    if (slot < 1 || slot > 4 || !m_heroes[slot].hero) return;
    const int rank = m_heroes[slot].hero->heroDB.rank;
    const int r = FightArgRankIndex(rank);
    const std::vector<Chess*> none;
    const std::vector<Chess*>& pieces = info->pieces ? *info->pieces : none;
    CFightMgr::FightTrace("\n%d号位 %d阶英雄，技能消除共%d个点\n", slot, rank, static_cast<int>(pieces.size()));

    ClearTally attack, energy, heal;
    int key = 1;
    for (const Chess* piece : pieces) {
        ELIMINATE_INFO record;
        record.kind = piece->getKind();
        record.count = 1;
        record.bonus = piece->TestStatus(kChessBonus) ? 1 : 0;
        record.position = ChessCentre(piece);
        AddChessStatuses(record, piece);
        m_groupResults[key++] = record;
        ClearTally* tally = record.kind >= 0 && record.kind <= 2 ? &attack
                            : record.kind == 3                   ? &energy
                            : record.kind == 4                   ? &heal
                                                                 : nullptr;
        if (tally) {
            ++tally->pieces;
            tally->bonus += record.bonus;
        }
    }
    if (!(info->type & 1u)) {
        CFightMgr::FightTrace(" 本技能不获得宝石效果\n");
        return;
    }

    FIGHT_HERO_INFO& caster = m_heroes[slot];
    CFightMgr::FightTrace(" 消除攻击宝珠 %d个, 其中加成宝珠 %d 个", attack.pieces, attack.bonus);
    if (attack.pieces > 0)
        addForCaster(caster.attackTotal, "卡牌攻击力", mgr->GetStatusValue(0, 7, slot), g_fightArgSkillAtk[r], attack,
                     0);

    CFightMgr::FightTrace(" 消除能量宝珠 %d个, 其中加成宝珠 %d 个\n", energy.pieces, energy.bonus);
    if (energy.pieces > 0) {
        CFightMgr::FightTrace("  效果: %s ", GetEffectDesc(3));
        for (BagDB* hero : mgr->GetMyTeamHeroes()) {
            const int s = hero ? hero->slot_id : 0;
            if (s < 1 || s > 4 || !m_heroes[s].inUse) break;
            // The caster gives its energy to the others.
            const double value = s == slot ? 0.0 : energy.pieces * energy.bonusFactor() * g_fightArgSkillCp[r];
            FIGHT_HERO_INFO& entry = m_heroes[s];
            entry.energyTotal = static_cast<float>(static_cast<double>(entry.energyTotal) + value);
            CFightMgr::FightTrace("   hero %d: %7.2f(+%7.2lf)", s, entry.energyTotal, value);
        }
    }

    CFightMgr::FightTrace(" 消除治疗宝珠 %d个, 其中加成宝珠 %d 个\n", heal.pieces, heal.bonus);
    if (heal.pieces > 0)
        addForCaster(caster.healTotal, "卡牌生命回复", mgr->GetStatusValue(0, 4, slot), g_fightArgSkillHp[r], heal, 4);
}

void HeroFrame::DisplayAnnihilateEffect() {
    CFightMgr::GetInstance()->StatisticsAdd(12, static_cast<int>(m_groupResults.size()));
    // A copy: a flight may change the map it came from.
    const std::map<int, ELIMINATE_INFO> records = m_groupResults;
    for (const auto& record : records) DisplayEliminateFly(record.second);
}

void HeroFrame::PlayBombDamageProcess() {
    // A bomb already sent is not sent again: each one hits once.
    if (m_bombsLaunched > m_flyBombs.size()) m_bombsLaunched = m_flyBombs.size();
    for (size_t i = m_bombsLaunched; i < m_flyBombs.size(); ++i) {
        engine::Node* node = m_flyBombs[i].node;
        const int value = m_flyBombs[i].value;
        // The node only flies; the hit keeps the flow's time on the action node.
        if (node) node->runAction(engine::MoveBy::create(0.5f, engine::Point(-1024, 0)));
        runLater(0.5f, [this, node, value] { PlayBombDamageEffect(node, value); });
    }
    m_bombsLaunched = m_flyBombs.size();
}

void HeroFrame::PlayBombDamageEffect(engine::Node* node, int value) {
    const float result = GetSkillFormulaResult(1, 0, 0, value, 0.0);
    CFightMgr::GetInstance()->ChangesValue(0, 1, result, 0);
    m_presenter->UpdatePlayerInfo();
    for (auto it = m_flyBombs.begin(); it != m_flyBombs.end(); ++it) {
        if (node ? it->node != node : (it->node != nullptr || it->value != value)) continue;
        if (it->node) {
            it->node->removeFromParent();
            it->node->release();
        }
        m_flyBombs.erase(it);
        if (m_bombsLaunched > 0) --m_bombsLaunched;
        break;
    }
}

void HeroFrame::releaseFlyBombs() {
    for (FLY_BOMB_INFO& bomb : m_flyBombs)
        if (bomb.node) bomb.node->release();
    m_flyBombs.clear();
    m_bombsLaunched = 0;
}

}  // namespace kelvo
