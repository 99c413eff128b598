// The ends of a fight on screen: the PvE result dropping in, the revival
// offer and the PvP result.
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "fight/controller/HeroFrame.h"
#include "fight/screen/FightPVEResult.h"
#include "fight/screen/FightPVPResult.h"
#include "fight/screen/FightScreenPresenter.h"
#include "fight/screen/FightSpoilBase.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

void FightScreenPresenter::OnPVEWin() {
    if (m_pveResultShown) {
        engine::log("FightScreenPresenter: a second win event, the result screen is up already");
        return;
    }
    // Set before anything is built, so a repeated event is refused even if the result screen could
    // not be created.
    m_pveResultShown = true;
    UIMgr* ui = UIMgr::GetInstance();
    if (engine::Node* effects = m_frame ? m_frame->GetFrontEffects() : nullptr) {
        // The effects go; the controller's own nodes there stay (it still
        // writes the hp value after the win).
        std::vector<engine::Node*> gone;
        // Children are collected first and removed afterwards, because removing inside this loop
        // would shift the indices and skip nodes.
        if (engine::Array* children = effects->getChildren())
            for (unsigned i = 0; i < children->count(); ++i) {
                auto* child = static_cast<engine::Node*>(children->objectAtIndex(i));
                if (child != m_frame->GetPlayerHpValue() && child != m_frame->GetCutSceneParticles())
                    gone.push_back(child);
            }
        // Numbers, labels, rating and combo counter may be among these. The presenter's own
        // references keep them alive, so its pointers stay valid after they are detached.
        for (engine::Node* child : gone) child->removeFromParent();
        // Added after the sweep, which would otherwise take the mask away too.
        if (engine::Node* mask = ui->CreateConfigNode("FullScrDarkMask")) effects->addChild(mask);
    }
    if (CFightPVEResult* result = CFightPVEResult::create()) {
        result->setCascadeOpacityEnabled(true);
        // Invisible during the wait of kResultWait. The cascade set before makes the children
        // follow this opacity and the later fade.
        result->setOpacity(0);
        result->MakeSureShowMe(false, false);
        // Raised only after MakeSureShowMe, so the drop is measured from the position the screen
        // has once shown.
        result->setPositionY(result->getPositionY() + kResultDrop);
        // The moves add up to -300 + 15 - 5 = -290, and OnMoveEnded is called after 1.0 + 0.1 +
        // 0.05 + 0.05 = 1.2 s, when the last one is done.
        result->runAction(engine::Sequence::create(
            engine::DelayTime::create(kResultWait),
            engine::Spawn::createWithTwoActions(engine::FadeIn::create(0.05f),
                                                engine::MoveBy::create(0.1f, engine::Point(0, -kResultDrop))),
            engine::MoveBy::create(0.05f, engine::Point(0, 15)), engine::MoveBy::create(0.05f, engine::Point(0, -5)),
            engine::CallFunc::create(result, ENGINE_CALLFUNC_SELECTOR(CFightPVEResult::OnMoveEnded)), nullptr));
    }
    // Goes on the running scene, not into the front effects, and does not depend on the result
    // screen having been created.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        if (engine::Node* victory = ui->CreateConfigNode("Fight_Victory")) scene->addChild(victory);
}

// Has no once-only flag, unlike the two results: each call creates a new offer.
void FightScreenPresenter::ShowRebirthLayer() {
    if (CFightRebirthLayer* offer = CFightRebirthLayer::create()) offer->MakeSureShowMe(false, false);
}

void FightScreenPresenter::ShowPVPResult(bool win) {
    if (m_pvpResultShown) {
        engine::log("FightScreenPresenter: a second PvP result, its layer is up already");
        return;
    }
    // Separate from the PvE flag, so neither result blocks the other.
    m_pvpResultShown = true;
    CFightPVPResult::create(win)->MakeSureShowMe(false, false);
}

}  // namespace kelvo
