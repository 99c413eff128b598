// The scene-graph, touch and action helpers of the free utilities.
#include <cmath>
#include <string>

#include "draw/qkClippingNode.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "engine/base/Protocols.h"
#include "engine/gl/RenderTexture.h"
#include "engine/input/EditBox.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "text/qkTextLabel.h"

using engine::Node;
using engine::Point;

// The point is tested in the node's own coordinates, so the node's and its parents' position and
// scale need no handling here. All four edges count as inside. Visibility is not looked at: a
// hidden node can still answer true, and a caller that cares must check it.
bool IsTouchInNode(Node* node, engine::Touch* touch) {
    if (!node || !touch) return false;
    const Point p = node->convertTouchToNodeSpace(touch);
    const engine::Size& size = node->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

void SetAllChildCascadeOpacityEnabled(Node* node, bool enabled) {
    if (!node) return;
    // The cast asks whether the node has opacity at all. One that has none is passed over, but the
    // walk still goes on to its children.
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node)) rgba->setCascadeOpacityEnabled(enabled);
    if (engine::Array* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            SetAllChildCascadeOpacityEnabled(static_cast<Node*>(children->objectAtIndex(i)), enabled);
}

// On a registered handler only the priority is passed on; the swallow flag is given on a first
// registration alone. Use SetHandlerSwallows to set the flag of a handler that is already
// registered.
void SetHandlerPri(engine::TouchDelegate* target, int priority) {
    if (!target) return;
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    if (dispatcher->isRegistered(target))
        dispatcher->setPriority(priority, target);
    else
        dispatcher->addTargetedDelegate(target, priority, false);
}

void SetHandlerSwallows(engine::TouchDelegate* target, int priority, bool swallows) {
    if (!target) return;
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    // The flag is given at registration, so the old entry goes first and the handler is not
    // entered twice.
    dispatcher->removeDelegate(target);
    dispatcher->addTargetedDelegate(target, priority, swallows);
}

namespace {

// Shared walk of the two list functions, which keep null away from it. It appends without
// clearing, so a list used before keeps its earlier entries, and it stores plain pointers without
// retaining the nodes. A node A with children B and C, where B holds D, gives A, B, D, C.
void collect(Node* node, std::vector<Node*>& list, bool visibleOnly) {
    if (visibleOnly && !node->isVisible()) return;
    list.push_back(node);
    engine::Array* children = node->getChildren();
    if (!children) return;
    for (unsigned i = 0; i < children->count(); ++i) {
        Node* child = static_cast<Node*>(children->objectAtIndex(i));
        if (!child) return;
        collect(child, list, visibleOnly);
    }
}

}  // namespace

void GetNodeAllChild(Node* node, std::vector<Node*>& list) {
    if (node) collect(node, list, false);
}

void GetNodeAllVisiableChild(Node* node, std::vector<Node*>& list) {
    if (node) collect(node, list, true);
}

// to_string writes the minus sign itself, so showPlus matters above zero only: with it, 5 gives
// "+5" and -5 gives "-5".
std::string NodeSetTextValue(long long value, bool showZero, bool showPlus) {
    if (value == 0) return showZero ? "0" : "";
    if (value > 0 && showPlus) return "+" + std::to_string(value);
    return std::to_string(value);
}

void NodeSetText(qk::qkTextLabel* label, long long value, bool showZero, bool showPlus) {
    if (label) label->setString(NodeSetTextValue(value, showZero, showPlus).c_str());
}

void NodeSetText(engine::EditBox* box, long long value, bool showZero, bool showPlus) {
    if (box) box->setText(NodeSetTextValue(value, showZero, showPlus).c_str());
}

void RunCommonShakeAction(Node* node, float height, float delay) {
    if (!node) return;
    // The jump's end and the final placement are both the fixed point (0, 0) in the parent's
    // space, not an offset. A node that rests elsewhere therefore ends at the zero point.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             engine::JumpTo::create(0.3f, Point(0, 0), height * 4, 4),
                                             engine::Place::create(Point(0, 0)), nullptr));
}

