// The board's objects: pieces, factory, and the board with its settlement
// loop, fall and refill. Every step after the first runs as a delayed
// call-back on the board picture, so the loop moves only with the scheduler.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/TextureCache.h"
#include "base/qkAvlTree.h"
#include "base/qkList.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ChessRules.h"
#include "fight/board/ZDNChess.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkShaderTween.h"
#include "shell/ui/GameActions.h"
#include "shell/platform/GameSound.h"
#include "shell/NumberCast.h"
#include "shell/ui/UIMgr.h"
#include "shell/text/Utility.h"

namespace kelvo {

using engine::Point;

// ---- ChessConfigInfo --------------------------------------------------------

ChessConfigInfo* ChessConfigInfo::create(KindOfChess kind, const char* picture) {
    // The reference made by new goes to the caller. addChessConfigInfo takes it over, so a caller
    // that registers the info must not release it as well.
    ChessConfigInfo* info = new ChessConfigInfo();
    info->kind = kind;
    // A null picture is stored as an empty string, so readers can call c_str() on it without a
    // test.
    info->picture = picture ? picture : "";
    return info;
}

// ---- Chess ------------------------------------------------------------------

Chess::Chess() {
    m_picture = qk::qkShaderSprite::create();
    // The piece keeps its own reference to the picture for its whole life, on top of the one the
    // board picture holds as parent; the destructor gives it back.
    m_picture->retain();
    // The picture stays hidden until changeKindOf gives the piece a kind and shows it.
    m_picture->setVisible(false);
}

Chess::~Chess() {
    if (m_picture) {
        // The picture is detached with cleanup before the release, which also stops its actions. A
        // picture still on the board would otherwise outlive its piece.
        m_picture->removeFromParentAndCleanup(true);
        m_picture->release();
    }
}

void Chess::changeKindOf(const char* picture, KindOfChess kind) {
    // An unchanged kind ends here, so neither the texture nor the visibility is touched. A caller
    // that needs the picture shown again must do that itself.
    if (kind == m_kind) return;
    m_kind = kind;
    if (kind == -1) {
        // The status nodes are children of the picture and die with them in the next step.
        // Clearing the pointers keeps TestStatus and DelStatus from reaching freed nodes. On a
        // change to another kind, by contrast, the status nodes stay.
        for (int slot = 0; slot < 6; ++slot) m_statusNodes[slot] = nullptr;
        m_picture->removeAllChildrenWithCleanup(true);
        return;
    }
    if (picture) {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(picture);
        if (texture) {
            m_picture->setTexture(texture);
            // The texture rectangle is set along with the texture, since pictures of different
            // sizes would otherwise be cropped to the previous one.
            m_picture->setTextureRect(engine::Rect(Point(0, 0), texture->getContentSize()));
        }
    }
    m_picture->setVisible(true);
}

engine::Node* Chess::AddStatus(int slot, int value) {
    if (slot < 0 || slot >= 6) return nullptr;
    // A slot already filled returns its node and ignores the new value. To show another value or a
    // picture for a new kind, the slot must be emptied with DelStatus first, as replaceChessKind
    // does.
    if (m_statusNodes[slot]) return m_statusNodes[slot];
    return attachStatus(slot, value, true);
}

engine::Node* Chess::attachStatus(int slot, int value, bool fresh) {
    // The key depends on the kind as well as on slot and value, so a status node made before a
    // kind change still shows the old kind until it is made again.
    const std::string key = GetChessStatusKey(slot, m_kind, value);
    if (key.empty()) {
        ENGINE_ASSERT(false, "AddStatus on a vanished piece");
        return nullptr;
    }
    engine::Node* node = UIMgr::GetInstance()->CreateConfigNode(key.c_str());
    // Slot and value are written after this test, so a failed creation leaves the slot free for
    // another try.
    if (!node) return nullptr;
    m_statusNodes[slot] = node;
    m_statusValues[slot] = value;
    // The freeze plays once, when the piece freezes; a copy is frozen already.
    if (slot == kChessFreeze && fresh) {
        node->runAction(engine::Sequence::create(
            CBlurActionFromTo::create(0.12f, node->getContentSize(), 2, 10.0f, 0.0f),
            engine::ScaleTo::create(0.04f, 1.03f), engine::ScaleTo::create(0.04f, 1.0f), nullptr));
        GameSound::PlayGameSound("SOUND_FREEZE");
    } else if (slot == kChessShine || slot == kChessRunMark) {
        // Half a second in and half a second out make a one-second pulse, repeated until the node
        // is removed.
        node->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f), nullptr)));
    }
    // The child list of the picture owns the node; m_statusNodes merely points at it. Whoever
    // removes the node must therefore null the slot too.
    m_picture->addChild(node);
    return node;
}

void Chess::DelStatus(int slot) {
    if (!TestStatus(slot)) return;
    m_statusNodes[slot]->removeFromParentAndCleanup(true);
    m_statusNodes[slot] = nullptr;
}

void Chess::ClearAllStatus() {
    for (int slot = 0; slot < 6; ++slot) DelStatus(slot);
}

std::string Chess::GetActRewardNodConfig(int value) { return GetChessStatusKey(kChessActReward, 0, value); }

Chess* Chess::copyChess(const ChessFactory& factory) const {
    // The copy leaves with its creation reference, which the caller has to release; ChessCursor
    // does so in clean.
    Chess* copy = new Chess();
    ChessConfigInfo* info = factory.getChessConfigInfo(m_kind);
    copy->changeKindOf(info ? info->picture.c_str() : nullptr, m_kind);
    // The copy keeps the cell where the piece stood when it was copied. The original moves on with
    // each exchange, and throwChess reads this cell as the place of the pick-up.
    copy->m_row = m_row;
    copy->m_column = m_column;
    copy->m_transingKind = m_transingKind;
    for (int slot = 0; slot < 6; ++slot) {
        copy->m_statusValues[slot] = m_statusValues[slot];
        if (m_statusNodes[slot]) copy->attachStatus(slot, m_statusValues[slot], false);
    }
    copy->m_picture->setPosition(m_picture->getPosition());
    copy->m_picture->setVisible(true);
    return copy;
}

// ---- ChessCursor ------------------------------------------------------------

void ChessCursor::copy(Chess* piece, const ChessFactory& factory) {
    // One piece is held at a time: a second call before clean changes nothing, so neither the copy
    // nor the held reference can be overwritten and leaked.
    if (m_active) return;
    if (!piece) {
        ENGINE_ASSERT(false, "pChess is nil");
        return;
    }
    m_active = true;
    m_copy = piece->copyChess(factory);
    m_held = piece;
    // The cursor holds a reference of its own, so the piece stays valid through the drag even if
    // the board lets go of it.
    m_held->retain();
}

