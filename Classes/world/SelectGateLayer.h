// The gate selection dialog of a map point, of the tutorial map or of a
// pass-gift area: the selected gate's boss and name, the strip of gate
// cards, the friends' ranking (the rewards on the pass-gift map), the
// count-down of an activity gate, and the entry checks before the fight
// request. Opened and closed through DungeonInfoMgr, which it reads every
// time it draws. Its timers and moves run on its own nodes and end in its
// exit. Main thread only.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "shell/ui/QMyLayer.h"
#include "world/GatePointConfig.h"

namespace qk {
class qkClippingNode;
class qkTextLabel;
}  // namespace qk

namespace kelvo {

class SelectGateLayer : public QMyLayer {
public:
    // Autoreleased; null when the layer cannot be built.
    static SelectGateLayer* create();
    // Tells the manager to forget it, when it is the dialog remembered.
    ~SelectGateLayer() override;
    bool init() override;
    void onExit() override;
    // The return button: the manager closes the dialog.
    void OnOperBack() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // The selection or a boss changed.
    void updateInterface();
    // The friends' rows of the selected gate, or its rewards (mode 4).
    void updateRankInterface();
    // The boss's defence and skill, when the boss is known.
    void initialBossInfo();
    // The gate strip is still (no move animation runs).
    bool canMovePass() const { return m_canMovePass; }
    bool canMoveRank() const { return m_canMoveRank; }
    // The strip one card on (next) or back.
    void passMove(bool next);
    // The friends' rows one on (next) or back; four rows show.
    void rankMove(bool next);
    // The entry checks in order; true when the fight was requested (the
    // caller closes the dialog). A failed check shows its box.
    bool entryPass();
    // The fight request of the remembered gate.
    void entryFight();

    // Seconds left of the selected gate's window (0: none running).
    int getRemainingTime() const;
    // The window's seconds left at a local time (now as seconds of the
    // epoch), from the gate's "time", "date" or weekly entries.
    static int remainingSeconds(const GatePointConfig& gate, long long now);
    // The day text above 86,400 s, else hours, minutes and seconds.
    static std::string getCountDownStr(int seconds);
    // The 1.0 s tick.
    void updateCountDown(float dt);
    int getFirstFriend() const { return m_firstFriend; }
    int getCountDown() const { return m_remaining; }

private:
    void buildStrip();
    void placeCards(bool animated, bool next);
    void showStars(engine::Node* title, int passId);
    void showCountDown(bool slideIn);
    void clearTouch();
    void callback_passMoveEnd();
    void callback_rankMoveEnd();
    void closeBossPanel();

    // The gate being entered.
    int m_passId = 0;
    bool m_activity = false;
    // Zones of the current touch.
    bool m_touching = false;
    bool m_leftZone = false;
    bool m_rightZone = false;
    bool m_gateBand = false;
    bool m_rankBand = false;
    bool m_centreCard = false;
    bool m_canMovePass = true;
    bool m_canMoveRank = true;
    int m_firstFriend = 0;
    engine::Point m_touchStart;
    engine::Sprite* m_background = nullptr;
    engine::Node* m_oldBoss = nullptr;
    engine::Node* m_boss = nullptr;
    engine::Node* m_title = nullptr;
    engine::Node* m_arrowLeft = nullptr;
    engine::Node* m_arrowRight = nullptr;
    engine::Node* m_bossPanel = nullptr;
    engine::Node* m_newGuide = nullptr;
    engine::Node* m_effectUp = nullptr;
    engine::Node* m_rankTitle = nullptr;
    qk::qkTextLabel* m_countDownLabel = nullptr;
    engine::Node* m_countDownBg = nullptr;
    qk::qkClippingNode* m_strip = nullptr;
    qk::qkClippingNode* m_rankClip = nullptr;
    std::vector<engine::Node*> m_cards;
    std::vector<engine::Node*> m_rows;
    std::vector<std::string> m_rewards;
    int m_remaining = 0;
    GatePointConfig m_gate;
};

}  // namespace kelvo
