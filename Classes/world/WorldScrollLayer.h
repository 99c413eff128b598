// The paged world map of scene 17: six map pictures side by side in a world
// sprite, paged by swipes within the open pages, with the arrows that show
// which way more pages lie; the areas as markers (current, passed) or
// clouds (locked), the balloon to the pass-gift map and the sky particles.
// Tapping an open area zooms into it and opens its area map; leaving the
// area zooms back out. The gate manager remembers it while it lives. Its
// drifts, jumps and zooms run on its own nodes and end in its exit. Main
// thread only.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "shell/ui/QMyObserverLayer.h"

namespace engine {
class Sprite;
class MenuItem;
}  // namespace engine
namespace qk {
class qkFlashActorLib;
}

namespace kelvo {

class AreaLayer;
class CommonSceneConfig;

// How the balloon reaches the page's place: at once, or by a jump.
class IsShowBalloon : public engine::Object {
public:
    explicit IsShowBalloon(bool now) : immediate(now) {}
    bool immediate;
};

// A cloud of a locked area and where it drifts around.
class CloudObj : public engine::Object {
public:
    engine::Point start;
    engine::Node* cloud = nullptr;  // a child of the map node
};

class WorldScrollLayer : public QMyObserverLayer {
public:
    static constexpr int kPictures = 6;
    static constexpr int kWorldBossNotice = 41;
    static constexpr int kBalloonFromPass = 40;

    // Autoreleased; null when it cannot be built.
    static WorldScrollLayer* create();
    WorldScrollLayer();
    // The gate manager forgets it when it is the map remembered.
    ~WorldScrollLayer() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void OnNotify(int id, long arg) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // The open pages from the next gate's page: 2 without a record, 2 to 6.
    static int openPages();
    // The balloon shows from pass 40 (tutorial ids count as id - 20000).
    static bool isOpenGiftPass();
    // Leaves the open area: the map zooms back out (only when zoomed).
    void backToUnScale();
    // The arrows the map shows: none on the side without pages.
    void setArrow(engine::Node* left, engine::Node* right);
    void changeArrowState();
    // The cloud of the area the last gate opened flies off; its marker pulses.
    void runCloudAction();
    // The area of the record's tag again, at once, without the zoom; false
    // when no area has that tag.
    bool doEntryAreaImmediately();
    void EntryToArea();
    // Head-up display, tool bar, balloon, rim, chat bar, markers and arrows
    // hidden; the map ignores touches until the area is left.
    void dontShowInfo();
    // The state pictures and both arrows.
    void setWorldInfoVisible(bool visible);
    // Action ends: the tool bar's lock cleared; the head-up display's hold
    // released once its fade has run.
    static void modifyLockToolBar();
    static void callPlayerInfoUnLock();
    // The world page and the first-clear reward flag, kept under the user's
    // key-box names in the intent registry ("key5" and "key1").
    static int storedWorldPage();
    static void storeWorldPage(int page);
    static bool isFirstRewardDue();
    static void setFirstRewardDue(bool due);
    void pressButton(engine::Object* sender);
    // The area map that is open; its destructor forgets it.
    void forgetArea(AreaLayer* area);
    AreaLayer* getArea() const { return m_area; }

    int getPage() const { return m_page; }
    int getOpenPages() const { return m_openPages; }
    bool isZoomed() const { return m_zoomed; }
    bool isAreaOpen() const { return m_areaOpen; }
    engine::Node* getworldSprite() const { return m_world; }
    engine::Node* getMapNode() const { return m_map; }
    engine::Node* getBalloonSprite() const { return m_balloon; }
    engine::Node* getWorldVisiblePoint() const { return m_markers; }
    engine::Node* getParticles() const { return m_particles; }
    // The height the particles move to now (800 before the first move).
    float getParticleTarget() const { return m_particleTarget; }
    // The areas' touch items, in member order (tag = scene id).
    const std::vector<engine::MenuItem*>& getAreaItems() const { return m_areaItems; }
    const std::vector<CloudObj*>& getClouds() const { return m_clouds; }
    qk::qkFlashActorLib* getLibGreyToYellow() const { return m_greyToYellow; }
    qk::qkFlashActorLib* getLibYellowToGreen() const { return m_yellowToGreen; }
    // Retain the new library and release the old.
    void setLibGreyToYellow(qk::qkFlashActorLib* lib);
    void setLibYellowToGreen(qk::qkFlashActorLib* lib);

private:
    void setWorldPos();
    void loadConfig(CommonSceneConfig* config, bool last);
    void moveTheBalloon(const IsShowBalloon& request);
    void moveToPage();
    void clearTouch();
    void driftCloud(CloudObj* cloud);
    void moveParticles();
    engine::MenuItem* itemAt(const engine::Point& location) const;
    void gotoScale();

    engine::Node* m_world = nullptr;
    engine::Node* m_map = nullptr;
    engine::Node* m_markers = nullptr;
    engine::Node* m_balloon = nullptr;
    engine::Node* m_bossFlag = nullptr;
    engine::Node* m_rim = nullptr;
    engine::Node* m_particles = nullptr;
    engine::Node* m_pendingCloud = nullptr;
    int m_pendingFly = 0;
    engine::Node* m_pulseMarker = nullptr;
    float m_particleTarget = 0;
    engine::Node* m_arrowLeft = nullptr;
    engine::Node* m_arrowRight = nullptr;
    AreaLayer* m_area = nullptr;
    engine::Node* m_areaMenu = nullptr;
    std::vector<engine::MenuItem*> m_areaItems;
    std::vector<CloudObj*> m_clouds;  // retained
    qk::qkFlashActorLib* m_greyToYellow = nullptr;
    qk::qkFlashActorLib* m_yellowToGreen = nullptr;
    int m_page = 1;
    int m_openPages = 2;
    int m_enterSceneId = 0;
    float m_enterScale = 1;
    engine::Point m_enterCoordinate;
    bool m_zoomed = false;
    bool m_areaOpen = false;
    bool m_touching = false;
    bool m_tapCandidate = false;
    bool m_balloonTapped = false;
    engine::Point m_touchStart;
    float m_worldStartX = 0;
    engine::Point m_beforeZoom;
    engine::Point m_offset;
};

}  // namespace kelvo