void ChessCursor::clean() {
    if (!m_active) return;
    m_active = false;
    // The copy was added to the board picture by pickUpChess, so it has to be detached there;
    // releasing it alone would not take it off the screen while other references remain.
    m_copy->getPicture()->removeFromParentAndCleanup(true);
    m_copy->release();
    m_held->release();
    m_copy = nullptr;
    m_held = nullptr;
}

// ---- ChessFactory -----------------------------------------------------------

ChessFactory::~ChessFactory() {
    for (ChessConfigInfo* info : m_infos) info->release();
}

void ChessFactory::addChessConfigInfo(ChessConfigInfo* info) {
    if (!info) {
        ENGINE_ASSERT(false, "pConfigInfo is nil,please check code");
        return;
    }
    // The first info registered for a kind wins. A duplicate is released here because the factory
    // has already taken over its reference.
    if (getChessConfigInfo(info->kind)) {
        info->release();
        return;
    }
    m_infos.push_back(info);
}

ChessConfigInfo* ChessFactory::getChessConfigInfo(KindOfChess kind) const {
    for (ChessConfigInfo* info : m_infos)
        if (info->kind == kind) return info;
    return nullptr;
}

Chess* ChessFactory::create(KindOfChess kind) {
    Chess* piece = new Chess();
    // The kind is clamped before the lookup, so an out-of-range kind still gets a piece. If no
    // info is found, the caller receives a piece without a picture rather than null.
    ChessConfigInfo* info = getChessConfigInfo(ClampChessKind(kind));
    if (!info) {
        ENGINE_ASSERT(false, "pConfigInfo is nil,please check code");
        return piece;
    }
    piece->changeKindOf(info->picture.c_str(), info->kind);
    return piece;
}

void ChessFactory::change(Chess* piece, KindOfChess kind) {
    ChessConfigInfo* info = getChessConfigInfo(kind);
    // Unlike create, this does not clamp: a kind that isn't registered, or a null piece, leaves
    // everything as it was.
    if (piece && info) piece->changeKindOf(info->picture.c_str(), info->kind);
}

// ---- ChessBoard ------------------------------------------------------------

ChessBoard::ChessBoard(int rows, int columns, float cellWidth, float cellHeight)
    : m_rows(rows), m_columns(columns), m_cellWidth(cellWidth), m_cellHeight(cellHeight), m_movingSteps(0) {
    m_cursor = new ChessCursor();
    m_factory = new ChessFactory();
    m_boardPicture = qk::qkShaderSprite::create();
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("newboard.png");
    if (texture) {
        m_boardPicture->setTexture(texture);
        m_boardPicture->setTextureRect(engine::Rect(Point(0, 0), texture->getContentSize()));
    }
    m_boardPicture->retain();
    // With the anchor at the middle of the lower edge, the position set next centres the board on
    // the bottom of the window.
    m_boardPicture->setAnchorPoint(Point(0.5f, 0.0f));
    m_boardPicture->setPosition(Point(engine::Director::getInstance()->getWinSize().width * 0.5f, 0.0f));
    // The kinds are registered last, because init needs the factory made above.
    init();
}

ChessBoard::~ChessBoard() {
    m_cursor->release();
    for (Chess* piece : m_pieces) piece->release();
    // Pending steps call back through a raw board pointer, so they must be dropped before the
    // board goes. Destroying them also gives back the pieces they hold.
    m_boardPicture->stopAllActions();
    m_boardPicture->removeFromParentAndCleanup(true);
    m_boardPicture->release();
    m_factory->release();
}

void ChessBoard::init() {
    for (KindOfChess kind : kChessFactoryOrder)
        m_factory->addChessConfigInfo(ChessConfigInfo::create(kind, GetChessPicture(kind)));
}

namespace {

// One reference to a piece held by a pending step: given back when the step
// is destroyed, whether it ran or the board dropped it unrun.
class HeldChess {
public:
    explicit HeldChess(Chess* piece) : m_piece(piece) { m_piece->retain(); }
    // std::function copies its closure, and every copy releases the piece in its destructor, so
    // each must take a reference of its own.
    HeldChess(const HeldChess& other) : m_piece(other.m_piece) { m_piece->retain(); }
    // A default assignment would copy the pointer without counting it, leaving one release too
    // many.
    HeldChess& operator=(const HeldChess&) = delete;
    ~HeldChess() { m_piece->release(); }
    Chess* get() const { return m_piece; }

private:
    Chess* m_piece;
};

// How late the board's step running now was called, in seconds; 0 outside one.
double s_stepLateness = 0.0;

// A board step due a delay after it was scheduled. A delay in a sequence
// drops the dt of its first frame, and an action added during a frame starts
// in the next one, so a chain of steps would gather a frame per step: this
// action counts every frame since it was added, and the step it calls takes
// its own lateness off the delays it schedules.
class ChessStepAction : public engine::ActionInterval {
public:
    static ChessStepAction* create(float delay, std::function<void()> call) {
        ChessStepAction* action = new ChessStepAction();
        action->initWithDuration(delay > 0.0f ? delay : 0.0f);
        // Suppose a step due after 0.31 s runs with frames of 0.1 s. It fires at 0.4, 0.09 late. A
        // further 0.31 scheduled from it becomes 0.22 and fires three frames later, at 0.7, where
        // the uncorrected delay would take four and fire at 0.8.
        action->m_delay = static_cast<double>(delay) - s_stepLateness;
        action->m_call = std::move(call);
        // The action is handed over autoreleased; runAction must take it before the pool is
        // drained.
        action->autorelease();
        return action;
    }
    // The end is decided by step through m_done and not by the duration given to the base class,
    // which knows nothing of the lateness taken off.
    bool isDone() override { return m_done; }
    void step(float dt) override {
        if (m_done) return;
        m_waited += static_cast<double>(dt);
        // Frame times add up with small rounding errors. The margin keeps a sum that falls a hair
        // short from costing another frame. A delay at or below zero fires on the first frame.
        if (m_waited + kDueWithin < m_delay) return;
        // The flag is set before the call, so the action already counts as finished if the
        // callback leads back to it.
        m_done = true;
        const double outer = s_stepLateness;
        // If the corrected delay was negative, the difference is larger than the time waited, so
        // lateness that one step could not absorb is passed on to the next.
        s_stepLateness = m_waited > m_delay ? m_waited - m_delay : 0.0;
        m_call();
        // The former value comes back after the call, so an action created outside a board step is
        // scheduled with its full delay.
        s_stepLateness = outer;
    }
    // Nothing is interpolated over time; step above does the whole work.
    void update(float) override {}

private:
    static constexpr double kDueWithin = 1e-6;  // the clock's resolution
    double m_delay = 0.0;
    double m_waited = 0.0;
    bool m_done = false;
    std::function<void()> m_call;
};

}  // namespace

void ChessBoard::after(float delay, void (ChessBoard::*step)()) {
    // The closure holds the board without a reference. That works because the step runs on the
    // board picture, whose actions the destructor stops. Even a delay of zero runs the step later
    // and not inside this call.
    m_boardPicture->runAction(ChessStepAction::create(delay, [this, step]() { (this->*step)(); }));
}

