// The markers a cast skill leaves: the name by effect kind, attribute,
// value sign and buff kind in one table (a heal of 0 is a damage, a
// silence of 0.4 none), and on screen one marker per own hero at the centre
// of its picture, none for a timed effect.
#include <gtest/gtest.h>

#include <string>

#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightInfo.h"
#include "fight/screen/FightScreenPresenter.h"
#include "engine/input/MenuItem.h"
#include "fight/screen/GameScene.h"

namespace {

using kelvo::FightScreenPresenter;

// Sets only the fields that choose a marker; timing and targetSide keep the struct's defaults.
// valueType comes last with a default because only the rows of effect kind 0 depend on it.
kelvo::SKILL_EFFECT_ARG effect(int kind, int attribute, int buffKind, int valueType = 0) {
    kelvo::SKILL_EFFECT_ARG arg;
    arg.effectKind = kind;
    arg.attribute = attribute;
    arg.buffKind = buffKind;
    arg.valueType = valueType;
    return arg;
}

// For attribute 1 the sign picks heal or damage and the buff kind picks the variant: 30 with buff
// kind 1 gives the Hot name, -5 with buff kind 2 the Dot name. Attribute 11 keeps its own name
// even at -3, and effect kind 0 goes by valueType instead, where 3 has a name and 1 has none.
TEST(FightSkillMarker, NameByEffectAndValue) {
    const struct {
        kelvo::SKILL_EFFECT_ARG arg;
        float value;
        // Null means that no marker is expected.
        const char* name;
    } rows[] = {
        {effect(1, 1, 0), 30, "Fight_SkillHeal"},
        {effect(1, 1, 1), 30, "Fight_SkillHot"},
        {effect(1, 1, 0), 0, "Fight_SkillDamage"},
        {effect(1, 1, 0), -5, "Fight_SkillDamage"},
        {effect(1, 1, 2), -5, "Fight_SkillDot"},
        {effect(1, 3, 0), 1, "Fight_SkillBuff"},
        {effect(1, 4, 1), -1, "Fight_SkillDebuff"},
        {effect(1, 5, 0), 0, "Fight_SkillDebuff"},
        {effect(1, 7, 0), 2, "Fight_SkillBuff"},
        {effect(1, 12, 0), 2, "Fight_SkillBuff"},
        {effect(1, 9, 0), 0.4f, nullptr},
        {effect(1, 9, 0), 0.5f, "Fight_SkillSilent"},
        {effect(1, 11, 0), -3, "Fight_SkillVampire"},
        {effect(1, 2, 0), 5, nullptr},
        {effect(0, 0, 0, 3), 0, "Fight_SkillFreeze"},
        {effect(0, 0, 0, 1), 0, nullptr},
    };
    for (const auto& r : rows) {
        const char* name = FightScreenPresenter::SkillMarkerName(r.arg, r.value);
        // Null becomes "none" first, since a std::string must not be built from a null pointer;
        // the strings then compare by content, not by address.
        EXPECT_EQ(std::string(r.name ? r.name : "none"), std::string(name ? name : "none"))
            << "kind " << r.arg.effectKind << " attribute " << r.arg.attribute << " value " << r.value;
    }
}

class SkillMarkerTest : public fightscreen::FightScreenTest {
protected:
    std::string extraLayout() const override {
        return "[Fight_SkillDamage]\nNodeType=1\nValue=pic/Fight_Danger.png\nx=0\ny=0\n";
    }
};

TEST_F(SkillMarkerTest, OnePerOwnHeroAtItsPicture) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    kelvo::HeroFrame* frame = layer->GetFrame();
    engine::Node* front = frame->GetFrontEffects();
    kelvo::SKILL_EFFECT_ARG damage = effect(1, 1, 0);
    damage.timing = 2;
    // The same argument is played twice with only timing changed, so timing alone accounts for the
    // different counts.
    layer->GetPresenter()->PlaySkillTargetEffect(damage);
    EXPECT_EQ(0u, named(front, "Fight_SkillDamage").size()) << "a timed effect shows nothing";
    damage.timing = 0;
    layer->GetPresenter()->PlaySkillTargetEffect(damage);
    const std::vector<engine::Node*> markers = named(front, "Fight_SkillDamage");
    // Must stop the test on failure, because markers[0] is read below.
    ASSERT_EQ(1u, markers.size());
    engine::Node* picture = frame->GetFightHeroInfo(1)->picture;
    const engine::Size size = picture->getContentSize();
    // The picture and the marker may sit under different parents, so both points are compared in
    // world space.
    const engine::Point centre = picture->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    // A node's position is in its parent's coordinates, hence the conversion through front and not
    // through the marker.
    const engine::Point at = front->convertToWorldSpace(markers[0]->getPosition());
    EXPECT_NEAR(centre.x, at.x, 0.5f);
    EXPECT_NEAR(centre.y, at.y, 0.5f);
}

}  // namespace
