// Flash actor playback: a tree of sprites, one per placed body of an actor
// library, stepped key frame by key frame on the scheduler (1/30 s a frame by
// default) and drawn through one quad batch.
//
// A pass of an action with key frames 0 = k0 < ... < kL lasts kL + 1 steps; a
// repeat count n plays n + 1 passes, 0xFFFFFFFE plays for ever. A step walks
// the tree depth first with an explicit stack, so the draw list comes out in
// pre-order (a child over its parent, the first control undermost). An actor
// stays alive through its own delegate calls. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "actor/qkFlashActorLib.h"
#include "draw/qkProgram.h"
#include "engine/base/Protocols.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"

namespace qk {

class qkFlashActor;
class qkSprite2DBatch;

class qkFlashActorDelegate {
public:
    virtual ~qkFlashActorDelegate() = default;
    virtual void changeActionHandle(qkFlashActor*) {}
    virtual void updateFrameHandle(qkFlashActor*, unsigned int /*frame*/) {}
    virtual void actionFinishHandle(qkFlashActor*) {}
};

// One placed body. Its local matrix (a, b, c, d, tx, ty) is its whole
// node-to-parent transform: position, rotation and scale are not used.
class qkFlashSprite : public engine::Sprite {
public:
    qkFlashSprite(qkFlashActor* actor, const qkActSpriteInfo* info);

    // Chooses the named action (the default one when the info lacks it; none
    // for an info without actions); answers whether the action changed.
    bool runActionByName(const std::string& name);
    bool runDefaultAction();
    // One visit of a step, and of a seek.
    void updateFlashActor(std::vector<qkFlashSprite*>& stack, unsigned int frameCounter);
    void gotoFrame(std::vector<qkFlashSprite*>& stack, unsigned int frame);
    // Identity matrix, white, opaque.
    void resetFrame();
    void applyElement(const qkActControlElement& element);

    engine::AffineTransform nodeToParentTransform() override { return m_local; }
    const engine::AffineTransform& getLocalMatrix() const { return m_local; }
    // The quad in batch space: an all-zero quad while invisible.
    void updateTransform() override;
    void setBatchNode(engine::SpriteBatchNode* batch) override;
    void setTextureRect(const engine::Rect& rect, bool rotated, const engine::Size& untrimmedSize) override;
    using engine::Sprite::setTextureRect;
    // Replaces the child array by an empty one of that capacity.
    void childrenAlloc(unsigned int capacity);

    const qkActSpriteInfo* getSpriteInfo() const { return m_info; }
    const qkActAction* getCurrentAction() const { return m_action; }
    int getKeyFrameIndex() const { return m_keyFrameIndex; }
    const engine::AffineTransform& getTransformToBatch() const { return m_transformToBatch; }
    qkFlashSprite* childForBody(int body) const;

private:
    friend class qkFlashActor;
    const qkActAction* actionAt(size_t named) const;
    void placeChild(std::vector<qkFlashSprite*>& stack, const qkActControl& control);

    const qkActSpriteInfo* m_info;             // the library's
    const qkActAction* m_action = nullptr;     // the library's
    std::map<int, qkFlashSprite*> m_children;  // by body; also scene-graph children
    int m_keyFrameIndex = 0;
    qkFlashActor* m_actor;  // not owned
    int m_controlIndex = 0;
    bool m_finished = false;
    engine::AffineTransform m_local;
};

class qkFlashActor : public engine::NodeRGBA, public qkShaderInterfaceProtocol {
public:
    qkFlashActor();
    ~qkFlashActor() override;

    static float s_frameInterval;  // 1/30 s
    static void setGlobalInterval(float interval) { s_frameInterval = interval; }

    // Autoreleased; null on failure.
    static qkFlashActor* create(qkFlashActorLib* lib, bool useSpriteFrames, qkSprite2DBatch* batch);
    static qkFlashActor* create();
    // The library through the cache (with its sheet when useSpriteFrames);
    // null when the file cannot be read.
    static qkFlashActor* createWithFile(const char* path, bool useSpriteFrames, qkSprite2DBatch* batch,
                                        const char* sheetName);
    static qkFlashActor* createWithFileExtPlist(const char* path, qkSprite2DBatch* batch, const char* sheetName);
    bool init() override;
    bool initWithLib(qkFlashActorLib* lib, bool useSpriteFrames, qkSprite2DBatch* batch);
    bool initWithFile(const char* path, bool useSpriteFrames, qkSprite2DBatch* batch, const char* sheetName);
    bool initWithFileExtPlist(const char* path, qkSprite2DBatch* batch, const char* sheetName);
    void setLib(qkFlashActorLib* lib);