void ChangeInterval() { ChangeInterval(CFightMgr::GetInstance()->GetFightMode()); }

void ChessBoard::initChessBoard(bool reload) {
    m_chain = 0;
    m_firstScreen = true;
    m_firstScreenCount = 0;
    m_keySet.clear();
    ChangeInterval();
    if (reload) {
        CFightMgr::GetInstance()->LoadChessBoard();
        MarkCanEliminateChesses();
        // The runs already on a loaded board are taken as known, so throwChess shows the new-chain
        // effect just for those the player makes afterwards.
        m_previousMasks = m_currentMasks;
        return;
    }
    // A fresh board knows no runs yet, so the first one the player builds counts as new.
    m_previousMasks.clear();
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column)
            addChess(column, row, CFightMgr::GetInstance()->ChessRandom(0, 4, 0));
    CFightMgr::GetInstance()->TagChessLayout();
    // The random fill may contain runs; the filter works on the finished board, since it has to
    // see every cell's neighbours.
    filterCanEliminate();
}

void ChessBoard::filterCanEliminate() {
    std::vector<int> kinds = GetBoardKinds();
    if (static_cast<int>(kinds.size()) != m_rows * m_columns) return;
    // The rule function edits the list of kinds in place. The loop after it then carries over just
    // the cells that differ, so unaffected pieces keep their pictures.
    FilterCanEliminateKinds(kinds, m_rows, m_columns);
    for (size_t i = 0; i < kinds.size(); ++i)
        if (m_pieces[i]->getKind() != kinds[i]) m_factory->change(m_pieces[i], kinds[i]);
}

Chess* ChessBoard::addChess(int column, int row, KindOfChess kind) {
    m_keySet.push_back(static_cast<int>(m_pieces.size()));
    Chess* piece = m_factory->create(kind);
    m_boardPicture->addChild(piece->getPicture());
    // The piece is appended, not placed by row and column. Callers must therefore add cells row by
    // row, left to right, or the index row * columns + column used everywhere else will find the
    // wrong piece.
    m_pieces.push_back(piece);  // keeps the creation reference
    piece->setRow(row);
    piece->setColumn(column);
    AdjustChessPos(piece);
    return piece;
}

Chess* ChessBoard::getChess(int column, int row) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return nullptr;
    // Cells are numbered along the rows: with 6 columns, column 3 of row 2 is 2 * 6 + 3 = 15. The
    // size test below covers a board that isn't filled yet.
    const size_t index = static_cast<size_t>(row * m_columns + column);
    return index < m_pieces.size() ? m_pieces[index] : nullptr;
}

Chess* ChessBoard::getChessClip(int column, int row) const {
    // Out-of-range values go to the nearest edge: with 6 columns, column 7 becomes 5 and column -1
    // becomes 0.
    column = column < 0 ? 0 : (column >= m_columns ? m_columns - 1 : column);
    row = row < 0 ? 0 : (row >= m_rows ? m_rows - 1 : row);
    return getChess(column, row);
}

Point ChessBoard::GetChessStdPos(int row, int column) const {
    // This takes the row first, whereas getChess and getRowAndColumnWithUI take the column first.
    // Both are plain ints, so the compiler won't notice a mix-up.
    return kelvo::GetChessStdPos(row, column, m_rows, m_cellWidth, m_cellHeight);
}

Point ChessBoard::GetChessStdPos(const Chess* piece) const {
    return piece ? GetChessStdPos(piece->getRow(), piece->getColumn()) : Point(0, 0);
}

void ChessBoard::AdjustChessPos(Chess* piece) {
    if (piece) piece->getPicture()->setPosition(GetChessStdPos(piece));
}

Point ChessBoard::boardOffset() const {
    // This is the lower-left corner of the board picture in its parent. A picture 640 wide,
    // anchored at its middle and placed at x 320, gives 320 - 320 = 0.
    return m_boardPicture->getPosition() - m_boardPicture->getAnchorPointInPoints();
}

void ChessBoard::getRowAndColumnWithUI(int& column, int& row, const Point& point) const {
    GetChessCellOfPoint(point - boardOffset(), column, row, m_rows, m_cellWidth, m_cellHeight);
}

Point ChessBoard::touchPoint(engine::Touch* touch) const {
    return m_boardPicture->convertToNodeSpace(touch->getLocation());
}

Chess* ChessBoard::getChessWithTouch(engine::Touch* touch) const {
    return touch ? getChessWithUI(touchPoint(touch)) : nullptr;
}

Chess* ChessBoard::getChessClipAndLimitedStep(int column, int row, int limit) const {
    const Chess* held = m_cursor->getHeld();
    if (!held) return nullptr;
    // The distance counts steps along rows and columns, so a diagonal neighbour is 2 away and
    // fails a limit of 1. It is measured before clamping, so a cell far outside the board is
    // refused and not pulled to the edge.
    const int distance = std::abs(column - held->getColumn()) + std::abs(row - held->getRow());
    return distance > limit ? nullptr : getChessClip(column, row);
}

// ---- drag and exchange ----------------------------------------------------------

bool ChessBoard::pickUpChess(engine::Touch* touch) {
    if (!touch) return false;
    const Point point = touchPoint(touch);
    // A drag starts in the playing state with no piece held, no exchange still moving and at least
    // one step left.
    if (!isPlaying() || m_cursor->isActive() || isRunning() || static_cast<int>(m_movingSteps) <= 0) return false;
    if (!IsPointInBoard(point)) return false;
    int column = 0, row = 0;
    getRowAndColumnWithUI(column, row, point);
    Chess* piece = getChess(column, row);
    if (!piece || piece->IsEmpty() || piece->TestStatus(kChessFreeze)) return false;
    // A piece that is still falling or bouncing can't be taken, since its picture is not at rest
    // in its cell.
    if (piece->getPicture()->numberOfRunningActions() > 0) return false;
    // The real piece stays in its cell as a faint ghost while the enlarged copy follows the
    // finger. throwChess restores the full opacity.
    piece->getPicture()->setOpacity(64);
    m_cursor->copy(piece, *m_factory);
    qk::qkShaderSprite* copy = m_cursor->getCopy()->getPicture();
    copy->setScale(1.2f);
    copy->setPosition(piece->getPicture()->getPosition());
    m_boardPicture->addChild(copy);
    return true;
}

void ChessBoard::moveChess(engine::Touch* touch) {
    if (!touch) return;
    Point point = touchPoint(touch);
    if (!isPlaying() || !m_cursor->isActive() || isRunning() || !IsPointInBoard(point)) return;
    // Once the last step is spent the drag ends by itself on the next movement of the finger.
    if (static_cast<int>(m_movingSteps) <= 0) {
        throwChess();
        return;
    }
    int column = 0, row = 0;
    getRowAndColumnWithUI(column, row, point);
    Chess* target = getChessClipAndLimitedStep(column, row, 1);
    // The finger jumped more than one cell, moved diagonally, or there is no piece to exchange
    // with: the held piece is dropped where it stands.
    if (!target) {
        throwChess();
        return;
    }
    FormatBoardPos(point);
    m_cursor->getCopy()->getPicture()->setPosition(point - boardOffset());
    // While the finger stays within the held piece's own cell, the target is that piece itself,
    // and the exchange returns without using a step.
    exchangeChess(target);
}

