// The buff icons on the offscreen GL context: rows spaced by SepX that close
// up after a removal, one key's icons leaving oldest first, a removal that
// finds no icon, a side cleared during a removal, and a resumed fight's
// icons rebuilt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightInfo.h"
#include "net/data/SkillTree.h"

using kelvo::FIGHT_BUFF;
using kelvo::HeroFrame;

namespace {

constexpr int kSkill = 5200;

class HeroFrameBuffs : public fightscreen::FightScreenTest {
protected:
    std::string extraLayout() const override {
        return "[Fight_MyBuffArea]\nNodeType=1\nValue=pic/Fight_Danger.png\nx=0\ny=0\nSepX=40\n"
               "[Fight_EnemyBuffArea]\nNodeType=1\nValue=pic/Fight_Danger.png\nx=10\ny=0\nSepX=30\n";
    }
    void SetUp() override {
        FightScreenTest::SetUp();
        if (!m_context) return;
        for (int id = kSkill; id < kSkill + 4; ++id) {
            kelvo::skillConfig row;
            row.skill_id = id;
            game()->getSkillTree()->addSkillTable(kelvo::skillTree::skillKey(id).c_str(), &row);
        }
        m_layer = built();
        m_layer->GetStartNode()->stopAllActions();
        m_frame = m_layer->GetFrame();
    }
    static FIGHT_BUFF buff(int skill, int side, int index = 0) {
        FIGHT_BUFF b;
        b.effect.skillId = skill;
        b.effect.index = index;
        b.effect.targetSide = side;
        return b;
    }
    std::vector<float> xs(int side) const {
        std::vector<float> out;
        for (engine::Node* icon : m_frame->GetBuffIcons(side)) out.push_back(icon->getPositionX());
        return out;
    }
    kelvo::GameLayer* m_layer = nullptr;
    HeroFrame* m_frame = nullptr;
};

// Three player buffs stand at 0, 40 and 80; the first leaves after its
// 0.24 s fade and the others close up to 0 and 40.
TEST_F(HeroFrameBuffs, ARowClosesUpAfterARemoval) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (int k = 0; k < 3; ++k) m_frame->AddBuff(buff(kSkill + k, 0));
    EXPECT_EQ((std::vector<float>{0, 40, 80}), xs(0));
    for (engine::Node* icon : m_frame->GetBuffIcons(0)) EXPECT_EQ(m_frame->GetPlayerHpBar(), icon->getParent());
    engine::Node* first = m_frame->GetBuffIcons(0)[0];
    first->retain();
    m_frame->DelBuff(buff(kSkill, 0));
    run(0.2f);
    EXPECT_EQ(3u, m_frame->GetBuffIcons(0).size());
    run(0.15f);
    EXPECT_EQ((std::vector<float>{0, 40}), xs(0));
    EXPECT_EQ(nullptr, first->getParent());
    first->release();
    // The enemy's row hangs on the monster hp background.
    m_frame->AddBuff(buff(kSkill, 1));
    m_frame->AddBuff(buff(kSkill + 1, 1));
    EXPECT_EQ((std::vector<float>{10, 40}), xs(1));
    EXPECT_EQ(1u, named(m_frame->GetBackground(), "Fight_MonsterHpBg").size());
}

// One skill's buffs share a key: each removal takes the oldest icon, and
// both leave. A removal that finds no icon changes nothing.
TEST_F(HeroFrameBuffs, OneKeyLeavesOldestFirst) {
    if (!m_context) GTEST_SKIP() << "no GL";
    m_frame->AddBuff(buff(kSkill, 0));
    m_frame->AddBuff(buff(kSkill, 0));
    ASSERT_EQ(2u, m_frame->GetBuffIcons(0).size());
    engine::Node* older = m_frame->GetBuffIcons(0)[0];
    engine::Node* newer = m_frame->GetBuffIcons(0)[1];
    m_frame->DelBuff(buff(kSkill, 0));
    run(0.35f);
    ASSERT_EQ(1u, m_frame->GetBuffIcons(0).size());
    EXPECT_EQ(newer, m_frame->GetBuffIcons(0)[0]);
    EXPECT_FLOAT_EQ(0, newer->getPositionX());
    (void)older;
    m_frame->DelBuff(buff(kSkill, 0));
    run(0.35f);
    EXPECT_TRUE(m_frame->GetBuffIcons(0).empty());
    m_frame->DelBuff(buff(kSkill, 0));
    m_frame->DelBuff(buff(kSkill + 3, 0));
    run(0.35f);
    EXPECT_TRUE(m_frame->GetBuffIcons(0).empty());
}

// A side cleared while an icon fades: nothing runs on it afterwards.
TEST_F(HeroFrameBuffs, ClearingDuringARemoval) {
    if (!m_context) GTEST_SKIP() << "no GL";
    m_frame->AddBuff(buff(kSkill, 0));
    m_frame->AddBuff(buff(kSkill + 1, 0));
    m_frame->DelBuff(buff(kSkill, 0));
    run(0.1f);
    mgr->NotifyObserver(9, 0);
    engine::AutoreleasePool::current().drain();
    run(0.5f);
    EXPECT_TRUE(m_frame->GetBuffIcons(0).empty());
    m_frame->AddBuff(buff(kSkill, 0));
    EXPECT_EQ((std::vector<float>{0}), xs(0));
}

// The manager's events drive the icons; a resumed fight rebuilds them all,
// the player's side first.
TEST_F(HeroFrameBuffs, EventsAndTheResumedFight) {
    if (!m_context) GTEST_SKIP() << "no GL";
    mgr->GetFightInfo(0).buffs = {buff(kSkill, 0)};
    mgr->GetFightInfo(1).buffs = {buff(kSkill + 1, 1), buff(kSkill + 2, 1)};
    m_frame->ReloadBuff();
    EXPECT_EQ(1u, m_frame->GetBuffIcons(0).size());
    EXPECT_EQ(2u, m_frame->GetBuffIcons(1).size());
    FIGHT_BUFF added = buff(kSkill + 3, 0);
    mgr->NotifyObserver(7, reinterpret_cast<long>(&added));
    EXPECT_EQ(2u, m_frame->GetBuffIcons(0).size());
    mgr->NotifyObserver(8, reinterpret_cast<long>(&added));
    run(0.35f);
    EXPECT_EQ(1u, m_frame->GetBuffIcons(0).size());
    mgr->NotifyObserver(9, 1);
    EXPECT_TRUE(m_frame->GetBuffIcons(1).empty());
    mgr->GetFightInfo(0).buffs.clear();
    mgr->GetFightInfo(1).buffs.clear();
}

}  // namespace
