/*
 * Plays just the last steps of the advancement sequence: the base layer is built as usual, its
 * screen parts are hidden, and after 0.2 s newHero runs and leads on to the card view.
 */
#include "hero/SyntheticLayer.h"

#include "engine/actions/ActionInstant.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInterval.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/CreateNode.h"

namespace kelvo {

SyntheticLayer* SyntheticLayer::create() { return CreateNode<SyntheticLayer>(); }

// Reached from the base init through getMaterialData, before the silhouettes are made, so the one
// newHero enlarges carries the card's own picture.
void SyntheticLayer::PrepairAfterDB() { GameCommonFun::copyBtoA(m_target, &m_card->heroDB); }

bool SyntheticLayer::init() {
    if (!UIHeroAdvancedLayer::init()) return false;
    ApplyConfig("SyntheticLayer");
    // Must follow the base init, which creates these nodes; one that was not built is null and
    // skipped.
    for (engine::Node* node : {m_backdrop, m_panel, m_advanceBtn, m_leftFrame, m_rightFrame, m_backBtn, m_title,
                               m_lower, static_cast<engine::Node*>(m_body)})
        if (node) node->setVisible(false);
    AddConfigNode("SyntheticStar");
    runAction(engine::Sequence::create(engine::DelayTime::create(kAppearDelay),
                                       engine::CallFunc::create([this] { newHero(); }), nullptr));
    return true;
}

void SyntheticLayer::onEnterTransitionDidFinish() { QMyLayer::onEnterTransitionDidFinish(); }

SyntheticScene* SyntheticScene::create() { return CreateNode<SyntheticScene>(); }

bool SyntheticScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (SyntheticLayer* layer = SyntheticLayer::create()) addChild(layer);
    EnableTopLayer(4);
    return true;
}

}  // namespace kelvo
