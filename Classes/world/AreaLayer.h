// The area map: the dialog over the zoomed world map with the map points of
// one area, their stars and the dotted paths between them. A point the last
// cleared gate opened plays its unlock and its path draws itself dot by dot.
// Open points lead to the gate dialog through the gate manager; any other
// tap, or the back key, returns to the world map. Its timers and dots run on
// its own nodes and end in its exit. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace qk {
class qkFlashActorLib;
}

namespace kelvo {

class WorldScrollLayer;

// One map point as the paths see it.
class WayPosObj : public engine::Object {
public:
    static WayPosObj* create();

    engine::Point position;
    engine::Point first;   // control offset from this point
    engine::Point second;  // control offset from the next point
    int state = 0;         // 1 locked, 2 current, 3 passed, as drawn now
    bool newlyOpened = false;
};

class AreaLayer : public QMyLayer {
public:
    static constexpr int kLayerPriority = -131;
    static constexpr int kMenuPriority = -132;
    // A longer path is outside input gone wrong: no dots at all.
    static constexpr int kMaxPathLength = 4000;

    // Autoreleased; null when it cannot be built.
    static AreaLayer* create();
    AreaLayer();
    // The world map forgets it, when it is the area remembered.
    ~AreaLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void OnOperBack() override;

    // Retained; the unlock actors come from its libraries.
    void SetMyWorldLayer(WorldScrollLayer* layer);
    WorldScrollLayer* getWorldLayer() const { return m_world; }
    // The points of the area getWorldSceneId names, then the paths.
    void loadAllconfig();
    // Closes the dialog and lets the world map zoom out; once.
    void ReturnWorld(engine::Object* sender);
    void pressButton(engine::Object* sender);

    // A map point's state against a gate: the gate's point equal 2, above 3,
    // below 1 (3 when the gate is the player's highest).
    static int getPointState(int gate, int point);
    void showAreaPointState(std::string& picture, int point, int& state);
    void calcNodeLines(int index);
    bool isFirstArea(int point);
    bool isLastArea(int point);
    void addPointInTree(int index, WayPosObj* way);
    void hideCircle(engine::Node* item);
    void actionEnd();
    static void playAreaPointSound();

    bool tapsEnabled() const { return m_tapsEnabled; }
    // The way point of a 0-based index; null when absent.
    WayPosObj* getWay(int index) const;
    // The dots of the path from point index to the next.
    const std::vector<engine::Node*>& getDots(int index) const;
    // The points' buttons, in member order.
    const std::vector<engine::Node*>& getItems() const { return m_items; }

private:
    void loadConfig(int index, class CommonSceneConfig* config);

    WorldScrollLayer* m_world = nullptr;  // retained
    std::map<int, WayPosObj*> m_ways;     // retained
    std::map<int, std::vector<engine::Node*>> m_dots;
    std::vector<engine::Node*> m_items;
    qk::qkFlashActorLib* m_circleLib = nullptr;  // retained
    engine::Node* m_actions = nullptr;
    bool m_tapsEnabled = true;
    bool m_returned = false;
    bool m_area103 = false;
    bool m_area106 = false;
};

// Scene 36: an area map on a scene of its own.
class AreaScene : public QMyScene {
public:
    static AreaScene* create();
    bool OnInit() override;
};

}  // namespace kelvo
