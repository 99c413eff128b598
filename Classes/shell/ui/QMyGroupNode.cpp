/*
 * Moves nodes from one parent to another, either from an added node to the group's members or from
 * the group into a button. Both paths detach the children through takeChildren, and the caller
 * must release each returned node once after handing it on.
 */
#include "shell/ui/QMyGroupNode.h"

#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Create.h"
#include "shell/ui/QMyMenu.h"

namespace kelvo {

namespace {

// The children, retained, in order.
std::vector<engine::Node*> takeChildren(engine::Node* node) {
    std::vector<engine::Node*> children;
    if (engine::Array* list = node->getChildren())
        for (unsigned i = 0; i < list->count(); ++i) {
            auto* child = static_cast<engine::Node*>(list->objectAtIndex(i));
            // Taken before the removal below, which could otherwise free a child that only its
            // parent held.
            child->retain();
            children.push_back(child);
        }
    // No cleanup, so actions and timers of the children survive the move.
    node->removeAllChildrenWithCleanup(false);
    return children;
}

}  // namespace

QMyGroupNode* QMyGroupNode::create() {
    auto* group = new QMyGroupNode();
    return engine::autoreleasedIf(group, group->init());
}

void QMyGroupNode::addChild(engine::Node* child) {
    if (!child || child->getChildrenCount() == 0 || getChildrenCount() == 0) return;
    std::vector<engine::Node*> dress = takeChildren(child);
    engine::Array* members = getChildren();
    for (size_t k = 0; k < dress.size(); ++k) {
        // Children beyond the last member get no new parent: with three children and two members,
        // the third is only released.
        if (k < members->count()) static_cast<engine::Node*>(members->objectAtIndex(unsigned(k)))->addChild(dress[k]);
        dress[k]->release();
    }
}

QMyMenuItemSprite* QMyGroupNode::CreateMenuItem() {
    if (getChildrenCount() == 0) return nullptr;
    // This empties the group, so a second call returns null unless members were added in between.
    std::vector<engine::Node*> members = takeChildren(this);
    QMyMenuItemSprite* item = QMyMenuItemSprite::create(members[0], members.size() > 1 ? members[1] : nullptr,
                                                        members.size() > 2 ? members[2] : nullptr);
    // Released only after the button has been given its images; a fourth or later member is not
    // passed to it.
    for (engine::Node* member : members) member->release();
    return item;
}

}  // namespace kelvo
