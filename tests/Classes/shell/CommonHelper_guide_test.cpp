// The guide highlight: per guide, stable scene, scene, storage state and
// wait flag, the box it opens, the guide it finishes, the guide-13 offer and
// the hole of its mask; the balloon offset of the world pages; one box and
// one mask however often it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/net/SentRequests.h"
#include "Classes/shell/ui/ConfirmLayerTestSupport.h"
#include "net/data/HeroStorageLib.h"
#include "shell/CommonHelper.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "shell/ui/MaskLayer.h"
#include "shell/ui/MsgBox.h"
#include "stubs/StubJournal.h"

namespace {

using boxtest::Lines;

// Every highlighted section: an 80 x 60 node at (100, 200).
std::string highlightSections() {
    // All sections share one place and size, so a hole that is not at (100, 200) can only come
    // from the balloon offset.
    std::string layout;
    for (const char* section :
         {"ToolBar_Item3", "ToolBar_Item4", "ToolBar_Item6", "RankingList_Btn", "Guide_TouchBalloon",
          "EMoneyShop_Lottery", "Lottery_1_FreeBtn", "passGiftGoddessBtn", "Endless_Btn"})
        layout +=
            std::string("[") + section + "]\nNodeType=1\nValue=pic/green.png\nx=100\ny=200\nwScaleTo=80\nhScaleTo=60\n";
    return layout;
}

// Sets up layout, box templates and guide positions, and gives the tests helpers to make one guide
// due, enter a scene and read back what was shown. The game singleton is not purged here, so
// TearDown puts the fields the tests change back by hand.
class GuideTest : public boxtest::BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        // The shared layout stays in front, since the boxes still need their own sections; only
        // the highlighted ones are appended.
        shelltest::putFile(res, boxtest::kLayoutFile, std::string(boxtest::kLayout) + highlightSections());
        shelltest::putFile(res, kelvo::ConfirmLayer::kMsgBoxIni,
                           std::string(boxtest::kTemplates) +
                               "[Guide_MsgArena]\n[Guide_MsgBalloon]\n[Guide_Res_Pass]\n[Guide_Lottery]\n"
                               "[Guide_WorldBoss]\n[Guide_MsgEndless]\n");
        // Page 4 has numbers that are not finite, to show that they are read as 0 instead of
        // reaching the offset.
        shelltest::putFile(res, kelvo::GameCommonFun::kGuidePosFile,
                           "[BalloonMapPos1]\nx=200\ny=300\n[BalloonMapPos2]\nx=900\ny=350\n"
                           "[BalloonMapPos3]\nx=1500\ny=400\n[BalloonMapPos4]\nx=nan\ny=inf\n");
        // Comes after all three files are written, so that one reload picks up the whole set.
        reload();
    }
    void TearDown() override {
        // Masks are taken down one by one before the base class tears the stage down, so none is
        // left for the next test to count.
        for (engine::Node* mask : masks()) mask->removeFromParentAndCleanup(true);
        game()->SetWorldPage(0);
        game()->setStorageState(0);
        game()->setWaitGuide(false);
        kelvo::UIMgr::GetInstance()->SetCurrentSceneParam(kelvo::SCENE_PARAM());
        BoxTest::TearDown();
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // The highlight masks on the stage.
    static std::vector<kelvo::HighlightMaskLayer*> masks() {
        // Masks may hang below the running scene or below a top layer, so both trees are gathered
        // into one list.
        std::vector<engine::Node*> all;
        if (engine::Node* scene = engine::Director::getInstance()->getRunningScene()) GetNodeAllChild(scene, all);
        for (engine::Layer* layer : kelvo::UIMgr::GetInstance()->GetTopLayers()) GetNodeAllChild(layer, all);
        std::vector<kelvo::HighlightMaskLayer*> out;
        // A node reachable through both trees would be listed twice, so repeats are dropped; a
        // mask without a parent is no longer shown and is not counted.
        for (engine::Node* node : all)
            if (auto* mask = dynamic_cast<kelvo::HighlightMaskLayer*>(node))
                if (std::find(out.begin(), out.end(), mask) == out.end() && mask->getParent()) out.push_back(mask);
        return out;
    }
    // The singleton's own rules pick `guide` (0: none): past pass 40 in the
    // boss's third stage, with only that guide pending; guide 13 also wants
    // more than three heroes.
    static void makeDue(int guide) {
        // Sets the conditions under which the singleton picks a guide. The flags are one per
        // guide, separated by colons: guide 6 gives "0:0:0:0:0:1", five zeros and then the pending
        // one.
        stubs::setAnswer("WorldBossMgr::GetStageStatus", 3LL);
        game()->setCurPassId(40);
        std::string text;
        for (int n = 1; n < guide; ++n) text += "0:";
        if (guide) text += "1";
        game()->setGuideStep(text.c_str());
        if (guide != 13) return;
        // Four cards are the smallest number above three. They go into the singleton's own storage
        // under fixed ids, and only their number matters here.
        for (int id = 1; id <= 4; ++id) {
            kelvo::BagDB* card = kelvo::BagDB::create();
            card->id = id;
            game()->getHeroStorageLib()->setHeroInStorage(std::to_string(id).c_str(), card);
        }
    }
    // A finished guide is recognised by the request it sends, found in the journal with the
    // guide's id. The journal must be reset between rows, or an earlier request for the same guide
    // would count.
    static bool finished(int guide) {
        return stubs::journalHas(std::string(senttest::kSendPrefix) +
                                 "gamelogic.main.guideHandle {\"guide_id\":" + std::to_string(guide) + "}");
    }
    // Sets only the scene's type. Whether the scene counts as stable depends on the scene object,
    // which the tests set separately.
    static void enter(int sceneType) {
        kelvo::SCENE_PARAM param;
        param.type = sceneType;
        kelvo::UIMgr::GetInstance()->SetCurrentSceneParam(param);
    }
    // Declared before m_sends, so it is built first and destroyed last, and is there for as long
    // as sends are being recorded.
    stubs::ScopedJournal m_journal;
    senttest::RecordSends m_sends;
};

