// The cut scenes on the fight screen: the container's 1 s wait is what
// "playing" means (0.99 s yes, 1.01 s no, even under a boss warning that
// keeps running), the stage counter before the last group and the warning
// for it, and the background transition from the second group on, gone at
// frame 66.
#include <gtest/gtest.h>

#include <string>

#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "fight/controller/HeroFrame.h"
#include "fight/screen/FightScreenPresenter.h"
#include "fight/screen/GameScene.h"
#include "json/reader.h"
#include "engine/sprites/Sprite.h"

namespace {

class CutSceneTest : public fightscreen::FightScreenTest {
protected:
    std::string extraLayout() const override {
        std::string out;
        for (const char* name : {"Fight_StageIndexBG", "Fight_BossWarning", "Fight_BossStar",
                                 "Fight_BossWarning_Yellow", "Fight_SceneTrans"})
            out += "[" + std::string(name) + "]\nNodeType=1\nValue=pic/Fight_Danger.png\nx=320\ny=480\n";
        return out + "[Fight_StageIndexValue]\nNodeType=14\nDictImage=pic/Fight_Danger.png\nDict=0123456789/*\n";
    }
    // Three groups, the current one given.
    void groups(int index) {
        Json::Value reply;
        Json::Reader().parse(R"({"monster_table":[{"monster_id":1,"monster_atk":5,"monster_name":"a"}],
            "monster_list":[{"monster_ids":[1],"monster_hp":5},{"monster_ids":[1],"monster_hp":5},
                            {"monster_ids":[1],"monster_hp":5}]})",
                             reply);
        mgr->OnReceivePassInfo(reply);
        mgr->SetMonsterGroupIndex(index);
        // The flow's own reaction to the new group (and its cut scene) ends
        // first.
        run(3.0f);
    }
    kelvo::HeroFrame* frame(kelvo::GameLayer* layer) { return layer->GetFrame(); }
};

TEST_F(CutSceneTest, PlayingIsTheContainersOneSecond) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    kelvo::FightScreenPresenter* presenter = layer->GetPresenter();
    ASSERT_NE(nullptr, presenter);
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        groups(kind == 0 ? 0 : 2);
        presenter->PlayCutscene(kind);
        engine::Node* container = frame(layer)->GetCutSceneContainer();
        // A warning that loops keeps running; it is not the answer.
        if (kind == 1)
            for (engine::Node* warning : named(container, "Fight_BossWarning_Yellow"))
                warning->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 10)));
        step(0);  // the wait starts counting with this frame
        run(0.99f);
        EXPECT_TRUE(presenter->IsCutScenePlaying());
        run(0.03f);
        EXPECT_FALSE(presenter->IsCutScenePlaying());
        EXPECT_EQ(kind == 0 ? 0u : 1u, named(container, "Fight_BossWarning_Yellow").size());
    }
}

// Before the last group the counter (gone after its 1 s), for the last the
// warning; the transition only from the second group on.
TEST_F(CutSceneTest, CounterWarningAndTransition) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    kelvo::FightScreenPresenter* presenter = layer->GetPresenter();
    engine::Node* background = frame(layer)->GetBackground();
    engine::Node* container = frame(layer)->GetCutSceneContainer();
    const struct {
        int index, kind;
        bool counter, transition;
    } rows[] = {{0, 0, true, false}, {1, 0, true, true}, {2, 1, false, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        groups(r.index);
        presenter->PlayCutscene(r.kind);
        EXPECT_EQ(r.counter ? 1u : 0u, named(container, "Fight_StageIndexBG").size());
        EXPECT_EQ(r.counter ? 0u : 1u, named(container, "Fight_BossWarning_Yellow").size());
        EXPECT_EQ(r.transition ? 2u : 0u, named(background, "Fight_SceneTrans").size());
        run(1.1f);
        EXPECT_EQ(0u, named(container, "Fight_StageIndexBG").size()) << "the counter removes itself";
        // Frame 66 is 65/24 s in: the first sprite goes then.
        run(65.0f / 24 - 1.1f - 0.05f);
        EXPECT_EQ(r.transition ? 1u : 0u, named(background, "Fight_SceneTrans").size());
        run(0.1f);
        EXPECT_EQ(0u, named(background, "Fight_SceneTrans").size());
    }
}

// The counter's digits: the group of the count, then the groups in all, or
// a star in the endless trial, whose groups are not known.
TEST_F(CutSceneTest, CounterTextByActMode) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    kelvo::FightScreenPresenter* presenter = layer->GetPresenter();
    engine::Node* container = frame(layer)->GetCutSceneContainer();
    const std::string dict = "0123456789/*";
    const struct {
        int index, actMode;
        const char* text;
    } rows[] = {{0, 0, "1/3"}, {1, 0, "2/3"}, {2, 1, "3/*"}, {0, 1, "1/*"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        groups(r.index);
        mgr->SetActMode(r.actMode);
        presenter->PlayCutscene(0);
        const std::vector<engine::Node*> digits = named(container, "Fight_StageIndexValue");
        ASSERT_EQ(1u, digits.size());
        std::string text;
        for (engine::Node* node : all(digits[0])) {
            auto* glyph = dynamic_cast<engine::Sprite*>(node);
            if (node == digits[0] || !glyph || glyph->getTextureRect().size.width <= 0) continue;
            const engine::Rect& cell = glyph->getTextureRect();
            text += dict.at(static_cast<size_t>(cell.origin.x / cell.size.width + 0.5f));
        }
        EXPECT_EQ(r.text, text);
        mgr->SetActMode(0);
        run(1.1f);
    }
}

}  // namespace
