// The guide helpers over the singleton's guide layer: the pending guides of
// the server's text, the guide to start, a finished guide reported on the
// link, and the guide saved for the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/messages/FacadeLink.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "base/qkAvlTree.h"
#include "engine/services/UserDefault.h"
#include "net/data/HeroStorageLib.h"
#include "stubs/StubJournal.h"
#include "world/GuideItem.h"
#include "shell/ui/MaskLayer.h"
#include "world/GuideStepLayer.h"

namespace {

using Lines = std::vector<std::string>;
using nettest::ClientMessage;
using nettest::ServerConn;

// The checks read the guide layer itself and not a copy kept by the test, so a helper that changes
// only its own record and leaves the layer alone would fail here.
class GuideTest : public facadetest::FacadeLinkTest {
protected:
    static kelvo::GuideStepLayer* layer() { return game()->getGuideStepContent(); }
    // The pending guides and their states, "n:state".
    static Lines pending() {
        // The lines come out in the tree's own order, and the expected lists rely on it.
        Lines out;
        qk::qkAVLTree* tree = layer()->getTreeGuide();
        // The walk ends at proxy id -1. An item does not give its number, so the number is found
        // by searching the keys "1" to "300" until one yields the same object. That range reaches
        // past the 256 guides a text can bring. An item under some other key would be left out
        // without a failure.
        for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id)) {
            // The tree keys are the guide numbers' texts: find each one's number.
            for (int n = 1; n <= 300; ++n)
                if (tree->searchObject(std::to_string(n)) == tree->getObjectByProxyId(id)) {
                    out.push_back(std::to_string(n) + ":" +
                                  std::to_string(static_cast<kelvo::GuideItem*>(tree->getObjectByProxyId(id))->state));
                    break;
                }
        }
        return out;
    }
};

