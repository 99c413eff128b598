// A group of configured nodes stacked at one place: a node added to the
// group dresses its members (child k of the node goes to member k), and the
// group can become a three-state button of its first three members.
#pragma once

#include "engine/scene/Node.h"

namespace kelvo {

class QMyMenuItemSprite;

class QMyGroupNode : public engine::Node {
public:
    static QMyGroupNode* create();
    // Hands the node's children to the members, pair by pair; the node itself
    // is not added. Nothing for null or when either side has no children.
    using engine::Node::addChild;
    void addChild(engine::Node* child) override;
    // Members leave the group: the first three become the normal, selected
    // and disabled images (a missing one: no image). Null without members.
    QMyMenuItemSprite* CreateMenuItem();
};

}  // namespace kelvo
