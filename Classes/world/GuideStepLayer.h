// The guide layer. Only what its callers so far use is declared here.
#pragma once

namespace kelvo {

class GuideStepLayer {
public:
    bool hasSearchItem(int item);
    // The guide is done: no longer waited for.
    void removeSearchItem(int item);
    void searchGuide(int step);
    void removeMask();
    void resetGuide();
    void setGuideArea(int area);
    // Moves the arrow to the guide area.
    void TouchArrow();
};

}  // namespace kelvo