void SimpleBezierControlPoints(const Point& from, const Point& to, const Point& reference, Point& first,
                               Point& second) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    // The push grows with the distance, so short and long moves bend in the same proportion. When
    // from equals to it is 0 and all points coincide.
    const float push = std::sqrt(dx * dx + dy * dy) / 3.0f;
    first = Point(from.x + dx / 3.0f, from.y + dy / 3.0f);
    second = Point(from.x + dx * 0.6f, from.y + dy * 0.6f);
    // The push goes across the main direction of travel: up or down on a mostly horizontal path,
    // otherwise sideways, also when both distances are equal. From (0, 0) to (300, 0) the push is
    // 100; with the reference at (0, 50), above the end point, the control points become (100,
    // -100) and (180, -100).
    if (std::fabs(dx) > std::fabs(dy)) {
        const float side = reference.y > to.y ? -push : push;
        first.y += side;
        second.y += side;
    } else {
        const float side = reference.x > to.x ? -push : push;
        first.x += side;
        second.x += side;
    }
}

engine::ActionInterval* CreateSimpleBezierToAction(float duration, const Point& from, const Point& to,
                                                   const Point& reference) {
    engine::BezierConfig config;
    config.endPosition = to;
    // The start point serves only to place the control points; the action's configuration has no
    // field filled from it.
    SimpleBezierControlPoints(from, to, reference, config.controlPoint1, config.controlPoint2);
    return engine::BezierTo::create(duration, config);
}

engine::Scale9Sprite* Scale9SpriteCreate(const char* picture) {
    engine::Scale9Sprite* sprite = nullptr;
    if (picture && *picture) {
        if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(picture))
            sprite = engine::Scale9Sprite::createWithSpriteFrameName(picture);
        else
            sprite = engine::Scale9Sprite::create(picture);
    }
    // A null or empty name and a picture that fails to load all end here, so callers need no
    // separate path for a missing picture.
    return sprite ? sprite : engine::Scale9Sprite::create();
}

qk::qkShaderSprite* SpriteCreate(const char* picture) {
    qk::qkShaderSprite* sprite = nullptr;
    if (picture && *picture) sprite = qk::qkShaderSprite::create(picture);
    return sprite ? sprite : qk::qkShaderSprite::create();
}

qk::qkShaderSprite* SpriteCreate() { return qk::qkShaderSprite::create(); }

qk::qkClippingNode* CreateClippingNode() { return qk::qkClippingNode::create(); }

bool ScreenShot(const char* file) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    const engine::Size size = director->getWinSize();
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    // Everything is checked before the texture is made. The size is tested after the cut to whole
    // pixels, so a window side below 1 is refused too.
    if (!file || !scene || width <= 0 || height <= 0) return false;
    engine::RenderTexture* texture = engine::RenderTexture::create(width, height);
    if (!texture) return false;
    texture->setPosition(Point(size.width / 2, size.height / 2));
    // Only what is drawn between begin and end lands in the texture, so the scene is visited by
    // hand inside the pair and the file is saved after it.
    texture->begin();
    scene->visit();
    texture->end();
    return texture->saveToFile(file, engine::ImageFormat::JPEG);
}

std::string SimNewParagraphTab(const char* font, float size) {
    const char* tab = kelvo::CStringMgr::Instance()->GetStr("STR_NEW_PARAGRAPH_TAB");
    // Both labels serve for measuring only and are never added to a node.
    qk::qkTextLabel* tabLabel = qk::qkTextLabel::create(tab, font, size);
    qk::qkTextLabel* space = qk::qkTextLabel::create(" ", font, size);
    if (!tabLabel || !space) return "";
    const float spaceWidth = space->getContentSize().width;
    // A space without width would make the division below meaningless.
    if (spaceWidth <= 0) return "";
    // Rounded to the nearest count: a tab text 33 wide with spaces 8 wide gives 4.125, so 4
    // spaces.
    const int count = MyRound(tabLabel->getContentSize().width / spaceWidth);
    return count > 0 ? std::string(static_cast<size_t>(count), ' ') : std::string();
}
