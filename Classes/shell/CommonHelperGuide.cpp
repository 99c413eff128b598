// The guide highlight: which box to open and which layout node to uncover
// for the guide due now, as one table.
#include <cstdio>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Node.h"
#include "shell/CommonHelper.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "shell/ui/MaskLayer.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

constexpr int kWorldScene = 17;
constexpr int kWorldStorageState = 16;  // the world map with the storage closed
constexpr int kGuideBoxAction = 21;
constexpr int kFirstPassRewardAction = 26;

enum class Where {
    World,  // scene 17 with storage state 16
    Scene,  // the scene id alone
};

enum class Then {
    Show,     // the box (if any), then the highlight
    Finish,   // the box (if any), then the guide is finished; no highlight
    Guide13,  // nothing while the guide waits; else the offer flag is cleared
};

struct GuideRule {
    Where where;
    int scene;
    const char* box;     // null: none
    bool balloonOffset;  // the highlight moves with the world page's balloon
    Then then;
    const char* section;  // null: nothing highlighted
};

struct GuideRow {
    int guide;
    bool needsStableScene;
    std::vector<GuideRule> rules;  // tried in order; the first that matches acts
};

const std::vector<GuideRow>& guideTable() {
    static const std::vector<GuideRow> table = {
        {6,
         false,
         {{Where::World, kWorldScene, "Guide_MsgArena", false, Then::Show, "ToolBar_Item6"},
          {Where::Scene, 46, nullptr, false, Then::Show, "RankingList_Btn"}}},
        {7,
         true,
         {{Where::World, kWorldScene, "Guide_MsgBalloon", true, Then::Show, "Guide_TouchBalloon"},
          {Where::Scene, 54, "Guide_Res_Pass", false, Then::Finish, nullptr}}},
        {13, false, {{Where::Scene, kWorldScene, nullptr, false, Then::Guide13, "ToolBar_Item3"}}},
        {14,
         false,
         {{Where::World, kWorldScene, nullptr, false, Then::Show, "ToolBar_Item4"},
          {Where::Scene, 11, nullptr, false, Then::Show, "EMoneyShop_Lottery"},
          {Where::Scene, 13, "Guide_Lottery", false, Then::Show, "Lottery_1_FreeBtn"}}},
        {15,
         true,
         {{Where::Scene, 21, nullptr, false, Then::Finish, nullptr},
          {Where::Scene, 54, nullptr, false, Then::Show, "passGiftGoddessBtn"},
          {Where::World, kWorldScene, "Guide_WorldBoss", true, Then::Show, "Guide_TouchBalloon"}}},
        {16,
         true,
         {{Where::Scene, 46, nullptr, false, Then::Show, "Endless_Btn"},
          {Where::Scene, 57, nullptr, false, Then::Finish, nullptr},
          {Where::World, kWorldScene, "Guide_MsgEndless", false, Then::Show, "ToolBar_Item6"}}},
    };
    return table;
}

// The mask this test showed last. The engine has no weak references: it is
// held here and dropped (taken off the stage first) when the next one comes.
engine::Node*& shownMask() {
    static engine::Node* mask = nullptr;
    return mask;
}

void dropShownMask() {
    engine::Node*& mask = shownMask();
    if (!mask) return;
    mask->removeFromParentAndCleanup(true);
    mask->release();
    mask = nullptr;
}

void openGuideBox(const char* templateName) {
    // Scene entries and closing boxes both run the test: one box per template.
    if (UIMgr::GetInstance()->IsMsgBoxExist(templateName, kGuideBoxAction)) return;
    MsgBox(templateName, kGuideBoxAction, nullptr, nullptr, 0, nullptr);
}

void highlight(const char* section, const engine::Point& offset) {
    engine::Node* node = UIMgr::GetInstance()->CreateConfigNode(section);
    if (!node) return;
    engine::Rect hole = node->boundingBox();
    hole.origin.x += offset.x;
    hole.origin.y += offset.y;
    dropShownMask();
    HighlightMaskLayer* mask = HighlightMaskLayer::CreateWithHole(hole);
    if (!mask) return;
    mask->retain();
    shownMask() = mask;
    mask->MakeSureShowMe(false, false);
}

}  // namespace

engine::Point GetBalloonOffset() {
    const int page = GameSingleton::shareGameSingleton()->GetWorldPage();
    if (page < 2 || page > 4) return engine::Point(0, 0);
    char section[32];
    std::snprintf(section, sizeof section, "BalloonMapPos%d", page);
    engine::Point balloon, first;
    GameCommonFun::setIniPos(section, balloon);
    GameCommonFun::setIniPos("BalloonMapPos1", first);
    return engine::Point(balloon.x - static_cast<float>((page - 1) * 640) - first.x, balloon.y - first.y);
}

void TestGuideShow() {
    UIMgr* ui = UIMgr::GetInstance();
    if (ui->IsMsgBoxExist("Fight_FirstPassReward", kFirstPassRewardAction)) return;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const bool stable = ui->IsCurrentSceneStable();
    const int guide = game->JudgeGuide();
    const int scene = ui->GetCurrentSceneType();
    const int storage = game->getStorageState();
    for (const GuideRow& row : guideTable()) {
        if (row.guide != guide) continue;
        if (row.needsStableScene && !stable) return;
        for (const GuideRule& rule : row.rules) {
            if (scene != rule.scene) continue;
            if (rule.where == Where::World && storage != kWorldStorageState) continue;
            if (rule.then == Then::Guide13) {
                if (game->getWaitGuide()) return;
                game->clearGuide13Offer();
            }
            const engine::Point offset = rule.balloonOffset ? GetBalloonOffset() : engine::Point(0, 0);
            if (rule.box) openGuideBox(rule.box);
            if (rule.then == Then::Finish) {
                game->isFinishWhichGuide(guide);
                return;
            }
            if (rule.section) highlight(rule.section, offset);
            return;
        }
        return;
    }
}

}  // namespace kelvo