void ChessBoard::exchangeChess(Chess* held, Chess* target) {
    if (!held || !target || held == target) return;
    // A frozen piece blocks the exchange before the step is charged, so the attempt costs nothing.
    if (held->TestStatus(kChessFreeze) || target->TestStatus(kChessFreeze)) return;
    if (static_cast<int>(m_movingSteps) <= 0) return;
    m_movingSteps += -1;
    // Both indices are computed before the rows and columns are swapped; afterwards they would
    // point at each other's cells. The list and the stored cells must change together.
    const size_t a = static_cast<size_t>(held->getRow() * m_columns + held->getColumn());
    const size_t b = static_cast<size_t>(target->getRow() * m_columns + target->getColumn());
    std::swap(m_pieces[a], m_pieces[b]);
    const int row = held->getRow(), column = held->getColumn();
    held->setRow(target->getRow());
    held->setColumn(target->getColumn());
    target->setRow(row);
    target->setColumn(column);
    const Point side = m_cursor->isActive() ? m_cursor->getCopy()->getPicture()->getPosition() : Point(0, 0);
    for (Chess* piece : {held, target}) {
        qk::qkShaderSprite* picture = piece->getPicture();
        // A movement left over from before would pull the picture to an old cell, so it is stopped
        // and the new path starts from where the picture is now.
        picture->stopAllActions();
        picture->setVisible(true);
        picture->runAction(engine::Sequence::create(
            CreateSimpleBezierToAction(0.05f, picture->getPosition(), GetChessStdPos(piece), side),
            engine::CallFunc::create([this]() { runningFinish(); }), nullptr));
    }
    // The two pictures each call runningFinish once, so the count is 2. Setting it after runAction
    // is in time, because the callbacks come with a later frame.
    m_runningCount = 2;
    held->DelStatus(kChessRunMark);
    target->DelStatus(kChessRunMark);
    // The list already has the new layout although the pictures are still moving, so the run marks
    // and masks can be brought up to date at once.
    MarkCanEliminateChesses();
    if (m_delegate) m_delegate->OnExchangeChess();
}

void ChessBoard::runningFinish() {
    // The first of the two pictures to arrive brings the count from 2 to 1 and leaves; the second
    // does the rest.
    if (--m_runningCount > 0) return;
    m_runningCount = 0;
    if (m_throwPending) {
        // The flag is cleared before the call, because throwChess sets it again if it has to wait
        // once more.
        m_throwPending = false;
        throwChess();
    }
    // The settlement starts here after the last exchange has landed. It comes after the pending
    // throw, so the piece has already been let go.
    if (static_cast<int>(m_movingSteps) <= 0 && CFightMgr::GetInstance()->IsChessLayoutValid()) settlementStage();
}

void ChessBoard::throwChess() {
    if (!m_cursor->isActive()) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    Chess* held = m_cursor->getHeld();
    // A layout the fight manager refuses is undone: the piece gets its opacity back and the cursor
    // is emptied before the revert, so that no drag is left over on the restored board.
    if (!mgr->IsChessLayoutValid()) {
        held->getPicture()->setOpacity(255);
        m_cursor->clean();
        mgr->SetGuideLayerMaskFlag(true);
        mgr->RevertChessLayout();
        return;
    }
    if (static_cast<int>(m_movingSteps) > 0)
        mgr->PrepairNextForceMove();
    else
        mgr->NotifyObserver(19, 0);
    // The manager calls above may change the state or end the drag, so both conditions are tested
    // again before the held piece is used.
    if (!isPlaying() || !m_cursor->isActive()) return;
    for (uint64_t mask : m_currentMasks) {
        // A run counts as new when its mask equals none of the previous ones. Cells 0, 1 and 2
        // give mask 7; adding cell 3 gives 15, so a lengthened run shows the effect again.
        bool known = false;
        for (uint64_t previous : m_previousMasks) known = known || previous == mask;
        if (known) continue;
        for (int cell = 0; cell < m_rows * m_columns && cell < 64; ++cell) {
            if (!(mask & (1ULL << cell))) continue;
            engine::Node* effect = UIMgr::GetInstance()->CreateConfigNode("Fight_ChessNewChain");
            if (effect) m_pieces[static_cast<size_t>(cell)]->getPicture()->addChild(effect);
        }
    }
    m_previousMasks = m_currentMasks;
    // A piece let go in the middle of an exchange waits for runningFinish to call again. The masks
    // have been stored by then, so unchanged runs don't get their effect a second time.
    if (isRunning()) {
        m_throwPending = true;
        return;
    }
    held->getPicture()->setOpacity(255);
    // The copy still has the cell of the pick-up, while held has the cell reached since. The two
    // differ once an exchange has been made.
    const int pickRow = m_cursor->getCopy()->getRow();
    const int pickColumn = m_cursor->getCopy()->getColumn();
    const Point from = GetChessStdPos(held);
    const int dr[] = {0, 1, 0, -1};
    const int dc[] = {1, 0, -1, 0};
    for (int i = 0; i < 4; ++i) {
        const int row = held->getRow() + dr[i];
        const int column = held->getColumn() + dc[i];
        Chess* neighbour = getChess(column, row);
        // Cells beyond the edge have no piece, and the one the drag began from is left still.
        if (!neighbour || (row == pickRow && column == pickColumn)) continue;
        // Each neighbour is pushed away from the dropped piece by a fifteenth of the distance
        // between them: 6 units for cells 90 wide.
        const Point offset = (GetChessStdPos(neighbour) - from) * (1.0f / 15.0f);
        neighbour->getPicture()->runAction(CElasticActionBy::create(ElasticDuration, offset, 1));
    }
    // The cursor is emptied last, because the loop above still needs the held piece and the copy's
    // cell has to be read before its release.
    m_cursor->clean();
}

Chess* ChessBoard::getChessWithUI(const Point& point) const {
    int column = 0, row = 0;
    getRowAndColumnWithUI(column, row, point);
    return getChess(column, row);
}

std::vector<int> ChessBoard::GetBoardKinds() const {
    // The list has one entry for every cell, whatever the number of pieces; cells without a piece
    // keep kNoPieceKind.
    std::vector<int> kinds(static_cast<size_t>(m_rows * m_columns), kNoPieceKind);
    for (size_t i = 0; i < m_pieces.size() && i < kinds.size(); ++i) kinds[i] = m_pieces[i]->getKind();
    return kinds;
}

