// The bar of six scene buttons at the bottom of the world, hero, shop and
// social screens, with the mail, friend, support and shop badges, the arena
// cover and the energy clock. Each screen makes its own; the energy values
// live in the game singleton, so every toolbar continues one count-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/Subject.h"
#include "shell/ui/QMyLayer.h"

namespace engine {
class FiniteTimeAction;
}

namespace kelvo {

// A button's index (0 to 5), its user object.
class toolBarSelect : public engine::Object {
public:
    explicit toolBarSelect(int index) : m_index(index) {}
    int getIndex() const { return m_index; }

private:
    int m_index;
};

class ToolbarWithScene : public QMyLayer, public Observer {
public:
    static constexpr int kButtons = 6;
    static constexpr int kArenaPassId = 16;

    ToolbarWithScene();
    ~ToolbarWithScene() override;
    // Autoreleased; null when init fails.
    static ToolbarWithScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void OnNotify(int id, long arg) override;
    virtual bool getShowEnegryTime() { return m_showEnergyTime; }
    virtual void setShowEnegryTime(bool show) { m_showEnergyTime = show; }

    void reloadToolbar();
    void selectHandle(engine::Object* sender);
    void UpdateFriendWarning();
    void UpdatePromotionsWarning();
    // Empties the arena tip holder; a box being answered stays alive until
    // its button returns.
    void removeArenaGuideTip();
    void setToolBarEnable(bool enabled);
    bool drawArenaCover();
    // "%d:%d" of the minutes within the hour and the seconds.
    static std::string getEnegryTime(long long seconds);
    // "%02d:%02d" of the same.
    static std::string countDownText(long long seconds);
    engine::FiniteTimeAction* tipAction();
    void showEnergyTime() {}
    // The energy clock, every second while the count-down is active.
    void showTime(float elapsed);

    engine::Node* getArenaTipHolder() const { return m_arenaTipHolder; }
    engine::Node* getFriendBadge() const { return m_friendBadge; }
    engine::Node* getMailBadge() const { return m_mailBadge; }
    engine::Node* getPromotionBadge() const { return m_promotionBadge; }
    engine::Node* getSupportBadge() const { return m_supportBadge; }
    engine::Node* getArenaCover() const { return m_arenaCover; }
    engine::Node* getCountDownText() const { return m_countDownText; }
    engine::Node* getEnergyText() const { return m_energyText; }
    bool isCountDownActive() const { return m_countDownActive; }
    // The texts of the last clock run.
    const std::string& getCountDownString() const { return m_countDownString; }
    const std::string& getEnergyString() const { return m_energyString; }

    // The singleton's count-down value last copied to the local one: a new
    // toolbar copies only a new server value (tests of a fresh start).
    static void ForgetCopiedCountDown();

private:
    void clearButtonFields();
    void arenaPressed();

    bool m_countDownActive = true;
    engine::Node* m_friendBadge = nullptr;
    engine::Node* m_mailBadge = nullptr;
    engine::Node* m_promotionBadge = nullptr;
    engine::Node* m_supportBadge = nullptr;
    engine::Node* m_countDownText = nullptr;
    engine::Node* m_energyText = nullptr;
    bool m_enabled = true;
    engine::Node* m_arenaCover = nullptr;
    engine::Node* m_arenaTipHolder = nullptr;  // retained
    bool m_showEnergyTime = false;
    std::string m_countDownString;
    std::string m_energyString;
    std::vector<Subject*> m_subjects;     // those joined, left in the destructor
    std::vector<engine::Object*> m_held;  // the singleton's among them, retained
};

}  // namespace kelvo