// Each row runs the highlight once from a clean stage and checks box, finish request, mask and
// hole together, so an effect that should not happen is caught as well as a missing one.
TEST_F(GuideTest, OneTableOfGuides) {
    if (!m_context) return;
    // The rows come in contrasting groups. Guide 6 shows in scene 17 with storage 16 but not with
    // 0, and guide 16 not with 15. Guides 7, 15 and 16 each have a scene where they are finished
    // without a mask. Guides 0 and 8 show nothing even under conditions that suit others.
    const struct {
        int guide;
        bool stable;
        int scene, storage;
        bool wait;
        const char* box;  // "" for none
        bool finished;
        bool highlighted;
        engine::Rect hole;
    } cases[] = {
        {6, false, 17, 16, false, "Guide_MsgArena", false, true, {100, 200, 80, 60}},
        {6, true, 46, 0, false, "", false, true, {100, 200, 80, 60}},
        {6, true, 17, 0, false, "", false, false, {}},
        {7, false, 17, 16, false, "", false, false, {}},
        {7, true, 17, 16, false, "Guide_MsgBalloon", false, true, {120, 300, 80, 60}},
        {7, true, 54, 0, false, "Guide_Res_Pass", true, false, {}},
        {13, false, 17, 3, true, "", false, false, {}},
        {13, false, 17, 3, false, "", false, true, {100, 200, 80, 60}},
        {14, false, 17, 16, false, "", false, true, {100, 200, 80, 60}},
        {14, false, 11, 0, false, "", false, true, {100, 200, 80, 60}},
        {14, false, 13, 0, false, "Guide_Lottery", false, true, {100, 200, 80, 60}},
        {15, true, 21, 0, false, "", true, false, {}},
        {15, true, 54, 0, false, "", false, true, {100, 200, 80, 60}},
        {15, true, 17, 16, false, "Guide_WorldBoss", false, true, {120, 300, 80, 60}},
        {15, false, 17, 16, false, "", false, false, {}},
        {16, true, 46, 0, false, "", false, true, {100, 200, 80, 60}},
        {16, true, 57, 0, false, "", true, false, {}},
        {16, true, 17, 16, false, "Guide_MsgEndless", false, true, {100, 200, 80, 60}},
        {16, true, 17, 15, false, "", false, false, {}},
        {0, true, 17, 16, false, "", false, false, {}},
        {8, true, 17, 16, false, "", false, false, {}},
    };
    runStable();
    // Page 3 has a balloon offset of (20, 100), so the section at (100, 200) is highlighted at
    // (120, 300). Only guides 7 and 15 in scene 17 expect the moved hole.
    game()->SetWorldPage(3);
    // The offer must stand at the start. The waiting row of guide 13 expects it untouched and the
    // row after it expects it cleared, so these two rows must keep their order.
    EXPECT_TRUE(game()->canOfferGuide13());
    for (const auto& c : cases) {
        const std::string name = "guide " + std::to_string(c.guide) + " scene " + std::to_string(c.scene) +
                                 " storage " + std::to_string(c.storage) + (c.stable ? " stable" : "") +
                                 (c.wait ? " waiting" : "");
        // A null scene object stands for a scene that is not stable yet. Guides 6, 13 and 14 show
        // all the same, while 7 and 15 show nothing, not even once the scene is set below.
        if (c.stable)
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(engine::Director::getInstance()->getRunningScene());
        else
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        enter(c.scene);
        game()->setStorageState(c.storage);
        game()->setWaitGuide(c.wait);
        // Drops the requests of earlier rows, which finished() would otherwise find.
        stubs::resetJournal();
        makeDue(c.guide);
        kelvo::TestGuideShow();
        // What waited for a stable scene shows now.
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(engine::Director::getInstance()->getRunningScene());
        step(0);
        // The list holds all open boxes, so a row with an empty name also proves that no other box
        // came up.
        EXPECT_EQ(c.box[0] ? Lines{std::string(c.box) + ", 21, , , 0, null, false"} : Lines{}, boxtest::boxes())
            << name;
        EXPECT_EQ(c.finished, finished(c.guide)) << name;
        const std::vector<kelvo::HighlightMaskLayer*> shown = masks();
        // Stops the test on a wrong count, because shown[0] is read next and must exist.
        ASSERT_EQ(c.highlighted ? 1u : 0u, shown.size()) << name;
        if (c.highlighted) {
            EXPECT_EQ(c.hole, shown[0]->GetHole()) << name;
        }
        // After a waiting run the offer is still there; after a run that shows the highlight it is
        // gone. Both follow from the wait flag alone.
        if (c.guide == 13) {
            EXPECT_EQ(c.wait, game()->canOfferGuide13()) << name << ": the offer is cleared";
        }
        // Box and mask both go before the next row, which counts everything on the stage.
        boxtest::closeAll();
        step(0);
        for (engine::Node* mask : shown) mask->removeFromParentAndCleanup(true);
    }
}

