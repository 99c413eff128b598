// The paged world map of scene 17: six map pictures side by side in a world
// sprite, paged by swipes within the open pages, with the arrows that show
// which way more pages lie. Leaving an area zooms the map back out. The
// gate manager remembers it while it lives. Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "shell/ui/QMyLayer.h"

namespace engine {
class Sprite;
}

namespace kelvo {

class WorldScrollLayer : public QMyLayer {
public:
    static constexpr int kPictures = 6;

    // Autoreleased; null when it cannot be built.
    static WorldScrollLayer* create();
    // The gate manager forgets it when it is the map remembered.
    ~WorldScrollLayer() override;
    bool init() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // The open pages from the next gate's page: 2 without a record, 2 to 6.
    static int openPages();
    // Leaves the open area: the map zooms back out (only when zoomed).
    void backToUnScale();
    // The arrows the map shows: none on the side without pages.
    void setArrow(engine::Node* left, engine::Node* right);
    void changeArrowState();
    int getPage() const { return m_page; }
    int getOpenPages() const { return m_openPages; }
    engine::Node* getworldSprite() const { return m_world; }

private:
    void moveToPage();
    void clearTouch();

    engine::Node* m_world = nullptr;
    engine::Node* m_map = nullptr;
    engine::Node* m_arrowLeft = nullptr;
    engine::Node* m_arrowRight = nullptr;
    int m_page = 1;
    int m_openPages = 2;
    bool m_zoomed = false;
    bool m_areaOpen = false;
    bool m_touching = false;
    bool m_tapCandidate = false;
    engine::Point m_touchStart;
    float m_worldStartX = 0;
    engine::Point m_beforeZoom;
};

}  // namespace kelvo
