// The guide layer on the offscreen GL context: what TouchArrow shows for
// every screen state and guide of its table (and a few pairs without a
// row), the guide sequences of the singleton through the real boxes' OKs,
// the references to the mask and the highlight, holes a downloaded file
// gets wrong, the highlight and the girl's slide on screen, and touches
// through the hole. Each group writes its own GuidePos.ini.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "engine/services/AudioEngine.h"
#include "engine/sprites/ParticleSystem.h"
#include "net/data/HeroStorageLib.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/MaskLayer.h"
#include "shell/ui/QMyLayer.h"
#include "support/TestSupport.h"
#include "world/GuideStepLayer.h"
#include "world/GuideSteps.h"

namespace {

using kelvo::GuideStepLayer;
using screentest::Lines;

// Holes (x, y, w, h) and points (x, y), each in a place of its own.
const char* const kGuidePos =
    "[Guide_Team_third_Rect]\nx=100\ny=200\nw=40\nh=20\n"
    "[Guide_ChooseUpdateHero_Rect]\nx=200\ny=300\nw=60\nh=40\n"
    "[Guide_SelectPlayer]\nx=300\ny=400\nw=80\nh=20\n"
    "[Guide_confirmUpdateHero_Rect]\nx=400\ny=500\nw=20\nh=20\n"
    "[Guide_DragExp_Rect]\nx=500\ny=600\nw=100\nh=50\n"
    "[Guide_ClickToUpdate_Rect]\nx=120\ny=700\nw=40\nh=40\n"
    "[Guide_resolve]\nx=220\ny=800\nw=60\nh=30\n"
    "[Guide_ToBag_Rect]\nx=320\ny=100\nw=50\nh=50\n"
    "[Guide_TouchStarSpace]\nx=420\ny=150\nw=30\nh=10\n"
    "[Guide_SecondPassRect]\nx=320\ny=480\nw=100\nh=60\n"
    "[Guide_PassRect_10003]\nx=520\ny=250\nw=70\nh=30\n"
    "[Guide_Team_first_Rect]\nx=140\ny=350\nw=40\nh=60\n"
    "[Guide_Team_second_Rect]\nx=240\ny=450\nw=20\nh=40\n"
    "[Guide_SelectConfirm]\nx=340\ny=550\nw=60\nh=60\nisHeight=false\n"
    "[Guide_TeamGuideDropOut]\nx=440\ny=650\nw=80\nh=40\n"
    "[Guide_TouchWeiJing]\nx=540\ny=750\nw=40\nh=20\n"
    "[Guide_ChooseUpdateHeroIcon_Arrow]\nx=300\ny=300\n"
    "[Guide_confirmAdvancedHeroIcon_Arrow]\nx=400\ny=400\n"
    "[Guide_DragExp_Arrow]\nx=500\ny=500\n"
    "[Guide_clickToAdvanced_Arrow]\nx=200\ny=600\n"
    "[Guide_ShowGirl]\nx=600\ny=300\n"
    "[Guide_FocusPosResolve]\nx=150\ny=250\n"
    "[Guide_FocusPosConfirmResolve]\nx=250\ny=350\n"
    // Holes a downloaded file gets wrong.
    "[Zero]\nx=100\ny=100\nw=0\nh=20\n"
    "[Negative]\nx=100\ny=100\nw=30\nh=-5\n"
    "[NotFinite]\nx=100\ny=100\nw=nan\nh=20\n"
    "[Endless]\nx=100\ny=100\nw=inf\nh=20\n"
    "[NoSize]\nx=100\ny=100\n"
    "[FarAway]\nx=nan\ny=inf\nw=40\nh=20\n";

// The girl, the highlight and the step actors in colours of their own.
constexpr uint8_t kGirl[] = {204, 51, 170};
constexpr uint8_t kLight[] = {51, 204, 170};
constexpr uint8_t kButton[] = {170, 170, 51};

const char* const kLayout =
    "[MaskLayer]\nx=0\ny=0\nw=640\nh=960\n"
    "[TouchPriority]\nMaskLayer=-200\n"
    "[Guide_Highlight]\nNodeType=1\nValue=pic/guide_light.png\nx=0\ny=0\nAnchorType=5\n"
    "[arrow2Left]\nNodeType=11\nValue=arrow\nplistPic=none.plist\nplistAni=none.plist\n"
    "[heroUpdateAct_Drag]\nclone=arrow2Left\n"
    "[ShowGirl_Resolve]\nNodeType=1\nAnchorType=5\n"
    "[ShowGirl_ResolveWord]\nNodeType=2\nValue=Resolve them\n"
    "[ShowGirl_confirmResolveWord]\nNodeType=2\nValue=Confirm\n"
    "[Guide_TeamFirstStepActor]\nNodeType=1\nValue=pic/guide_actor.png\n"
    "[Guide_TeamFirstStepActor2]\nclone=Guide_TeamFirstStepActor\n"
    "[Guide_TeamFirstStepActor3]\nclone=Guide_TeamFirstStepActor\n"
    "[Guide_TeamSecondStepActor]\nclone=Guide_TeamFirstStepActor\n"
    "[GuideTest_Button]\nNodeType=4\nNormalImage=pic/guide_button.png\nx=320\ny=480\nAnchorType=5\n";

// A few particles of the girl's effect.
const char* const kParticles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>maxParticles</key><real>8</real><key>duration</key><real>-1</real>"
    "<key>particleLifespan</key><real>1</real><key>textureFileName</key><string>spark.png</string>"
    "</dict></plist>\n";

int whole(float v) { return static_cast<int>(std::lround(v)); }

// The node's children in order (none for a null list).
std::vector<engine::Node*> childrenOf(engine::Node* node) {
    std::vector<engine::Node*> out;
    if (engine::Array* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            out.push_back(static_cast<engine::Node*>(children->objectAtIndex(i)));
    return out;
}

class GuideLayerTest : public screentest::ScreenTest {
protected:
    std::string layout() const override { return kLayout; }
    std::vector<Picture> pictures() const override {
        return {{"usher.png", kGirl[0], kGirl[1], kGirl[2], 40, 40},
                {"pic/guide_light.png", kLight[0], kLight[1], kLight[2], 20, 20},
                {"pic/guide_actor.png", 17, 34, 51, 10, 10},
                {"particle_system/spark.png", 255, 255, 255, 4, 4},
                {"pic/guide_button.png", kButton[0], kButton[1], kButton[2], 640, 960}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        shelltest::putFile(res, GuideStepLayer::kGuidePosIni, guidePos());
        shelltest::putFile(res, GuideStepLayer::kParticleFile, kParticles);
        shelltest::putFile(res, "ini/sound.ini", "[Res]\nSOUND_FOCUS=sound/focus.wav\n");
        shelltest::putFile(res, "sound/focus.wav", "RIFF");
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/sound.ini");
        engine::UserDefault::shared().setStringForKey("userName", "ann");
        engine::AudioEngine::shared().clearJournal();
    }
    void TearDown() override {
        if (m_context) {
            boxtest::closeAll();
            CIniMgr::GetInstance()->Reload("ini/sound.ini");
        }
        ScreenTest::TearDown();
    }
    virtual std::string guidePos() const { return kGuidePos; }
    static GuideStepLayer* guide() { return game()->getGuideStepContent(); }
    static int saved() { return engine::UserDefault::shared().getIntegerForKey("annguideStepData", 0); }
    // "focus" for each focus sound since the last call.
    static int focusSounds() {
        int n = 0;
        for (const std::string& line : engine::AudioEngine::shared().journal())
            n += line.rfind("playEffect sound/focus.wav", 0) == 0;
        engine::AudioEngine::shared().clearJournal();
        return n;
    }
    static std::string section(engine::Node* node) {
        const char* name = kelvo::UIMgr::GetInstance()->GetNodeConfig(node->id());
        return name ? name : "?";
    }
    // What the layer shows, "; "-separated: the hole (lit when highlighted),
    // the actors on the mask, the open boxes, what the pointer holds, then
    // the saved guide, the arrow rank and the current guide.
    static std::string shown() {
        std::vector<std::string> parts;
        std::ostringstream out;
        if (kelvo::TransparentMaskLayer* mask = guide()->getMask()) {
            const engine::Rect& h = mask->GetHole();
            out << "hole " << whole(h.origin.x) << "," << whole(h.origin.y) << "," << whole(h.size.width) << ","
                << whole(h.size.height) << (guide()->getHighlight() ? " lit" : "");
            parts.push_back(out.str());
            for (engine::Node* child : childrenOf(mask)) {
                // The skeleton of the layer has no section.
                if (dynamic_cast<kelvo::ConfirmLayer*>(child) || section(child) == "?") continue;
                std::ostringstream actor;
                actor << "actor " << section(child) << " " << child->getScale() << " " << child->getRotation();
                parts.push_back(actor.str());
            }
        }
        for (kelvo::ConfirmLayer* box : boxtest::open()) {
            parts.push_back("box " + box->GetTemplateName() + " " + std::to_string(box->GetAction()) +
                            (box->getParent() == guide()->getMask() && box->getParent() ? " on mask" : ""));
        }
        for (engine::Node* child : childrenOf(guide()->getPointerNode())) {
            const std::string at =
                std::to_string(whole(child->getPositionX())) + "," + std::to_string(whole(child->getPositionY()));
            if (child == guide()->getHighlight()) continue;
            if (dynamic_cast<engine::ParticleSystemQuad*>(child)) {
                parts.push_back("particles " + at);
            } else if (section(child) == GuideStepLayer::kGirlSection) {
                std::string label = "no label";
                for (engine::Node* text : childrenOf(child)) label = section(text);
                parts.push_back("girl " + label + " " + at);
            } else {
                parts.push_back("arrow " + section(child) + " " + at);
            }
        }
        if (saved()) parts.push_back("saved " + std::to_string(saved()));
        if (game()->getArrowRank()) parts.push_back("rank");
        parts.push_back("guide " + std::to_string(guide()->getGuideArea()));
        std::string joined;
        for (const std::string& part : parts) joined += (joined.empty() ? "" : "; ") + part;
        return joined;
    }
    static void ownHeroes(int count) {
        game()->getHeroStorageLib()->heroTree->clear();
        for (int id = 1; id <= count; ++id) {
            kelvo::BagDB* card = kelvo::BagDB::create();
            card->id = id;
            game()->getHeroStorageLib()->setHeroInStorage(std::to_string(id).c_str(), card);
        }
    }
};

constexpr const char* kEight = "0:0:0:0:0:0:0:1";

TEST_F(GuideLayerTest, WhatEachScreenStateShowsForEachGuide) {
    if (!m_context) return;
    struct Case {
        int state, guide;
        const char* pending;
        bool mainMap;
        int passId, heroes;
        const char* shown;
        int focus;  // focus sounds
    };
    const Case cases[] = {
        {1, 8, kEight, false, 0, 0, "hole 80,190,40,20 lit; box Guide_MsgChooseTeamMember 21 on mask; guide 8", 1},
        {1, 8, "", false, 0, 0, "guide 8", 0},
        {2, 1, "", false, 0, 0, "girl ShowGirl_ResolveWord 600,300; particles 150,250; guide 1", 0},
        {2, 2, "", false, 0, 0, "arrow arrow2Left 240,370; guide 2", 0},
        {2, 3, "", false, 0, 0, "hole 170,280,60,40 lit; guide 3", 1},
        {2, 8, kEight, false, 0, 0, "hole 260,390,80,20 lit; box Guide_MsgSelectPlayer 21 on mask; guide 8", 1},
        {2, 8, "", false, 0, 0, "guide 8", 0},
        {7, 1, "", false, 0, 0, "girl ShowGirl_confirmResolveWord 600,300; particles 250,350; guide 1", 0},
        {10, 2, "", false, 0, 0, "arrow arrow2Left 340,470; rank; guide 2", 0},
        {10, 3, "", false, 0, 0, "hole 390,490,20,20 lit; guide 3", 1},
        {12, 3, "", false, 0, 0,
         "hole 450,575,100,50 lit; box Guide_CardUpLev 21 on mask; arrow heroUpdateAct_Drag 450,448; guide 3", 1},
        {13, 3, "", false, 0, 0, "hole 100,680,40,40 lit; guide 3", 1},
        {15, 2, "", false, 0, 0, "arrow arrow2Left 140,670; guide 2", 0},
        {16, 1, "", false, 0, 5, "hole 190,785,60,30 lit; guide 1", 1},
        {16, 2, "", false, 0, 5, "hole 190,785,60,30 lit; guide 2", 1},
        {16, 2, "", false, 0, 4, "guide 2", 0},
        {16, 3, "", true, 0, 0, "hole 295,75,50,50 lit; guide 3", 1},
        {16, 3, "", false, 0, 0, "guide 3", 0},
        {16, 4, "", true, 0, 0, "hole 405,145,30,10 lit; guide 4", 1},
        {16, 5, "", true, 0, 0, "box Guide_ChatOpen 21; guide 0", 0},
        {16, 5, "", false, 0, 0, "guide 5", 0},
        {16, 10, "", false, 10001, 0, "hole 270,450,100,60 lit; box Guide_Pass_10002 21 on mask; saved 10; guide 10",
         1},
        {16, 10, "", false, 10002, 0, "guide 10", 0},
        {16, 11, "", false, 10002, 0, "hole 485,235,70,30 lit; guide 11", 1},
        {16, 12, "", false, 10003, 0, "hole 485,235,70,30 lit; guide 12", 1},
        {16, 12, "", false, 10002, 0, "guide 12", 0},
        {19, 8, "", false, 0, 0,
         "hole 120,320,40,60 lit; actor Guide_TeamFirstStepActor 0.6 0; actor Guide_TeamFirstStepActor2 0.6 0; "
         "actor Guide_TeamFirstStepActor3 0.6 0; box Guide_MsgTeamFirstTouch 42 on mask; guide 8",
         1},
        {20, 8, "", false, 0, 0,
         "hole 230,430,20,40 lit; actor Guide_TeamSecondStepActor 1 -90; box Guide_MsgTeamSecondTouch 43 on mask; "
         "guide 8",
         1},
        {21, 8, "", false, 0, 0, "hole 310,520,60,60; guide 8", 1},
        {22, 8, "", false, 0, 0, "hole 0,0,900,600; box Guide_MsgTeamAttrUpgrade 51 on mask; guide 8", 0},
        {23, 8, "", false, 0, 0, "hole 400,630,80,40 lit; guide 8", 1},
        {23, 13, "", false, 0, 0, "hole 520,740,40,20 lit; guide 13", 1},
        // Pairs without a row only clear.
        {11, 10, "", false, 10001, 0, "guide 10", 0},
        {3, 3, "", false, 0, 0, "guide 3", 0},
        {1, 2, kEight, false, 0, 0, "guide 2", 0},
        {16, 0, "", true, 0, 9, "guide 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.guide) + " " + c.shown);
        // What an earlier row left is up: the pointing must clear it.
        guide()->setMaskRect(engine::Rect(1, 1, 5, 5), false, true);
        boxtest::closeAll();
        engine::UserDefault::shared().setIntegerForKey("annguideStepData", 0);
        game()->setArrowRank(false);
        game()->setGuideStep(c.pending);
        game()->setStorageState(c.state);
        game()->setInMainMap(c.mainMap);
        game()->setCurPassId(c.passId);
        ownHeroes(c.heroes);
        guide()->setGuideArea(c.guide);
        focusSounds();
        guide()->TouchArrow();
        EXPECT_EQ(c.shown, shown());
        EXPECT_EQ(c.focus, focusSounds());
    }
}

// The singleton's guide steps over the layer: a saved guide brought back,
// a guide reloaded on another screen, a finished guide told to the server
// once and the layer reset.
TEST_F(GuideLayerTest, TheSingletonsStepsOverTheLayer) {
    if (!m_context) return;
    senttest::RecordSends sends;
    auto sent = [] {
        Lines out;
        for (const std::string& line : stubs::journal())
            if (senttest::isSend(line)) out.push_back(line);
        stubs::resetJournal();
        return out;
    };
    game()->setGuideStep("0:0:0:0:0:0:0:0:0:1:1");  // 10 and 11 pending
    game()->setStorageState(16);
    game()->setCurPassId(10001);
    game()->saveGuideInfo(10);
    game()->confirmLoadGuide();
    EXPECT_EQ("hole 270,450,100,60 lit; box Guide_Pass_10002 21 on mask; saved 10; guide 10", shown());

    game()->setCurPassId(10002);
    game()->reloadConfirmGuide(16, 11);
    EXPECT_EQ("hole 485,235,70,30 lit; saved 10; guide 11", shown()) << "the box of guide 10 went with its mask";

    game()->isFinishWhichGuide(12);
    EXPECT_EQ(Lines{}, sent()) << "12 is not pending";
    EXPECT_EQ("hole 485,235,70,30 lit; saved 10; guide 11", shown()) << "pointed again";
    game()->isFinishWhichGuide(11);
    EXPECT_EQ(Lines{R"(send gamelogic.main.guideHandle {"guide_id":11})"}, sent());
    EXPECT_EQ("saved 10; guide 0", shown());

    // A saved guide no longer pending stays away.
    game()->setGuideStep("0:0:0:0:0:0:0:0:0:0:1");
    game()->confirmLoadGuide();
    EXPECT_EQ("saved 10; guide 0", shown());
}

// The team guide's five steps on the team screen, each OK that of the real
// box on the mask: the OK's reload removes the mask and the box under the
// button that runs, which then runs no further step.
TEST_F(GuideLayerTest, TheTeamGuideStepsThroughTheBoxesOks) {
    if (!m_context) return;
    game()->setGuideStep(kEight);
    auto okOf = [](const char* templateName) {
        std::vector<kelvo::ConfirmLayer*> open = boxtest::open(templateName);
        EXPECT_EQ(1u, open.size()) << templateName;
        if (open.empty()) return;
        kelvo::ConfirmLayer* box = open[0];
        box->retain();  // to look at it after its mask has gone
        box->OnClickOK(nullptr);
        EXPECT_FALSE(box->isOpened()) << templateName;
        EXPECT_EQ(nullptr, box->getParent()) << templateName;
        box->release();
    };
    // The screen opens with guide 8 pending.
    game()->setStorageState(19);
    ASSERT_NE(nullptr, guide()->searchGuide(8));
    guide()->TouchArrow();
    EXPECT_EQ(
        "hole 120,320,40,60 lit; actor Guide_TeamFirstStepActor 0.6 0; actor Guide_TeamFirstStepActor2 0.6 0; "
        "actor Guide_TeamFirstStepActor3 0.6 0; box Guide_MsgTeamFirstTouch 42 on mask; guide 8",
        shown());
    okOf("Guide_MsgTeamFirstTouch");
    EXPECT_EQ(20, game()->getStorageState());
    EXPECT_EQ(
        "hole 230,430,20,40 lit; actor Guide_TeamSecondStepActor 1 -90; box Guide_MsgTeamSecondTouch 43 on mask; guide "
        "8",
        shown());
    okOf("Guide_MsgTeamSecondTouch");
    EXPECT_EQ(1, game()->getStorageState());
    EXPECT_EQ("hole 80,190,40,20 lit; box Guide_MsgChooseTeamMember 21 on mask; guide 8", shown());
    // The reply that opens a new slot, as it sets the state.
    guide()->resetGuide();
    game()->setStorageState(22);
    guide()->setGuideArea(8);
    guide()->TouchArrow();
    EXPECT_EQ("hole 0,0,900,600; box Guide_MsgTeamAttrUpgrade 51 on mask; guide 8", shown());
    okOf("Guide_MsgTeamAttrUpgrade");
    EXPECT_EQ(23, game()->getStorageState());
    EXPECT_EQ("hole 400,630,80,40 lit; guide 8", shown());
    step(0);
    EXPECT_EQ("hole 400,630,80,40 lit; guide 8", shown()) << "a frame later";
}

// The layer keeps its mask and highlight while it names them and forgets
// them when they go: a highlight closed twice, or after the pointer lost
// it, closes nothing freed.
TEST_F(GuideLayerTest, TheHighlightAndMaskAreForgottenWhenTheyGo) {
    if (!m_context) return;
    game()->setStorageState(16);
    game()->setInMainMap(true);
    guide()->setGuideArea(3);
    guide()->TouchArrow();
    kelvo::HighlightMaskLayer* first = guide()->getHighlight();
    ASSERT_NE(nullptr, first);
    first->retain();
    guide()->TouchArrow();
    EXPECT_NE(nullptr, guide()->getHighlight());
    EXPECT_EQ(nullptr, first->getParent()) << "the first pointing's highlight left the pointer";
    EXPECT_FALSE(first->isOpened());
    first->release();
    guide()->deleteHight();
    EXPECT_EQ(nullptr, guide()->getHighlight());
    EXPECT_EQ("hole 295,75,50,50; guide 3", shown()) << "the mask stays";
    guide()->deleteHight();
    guide()->resetGuide();
    EXPECT_EQ("guide 0", shown());
    guide()->deleteHight();
    guide()->removeMask();
    EXPECT_EQ("guide 0", shown());
}

// A hole whose width or height is no finite number above 0 would cover the
// whole screen: no mask, one line; positions that are no numbers read as 0.
TEST_F(GuideLayerTest, HolesAFileGetsWrong) {
    if (!m_context) return;
    for (const char* name : {"Zero", "Negative", "NotFinite", "Endless", "NoSize", "Missing"}) {
        SCOPED_TRACE(name);
        guide()->setMaskRect(engine::Rect(1, 1, 5, 5), false, true);
        testsupport::LogRecorder log;
        EXPECT_FALSE(guide()->setMaskArea(name));
        EXPECT_EQ("guide 0", shown());
        EXPECT_EQ(1, shelltest::countLines(log, "no mask shown"));
        EXPECT_EQ(0, focusSounds());
    }
    EXPECT_TRUE(guide()->setMaskArea("FarAway"));
    EXPECT_EQ("hole -20,-10,40,20 lit; guide 0", shown());
}

// On screen: the highlight at the hole, the girl slid in after 0.6 s, and
// a touch through the hole reaching the button below while one point
// outside does not.
class Below : public kelvo::QMyLayer {
public:
    void OnTap(engine::Object*) { ++taps; }
    int taps = 0;
};

TEST_F(GuideLayerTest, HighlightGirlAndTouchesOnScreen) {
    if (!m_context) return;
    auto near = [](uint32_t got, const uint8_t* rgb) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(static_cast<int>((got >> (24 - 8 * i)) & 0xFF) - rgb[i]) > 2) return false;
        return true;
    };
    engine::Scene* scene = runStable(engine::Scene::create());
    auto* below = new Below();
    ASSERT_TRUE(below->init());
    below->autorelease();
    scene->addChild(below);
    ASSERT_NE(nullptr, below->AddConfigMenuItem("GuideTest_Button", ENGINE_MENU_SELECTOR(Below::OnTap)));
    scene->addChild(guide(), 10);
    step(0);

    // Guide 3 on the main map: the square hole (295, 75, 50, 50) lit at its centre.
    game()->setStorageState(16);
    game()->setInMainMap(true);
    guide()->setGuideArea(3);
    guide()->TouchArrow();
    EXPECT_TRUE(near(probe(scene, 320, 100), kLight)) << std::hex << probe(scene, 320, 100);
    EXPECT_TRUE(near(probe(scene, 320, 400), kButton)) << "the mask draws nothing";

    tap(320, 100);
    EXPECT_EQ(1, below->taps) << "through the hole";
    tap(296, 76);
    EXPECT_EQ(2, below->taps) << "its corner";
    tap(294, 100);
    tap(320, 126);
    EXPECT_EQ(2, below->taps) << "one point outside";

    // Guide 1 on the storage screen: the girl from (600, 300) to (20, 300).
    game()->setStorageState(2);
    guide()->setGuideArea(1);
    guide()->TouchArrow();
    EXPECT_FALSE(near(probe(scene, 20, 300), kGirl));
    EXPECT_TRUE(near(probe(scene, 600, 300), kGirl));
    step(0);  // the slide's first frame starts it
    step(0.3f);
    EXPECT_FALSE(near(probe(scene, 20, 300), kGirl)) << "half way";
    step(0.3f);
    EXPECT_TRUE(near(probe(scene, 20, 300), kGirl)) << std::hex << probe(scene, 20, 300);
    EXPECT_FALSE(near(probe(scene, 600, 300), kGirl));
    guide()->removeFromParent();
}

// A missing arrow animation, step actor or particle file is left out with a
// line, a missing girl picture shows none; the rest of the row still shows.
class GuideMissingTest : public GuideLayerTest {
protected:
    std::string layout() const override {
        std::string text = kLayout;
        for (const char* gone : {"[heroUpdateAct_Drag]\nclone=arrow2Left\n",
                                 "[Guide_TeamFirstStepActor2]\nclone=Guide_TeamFirstStepActor\n"}) {
            const size_t at = text.find(gone);
            if (at != std::string::npos) text.erase(at, std::string(gone).size());
        }
        return text;
    }
    std::vector<Picture> pictures() const override {
        std::vector<Picture> out;
        for (const Picture& p : GuideLayerTest::pictures())
            if (std::string(p.path) != "usher.png") out.push_back(p);
        return out;
    }
};

TEST_F(GuideMissingTest, TheRestOfTheRowStillShows) {
    if (!m_context) return;
    std::remove((m_folders.resources() + GuideStepLayer::kParticleFile).c_str());
    engine::FileUtils::shared().purgeCachedEntries();
    struct Case {
        int state, guide;
        const char* shown;
        const char* line;
    };
    const Case cases[] = {
        {12, 3, "hole 450,575,100,50 lit; box Guide_CardUpLev 21 on mask; guide 3",
         "no arrow animation heroUpdateAct_Drag"},
        {19, 8,
         "hole 120,320,40,60 lit; actor Guide_TeamFirstStepActor 0.6 0; actor Guide_TeamFirstStepActor3 0.6 0; "
         "box Guide_MsgTeamFirstTouch 42 on mask; guide 8",
         "no step actor Guide_TeamFirstStepActor2"},
        // Without her picture the girl is an empty sprite that still holds her text.
        {2, 1, "girl ShowGirl_ResolveWord 600,300; guide 1", "no particles particle_system/resolveParticle.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        boxtest::closeAll();
        testsupport::LogRecorder log;
        game()->setStorageState(c.state);
        guide()->setGuideArea(c.guide);
        guide()->TouchArrow();
        EXPECT_EQ(c.shown, shown());
        EXPECT_EQ(1, shelltest::countLines(log, c.line));
    }
}

}  // namespace