TEST_F(GuideTest, BalloonOffsetOfTheWorldPages) {
    if (!m_context) return;
    // The offset is the page's position minus that of page 1, less 640 in x for each page after
    // the first. Page 2 gives 900 - 200 - 640 = 60 and 350 - 300 = 50; page 3 gives 1500 - 200 -
    // 1280 = 20 and 100. Page 4 reads as (0, 0) and gives 0 - 200 - 1920 = -2120 and -300. Pages
    // without a position, 0 and 5, have no offset.
    const struct {
        int page;
        engine::Point offset;
    } cases[] = {{1, {0, 0}}, {2, {60, 50}}, {3, {20, 100}}, {4, {-2120, -300}}, {5, {0, 0}}, {0, {0, 0}}};
    for (const auto& c : cases) {
        game()->SetWorldPage(c.page);
        EXPECT_EQ(c.offset, kelvo::GetBalloonOffset()) << "page " << c.page << " (page 4: nan and inf read 0)";
    }
}

// Uses guide 14 in scene 13, which opens Guide_Lottery and a mask in the table above, so only the
// reward box can be what holds it back.
TEST_F(GuideTest, NothingWhileTheFirstPassRewardBoxIsOpen) {
    if (!m_context) return;
    runStable();
    enter(13);
    makeDue(14);
    // Must be open before the guide check runs. The check looks for a box already shown, and the
    // expected list below holds this one alone.
    ASSERT_NE(nullptr, kelvo::MsgBox("Fight_FirstPassReward", 26, "won", nullptr, 0, nullptr));
    step(0);
    kelvo::TestGuideShow();
    step(0);
    EXPECT_EQ(Lines{"Fight_FirstPassReward, 26, won, , 0, null, false"}, boxtest::boxes());
    EXPECT_TRUE(masks().empty());
}

// Scene 13 does not finish guide 14, so it is still pending at the second call, which meets the
// same conditions as the first. Nothing is closed in between; box and mask must be recognised as
// already there.
TEST_F(GuideTest, TwoRunsShowOneBoxAndOneMask) {
    if (!m_context) return;
    runStable();
    enter(13);
    makeDue(14);
    kelvo::TestGuideShow();
    step(0);
    kelvo::TestGuideShow();
    step(0);
    EXPECT_EQ(Lines{"Guide_Lottery, 21, , , 0, null, false"}, boxtest::boxes());
    EXPECT_EQ(1u, masks().size());
}

}  // namespace