void ChessBoard::AddMovingSteps(long long delta) {
    // The sum is made in double, so a large delta can't overflow int before ClampCast narrows the
    // result.
    m_movingSteps = ClampCast<int>(static_cast<double>(static_cast<int>(m_movingSteps)) + static_cast<double>(delta));
}

void ChessBoard::recoveryMovingSteps() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    const int actionPoints = ClampCast<int>(mgr->GetStatusValue(0, 12, 0));
    if (!mgr->IsRecoverActMode()) {
        // In this mode the points are given in round 0 and added to what is there; later rounds go
        // on with the steps left over.
        if (mgr->GetFightInfo(0).round == 0) AddMovingSteps(actionPoints);
        return;
    }
    // Here the points replace the remainder: with 3 steps left and 5 points the new round starts
    // with 5, not 8.
    m_movingSteps = actionPoints;
}

void ChessBoard::startNewRoundGame() {
    // The state changes first, so the manager is told of the new round before the steps are
    // refilled.
    setState(kGamePlaying);
    recoveryMovingSteps();
}

void ChessBoard::setChessDelegate(ChessDelegate* delegate) {
    m_delegate = delegate;
    if (delegate) delegate->m_chessBoard = this;
}

void ChessBoard::setState(GameState state) {
    m_state = state;
    // The mark of a running skill clear ends with the skill state. Setting the skill state again
    // keeps it, which lets skillEffect refuse a second clear.
    if (state != kGameSkillEffect) m_skillClearShown = false;
    // The manager is told last, so that it finds the new state if it asks the board.
    CFightMgr::GetInstance()->OnChessBoardStateChanged();
}

// ---- matching and the loop ---------------------------------------------------

namespace {

// The runs of three or more along every row (or down every column), each in
// a set of its own appended to the list of sets.
void findChessRuns(const ChessBoard& board, bool alongRow, qk::qkList* links,
                   std::vector<ChessBoard::ChessGroup*>& runs) {
    const int lines = alongRow ? board.getRows() : board.getColumns();
    const int length = alongRow ? board.getColumns() : board.getRows();
    // One scan serves both directions: line is the row and i the column along a row, and the other
    // way round down a column.
    auto at = [&](int line, int i) { return alongRow ? board.getChess(i, line) : board.getChess(line, i); };
    for (int line = 0; line < lines; ++line) {
        int s = 0;
        while (s < length) {
            const Chess* start = at(line, s);
            int e = s + 1;
            while (e < length && start && start->isEqualChess(at(line, e))) ++e;
            // For kinds 2 2 2 2 1, starting at s = 0, the inner loop stops at e = 4. That is one
            // run from 0 to 3, and the scan goes on at 4, so a run of four is not found a second
            // time as a run of three.
            if (e - s >= 3) {
                ChessBoard::ChessGroup* run =
                    alongRow ? static_cast<ChessBoard::ChessGroup*>(new ChessBoard::ChessColumnGroup())
                             : new ChessBoard::ChessRowGroup();
                // first and last count along the line. For a run along a row they are columns and
                // line is the row; for a run down a column they are rows and line is the column.
                // The crossing test relies on this.
                run->first = s;
                run->last = e - 1;
                run->line = line;
                run->kind = start->getKind();
                ChessBoard::ChessGroupLinks* set = new ChessBoard::ChessGroupLinks();
                set->addGroup(run);
                links->addObject(set);
                // The list keeps the set from here on. The run's own creation reference stays with
                // the runs vector until findCanEliminateChesses releases it.
                set->release();
                // The node lets the joining step find the set a run belongs to and take it out of
                // the list.
                run->linksNode = links->getLastNode();
                runs.push_back(run);
            }
            s = e;
        }
    }
}

}  // namespace

void ChessBoard::findCanEliminateChesses(bool markOnly) {
    m_groups.clear();
    qk::qkList* links = new qk::qkList();
    std::vector<ChessGroup*> rowRuns;
    std::vector<ChessGroup*> columnRuns;
    findChessRuns(*this, true, links, rowRuns);
    findChessRuns(*this, false, links, columnRuns);

    // Crossing runs of a kind join: the row run's set takes the column run's.
    for (ChessGroup* row : rowRuns) {
        for (ChessGroup* column : columnRuns) {
            // Two runs cross when each one's line lies within the other's span. A row run in row 2
            // over columns 1 to 3 crosses a column run in column 3 over rows 2 to 4, at row 2,
            // column 3. Parallel runs side by side do not join.
            if (column->line < row->first || column->line > row->last) continue;
            if (row->line < column->first || row->line > column->last) continue;
            // Runs that already share a set must be skipped: otherwise the set would be moved into
            // itself and then removed from the list.
            if (row->kind != column->kind || row->linksNode == column->linksNode) continue;
            qk::qkListNode* taken = column->linksNode;
            // The whole set of the column run moves, including runs it had gained before, so a
            // chain of crossings ends up as one group.
            row->getLinks()->moveFrom(static_cast<ChessGroupLinks*>(taken->m_pObject));
            links->removeNode(taken, true);
        }
    }

    m_currentMasks.clear();
    for (qk::qkListNode* node = links->getFirstNode(); node; node = node->m_pNext) {
        const qk::qkAVLTree* runs = static_cast<ChessGroupLinks*>(node->m_pObject)->getGroupTree();
        qk::qkAVLTree* group = new qk::qkAVLTree();  // keyed by the piece
        uint64_t mask = 0;
        for (int id = runs->getFirstProxyId(); id != -1; id = runs->getNextProxyId(id)) {
            const ChessGroup* run = static_cast<const ChessGroup*>(runs->getObjectByProxyId(id));
            for (int i = run->first; i <= run->last; ++i) {
                const int cell = run->cellAt(i, m_columns);
                group->addObject(m_pieces[static_cast<size_t>(cell)]);
                // The cells are collected for the run marks. A crossing cell appears twice, which
                // is harmless because AddStatus leaves a filled slot alone.
                m_runCells.push_back(cell);
                // With 6 columns, an L from cells 0, 1, 2 and 0, 6, 12 sets five bits, giving 7 +
                // 64 + 4096 = 4167. The limit is needed because a shift by 64 or more is
                // undefined.
                if (cell < 64) mask |= 1ULL << cell;
            }
        }
        std::vector<Chess*> pieces;
        for (int id = group->getFirstProxyId(); id != -1; id = group->getNextProxyId(id))
            pieces.push_back(static_cast<Chess*>(group->getObjectByProxyId(id)));
        group->release();
        // The group has plain pointers without references; the pieces belong to m_pieces.
        m_groups.push_back(pieces);
        m_currentMasks.push_back(mask);
        // Marking needs just the groups and masks. Counting chains and telling the delegate here
        // would turn a mere preview into an elimination.
        if (markOnly) continue;
        ++m_chain;
        // These pieces are counted until canEliminateChessesHandleAgain first refills the board,
        // so later cascades with new pieces are left out.
        if (m_firstScreen) m_firstScreenCount += static_cast<int>(pieces.size());
        if (m_delegate) {
            ELIMINATE_CHESS_INFO info;
            info.type = 1;
            // The pointer leads into m_groups, which may move its elements when the next group is
            // added. The delegate must use it within the call.
            info.pieces = &m_groups.back();
            m_delegate->effectHandle(&info);
        }
    }
    links->release();
    for (ChessGroup* run : rowRuns) run->release();
    for (ChessGroup* run : columnRuns) run->release();
}

