/*
 * Builds a board and a controller under a parent node and brings the fight manager to the point
 * where play begins. A resumed fight starts its round and operation inside Start; a fresh one
 * leaves a timed action on its own node that calls FightStart. One object serves one Start, since
 * the destructor undoes only what the members point at.
 */
#include "fight/controller/FightHeadless.h"

#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"
#include "fight/model/FightMgr.h"
#include "fight/controller/HeroFrame.h"
#include "fight/board/ZDNChess.h"

namespace kelvo {

FightHeadlessStart::FightHeadlessStart(engine::Node* parent) : m_parent(parent) {}

FightHeadlessStart::~FightHeadlessStart() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    // Stopped first, so a fight torn down during the entrance never reaches FightStart.
    if (m_startNode) {
        m_startNode->stopAllActions();
        m_startNode->removeFromParent();
        m_startNode->release();
    }
    if (m_board) {
        // The board drops its delegate before the controller is released, so it cannot call into a
        // freed one.
        m_board->setChessDelegate(nullptr);
        mgr->DetachChessBoard(m_board);
        if (m_board->getBoardPicture()) m_board->getBoardPicture()->removeFromParent();
    }
    if (m_frame) {
        m_frame->GetActionNode()->stopAllActions();
        m_frame->removeFromParent();
        m_frame->release();
    }
    if (m_board) m_board->release();
}

float FightHeadlessStart::Start(int resumed, FightPresenter* presenter) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    m_board = new ChessBoard(6, 7, 90, 90);
    mgr->OnInitChessBoard(6, 7, m_board);
    // Clearing resumed here, before the deal, sends every later step down the fresh path, so
    // board, controller and enemy agree.
    if (mgr->ProcessGuide() && mgr->IsGuideForbidReload()) resumed = 0;
    m_board->initChessBoard(resumed != 0);

    m_frame = new HeroFrame(resumed);
    m_frame->SetPresenter(presenter);
    m_board->setChessDelegate(m_frame);
    m_parent->addChild(m_frame);
    m_parent->addChild(m_board->getBoardPicture());
    if (resumed) mgr->LoadFightValue();

    const float delay = m_frame->loadEnemy(resumed != 0);
    m_frame->loadHeros();
    if (resumed) {
        m_frame->UpdateEnemyInfo(0);
        m_frame->Presenter().UpdatePlayerInfo();
        m_frame->startRoundGame(false);
        mgr->OperStart();
        m_frame->Presenter().PlayBGM();
        return 0;
    }
    mgr->LoadFightInfoWithHeroes(0, false);
    // A resumed fight returns above and leaves this node null, which the destructor allows for.
    m_startNode = engine::Node::create();
    m_startNode->retain();
    m_parent->addChild(m_startNode);
    m_startNode->runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(delay), engine::CallFunc::create([] { CFightMgr::GetInstance()->FightStart(); })));
    return delay;
}

}  // namespace kelvo
