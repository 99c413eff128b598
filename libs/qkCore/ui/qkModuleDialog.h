// The modal dialog stack: the layer every game layer derives from.
//
// Opening a modal dialog freezes what was on top before it (the newest modal
// dialog, or the running scene itself when none is open): its exit handler
// stops its actions, schedules and touches, so only the newest dialog runs.
// Closing it wakes the one below. Covered nodes are still drawn.
//
// The stack (oldest first) retains its dialogs. A stacked dialog that leaves
// the stage by another road (its scene is replaced, its parent removes it)
// takes itself off the stack and counts as closed, so it can be opened again.
// Main thread only.
#pragma once

#include "base/qkList.h"
#include "engine/scene/Layer.h"

namespace qk {

class qkModuleDialog : public engine::LayerRGBA {
public:
    qkModuleDialog();
    ~qkModuleDialog() override;

    // Nothing when open. attachToTop: a child of the top (newest dialog or the
    // running scene), off the stack, nothing suspended, no opening animation.
    // Otherwise a child of the running scene: modal covers the top and is
    // stacked; not modal is only added. Without a running scene the dialog is
    // marked open and added nowhere.
    virtual void open(bool modal, bool attachToTop);
    // Nothing when open. The attach form onto a given node: a child of host
    // (above its children), off the stack, nothing suspended, no opening
    // animation; it leaves with host. A null host: the top, as attachToTop.
    virtual void openOn(engine::Node* host);
    // Nothing when closed; immediate: realClose, otherwise runCloseAction.
    virtual void close(bool immediate);
    // Removes the dialog at once (public, so a closing animation ends with it).
    virtual void realClose();

    // The opening animation, after every open that does not attach to the top.
    virtual void runOpenAction() = 0;
    // The closing animation for close(false); must end in realClose, or the
    // dialog stays open.
    virtual void runCloseAction() = 0;

    // When it is not the stack exiting it: a stacked dialog leaves the stack
    // (and counts as closed); then the layer's exit.
    void onExit() override;
    // A parent dropping an open dialog outside realClose closes it too.
    void setParent(engine::Node* parent) override;

    bool isModal() const { return m_bModal; }
    bool isOpened() const { return m_bOpened; }
    bool isSuspending() const { return m_bSuspending; }

    // The newest stacked dialog, else the running scene, else null.
    static engine::Node* getTopNode();
    // The open modal dialogs, oldest first (created on first use).
    static qkList* getDialogStack();
    static void pushNode(engine::Node* node);
    // Takes this dialog off the stack (first entry) and releases it.
    void removeNode();

protected:
    // Leaves the stack and wakes the new top when it is not running.
    void leaveStack();

    bool m_bModal;
    bool m_bOpened;
    bool m_bSuspending;
    bool m_bClosing = false;  // inside realClose: the parent change is ours

    static qkList* s_dialogStack;
};

}  // namespace qk
