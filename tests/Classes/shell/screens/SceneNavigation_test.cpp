// Scene switching by number: call sequences to the bookkeeping, the back
// stack, the scene shown after stepping and the transition it came through;
// the scene's stability frame by frame through a fade.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "shell/screens/SceneFactory.h"
#include "shell/ui/UIMgr.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

using kelvo::UIMgr;

namespace {

class NavigationTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UIMgr* ui = ui_();
        while (!ui->GetSceneStack().empty()) ui->ResetSceneStack();
        ui->RunWithScene(17, 0);
        frame(0);
    }
    static UIMgr* ui_() { return UIMgr::GetInstance(); }
    // The id of the placeholder the engine shows (after a transition's end).
    int shownId() {
        auto* scene = dynamic_cast<kelvo::PlaceholderScene*>(director()->getRunningScene());
        return scene ? scene->GetSceneId() : -1;
    }
    static std::string stack() {
        std::string out;
        for (const kelvo::SCENE_PARAM& p : ui_()->GetSceneStack())
            out += "[" + std::to_string(p.type) + " " + std::to_string(p.initData) + " " +
                   std::to_string(p.transition) + "]";
        return out;
    }
    // Only the scenes' numbers count here; the fight scene's own layer would
    // start a fight.
    navtest::StandIns<38> m_fightStandIn;
    // Scene 17 as a plain stand-in: the world map's own screen stays out.
    navtest::StandIns<17> m_worldStandIn;
    // Scene 24 likewise: the hero card's own screen stays out.
    navtest::StandIns<24> m_infoStandIn;
    // Scene 8 likewise: the fragment bag's own screen stays out.
    navtest::StandIns<8> m_fragmentStandIn;
};

}  // namespace

TEST_F(NavigationTest, CallSequencesToBookkeepingStackAndShownScene) {
    using Steps = std::function<void(UIMgr*)>;
    struct Case {
        const char* name;
        Steps steps;
        const char* where;  // navtest::where()
        const char* stack;
        int shown;
    };
    const Case cases[] = {
        {"push from the world map, back with the reversed slide", [](UIMgr* u) { u->ReplaceScene(24, 2, 5, true); },
         "at 24, 5, 2 back 17", "[17 0 0]", 24},
        {"and back",
         [](UIMgr* u) {
             u->ReplaceScene(24, 2, 5, true);
             u->PopScene();
         },
         "at 17, 0, 0 back -", "", 17},
        {"same type never pushes",
         [](UIMgr* u) {
             u->ReplaceScene(24, 0, 1, true);
             u->ReplaceScene(24, 0, 2, true);
         },
         "at 24, 2, 0 back 17", "[17 0 0]", 24},
        {"the fight is never pushed",
         [](UIMgr* u) {
             u->ReplaceScene(38, 0, 0, true);
             u->ReplaceScene(17, 0, 0, true);
         },
         "at 17, 0, 0 back 17", "[17 0 0]", 17},
        {"the waiting scene is never pushed",
         [](UIMgr* u) {
             u->ReplaceScene(16, 0, 0, true);
             u->ReplaceScene(38, 0, 0, true);
         },
         "at 38, 0, 0 back 17", "[17 0 0]", 38},
        {"the shop screens replace each other",
         [](UIMgr* u) {
             u->ReplaceScene(12, 0, 0, true);
             u->ReplaceScene(15, 0, 0, true);
             u->ReplaceScene(12, 0, 0, true);
             u->PopScene();
         },
         "at 17, 0, 0 back -", "", 17},
        {"the loading screen counts as the world map",
         [](UIMgr* u) {
             u->ReplaceScene(25, 0, 0, false);
             u->ReplaceScene(17, 0, 0, true);
         },
         "at 17, 0, 0 back -", "", 17},
        {"from the loading screen another screen pushes the world map",
         [](UIMgr* u) {
             u->ReplaceScene(25, 0, 3, false);
             u->ReplaceScene(5, 0, 0, true);
         },
         "at 5, 0, 0 back 17", "[17 3 0]", 5},
        {"entries equal to the screen left are skipped",
         [](UIMgr* u) {
             u->ReplaceScene(24, 0, 7, true);
             u->ReplaceScene(16, 0, 0, true);
             u->ReplaceScene(24, 0, 7, true);  // from the waiting scene: no push
             u->PopScene();
         },
         "at 17, 0, 0 back -", "", 17},
        {"back into the loading screen goes to the world map",
         [](UIMgr* u) {
             u->ReplaceScene(25, 0, 0, false);
             u->ReplaceScene(24, 0, 0, false);
             u->ReplaceScene(5, 0, 0, true);
             u->ReplaceScene(8, 0, 0, true);
             u->PopScene();
         },
         "at 5, 0, 0 back 24", "[24 0 0]", 5},
        {"an id without a scene changes nothing",
         [](UIMgr* u) {
             for (int id : {18, 40, -1, 61}) u->ReplaceScene(id, 0, 0, true);
         },
         "at 17, 0, 0 back -", "", 17},
        {"an empty stack: back does nothing", [](UIMgr* u) { u->PopScene(); }, "at 17, 0, 0 back -", "", 17},
        {"reset drops one entry and sets the world map",
         [](UIMgr* u) {
             u->ReplaceScene(5, 0, 0, true);
             u->ReplaceScene(8, 3, 0, true);
             u->ResetSceneStack();
         },
         "at 17, 0, 3 back 17", "[17 0 0]", 8},
        {"init data of the bookkeeping only",
         [](UIMgr* u) {
             u->ReplaceScene(5, 0, 2, true);
             u->SetSceneInitData(9);
         },
         "at 5, 9, 0 back 17", "[17 0 0]", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        navtest::start({17});
        run(0.1f);
        c.steps(ui_());
        run(3.0f);  // past the longest transition
        EXPECT_EQ(c.where, navtest::where());
        EXPECT_EQ(c.stack, stack());
        EXPECT_EQ(c.shown, shownId());
    }
}

TEST_F(NavigationTest, TransitionsDurationsAndTheirReverse) {
    struct Case {
        int transition;
        float duration;
        int back;  // the transition PopScene takes
    };
    const Case cases[] = {{0, 0, 0}, {1, 0.5f, 2}, {2, 0.5f, 1}, {3, 2, 3}, {4, 2, 4}, {5, 2, 0}, {6, 2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition);
        navtest::start({17});
        run(0.1f);
        EXPECT_FLOAT_EQ(c.duration, UIMgr::GetTransitionDuration(c.transition));
        ui_()->ReplaceScene(24, c.transition, 0, true);
        frame(0);
        auto* shown = dynamic_cast<engine::TransitionScene*>(director()->getRunningScene());
        if (c.transition == 0) {
            EXPECT_EQ(nullptr, shown);
            EXPECT_EQ(24, shownId());
        } else {
            ASSERT_NE(nullptr, shown);
            EXPECT_FLOAT_EQ(c.duration, shown->getDuration());
        }
        run(2.5f);
        ui_()->PopScene();
        frame(0);
        auto* back = dynamic_cast<engine::TransitionScene*>(director()->getRunningScene());
        if (c.back == 0)
            EXPECT_EQ(nullptr, back);
        else
            ASSERT_NE(nullptr, back);
        if (back) {
            EXPECT_FLOAT_EQ(UIMgr::GetTransitionDuration(c.back), back->getDuration());
        }
        run(2.5f);
        EXPECT_EQ(17, shownId());
    }
    // A number outside 0 to 6 switches at once, with one assertion.
    testsupport::AssertRecorder asserts;
    ui_()->ReplaceScene(24, 9, 0, true);
    frame(0);
    EXPECT_EQ(24, shownId());
    EXPECT_EQ((std::vector<std::string>{"no transition 9: switching at once"}), asserts.messages());
}

TEST_F(NavigationTest, StableOnlyOnceTheFadeHasEnded) {
    EXPECT_TRUE(ui_()->IsCurrentSceneStable());
    ui_()->ReplaceScene(24, 6, 0, true);
    EXPECT_FALSE(ui_()->IsCurrentSceneStable()) << "asked for, not yet shown";
    int frames = 0;
    while (!ui_()->IsCurrentSceneStable() && frames < 200) {
        frame(0.1f);
        ++frames;
    }
    // A frame to start, 2 s of fade in steps of 0.1 s (the first tick counts
    // no time), then one frame to hand over.
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 23);
    EXPECT_EQ(24, shownId());
}

