// The base of every screen's scene: centres the 640 x 960 layout area in the
// window, fills the margins with the lace bars, routes every child into its
// layout node and re-attaches the top layers after each transition.
#pragma once

#include "engine/scene/Layer.h"

namespace kelvo {

class QMyScene : public engine::Scene {
public:
    QMyScene();
    ~QMyScene() override;

    // Called after setInitData and before the transition starts: attaches the
    // layout node, builds the lace bars and centres the layout area.
    virtual bool OnInit();
    virtual int getInitData() const { return m_nInitData; }
    virtual void setInitData(int value) { m_nInitData = value; }

    // Every form goes into the layout node.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int zOrder) override;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    void removeChild(engine::Node* child) override;
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeChildByTag(int tag) override;
    void removeChildByTag(int tag, bool cleanup) override;

    void onEnter() override;
    // Then the registered top layers whose bits meet the mask, at z 1.
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    // The top layers leave before the clean-up.
    void cleanup() override;

    void EnableTopLayer(int mask) { m_nTopLayerMask = mask; }
    int GetTopLayerMask() const { return m_nTopLayerMask; }
    void EnableLace(bool enabled) { m_bLace = enabled; }
    engine::Node* GetLayoutNode() const { return m_pLayoutNode; }

protected:
    int m_nTopLayerMask = 0xFFFF;
    bool m_bLace = true;
    engine::Node* m_pLayoutNode = nullptr;
    int m_nInitData = 0;
};

}  // namespace kelvo
