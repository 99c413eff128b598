// The game's scroll view: click detection for the items it holds (a press
// that moves more than 5 units is a drag), optional dragging, a fixed item
// pitch, sizing by item count, slot placement and scrolling to an item.
#pragma once

#include "engine/input/ScrollView.h"

namespace kelvo {

class QMyScrollView : public engine::ScrollView {
public:
    // A bare view swallows; null when the view cannot be made.
    static QMyScrollView* create(const engine::Size& viewSize, engine::Node* container = nullptr);

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void setSwallow(bool swallows) { m_bSwallow = swallows; }
    bool getSwallow() const { return m_bSwallow; }
    void EnableTouchMove(bool enabled) { m_bTouchMoveEnabled = enabled; }
    void SetSpace(int pitch) { m_nSpace = pitch; }
    int GetSpace() const { return m_nSpace; }
    // True with dragging disabled, else whether the press is still a click.
    bool IsWantClick() const { return !m_bTouchMoveEnabled || m_bWantClick; }
    void ScrollToHead();
    void SetContentSizeByItemAmount(float count);
    void NodePositionMove(engine::Node* node, int index);
    // Horizontal: scrolls so that item index is fully shown; pitch 0 does
    // nothing.
    void MakeSureIndexVisable(int index);
    bool IsVaildView();

private:
    int m_nSpace = 0;
    bool m_bSwallow = true;
    bool m_bTouchMoveEnabled = true;
    bool m_bWantClick = true;
    engine::Point m_ptStart;
};

}  // namespace kelvo
