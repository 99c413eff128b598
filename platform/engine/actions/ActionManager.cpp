/*
 * Runs actions for their targets, with one Element per target holding its action list and pause
 * flag. The vector m_elements gives the stepping order and m_byTarget finds the same Element by
 * target, so both must change together. While update() loops, a removal only nulls its slot and an
 * addition goes to the end of a list; compact() then closes the gaps and drops empty elements.
 * Outside update() removals take effect at once.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <climits>

#include "engine/actions/Action.h"
#include "engine/base/Macros.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr size_t kNoFresh = SIZE_MAX;
}

ActionManager::ActionManager() : m_bUpdating(false), m_bNeedsCompact(false) {}

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Object* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_ASSERT(action != nullptr, "Argument action must be non-nil");
    ENGINE_ASSERT(target != nullptr, "Argument target must be non-nil");
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        // The paused argument counts only here; a target that already has an element keeps its own
        // pause state.
        e = new Element{target, {}, paused, kNoFresh};
        target->retain();
        m_elements.push_back(e);
        m_byTarget.emplace(target, e);
        if (m_bUpdating) m_bNeedsCompact = true;
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        ENGINE_ASSERT(false, "runAction: Action already running");
        return;
    }
    if (m_bUpdating) {
        // Marks the first slot added during this update. With two actions present, adding a third
        // and a fourth leaves freshFrom at 2, so update() steps slots 0 and 1 only.
        if (e->freshFrom == kNoFresh) e->freshFrom = e->actions.size();
        m_bNeedsCompact = true;
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(Element* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    if (m_bUpdating) {
        // Nulling instead of erasing keeps the indices that update() is walking valid.
        e->actions[index] = nullptr;
        m_bNeedsCompact = true;
    } else {
        e->actions.erase(e->actions.begin() + static_cast<long>(index));
    }
    a->release();
    dropIfEmpty(e);
}

void ActionManager::dropIfEmpty(Element* e) {
    if (m_bUpdating) return;  // compact() drops it
    if (!e->actions.empty()) return;
    m_elements.erase(std::find(m_elements.begin(), m_elements.end(), e));
    m_byTarget.erase(e->target);
    // Kept aside because e is deleted first. The release may destroy the node, and by then neither
    // container refers to it.
    Node* target = e->target;
    delete e;
    target->release();
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (Element* e : m_elements) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Object* target) {
    Element* e = find(target);
    if (!e) return;
    target->retain();  // dropping the element must not end it inside this loop
    // Backwards, so that an erase shifts only slots already visited.
    for (size_t i = e->actions.size(); i-- > 0;) {
        if (!e->actions[i]) continue;
        if (m_bUpdating) {
            removeActionAt(e, i);
        } else {
            // removeActionAt() is not used here: it would delete e as soon as the list became
            // empty, while this loop and the dropIfEmpty() below still need it.
            Action* a = e->actions[i];
            e->actions.erase(e->actions.begin() + static_cast<long>(i));
            a->release();
        }
    }
    dropIfEmpty(e);
    target->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it != e->actions.end()) removeActionAt(e, static_cast<size_t>(it - e->actions.begin()));
}

void ActionManager::removeActionByTag(int tag, Object* target) {
    ENGINE_ASSERT(tag != kActionTagInvalid, "Invalid tag");
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeActionAt(e, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Object* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(Object* target) const {
    Element* e = find(target);
    if (!e) return 0;
    // Null slots are left out, so the number is also right in the middle of an update; paused
    // actions do count.
    return static_cast<unsigned int>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

void ActionManager::pauseTarget(Object* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Object* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(Object* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::compact() {
    std::vector<Node*> released;
    for (size_t i = 0; i < m_elements.size();) {
        Element* e = m_elements[i];
        e->freshFrom = kNoFresh;
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty()) {
            m_byTarget.erase(e->target);
            // The releases wait until the sweep is over, because a node destroyed here could call
            // back into the manager and change m_elements.
            released.push_back(e->target);
            delete e;
            m_elements.erase(m_elements.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    m_bNeedsCompact = false;
    for (Node* t : released) t->release();
}

void ActionManager::update(float dt) {
    m_bUpdating = true;
    // Elements appended by a step lie past this count and wait for the next update. None are
    // erased meanwhile, so the indices hold.
    const size_t elementCount = m_elements.size();
    for (size_t i = 0; i < elementCount; ++i) {
        Element* e = m_elements[i];
        if (e->paused) continue;
        const size_t count = std::min(e->actions.size(), e->freshFrom);
        // The pause flag is read again for each action, so pausing from a step also holds back the
        // target's remaining actions in this frame.
        for (size_t j = 0; j < count && !e->paused; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            // Keeps the action alive for the checks below even if its own step removes it.
            a->retain();
            a->step(dt);
            // The slot is compared after step() and again after stop(), since either may already
            // have removed the action.
            if (e->actions[j] == a && a->isDone()) {
                a->stop();
                if (e->actions[j] == a) removeActionAt(e, j);
            }
            a->release();
        }
    }
    m_bUpdating = false;
    if (m_bNeedsCompact) compact();
}

}  // namespace engine