    // ---- actions and playback ----
    void setActionByName(const char* name);
    void setDefaultAction();
    void playAction(float interval, unsigned int repeat);
    void playAction(float interval, unsigned int repeat, float delay);
    void playAction();
    void playActionRepeat(unsigned int repeat);
    void playActionRepeatDelay(unsigned int repeat, float delay);
    // Restarts the action at frame 0 even when it is the current one.
    void playActionByName(const char* name, unsigned int repeat, float interval);
    // Stops the stepping; the finished flag stays as it is.
    void stopAction();
    // Shows frame at once (between key frames: the earlier one).
    void gotoKeyFrame(unsigned int frame);
    void registerActorDelegate(qkFlashActorDelegate* delegate) { m_delegate = delegate; }
    // One step (scheduled every interval).
    void updateFrame(float dt);

    const char* getActionName() const { return m_actionName.c_str(); }
    bool isfinish() const { return m_finished; }
    unsigned int getCurFrame() const { return m_frameCounter; }
    unsigned int getRepeatTimes() const { return m_repeat; }
    bool isInFlashBatchLayer() const { return m_inBatchLayer; }
    void setInFlashBatchLayer(bool inLayer);
    qkSprite2DBatch* getSpriteBatch() const { return m_batch; }
    void setSpriteBatch(qkSprite2DBatch* batch);
    qkFlashActorLib* getLib() const { return m_lib; }
    qkFlashSprite* getRootSprite() const { return m_root; }
    const std::vector<qkFlashSprite*>& getDrawList() const { return m_drawList; }
    const engine::BlendFunc& getBlendFunc() const { return m_blend; }
    bool isUseSpriteFrames() const { return m_useSpriteFrames; }
    const engine::AffineTransform& getTransformToBatch() const { return m_transformToBatch; }

    // ---- effect and drawing ----
    // Retained; the blend function becomes (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    void setShaderInterface(qkShaderInterface* effect) override;
    qkShaderInterface* getShaderInterface() override { return m_shader; }
    engine::GLProgram* getShaderProgram() const override;
    void setShaderProgram(engine::GLProgram* program) override;
    using engine::NodeRGBA::addChild;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    void visit() override;
    // From the parent's loop: this actor and the actors right after it that
    // draw through the same batch go between one begin and end, their quads
    // placed in the parent's space, so sprites sharing a texture, blend and
    // effect take one draw call across actors; the draw order stays the
    // siblings' order. Invisible actors in between are passed over. An actor
    // with children of its own kind of drawing (not its sprites), a vertex z,
    // or no batch of its own draws alone, as visit does.
    unsigned int visitFromParent(const engine::PtrArray& siblings, unsigned int index) override;
    void draw() override;
    // The draw list through batch (between the caller's begin and end).
    virtual void draw(qkSprite2DBatch* batch);

    qkFlashSprite* createFlashSprite(int bodyIndex);
    bool isActionChanged() const { return m_actionChanged; }

private:
    friend class qkFlashSprite;
    void buildTree();
    // True when its quads are placed in the space the batch draws in (a batch
    // layer's, or the parent's during a run of siblings) rather than its own.
    bool quadsInBatchSpace() const { return m_inBatchLayer || m_inSiblingRun; }
    // Can share a begin and end with its siblings: drawn only through its
    // batch, which is idle, with no depth of its own.
    bool joinsSiblingRun() const;

    bool m_finished = true;
    bool m_actionChanged = false;
    qkSprite2DBatch* m_batch = nullptr;  // retained
    bool m_useSpriteFrames = false;
    bool m_inBatchLayer = false;
    bool m_inSiblingRun = false;
    qkFlashSprite* m_root = nullptr;
    std::vector<qkFlashSprite*> m_drawList;
    qkFlashActorLib* m_lib = nullptr;       // retained
    qkShaderInterface* m_shader = nullptr;  // retained
    engine::BlendFunc m_blend{1, 0x303};
    unsigned int m_frameCounter = 0;
    unsigned int m_repeat = 0;
    qkFlashActorDelegate* m_delegate = nullptr;
    std::string m_actionName;
    engine::AffineTransform m_transformToBatch;
};

// Draws its actor children between one begin and end of its batch.
class qkFlashBatchLayer : public engine::Node {
public:
    ~qkFlashBatchLayer() override;
    static qkFlashBatchLayer* create(qkSprite2DBatch* batch);
    bool initWithBatch(qkSprite2DBatch* batch);
    using engine::Node::addChild;
    // A child that is no actor logs "child is not a qkFlashActor object." and
    // is still added.
    void addChild(engine::Node* child, int zOrder, int tag) override;
    void visit() override;
    qkSprite2DBatch* getSpriteBatch() const { return m_batch; }

private:
    qkSprite2DBatch* m_batch = nullptr;  // retained
};

}  // namespace qk