void ChessBoard::MarkCanEliminateChesses() {
    for (Chess* piece : m_pieces) piece->DelStatus(kChessRunMark);
    // findCanEliminateChesses appends to this list, so cells from an earlier search must go first
    // or they would be marked again.
    m_runCells.clear();
    findCanEliminateChesses(true);
    for (int cell : m_runCells) m_pieces[static_cast<size_t>(cell)]->AddStatus(kChessRunMark, 1);
}

void ChessBoard::settlementStage() {
    if (!isPlaying() || isRunning()) return;
    // A piece still held is let go while the state is still playing; after setState below,
    // throwChess would return before it emptied the cursor.
    throwChess();
    CFightMgr::GetInstance()->OnSettleBegin();
    setState(kGameSettling);
    if (m_delegate) m_delegate->OnSettleBegin();
    m_chain = 0;
    m_firstScreen = true;
    m_firstScreenCount = 0;
    const bool tip = CFightMgr::GetInstance()->GetEvnetTipCfg(5, -1) != nullptr;
    // The first search is delayed by half a second when a tip is configured. Without one it still
    // runs as a later step, after this function has returned.
    after(tip ? 0.5f : 0.0f, &ChessBoard::canEliminateChessesHandle);
}

void ChessBoard::canEliminateChessesHandle() {
    // While settling, this step starts the loop and also follows each refill: groups found are
    // shown, and when none are left the delegate ends the settlement.
    if (isSettling()) {
        findCanEliminateChesses(false);
        if (!m_groups.empty())
            showCanEliminateChesses(true);
        else if (m_delegate)
            m_delegate->settlementHandle();
        return;
    }
    // Outside a settlement this is the end of a skill clear. New runs are marked but not
    // eliminated, and play goes on, unless the steps are used up and the settlement follows
    // directly.
    if (m_delegate) m_delegate->settlementHandle();
    MarkCanEliminateChesses();
    setState(kGamePlaying);
    if (static_cast<int>(m_movingSteps) <= 0) settlementStage();
}

void ChessBoard::canEliminateChessesHandleAgain() {
    // This runs after the remaining pieces have fallen and before any refill. Runs made by the
    // fall vanish first, and new pieces come in once there are none.
    findCanEliminateChesses(false);
    if (!m_groups.empty()) {
        showCanEliminateChesses(true);
        return;
    }
    additionalDropChesses();
    if (m_firstScreen) CFightMgr::GetInstance()->NotifyObserver(17, 0);
    // From the first refill on, eliminations no longer add to m_firstScreenCount, and observer
    // event 17 is not sent again in this settlement.
    m_firstScreen = false;
}

void ChessBoard::showCanEliminateChesses(bool withEffect) {
    m_vanishingColumns.clear();
    // d is the start time of the current group. Three groups start at 0, D and 2D, with D =
    // disAppDuration, so they vanish one after another.
    float d = 0.0f;
    for (const std::vector<Chess*>& group : m_groups) {
        for (Chess* piece : group) {
            qk::qkShaderSprite* picture = piece->getPicture();
            // The piece becomes empty when its own group starts, not now. Until then it keeps its
            // kind, which the effect lookup below still reads. The step runs on the board picture
            // and holds a reference to the piece.
            m_boardPicture->runAction(
                ChessStepAction::create(d, [held = HeldChess(piece)]() { held.get()->makeEmpty(); }));
            picture->runAction(engine::Sequence::create(
                engine::DelayTime::create(d),
                engine::Spawn::create(
                    CBlurActionFromTo::create(disAppDuration, picture->getContentSize(), 2, 0.0f, 5.0f),
                    engine::FadeOut::create(disAppDuration), nullptr),
                nullptr));
            if (withEffect) {
                engine::Node* effect = UIMgr::GetInstance()->CreateConfigNode(GetChessDisappKey(piece->getKind()));
                if (effect) {
                    const engine::Size size = picture->getContentSize();
                    // The configured offset is kept and counted from the lower-left corner of the
                    // piece, assuming its anchor is in the middle.
                    effect->setPosition(effect->getPosition() + picture->getPosition() -
                                        Point(size.width * 0.5f, size.height * 0.5f));
                    if (d > 0.0f) {
                        // The effect for a later group is created now but stays hidden until its
                        // group's turn.
                        effect->setVisible(false);
                        effect->runAction(
                            engine::Sequence::create(engine::DelayTime::create(d), engine::Show::create(), nullptr));
                    }
                    m_boardPicture->addChild(effect);
                }
            }
            bool known = false;
            for (const auto& entry : m_vanishingColumns) known = known || entry.first == piece->getColumn();
            // Each column is listed once, however many pieces it loses. dropResidueChesses goes
            // through these columns and no others.
            if (!known) m_vanishingColumns.push_back({piece->getColumn(), piece});
        }
        after(d + comboAppDealy, &ChessBoard::NotifyChessDisapp);
        d += disAppDuration;
    }
    // After the loop d is one duration past the last start, so it is taken back. With three groups
    // the fall begins at 2D plus dropDurationAfterDisapp.
    after(d - disAppDuration + dropDurationAfterDisapp, &ChessBoard::dropResidueChesses);
}

void ChessBoard::NotifyChessDisapp() { CFightMgr::GetInstance()->NotifyObserver(18, 0); }

// ---- board skill effects ----------------------------------------------------

void ChessBoard::skillEffect() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    const int type = mgr->GetBoardSkillEffectType();
    // The value has several uses: the target kind for type 2, a switch between adding and removing
    // for the status types, and a choice of report type for a clear.
    const int value = mgr->GetBoardSkillEffectValue();
    // A colour change to no kind changes nothing, not even the state.
    if (type == 2 && (value < 0 || value > 5)) return;
    if (type == 1 || type == 2) {
        // Ending the skill state would end a settlement after its forecast.
        if (isSettling()) {
            FightTrace("错误：结算中不能执行盘面技能 %d\n", type);
            return;
        }
        // A clear shown runs until the board plays again: a second one would
        // end it in the middle of the first one's fall.
        if (type == 1 && m_skillClearShown) {
            FightTrace("错误：盘面消除进行中不能再次消除\n");
            return;
        }
        // The state is set before the effect starts, because the steps that follow choose their
        // path by whether the board is settling.
        setState(kGameSkillEffect);
        if (type == 1)
            OnSkillClear(value, mgr->GetBoardSkillClearEffectCommand());
        else
            OnSkillTransColor();
        return;
    }
    // Types without a case of their own below end up as a shine.
    int slot = kChessShine;
    int statusValue = 0;
    if (type == 3) slot = kChessFreeze;
    if (type == 4) slot = kChessBonus;
    if (type == 5) {
        slot = kChessBomb;
        statusValue = mgr->GetBoardSkillArgvFormulaId();
    }
    // Zero removes the status from the target cells; other values add it. Just the bomb passes on
    // a value of its own, while the others pass 0, which AddTargetStatus turns into 1.
    if (value != 0)
        AddTargetStatus(mgr->GetBoardSkillTargetSet(), slot, statusValue);
    else
        DelTargetStatus(mgr->GetBoardSkillTargetSet(), slot);
}

