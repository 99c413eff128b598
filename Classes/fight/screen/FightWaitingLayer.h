// The layer over a PvP fight the server has paused: a full-screen mask that
// takes every touch and the seconds left to the pause end, counted every
// 0.5 s while the layer is on the stage. Main thread only.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class CFightWaitingLayer : public QMyLayer {
public:
    static CFightWaitingLayer* create();
    bool init() override;
    // The count-down runs from here to onExit.
    void onEnter() override;
    void onExit() override;
    // "STR_FIGHT_WAIT" with the whole seconds left; past the end the count
    // stops and the text stays.
    void UpdateText(float dt);
    qk::qkTextLabel* GetText() const { return m_text; }
    // Whole seconds from now to end (both in ms): truncated, 0 when not a
    // number, within int's range.
    static int SecondsLeft(double end, double now);

private:
    qk::qkTextLabel* m_text = nullptr;  // a child
};

}  // namespace kelvo
