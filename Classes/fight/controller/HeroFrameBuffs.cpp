// The buff icons of both sides. Their traces go to the engine log: the
// fight's trace holds only what the fight decides.
#include <algorithm>
#include <string>

#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightInfo.h"
#include "fight/model/FightMgr.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

const char* areaOf(int side) { return side == 0 ? "Fight_MyBuffArea" : "Fight_EnemyBuffArea"; }

float sepX(int side) { return static_cast<float>(UIMgr::GetInstance()->GetConfigValue(areaOf(side), "SepX", 0)); }

}  // namespace

void HeroFrame::AddBuff(const FIGHT_BUFF& buff) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (!CFightMgr::GetSkillConfig(buff.effect.skillId)) return;
    const int side = buff.effect.targetSide;
    if (side != 0 && side != 1) return;
    engine::Node* parent = side == 0 ? m_playerHpBar : m_monsterHpBg;
    if (!parent) return;
    // The picture comes from the skill row: only a package file shows.
    const std::string picture = FightPictureName(mgr->GetBuffResTitle(&buff));
    engine::Node* icon =
        UIMgr::GetInstance()->CreateConfigSprite(areaOf(side), picture.empty() ? nullptr : picture.c_str());
    if (!icon) return;
    parent->addChild(icon);
    std::vector<engine::Node*>& row = m_buffIcons[side];
    icon->setPosition(icon->getPosition() + engine::Point(sepX(side) * static_cast<float>(row.size()), 0));
    icon->retain();
    row.push_back(icon);
    icon->retain();
    m_buffKeys[side][buff.GetKey()].push_back(icon);
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(icon)) rgba->setOpacity(0);
    icon->addChild(UIMgr::GetInstance()->CreateConfigNode("Fight_BuffApp"));
    icon->addChild(UIMgr::GetInstance()->CreateConfigNode("Fight_BuffShine"));
    icon->runAction(engine::Sequence::create(engine::FadeIn::create(0.24f), engine::ScaleTo::create(0.24f, 1.13f),
                                             engine::ScaleTo::create(0.12f, 0.95f),
                                             engine::ScaleTo::create(0.12f, 1.0f), nullptr));
    engine::log("Add Buff %p %d %d", static_cast<void*>(icon), side, buff.GetKey());
}

void HeroFrame::DelBuff(const FIGHT_BUFF& buff) {
    const int side = buff.effect.targetSide;
    if (side != 0 && side != 1) return;
    std::deque<engine::Node*>& icons = m_buffKeys[side][buff.GetKey()];
    if (icons.empty()) return;
    engine::Node* icon = icons.front();
    icons.pop_front();
    // The row still holds the icon until its fade ends; the callback runs
    // on it, so a row cleared meanwhile stops it first.
    icon->runAction(engine::Sequence::createWithTwoActions(
        engine::Spawn::createWithTwoActions(engine::ScaleTo::create(0.24f, 1.2f), engine::FadeOut::create(0.24f)),
        engine::CallFunc::create([this, icon] { ReorderBuff(icon); })));
    icon->release();
    engine::log("Del Buff %p %d %d", static_cast<void*>(icon), side, buff.GetKey());
}

void HeroFrame::ReorderBuff(engine::Node* icon) {
    engine::log("ReorderBuff %p", static_cast<void*>(icon));
    // Called from the icon's own action: it stays until the frame ends.
    icon->retain();
    icon->autorelease();
    for (int side = 0; side < 2; ++side) {
        std::vector<engine::Node*>& row = m_buffIcons[side];
        auto found = std::find(row.begin(), row.end(), icon);
        if (found == row.end()) continue;
        const float gap = sepX(side);
        for (auto after = found + 1; after != row.end(); ++after) {
            (*after)->setPosition((*after)->getPosition() - engine::Point(gap, 0));
            engine::log("Move Buff %p", static_cast<void*>(*after));
        }
        row.erase(found);
        // Removed at the end of its own action: the node goes once that
        // action is done with it.
        icon->removeFromParentAndCleanup(false);
        icon->release();
    }
}

void HeroFrame::ClearBuff(int side) {
    if (side != 0 && side != 1) return;
    for (engine::Node* icon : m_buffIcons[side]) {
        icon->removeFromParent();
        icon->release();
    }
    m_buffIcons[side].clear();
    for (auto& entry : m_buffKeys[side])
        for (engine::Node* icon : entry.second) icon->release();
    m_buffKeys[side].clear();
}

void HeroFrame::ReloadBuff() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    for (int side = 0; side < 2; ++side)
        for (const FIGHT_BUFF& buff : mgr->GetFightInfo(side).buffs) m_presenter->AddBuff(buff);
}

void HeroFrame::releaseBuffIcons() {
    ClearBuff(0);
    ClearBuff(1);
}

}  // namespace kelvo