void ChessBoard::AddTargetStatus(const std::vector<int>& cells, int slot, int value) {
    // The cell number is split back into its place: 15 with 6 columns is column 3, row 2. A number
    // outside the board yields no piece and is skipped.
    for (int cell : cells)
        if (Chess* piece = getChess(cell % m_columns, cell / m_columns)) piece->AddStatus(slot, value ? value : 1);
}

void ChessBoard::DelTargetStatus(const std::vector<int>& cells, int slot) {
    for (int cell : cells)
        if (Chess* piece = getChess(cell % m_columns, cell / m_columns)) piece->DelStatus(slot);
}

void ChessBoard::OnSkillClear(int value, int command) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    // Command 0 does a clear in one go. Command 1 starts a fresh list without showing it, and 2
    // adds its group and shows what has gathered, so one clear can be built from several calls.
    if (command == 0 || command == 1) m_groups.clear();
    std::vector<Chess*> group;
    for (int cell : mgr->GetBoardSkillTargetSet()) {
        Chess* piece = getChess(cell % m_columns, cell / m_columns);
        if (!piece) continue;
        bool known = false;
        for (Chess* other : group) known = known || other == piece;
        // A cell named twice counts once, so the delegate doesn't get the same piece two times.
        if (!known) group.push_back(piece);
    }
    m_groups.push_back(group);
    if (m_delegate) {
        ELIMINATE_CHESS_INFO info;
        info.type = value != 0 ? 3 : 2;
        info.pieces = &m_groups.back();
        m_delegate->effectHandle(&info);
    }
    bool withEffect = true;
    for (int cell : mgr->GetBoardSkillTargetEffectPointSet()) {
        Chess* piece = getChess(cell % m_columns, cell / m_columns);
        if (!piece) continue;
        const Point at = GetChessStdPos(piece);
        auto show = [this](const char* key, const Point& by) {
            engine::Node* node = UIMgr::GetInstance()->CreateConfigNode(key);
            if (!node) return;
            node->setPosition(node->getPosition() + by);
            m_boardPicture->addChild(node);
        };
        if (mgr->TestDeutericEffect(1)) {
            // The row effect spans the board, so it takes just the height of the piece and stands
            // in for the separate effects of the pieces. The column effect does the same with x,
            // while the cross leaves the separate effects on.
            show("Fight_RowDisapp", Point(0, at.y));
            withEffect = false;
        }
        if (mgr->TestDeutericEffect(2)) {
            show("Fight_ColDisapp", Point(at.x, 0));
            withEffect = false;
        }
        if (mgr->TestDeutericEffect(3)) show("Fight_CrossDisapp", at);
    }
    if (command == 0 || command == 2) {
        // The flag is set when the clear is shown, not while groups are being gathered, so
        // skillEffect still accepts the further parts of a clear begun with command 1.
        m_skillClearShown = true;
        showCanEliminateChesses(withEffect);
    }
}

void ChessBoard::OnSkillTransColor() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    TransColor(mgr->GetBoardSkillTargetSet(), mgr->GetBoardSkillEffectValue());
}

void ChessBoard::TransColor(const std::vector<int>& cells, KindOfChess kind) {
    if (kind < 0 || kind > 5) return;
    m_colorChangeKind = kind;
    const qk::qkColor white(1, 1, 1, 1), none(0, 0, 0, 0), black(0, 0, 0, 1), clear(1, 1, 1, 0);
    for (int cell : cells) {
        Chess* piece = getChess(cell % m_columns, cell / m_columns);
        if (!piece) continue;
        piece->SetTransingKind(kind);
        // The last callback keeps this reference for as long as the sequence exists. That also
        // covers the callback in the middle, which uses the plain pointer.
        const HeldChess held(piece);
        engine::FiniteTimeAction* toWhite = qk::qkAdvancedColorFromTo::create(0.16f, white, none, black, clear);
        engine::FiniteTimeAction* back = static_cast<engine::FiniteTimeAction*>(toWhite->reverse());
        back->setDuration(0.12f);
        // The picture shrinks for 0.08 s and narrows for 0.16 s, and the kind changes at 0.24 s,
        // when it is narrowest and the swap is least visible. It widens again until 0.36 s.
        piece->getPicture()->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.08f, 0.85f),
            engine::Spawn::create(engine::ScaleTo::create(0.16f, 0.2f, 1.0f), toWhite, nullptr),
            engine::CallFunc::create([this, piece]() { TransChess(piece); }),
            engine::Spawn::create(engine::ScaleTo::create(0.12f, 1.0f), back, nullptr),
            engine::CallFunc::create([this, held]() { OnTransChessEnd(held.get()); }), nullptr));
    }
    // The end step is timed apart from the pieces: 0.6 s leaves 0.24 s after their sequences end.
    // It also runs with no target cells, so the skill state is left in that case too.
    after(0.6f, &ChessBoard::OnTransColorEnd);
}

void ChessBoard::replaceChessKind(Chess* piece, KindOfChess kind) {
    if (!piece) return;
    m_factory->change(piece, kind);
    if (piece->TestStatus(kChessBonus)) {
        // The bonus node was made for the former kind, and AddStatus would keep it, so it is
        // removed and made again.
        piece->DelStatus(kChessBonus);
        piece->AddStatus(kChessBonus, 1);
    }
    // A new kind can create or break runs, so marks and masks are worked out afresh.
    MarkCanEliminateChesses();
}

void ChessBoard::OnTransChessEnd(Chess* piece) {
    if (!piece->TestStatus(kChessBonus)) return;
    piece->DelStatus(kChessBonus);
    // The bonus is rebuilt to suit the new kind, except for kind 5, which loses it.
    if (piece->getKind() != 5) piece->AddStatus(kChessBonus, 1);
}

void ChessBoard::OnTransColorEnd() {
    CFightMgr::GetInstance()->SaveData();
    // The change is over before play resumes, so a settlement started below no longer finds a
    // colour change in progress.
    m_colorChangeKind = -1;
    setState(kGamePlaying);
    if (static_cast<int>(m_movingSteps) <= 0) settlementStage();
}

// ---- fall and refill ----------------------------------------------------------

