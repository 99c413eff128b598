// The skill cut-in on the offscreen GL context: the key frames of the band,
// the caster and the texts, the mirror by side from "SkillFlip", the icon
// suffix only with an icon, and the close at 1.6 s.
#include <gtest/gtest.h>

#include <string>

#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "fight/screen/FightSkillLayer.h"
#include "engine/sprites/Sprite.h"
#include "net/data/SkillTree.h"
#include "shell/text/IniMgr.h"

using kelvo::CFightSkillLayerEx;

namespace {

constexpr int kSkill = 4100;
constexpr int kPlainSkill = 4101;

class SkillLayerTest : public fightscreen::FightScreenTest {
protected:
    std::string extraLayout() const override {
        return "[Fight_SkillEffect_Bg_0]\nNodeType=1\nValue=pic/Fight_HeroPlat.png\nx=-300\ny=500\n"
               "[Fight_SkillEffect_Bg_Fly_0_1]\nx=320\nhScaleP=50\n"
               "[Fight_SkillEffect_Bg_Fly_0_2]\nx=330\nhScaleP=50\n"
               "[Fight_SkillEffect_Img_0]\nNodeType=1\nx=-100\ny=400\n"
               "[Fight_SkillEffect_Img_1]\nNodeType=1\nx=-100\ny=400\n"
               "[Fight_SkillEffect_Img_Fly_0_1]\nx=100\n[Fight_SkillEffect_Img_Fly_0_2]\nx=200\n"
               "[Fight_SkillEffect_Img_Fly_0_3]\nx=300\n"
               "[Fight_SkillEffect_Name]\nNodeType=2\nx=-50\ny=300\n"
               "[Fight_SkillEffect_Name_Fly_0_1]\nx=10\n[Fight_SkillEffect_Name_Fly_0_2]\nx=20\n"
               "[Fight_SkillEffect_Name_Fly_0_3]\nx=30\n"
               "[Fight_SkillEffect_Des]\nNodeType=2\nx=-50\ny=200\n"
               "[Fight_SkillDesSuffix]\nNodeType=1\nx=0\ny=0\n";
    }
    void SetUp() override {
        FightScreenTest::SetUp();
        if (!m_context) return;
        shelltest::putFile(m_folders.resources(), "ini/info.ini",
                           "[SkillFlip]\npic/Fight_HeroImg.png=0:1\npic/Fight_ActBG.png=1:0\n");
        CIniMgr::GetInstance()->Reload("ini/info.ini");
        addSkill(kSkill, "pic/Fight_Danger.png");
        addSkill(kPlainSkill, "");
    }
    void TearDown() override {
        if (m_context) CIniMgr::GetInstance()->Reload("ini/info.ini");
        FightScreenTest::TearDown();
    }
    static void addSkill(int id, const char* icon) {
        kelvo::skillConfig row;
        row.skill_id = id;
        row.skill_name = "Blaze";
        row.skill_des = "Burns all";
        row.skill_icon = icon;
        row.cg_type = 1;
        game()->getSkillTree()->addSkillTable(kelvo::skillTree::skillKey(id).c_str(), &row);
    }
    CFightSkillLayerEx* shown(int skill, const char* picture, int side) {
        CFightSkillLayerEx* layer = CFightSkillLayerEx::create(skill, picture, side);
        EXPECT_NE(nullptr, layer);
        if (layer) layer->MakeSureShowMe(true, false);
        step(0);
        return layer;
    }
    // Frames of 1/60 s up to the time since the show.
    void until(float seconds) {
        while (m_elapsed + 1.0f / 120 < seconds) {
            step(1.0f / 60);
            m_elapsed += 1.0f / 60;
        }
    }
    float m_elapsed = 0;
};

// The band shows at frame 9 (0.333 s) and moves over 0.208 s then 0.125 s;
// the caster waits 0.167 s; the texts move at once; the layer closes at 1.6 s.
TEST_F(SkillLayerTest, KeyFramesAndTheCloseAtOnePointSixSeconds) {
    if (!m_context) GTEST_SKIP() << "no GL";
    CFightSkillLayerEx* layer = shown(kSkill, "pic/Fight_HeroImg.png", 0);
    ASSERT_NE(nullptr, layer);
    layer->retain();
    engine::Node* band = layer->GetBackground();
    engine::Node* caster = layer->GetCaster();
    engine::Node* name = layer->GetName();
    ASSERT_NE(nullptr, band);
    ASSERT_NE(nullptr, caster);
    ASSERT_NE(nullptr, name);
    until(0.05f);
    EXPECT_GT(name->getPositionX(), -50) << "the name moves at once";
    until(0.15f);
    EXPECT_FLOAT_EQ(-100, caster->getPositionX()) << "the caster still waits";
    until(0.3f);
    EXPECT_FALSE(band->isVisible());
    EXPECT_GT(caster->getPositionX(), -100);
    until(0.37f);
    EXPECT_TRUE(band->isVisible());
    until(0.56f);
    EXPECT_NEAR(320, band->getPositionX(), 2) << "first span ends at 0.541 s";
    until(0.7f);
    EXPECT_FLOAT_EQ(330, band->getPositionX());
    EXPECT_FLOAT_EQ(0.5f, band->getScaleY());
    EXPECT_FLOAT_EQ(1.0f, band->getScaleX());
    until(1.55f);
    EXPECT_NE(nullptr, layer->getParent());
    until(1.65f);
    EXPECT_EQ(nullptr, layer->getParent());
    layer->release();
}

// "SkillFlip" names "enemy:own": a picture listed 0:1 is mirrored on the
// player's side only, one not listed never.
TEST_F(SkillLayerTest, TheCasterIsMirroredBySide) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        const char* picture;
        int side;
        bool flipped;
    } rows[] = {
        {"pic/Fight_HeroImg.png", 0, true}, {"pic/Fight_HeroImg.png", 1, false},  {"pic/Fight_ActBG.png", 1, true},
        {"pic/Fight_ActBG.png", 0, false},  {"pic/Fight_ResPanel.png", 0, false}, {"pic/Fight_ResPanel.png", 1, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.picture) + " side " + std::to_string(r.side));
        EXPECT_EQ(r.flipped, CFightSkillLayerEx::IsFlipped(r.picture, r.side));
        CFightSkillLayerEx* layer = shown(kSkill, r.picture, r.side);
        auto* caster = dynamic_cast<engine::Sprite*>(layer->GetCaster());
        ASSERT_NE(nullptr, caster);
        EXPECT_EQ(r.flipped, caster->isFlipX());
        layer->CloseMe();
    }
}

// The description carries the icon suffix only when the skill has an icon;
// a skill without a row shows nothing but the mask.
TEST_F(SkillLayerTest, TheSuffixOnlyWithAnIcon) {
    if (!m_context) GTEST_SKIP() << "no GL";
    CFightSkillLayerEx* withIcon = shown(kSkill, "pic/Fight_HeroImg.png", 0);
    EXPECT_NE(nullptr, withIcon->GetSuffix());
    withIcon->CloseMe();
    CFightSkillLayerEx* plain = shown(kPlainSkill, "pic/Fight_HeroImg.png", 0);
    EXPECT_NE(nullptr, plain->GetDescription());
    EXPECT_EQ(nullptr, plain->GetSuffix());
    plain->CloseMe();
    CFightSkillLayerEx* none = shown(999999, "pic/Fight_HeroImg.png", 0);
    EXPECT_EQ(nullptr, none->GetBackground());
    EXPECT_EQ(nullptr, none->GetName());
    none->CloseMe();
}

}  // namespace