TEST_F(NavigationTest, PopsStayDoneWhenTheSwitchFails) {
    using kelvo::CMySceneFactory;
    navtest::start({17});
    ui_()->ReplaceScene(24, 2, 5, true);
    ui_()->ReplaceScene(5, 0, 0, true);
    run(1.0f);
    ASSERT_EQ("[17 0 0][24 5 2]", stack());
    // The screen of 24 cannot be built: back pops its entry all the same and
    // the bookkeeping says 24, while the engine still shows 5.
    ASSERT_TRUE(CMySceneFactory::SetCreator(24, [] { return static_cast<kelvo::QMyScene*>(nullptr); }));
    ui_()->PopScene();
    run(1.0f);
    CMySceneFactory::SetCreator(24, nullptr);
    EXPECT_EQ("at 24, 5, 2 back 17", navtest::where());
    EXPECT_EQ("[17 0 0]", stack());
    EXPECT_EQ(5, shownId());
    // The next back goes on from there.
    ui_()->PopScene();
    run(1.0f);
    EXPECT_EQ("at 17, 0, 0 back -", navtest::where());
    EXPECT_EQ(17, shownId());
    EXPECT_FALSE(CMySceneFactory::SetCreator(18, nullptr)) << "no scene to replace";
    EXPECT_FALSE(CMySceneFactory::SetCreator(61, nullptr));
}

TEST_F(NavigationTest, ASwitchDuringATransitionEndsOnTheNewestScene) {
    // The first transition's end would put its own scene back over the
    // newer one: every later switch lands where the bookkeeping says.
    for (int first : {1, 3, 6}) {
        for (int second : {0, 2, 6}) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
            navtest::start({17});
            run(0.1f);
            ui_()->ReplaceScene(24, first, 0, true);
            run(0.3f);
            ui_()->ReplaceScene(5, second, 0, true);
            run(3.0f);
            EXPECT_EQ(5, shownId());
            EXPECT_EQ(ui_()->GetCurrentSceneObject(), director()->getRunningScene());
            EXPECT_TRUE(ui_()->IsCurrentSceneStable());
        }
    }
}