TEST_F(GuideTest, TheServersTextTakenLiterally) {
    struct Case {
        const char* text;
        Lines pending;
    };
    // A piece's place, counted from 1, is the guide's number, and the guide is pending when the
    // piece reads as the integer 1. In "1:2:01:+1: 1:1x" the pieces 01, +1 and " 1" all read as 1,
    // so guides 3, 4 and 5 join guide 1, while 2 and 1x add nothing. Empty pieces still take a
    // place: ":::1" gives guide 4.
    const Case cases[] = {
        {"0:1:0:1", {"2:1", "4:1"}},
        {"", {}},
        {"1", {"1:1"}},
        {"%s%n:1:%d", {"2:1"}},                             // no format: "%s%n" is just no 1
        {"1:2:01:+1: 1:1x", {"1:1", "3:1", "4:1", "5:1"}},  // "1x" is no integer
        {":::1", {"4:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Guides 1 to 6 are made pending first, so a text that were merged into the tree instead
        // of replacing it would leave extra entries, most plainly in the empty case.
        game()->setGuideStep("1:1:1:1:1:1");
        game()->setGuideStep(c.text);
        EXPECT_EQ(c.pending, pending());
    }
    // Guide 4 is still pending from the last case, so the empty list shows that null clears the
    // tree just as an empty text does.
    game()->setGuideStep(nullptr);
    EXPECT_EQ(Lines{}, pending());
}

TEST_F(GuideTest, ALongTextIsCutWithOneLine) {
    testsupport::LogRecorder log;
    std::string text = "1";
    // This gives 401 pieces, all 1. The first 256 are kept, and the 145 beyond them cost one log
    // line together, not one apiece.
    for (int i = 0; i < 400; ++i) text += ":1";
    game()->setGuideStep(text.c_str());
    EXPECT_EQ(256, layer()->getTreeGuide()->count());
    EXPECT_EQ(1, shelltest::countLines(log, "guide text cut at 256 guides"));
}

TEST_F(GuideTest, TheGuideToStart) {
    struct Case {
        const char* name;
        int pass;
        const char* guides;  // setGuideStep text
        long long signDue;
        bool offer;
        int heroes;
        long long bossStage;
        int expected;
    };
    // The cases come mostly in pairs on both sides of a limit: pass 10 and 9 for guide 14, pass 40
    // and 39 for guide 7, 4 and 3 heroes for guide 13. In the sign-in case guide 7 is pending too
    // and pass 50 is past its limit, yet the answer is 0, so a due sign-in holds back both. Pass
    // 20010 counts as 20010 - 20000 = 10, just enough for guide 14.
    const Case cases[] = {
        {"nothing pending", 50, "", 0, true, 9, 3, 0},
        {"14 from pass 10", 10, "0:0:0:0:0:0:0:0:0:0:0:0:0:1", 0, true, 0, 0, 14},
        {"14 not before pass 10", 9, "0:0:0:0:0:0:0:0:0:0:0:0:0:1", 0, true, 0, 0, 0},
        {"6 from pass 16 without guide 1", 16, "0:0:0:0:0:1", 0, true, 0, 0, 6},
        {"6 waits for guide 1", 16, "1:0:0:0:0:1", 0, true, 0, 0, 0},
        {"16 from pass 18", 18, "0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:1", 0, true, 0, 0, 16},
        {"13 with more than 3 heroes", 5, "0:0:0:0:0:0:0:0:0:0:0:0:1", 0, true, 4, 0, 13},
        {"13 not with 3 heroes", 5, "0:0:0:0:0:0:0:0:0:0:0:0:1", 0, true, 3, 0, 0},
        {"13 not while the sign-in is due", 50, "0:0:0:0:0:0:1:0:0:0:0:0:1", 1, true, 9, 0, 0},
        {"13 not once the offer is gone", 5, "0:0:0:0:0:0:0:0:0:0:0:0:1", 0, false, 9, 0, 0},
        {"7 from pass 40", 40, "0:0:0:0:0:0:1", 0, true, 0, 0, 7},
        {"7 not before pass 40", 39, "0:0:0:0:0:0:1", 0, true, 0, 0, 0},
        {"15 in the boss's third stage", 40, "0:0:0:0:0:0:0:0:0:0:0:0:0:0:1", 0, true, 0, 3, 15},
        {"15 not in another stage", 40, "0:0:0:0:0:0:0:0:0:0:0:0:0:0:1", 0, true, 0, 2, 0},
        {"guide-map passes count from 20000", 20010, "0:0:0:0:0:0:0:0:0:0:0:0:0:1", 0, true, 0, 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored heroes and a cleared guide 13 offer live in the singleton, so without a new one
        // they would decide the cases that follow.
        kelvo::GameSingleton::purgeGameSingleton();
        stubs::resetJournal();
        stubs::setAnswer("SignMgr::isNeedShow", c.signDue);
        stubs::setAnswer("WorldBossMgr::GetStageStatus", c.bossStage);
        game()->setCurPassId(c.pass);
        game()->setGuideStep(c.guides);
        if (!c.offer) game()->clearGuide13Offer();
        // The ids differ, so the storage ends up with exactly the wanted number of heroes; a
        // repeated key could leave fewer.
        for (int id = 1; id <= c.heroes; ++id) {
            kelvo::BagDB* card = kelvo::BagDB::create();
            card->id = id;
            game()->getHeroStorageLib()->setHeroInStorage(std::to_string(id).c_str(), card);
        }
        EXPECT_EQ(c.expected, game()->JudgeGuide());
    }
}

TEST_F(GuideTest, AFinishedGuideIsReportedOnlyWhenPending) {
    ServerConn c = open();
    game()->setGuideStep("0:0:1");
    // A mask up and guide 2 running: the pointing clears the mask either way,
    // only a pending guide resets the layer.
    layer()->setMaskRect(engine::Rect(10, 10, 20, 20), false, false);
    layer()->setGuideArea(2);
    game()->isFinishWhichGuide(2);
    EXPECT_EQ(nullptr, layer()->getMask());
    EXPECT_EQ(2, layer()->getGuideArea()) << "guide 2 is not pending";
    game()->isFinishWhichGuide(3);
    EXPECT_EQ(0, layer()->getGuideArea());
    std::vector<ClientMessage> sent = written(c, 2);
    ASSERT_EQ(1u, sent.size()) << "guide 2 was not pending";
    EXPECT_EQ("gamelogic.main.guideHandle", sent[0].route);
}

TEST_F(GuideTest, TheSavedGuideOfTheUser) {
    // The saved guide's key is the user name followed by "guideStepData", so the name must be set
    // before the save, and users of one device keep separate guides.
    engine::UserDefault::shared().setStringForKey("userName", "ann");
    game()->saveGuideInfo(7);
    // Dropping the instance forces the next read to come from storage, so a value held only in
    // memory would not pass.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(7, engine::UserDefault::shared().getIntegerForKey("annguideStepData", 0)) << "flushed";

    // Guide 5 is a marker: the saved guide 7 must not replace it while the pending tree is empty.
    layer()->setGuideArea(5);
    game()->confirmLoadGuide();
    EXPECT_EQ(5, layer()->getGuideArea()) << "guide 7 is not pending";
    game()->setGuideStep("0:0:0:0:0:0:1");
    game()->confirmLoadGuide();
    EXPECT_EQ(7, layer()->getGuideArea());

    // State 22 of guide 8 has a row: the pointing after the reset shows its
    // mask over the whole design width.
    game()->reloadConfirmGuide(22, 8);
    EXPECT_EQ(22, game()->getStorageState());
    // The text set above makes guide 7 pending and not guide 8, yet the reload points to guide 8.
    EXPECT_EQ(8, layer()->getGuideArea());
    ASSERT_NE(nullptr, layer()->getMask());
    EXPECT_EQ(900, layer()->getMask()->GetHole().size.width);
    game()->closeGuide();
    EXPECT_EQ(0, layer()->getGuideArea());
    EXPECT_EQ(nullptr, layer()->getMask());
}

}  // namespace
