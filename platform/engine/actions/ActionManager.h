// The action manager: runs every action of every target once per frame (as a
// system update of the scheduler, before any other update).
//
// Targets and actions are retained while actions run. Adding, removing and
// pausing are safe from inside an action's own step: a removed action is
// neither stepped again nor released before its step returns, and actions
// added during the update start stepping in the next one. Main thread only.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Object {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts action on target (paused when paused is true and target has no
    // running action yet). An action that already runs is refused with an
    // assertion.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Object* target);
    // Nothing when action is not running.
    void removeAction(Action* action);
    // The first action with the tag.
    void removeActionByTag(int tag, Object* target);
    Action* getActionByTag(int tag, Object* target) const;
    unsigned int numberOfRunningActionsInTarget(Object* target) const;
    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(Object* target) const;

    // Steps every action; stops and removes those that are done.
    void update(float dt);

private:
    struct Element {
        Node* target;
        std::vector<Action*> actions;  // null: removed during the update
        bool paused;
        size_t freshFrom;  // actions from here on were added during the update
    };
    Element* find(const Object* target) const;
    void removeActionAt(Element* element, size_t index);
    void dropIfEmpty(Element* element);
    void compact();

    std::vector<Element*> m_elements;  // in order of first action
    std::unordered_map<const Object*, Element*> m_byTarget;
    bool m_bUpdating;
    bool m_bNeedsCompact;
};

}  // namespace engine
