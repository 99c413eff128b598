// Floating tips: a short text shown over a screen that goes away by itself.
// Without a delegate a tip is a dark strip across the window with the text
// in the middle, gone on the first frame after 0.5 s on stage. The managers
// host tips as their children: the immediate one shows each new tip at once
// and drops the previous, the queued one shows them one after another.
// Managers hold a reference on their current tip. Main thread only.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Array;
}

namespace qk {

class qkTips;

constexpr float kTipsShowTime = 0.5f;
constexpr float kTipsStripHeight = 40.0f;
constexpr uint8_t kTipsStripOpacity = 100;
constexpr float kTipsFontSize = 20.0f;
constexpr float kTipsStrokeWidth = 0.2f;
extern const char* const kTipsFontName;  // "Georgia"

// Not owned by the tip.
class qkTipsDelegate {
public:
    virtual ~qkTipsDelegate() = default;
    // Runs the tip's animation; must end by calling the tip's endShow.
    virtual void tipsAction(qkTips* tip) = 0;
    // Builds the tip's content.
    virtual void tipsInit(qkTips* tip, const char* text) = 0;
};

class qkTips : public engine::NodeRGBA {
public:
    qkTips();
    virtual bool isEnd() const { return m_bEnd; }
    // The delegate's animation, or 0.5 s and endShow.
    virtual void doAction();
    // The node's init, the delegate, the content; true.
    virtual bool init(const char* text, qkTipsDelegate* delegate);
    void endShow() { m_bEnd = true; }
    void setTypeDelegate(qkTipsDelegate* delegate) { m_pDelegate = delegate; }
    qkTipsDelegate* getTypeDelegate() const { return m_pDelegate; }
    // The animation starts on the first entry only: uncovered again, a tip
    // neither restarts nor doubles its actions.
    void onEnter() override;

protected:
    using engine::NodeRGBA::init;
    bool m_bEnd;
    bool m_bStarted = false;
    qkTipsDelegate* m_pDelegate;
};

// Shows each new tip at once, dropping the previous one.
class qkImmTipsManager : public engine::Node {
public:
    qkImmTipsManager();
    ~qkImmTipsManager() override;
    static qkImmTipsManager* create();
    // The new tip, or null when its init failed (then dropped).
    qkTips* createTips(const char* text, qkTipsDelegate* delegate = nullptr);
    qkTips* getCurrentTips() const { return m_pCurrent; }
    void onEnter() override;

protected:
    void checkTips(float dt);
    qkTips* m_pCurrent;  // retained
};

// Queues tips and shows them one after another.
class qkTipsManager : public engine::Node {
public:
    qkTipsManager();
    ~qkTipsManager() override;
    static qkTipsManager* create();
    qkTips* createTips(const char* text, qkTipsDelegate* delegate = nullptr);
    qkTips* getCurrentTips() const { return m_pCurrent; }
    unsigned int queuedCount() const;
    void onEnter() override;

protected:
    void checkTips(float dt);
    void showNext();
    engine::Array* m_pQueue;
    qkTips* m_pCurrent;  // retained
};

}  // namespace qk
