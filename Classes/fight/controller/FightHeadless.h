// A fight started without its scene, in the scene's order: the board, the
// manager told of it, the guide, the deal, the controller, the enemy, the
// heroes, then FightStart after the entrance. Used by the replay tool, the
// tests and the bench; the parent must be a running node.
#pragma once

namespace engine {
class Node;
}

namespace kelvo {

class ChessBoard;
class FightPresenter;
class HeroFrame;

class FightHeadlessStart {
public:
    explicit FightHeadlessStart(engine::Node* parent);
    ~FightHeadlessStart();
    FightHeadlessStart(const FightHeadlessStart&) = delete;
    FightHeadlessStart& operator=(const FightHeadlessStart&) = delete;

    // resumed: the board and values come from the fight save. Returns the
    // entrance delay before FightStart (0 for a resumed fight).
    float Start(int resumed, FightPresenter* presenter = nullptr);

    ChessBoard* GetBoard() const { return m_board; }
    HeroFrame* GetFrame() const { return m_frame; }
    // The node FightStart waits on; created after the controller's action
    // node, so a group built after the same wait is there first.
    engine::Node* GetStartNode() const { return m_startNode; }

private:
    engine::Node* m_parent;
    ChessBoard* m_board = nullptr;
    HeroFrame* m_frame = nullptr;
    engine::Node* m_startNode = nullptr;
};

}  // namespace kelvo