void ChessBoard::dip(Chess* piece, float delay) {
    // The piece bounces by a tenth of a cell downwards, as if hit by the one landing on it.
    engine::FiniteTimeAction* bounce = CElasticActionBy::create(ElasticDuration, Point(0, -m_cellHeight / 10), 1);
    piece->getPicture()->runAction(delay > 0.0f ? static_cast<engine::FiniteTimeAction*>(engine::Sequence::create(
                                                      engine::DelayTime::create(delay), bounce, nullptr))
                                                : bounce);
}

void ChessBoard::dropExchangeChess(Chess* hole, Chess* piece) {
    if (hole == piece || !hole || !piece) return;
    const size_t a = static_cast<size_t>(hole->getRow() * m_columns + hole->getColumn());
    const size_t b = static_cast<size_t>(piece->getRow() * m_columns + piece->getColumn());
    std::swap(m_pieces[a], m_pieces[b]);
    const int row = hole->getRow(), column = hole->getColumn();
    hole->setRow(piece->getRow());
    hole->setColumn(piece->getColumn());
    piece->setRow(row);
    piece->setColumn(column);
    // The hole is put into its new cell at once, since an emptied piece has nothing to show; just
    // the falling piece is animated.
    AdjustChessPos(hole);
    qk::qkShaderSprite* picture = piece->getPicture();
    // A leftover bounce or move would fight with the fall, so it is stopped first.
    picture->stopAllActions();
    picture->setVisible(true);
    picture->runAction(
        engine::Sequence::create(engine::MoveTo::create(dropDuration, GetChessStdPos(piece)),
                                 CElasticActionBy::create(ElasticDuration, Point(0, -m_cellHeight / 10), 1), nullptr));
}

void ChessBoard::dropResidueChesses() {
    float landingWait = 0.0f;
    std::vector<std::pair<int, int>> moves;
    for (const auto& entry : m_vanishingColumns) {
        const int column = entry.first;
        int dest = -1;
        bool firstMoved = true;
        for (int row = m_rows - 1; row >= 0; --row) {
            Chess* piece = getChess(column, row);
            if (piece->IsEmpty()) {
                // dest is the lowest free cell of the column. With holes in rows 2 and 3 of five,
                // row 1 moves to 3 and row 0 to 2, and the holes end up in rows 0 and 1.
                if (dest < 0) dest = row;
                continue;
            }
            if (dest < 0) continue;
            // The move is noted as cell numbers, from and to, before the exchange.
            if (m_watcher) moves.push_back({row * m_columns + column, dest * m_columns + column});
            dropExchangeChess(getChess(column, dest), piece);
            if (firstMoved) {
                firstMoved = false;
                // The first piece to move is the lowest of the fall, so it alone lands on one that
                // stayed. If it lands on the bottom row, nothing lies below and no extra wait is
                // needed.
                if (Chess* below = getChess(column, dest + 1)) {
                    dip(below, 1.5f * dropDuration);
                    landingWait = ElasticDuration;
                }
            }
            // Going up by one is enough: the cells between dest and the piece just moved were
            // empty, so the next free one is directly above.
            --dest;
        }
    }
    m_vanishingColumns.clear();
    if (m_watcher) m_watcher->OnChessFall(moves);
    // A settlement first checks whether the fall made new runs. A skill clear refills straight
    // away, so such runs are left for the player.
    if (isSettling())
        after(landingWait + dropDuration + 0.1f, &ChessBoard::canEliminateChessesHandleAgain);
    else
        additionalDropChesses();
}

void ChessBoard::additionalDropChesses() {
    std::vector<int> holes(static_cast<size_t>(m_columns), 0);
    float longest = dropDuration;
    for (int column = 0; column < m_columns; ++column) {
        // dropResidueChesses has brought the holes to the top, so counting from row 0 to the first
        // piece gives them all.
        int n = 0;
        while (n < m_rows && getChess(column, n)->IsEmpty()) ++n;
        holes[static_cast<size_t>(column)] = n;
        if (n > 0 && (n - 1) * 0.04f + dropDuration > longest) longest = (n - 1) * 0.04f + dropDuration;
    }
    const int record = isSettling() ? 2 : 0;
    float landingWait = 0.0f;
    std::vector<int> cells, kinds;
    std::vector<bool> fromList;
    const FightRandom& random = CFightMgr::GetInstance()->GetFightRandom();
    for (int column = 0; column < m_columns; ++column) {
        const int n = holes[static_cast<size_t>(column)];
        if (n == 0) continue;
        float t = (n - 1) * 0.04f + dropDuration;
        // Shorter columns start later, so the top pieces arrive together. If the longest column
        // has 3 holes, a column with 1 waits 0.08 s and then falls for dropDuration, landing at
        // the same time.
        const float delay = longest - t;
        for (int row = 0; row < n; ++row) {
            Chess* piece = getChess(column, row);
            // This is read before the draw below, to tell whether the cursor pointed into the
            // prepared list for this piece.
            const bool listed = m_watcher && random.GetCursor() >= 0 &&
                                random.GetCursor() < static_cast<int>(random.GetRandomList().size());
            // The kinds are drawn column by column from the top down. Changing the loop order
            // would give the same random sequence to other cells.
            const int kind = CFightMgr::GetInstance()->ChessRandom(0, 4, record);
            m_factory->change(piece, kind);
            if (m_watcher) {
                cells.push_back(row * m_columns + column);
                kinds.push_back(kind);
                fromList.push_back(listed);
            }
            qk::qkShaderSprite* picture = piece->getPicture();
            const Point target = GetChessStdPos(piece);
            picture->stopAllActions();
            // The start height falls by one cell per row, so the new pieces keep their stacking
            // order. With five rows, row 0 starts at 8.5 cell heights and row 1 at 7.5.
            picture->setPosition(Point(target.x, (2 * (m_rows - 1) - row + 0.5f) * m_cellHeight));
            picture->setVisible(false);
            // The picture may be one that faded out when its piece vanished, so it needs its full
            // opacity back.
            picture->setOpacity(255);
            picture->runAction(engine::Sequence::create(
                engine::DelayTime::create(delay), engine::Show::create(), engine::MoveTo::create(t, target),
                CElasticActionBy::create(ElasticDuration, Point(0, -m_cellHeight / 10), 1), nullptr));
            // Each lower piece falls 0.04 s faster than the one above it, so the pieces of a
            // column land one after another from the bottom up.
            t -= 0.04f;
        }
        // n is the first row that kept its piece. It dips under the new ones, unless the whole
        // column was refilled.
        if (Chess* below = getChess(column, n)) {
            dip(below, 1.5f * longest);
            landingWait = ElasticDuration;
        }
    }
    // The three lists run in parallel, with one entry for each refilled cell in the order drawn.
    if (m_watcher) m_watcher->OnChessRefill(cells, kinds, fromList);
    // This closes the loop: the next step searches the refilled board during a settlement, or
    // gives play back after a skill clear.
    after(landingWait + dropDuration + 0.1f, &ChessBoard::canEliminateChessesHandle);
    GameSound::PlayGameSound("SOUND_GEM_DROP");
}

}  // namespace kelvo
