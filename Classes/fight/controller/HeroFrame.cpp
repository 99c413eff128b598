/*
 * Sets up and tears down the fight controller, and holds the small helpers the rest of its flow
 * relies on. The constructor builds the nodes and then subscribes to the fight manager; the
 * destructor unsubscribes first, then stops and releases. Delayed steps are actions on a node, so
 * stopping that node's actions cancels them.
 */
#include "fight/controller/HeroFrame.h"

#include <utility>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "fight/model/FightMgr.h"
#include "net/data/MonsterLib.h"

namespace kelvo {

namespace {

// One shared instance stands in whenever no presenter is set, so m_presenter is never null and
// callers need no check.
NullFightPresenter& nullPresenter() {
    static NullFightPresenter presenter;
    return presenter;
}

}  // namespace

HeroFrame::HeroFrame(int resumed) : m_resumed(resumed), m_presenter(&nullPresenter()) {
    init();
    for (int slot = 0; slot < 5; ++slot) {
        m_heroes[slot].frame = this;
        m_heroes[slot].slot = slot;
    }
    CFightMgr* mgr = CFightMgr::GetInstance();
    mgr->StatisticsClear();
    buildScreenNodes();
    m_idleNode = engine::Node::create();
    m_idleNode->retain();
    addChild(m_idleNode);
    // Subscribed last, so no event arrives before the slots and nodes exist.
    mgr->AddObserver(this);
}

HeroFrame::~HeroFrame() {
    CFightMgr::GetInstance()->DelObserver(this);
    clearMonsterTrees();
    releaseBuffIcons();
    releaseFlyBombs();
    // A mask of a fight that is gone would still hold the touches.
    SetGuideHighlight(nullptr);
    if (m_actClone) m_actClone->release();
    // Every node built or scheduled on stops before it is let go: a wait
    // left running would call into a freed controller.
    for (engine::Node* node :
         {m_monsterArea, static_cast<engine::Node*>(m_heroMenu), m_frontEffects, m_cutSceneContainer, m_bruisePanel})
        if (node) node->stopAllActions();
    // The pictures' bounces call back into their slots.
    for (FIGHT_HERO_INFO& hero : m_heroes)
        if (hero.picture) hero.picture->stopAllActions();
    if (m_monsterArea) m_monsterArea->release();
    if (m_heroMenu) m_heroMenu->release();
    if (m_actionNode) {
        m_actionNode->stopAllActions();
        m_actionNode->release();
    }
    if (m_idleNode) {
        m_idleNode->stopAllActions();
        m_idleNode->release();
    }
}

// The new presenter gets OnAttach before any other call from here. It is not owned, so it must
// stay alive while it is installed.
void HeroFrame::SetPresenter(FightPresenter* presenter) {
    m_presenter = presenter ? presenter : &nullPresenter();
    m_presenter->OnAttach(this);
}

// Slot 0 exists in the array but is refused: 1 and 4 give a slot, 0 and 5 give null.
FIGHT_HERO_INFO* HeroFrame::GetFightHeroInfo(int slot) { return slot >= 1 && slot <= 4 ? &m_heroes[slot] : nullptr; }

// The node must not be null. fn is moved into the action, so whatever it captures must live until
// it has run or the node's actions are stopped.
void HeroFrame::runOn(engine::Node* node, float delay, std::function<void()> fn) {
    node->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(delay),
                                                           engine::CallFunc::create(std::move(fn))));
}

void HeroFrame::clearMonsterTrees() {
    for (auto& entry : m_groupTree)
        if (entry.second) entry.second->release();
    m_groupTree.clear();
    for (auto& entry : m_monsterTree)
        for (Monster* monster : entry.second)
            if (monster) monster->release();
    m_monsterTree.clear();
    // Reset along with the trees, so it cannot be left pointing at a group whose reference was
    // just released.
    m_curGroupObject = nullptr;
}

}  // namespace kelvo
