/*
 * Keeps modal dialogs on one shared stack, where the top one runs and whatever it covers is held
 * in the exited state. Opening a modal dialog sends the current top through onExit and enters the
 * new one; realClose takes it off and enters what is then on top. With scene S and dialogs A, then
 * B, closing B wakes A, and closing A empties the stack and wakes S. Exits and removals that come
 * from elsewhere are caught by onExit and setParent.
 */
#include "ui/qkModuleDialog.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "ui/qkKeepAlive.h"

using engine::Node;

namespace qk {

qkList* qkModuleDialog::s_dialogStack = nullptr;

qkModuleDialog::qkModuleDialog() : m_bModal(true), m_bOpened(false), m_bSuspending(false) {}

qkModuleDialog::~qkModuleDialog() = default;

qkList* qkModuleDialog::getDialogStack() {
    if (!s_dialogStack) s_dialogStack = new qkList();
    return s_dialogStack;
}

Node* qkModuleDialog::getTopNode() {
    if (s_dialogStack && s_dialogStack->count() > 0) return static_cast<Node*>(s_dialogStack->getTailObject());
    return engine::Director::getInstance()->getRunningScene();
}

void qkModuleDialog::pushNode(Node* node) { getDialogStack()->addObject(node); }

void qkModuleDialog::removeNode() {
    if (s_dialogStack) s_dialogStack->removeObject(this, true);
}

void qkModuleDialog::openOn(Node* host) {
    if (m_bOpened) return;
    m_bOpened = true;
    // The dialog runs under its host, with no stack entry and nothing frozen beneath it.
    m_bModal = false;
    if (!host) host = getTopNode();
    if (host) host->addChild(this);
}

void qkModuleDialog::open(bool modal, bool attachToTop) {
    if (m_bOpened) return;
    if (attachToTop) {
        openOn(nullptr);
        return;
    }
    m_bOpened = true;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    m_bModal = modal;
    if (modal) {
        Node* cover = getTopNode();
        if (cover && cover->isRunning()) {
            qkModuleDialog* dialog = dynamic_cast<qkModuleDialog*>(cover);
            // Marks the exit as a pause; otherwise the covered dialog's onExit would take it off
            // the stack and count it as closed.
            if (dialog) dialog->m_bSuspending = true;
            cover->onExit();
            if (dialog) dialog->m_bSuspending = false;
        }
        scene->addChild(this, getZOrder(), getTag());
        // Pushed before onEnter, so getTopNode already returns this dialog there. The scene may be
        // frozen, and adding a child to it then enters nothing, hence the explicit call.
        pushNode(this);
        if (!isRunning()) onEnter();
    } else {
        scene->addChild(this, getZOrder(), getTag());
    }
    runOpenAction();
}

void qkModuleDialog::close(bool immediate) {
    if (!m_bOpened) return;
    if (immediate)
        realClose();
    else
        runCloseAction();
}

void qkModuleDialog::realClose() {
    qkKeepAlive keep(this);
    // Lets setParent see that this removal is intended and needs no clean-up of its own.
    m_bClosing = true;
    if (m_bModal) {
        if (isRunning()) {
            m_bSuspending = true;
            onExit();
            m_bSuspending = false;
        }
        removeFromParentAndCleanup(true);
        // Must precede getTopNode, which would otherwise return this dialog.
        removeNode();
        Node* top = getTopNode();
        if (top && !top->isRunning()) top->onEnter();
    } else {
        removeFromParentAndCleanup(true);
    }
    m_bClosing = false;
    m_bOpened = false;
}

void qkModuleDialog::onExit() {
    qkKeepAlive keep(this);  // the stack may hold the last reference
    if (!m_bSuspending && m_bModal && m_bOpened) {
        removeNode();
        if (!m_bClosing) m_bOpened = false;
    }
    LayerRGBA::onExit();
}

void qkModuleDialog::setParent(Node* parent) {
    if (parent || m_bClosing || !m_bOpened || !m_pParent) {
        LayerRGBA::setParent(parent);
        return;
    }
    // Dropped by its parent outside realClose. A parent that is not running
    // (the scene frozen under the stack) gave it no exit: leave the stack here.
    qkKeepAlive keep(this);
    LayerRGBA::setParent(nullptr);
    m_bOpened = false;
    if (!m_bModal || !s_dialogStack || !s_dialogStack->findObject(this)) return;
    // Read before removeNode changes the tail; a dialog lower down leaves the running top alone.
    const bool wasTop = s_dialogStack->getTailObject() == this;
    if (isRunning()) {
        m_bSuspending = true;
        onExit();
        m_bSuspending = false;
    }
    removeNode();
    // The old parent is still walking its children: wake the new top on the
    // next frame, not inside that walk.
    if (wasTop)
        engine::Director::getInstance()->getScheduler()->performInMainThread([] {
            // Looked up afresh, as the stack may have changed by then; the running test prevents a
            // second onEnter.
            Node* top = getTopNode();
            if (top && !top->isRunning()) top->onEnter();
        });
}

}  // namespace qk
