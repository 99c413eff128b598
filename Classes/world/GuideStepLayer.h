// The tutorial guide: a top layer of the game singleton (group 8) that
// darkens the screen except a hole over the control to touch, highlights
// it, points arrows, slides the guide girl in and shows the guide boxes.
// Which guides are pending is the tree filled from the login reply; which
// guide runs and which screen shows (the singleton's storage state) decide
// what TouchArrow puts up, by the rows of GuideSteps.h. The layer retains
// its mask and highlight while it names them and forgets both whenever they
// leave. Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "shell/Subject.h"
#include "shell/ui/QMyLayer.h"

namespace engine {
class Sprite;
}
namespace qk {
class qkAVLTree;
}

namespace kelvo {

class GuideItem;
class HighlightMaskLayer;
class TransparentMaskLayer;
struct GuideStepRow;

class GuideStepLayer : public QMyLayer, public Subject {
public:
    static constexpr const char* kGuidePosIni = "ini/GuidePos.ini";
    static constexpr const char* kGirlSection = "ShowGirl_Resolve";
    static constexpr const char* kGirlPicture = "usher.png";
    static constexpr const char* kGirlPlace = "Guide_ShowGirl";
    static constexpr const char* kParticleFile = "particle_system/resolveParticle.plist";
    static constexpr const char* kFocusSound = "SOUND_FOCUS";
    static constexpr float kGirlSlideX = -580;
    static constexpr float kGirlSlideSeconds = 0.6f;

    // Autoreleased; null when the base layer cannot be built.
    static GuideStepLayer* create();
    GuideStepLayer();
    ~GuideStepLayer() override;
    bool init() override;

    // Closes the highlight (close (true)) and forgets it; nothing without one.
    virtual void deleteHight();
    // The pending guides: "%d" of the guide number -> GuideItem.
    virtual qk::qkAVLTree* getTreeGuide();
    virtual void setTreeGuide(qk::qkAVLTree* tree);
    // The current guide number, 0 for none.
    virtual int getGuideArea();
    virtual void setGuideArea(int guide);

    void addGuideInfo(int n, GuideItem* item);
    GuideItem* searchGuideInfo(int n);
    bool hasSearchItem(int n);
    // When n is pending it becomes the current guide; the item or null.
    GuideItem* searchGuide(int n);
    // The server took guide n: no longer pending.
    void removeSearchItem(int n);
    // Current guide 0, the pointer's children and the mask removed.
    void resetGuide();
    bool isInGuideUpdate();
    // Removes the mask only (a box on it goes with it).
    void removeMask();
    // A hole mask from the GuidePos.ini section; false when none was shown
    // (a hole without a finite positive width and height shows none).
    bool setMaskArea(const char* name);
    // The hole itself: no sound and no highlight without them asked.
    bool setMaskRect(const engine::Rect& hole, bool sound, bool highlight);
    static void setIniPos(const char* name, engine::Point& out);
    static void setIniPos(const char* name, engine::Point& out, const engine::Point& offset);
    // One GuidePos.ini value; a float that is not finite reads as the default.
    static float getIniVal(const char* section, const char* key, float fallback);
    static bool getIniVal(const char* section, const char* key, bool fallback);
    // The girl's slide in from the right.
    void startShowFromLeft(engine::Node* girl);
    // Clears the previous pointer and mask, then shows the row of the
    // current storage state and guide.
    void TouchArrow();

    engine::Node* getPointerNode() const;
    TransparentMaskLayer* getMask() const { return m_mask; }
    HighlightMaskLayer* getHighlight() const { return m_highlight; }

private:
    void clearPointer();
    void applyRow(const GuideStepRow& row);
    void showArrow(const char* animation, const char* place, const engine::Point& offset);
    void showGirl(const char* label, const char* particlesAt);
    void showBox(const char* templateName, int action, bool onMask);
    void addActors(const GuideStepRow& row);

    engine::Sprite* m_pointer = nullptr;
    qk::qkAVLTree* m_treeGuide = nullptr;
    int m_guideArea = 0;
    TransparentMaskLayer* m_mask = nullptr;
    HighlightMaskLayer* m_highlight = nullptr;
};

}  // namespace kelvo
