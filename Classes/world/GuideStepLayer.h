// The guide layer, a top layer of the game singleton. Only what its callers
// so far use is declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace qk {
class qkAVLTree;
}

namespace kelvo {

class GuideItem;

class GuideStepLayer : public QMyLayer {
public:
    // Autoreleased.
    static GuideStepLayer* create();
    GuideStepLayer();
    ~GuideStepLayer() override;
    bool hasSearchItem(int item);
    // The guide is done: no longer waited for.
    void removeSearchItem(int item);
    void searchGuide(int step);
    void removeMask();
    void resetGuide();
    void setGuideArea(int area);
    // Moves the arrow to the guide area.
    void TouchArrow();
    // The hero screens: true while the level-up guide runs.
    bool isInGuideUpdate();
    // The pending guides: guide number -> GuideItem; null before the layer
    // has one.
    qk::qkAVLTree* getTreeGuide();
    // Guide n becomes pending with the item.
    void addGuideInfo(int n, GuideItem* item);

private:
    qk::qkAVLTree* m_treeGuide = nullptr;
};

}  // namespace kelvo
