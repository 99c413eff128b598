// The ticker: a clipped strip in which queued items (any nodes, usually text
// labels) scroll from the right edge to the left one at a time, a fixed
// number of points per frame whatever the frame time. Each item has a loop
// type (1 shown once, 2 shown again after the others, any other kept) and a
// priority (higher first; the queue is sorted stably). Its scissor nests
// inside an enclosing one. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Layer.h"

namespace qk {

using loopType = int32_t;
using Priority = int32_t;

constexpr loopType kTickerLoopOnce = 1;
constexpr loopType kTickerLoopToEnd = 2;
// Pushing this priority shows the item at once over any other.
constexpr Priority kTickerPriorityUrgent = 3;

struct AUTOSCROLLLABLE {
    loopType m_eLoopType;
    Priority m_nPriority;
    engine::Size m_size;    // the view size while the item shows
    engine::Node* m_pNode;  // retained by the ticker
};

class qkAutoScrollView : public engine::LayerRGBA {
public:
    qkAutoScrollView();
    ~qkAutoScrollView() override;
    static qkAutoScrollView* create();
    // With that item, loop type 1, priority 1.
    static qkAutoScrollView* create(const engine::Size& size, engine::Node* node);
    bool init() override;
    // A ticker around a fixed container (a new empty layer when null).
    virtual bool initWithViewSize(const engine::Size& size, engine::Node* container = nullptr);
    void setContainer(engine::Node* node);
    engine::Node* getContainer() const { return m_pContainer; }

    // Queues an item; an item on show ends at once (see the rules in the .cpp).
    void pushBack(const engine::Size& size, engine::Node* node, loopType loop, Priority priority);
    void setMoveRate(float pointsPerFrame) { m_fMoveRate = pointsPerFrame; }
    float getMoveRate() const { return m_fMoveRate; }
    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return m_viewSize; }
    void setDirection(int direction) { m_eDirection = direction; }
    int getDirection() const { return m_eDirection; }
    // The container is wider than the view.
    bool needScroll() const;
    bool isClipping() const { return m_bClipping; }
    Priority getCurrentPriority() const { return m_nCurrentPriority; }
    const std::vector<AUTOSCROLLLABLE>& getQueue() const { return m_queue; }
    // The view in window coordinates.
    engine::Rect getViewRect();

    // Children go into the container (anchor (0, 0), not ignoring it).
    void addChild(engine::Node* child, int zOrder, int tag) override;
    using engine::LayerRGBA::addChild;
    void onEnter() override;
    void onExit() override;
    void visit() override;

    // One frame's move (scheduled every frame while on stage).
    void moveFunc(float dt);

protected:
    // Shows the first queued item.
    void createTxtLable();
    // Ends the item on show by its loop type, then shows the first item.
    void advance();
    void adoptContainer(engine::Node* node);

    bool m_bFirstEntry;
    float m_fMoveRate;
    bool m_bClipping;
    engine::Node* m_pContainer;
    engine::Size m_viewSize;
    int m_eDirection;
    std::vector<AUTOSCROLLLABLE> m_queue;
    Priority m_nCurrentPriority;
};

}  // namespace qk
