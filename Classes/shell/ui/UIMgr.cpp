// The UI manager's layout half: names to nodes from "ini/ui_element.ini",
// the common appliers, placement options, touch sections and the registry.
#include "shell/ui/UIMgr.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "draw/qkLightNode.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/Animation.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "engine/base/Macros.h"
#include "engine/base/Protocols.h"
#include "engine/input/Control.h"
#include "engine/input/EditBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/ProgressTimer.h"
#include "actor/qkFlashActor.h"
#include "draw/qkSprite2DBatch.h"
#include "engine/actions/ActionInstant.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Texture2D.h"
#include "shell/ui/MyEditBox.h"
#include "ui/qkMenu.h"
#include "ui/qkTableView.h"
#include "engine/scene/Node.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/QMyGroupNode.h"
#include "shell/ui/QMyScrollView.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyDrawNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "text/qkTextLabel.h"

using engine::Node;
using engine::Point;

namespace kelvo {

namespace {

// Turns section names in the layout file into node trees. A spec names a section, an inline "@"
// picture or text, or a chain such as "a<b<c", and may end in placement options. Building reads
// the section, picks a constructor by its NodeType, applies position, size and colour, then builds
// the section's Child list the same way, so control recurses through the tree. A node budget and a
// nesting depth, shared by one outermost build, bound that recursion. Node ids map to section
// names, moved offsets and changed anchors, which lets a running scene be laid out again after the
// files are reloaded.
constexpr const char* kLayoutFile = "ini/ui_element.ini";
// Option sections one child spec may expand ("-p" of "-p" ...).
constexpr int kMaxOptionSections = 256;

// Treats null and "" alike, so callers can pass a key's text or an optional argument without
// checking first.
bool empty(const char* text) { return !text || !*text; }

// Counts one build for the nesting guard while it lives.
class Nesting {
public:
    // Holds a reference to the manager's own counter, so the depth goes up on entry and comes down
    // on each way out of buildNode, early returns included. The limit itself is still accepted:
    // with a limit of 10 the tenth level builds and the eleventh is too deep.
    explicit Nesting(int& depth) : m_depth(depth) { ++m_depth; }
    ~Nesting() { --m_depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool tooDeep() const { return m_depth > kLayoutMaxNesting; }

private:
    int& m_depth;
};

// A section's value kept within [low, high], with one log line naming the
// section and key when it was not.
int bounded(const char* section, const char* key, int value, int low, int high) {
    // Both ends are allowed values. With a range of 0 to 100, 130 becomes 100 and -5 becomes 0,
    // each with a log line, while 100 passes silently.
    if (value >= low && value <= high) return value;
    const int kept = value < low ? low : high;
    engine::log("layout section %s: %s %d clamped to %d", section ? section : "", key, value, kept);
    return kept;
}

// A section's choice among low..high; another value gives fallback, with one
// log line.
int oneOf(const char* section, const char* key, int value, int low, int high, int fallback) {
    // Used where a number picks a mode rather than an amount. Clamping would turn a stray 7 into
    // the last mode, so an unknown number gives the fallback instead.
    if (value >= low && value <= high) return value;
    engine::log("layout section %s: %s %d is not %d to %d, %d kept", section ? section : "", key, value, low, high,
                fallback);
    return fallback;
}

}  // namespace

// Marks one build for the node budget. Builds nest, since a section's children are built while the
// section itself is being built, so the outermost scope alone refills the budget and clears the
// two "already reported" flags. Scopes opened inside it share what is left. Without an outer scope
// around a loop, each item built in that loop would start with a full budget.
class UIMgr::BuildScope {
public:
    explicit BuildScope(UIMgr* mgr) : m_mgr(mgr) {
        if (m_mgr->m_builds++ == 0) {
            m_mgr->m_nodesLeft = kLayoutMaxNodesPerBuild;
            m_mgr->m_budgetReported = false;
            m_mgr->m_nestingReported = false;
        }
    }
    ~BuildScope() { --m_mgr->m_builds; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    UIMgr* m_mgr;
};

// Pays for one node out of the current build's budget and returns false once it is spent. The
// assertion fires once per outermost build, because later branches run into the same empty budget.
// Callers pass the refusal on as a null node, which ends their loops. The depth guard stops a
// section that contains itself, but a section listing itself twice would double at each level, and
// this limit catches that growth.
bool UIMgr::takeNode(const char* name) {
    if (m_nodesLeft > 0) {
        --m_nodesLeft;
        return true;
    }
    if (!m_budgetReported) {
        m_budgetReported = true;
        ENGINE_ASSERT(
            false, (std::string("layout build passes ") + std::to_string(kLayoutMaxNodesPerBuild) + " nodes at " + name)
                       .c_str());
    }
    return false;
}

UIMgr* UIMgr::GetInstance() {
    // Created on first use and kept for the life of the process, so the registry outlives the
    // scenes it describes.
    static UIMgr* instance = new UIMgr();
    return instance;
}

UIMgr::UIMgr() = default;

// ---- reading the file ----
int UIMgr::GetConfigValue(const char* section, const char* key, int defaultValue) {
    // An empty section or key skips the file lookup and gives the default, so optional section
    // names need no check by the caller.
    if (empty(section) || empty(key)) return defaultValue;
    return CIniMgr::GetInstance()->GetValue(kLayoutFile, section, key, defaultValue);
}

std::string UIMgr::GetConfigValue(const char* section, const char* key, const char* defaultValue) {
    if (empty(section) || empty(key)) return defaultValue ? defaultValue : "";
    const char* value = CIniMgr::GetInstance()->GetValue(kLayoutFile, section, key, defaultValue ? defaultValue : "");
    // The text is returned as a copy, so a caller can keep it while ReloadPos reads the file
    // again.
    return value ? value : "";
}

bool UIMgr::IsConfigExist(const char* section) {
    return !empty(section) && CIniMgr::GetInstance()->IsSectionExist(kLayoutFile, section);
}

std::string UIMgr::GetConfigPlaceHolder(const char* section) {
    const std::string text = GetConfigValue(section, "PlaceHolder", "");
    // The marker may stand anywhere in the text here, while CreateConfigTextLabel accepts it just
    // at the start. The whole text is then the key of the string table lookup, not the part from
    // the marker on.
    if (text.find("STR_") != std::string::npos) return CStringMgr::Instance()->GetStr(text.c_str());
    return text;
}

// ---- registry ----
const char* UIMgr::GetNodeConfig(unsigned int id) {
    // The pointer refers to the registry's own string. Copy it before anything that may rename the
    // node or clear the registry.
    auto it = m_names.find(id);
    return it == m_names.end() ? nullptr : it->second.c_str();
}

engine::Node* UIMgr::FindConfigNode(Node* root, const char* name) {
    if (!root || !name) return nullptr;
    std::vector<Node*> all;
    GetNodeAllChild(root, all);
    // Returns the first match in the order GetNodeAllChild lists the nodes, so when several nodes
    // are built from one section the later ones are not reached by name. Inline "@" nodes have no
    // registry entry and cannot be found this way.
    for (Node* node : all) {
        const char* config = GetNodeConfig(node->id());
        if (config && std::strcmp(config, name) == 0) return node;
    }
    return nullptr;
}

bool UIMgr::GetRecordedOffset(unsigned int id, Point& out) const {
    auto it = m_offsets.find(id);
    // False means nothing was recorded for this id, and out keeps what the caller had put in it. A
    // recorded offset of (0, 0) still returns true.
    if (it == m_offsets.end()) return false;
    out = it->second;
    return true;
}

bool UIMgr::GetRecordedAnchor(unsigned int id, Point& out) const {
    auto it = m_anchors.find(id);
    if (it == m_anchors.end()) return false;
    out = it->second;
    return true;
}

void UIMgr::ForgetRecorded() {
    // The three maps are keyed by node id and belong together. After this, nodes already on screen
    // are unknown to FindConfigNode and skipped by ReloadPos until ManageNode names them again.
    m_names.clear();
    m_offsets.clear();
    m_anchors.clear();
}

void UIMgr::OnNodePositionMove(Node* node) {
    if (!node) return;
    // The registry's own text: lookups do not change the registry.
    const char* name = GetNodeConfig(node->id());
    if (!name) return;
    // What is stored is the distance from the section's x and y, not the position. With x 100 in
    // the file and the node at 130, the offset is 30; when the file later says 120, ReloadPos puts
    // the node at 150. Nodes without a section name have nothing to measure from and are skipped
    // above.
    const Point configured(static_cast<float>(GetConfigValue(name, "x", 0)),
                           static_cast<float>(GetConfigValue(name, "y", 0)));
    m_offsets[node->id()] = Point(node->getPositionX() - configured.x, node->getPositionY() - configured.y);
}

void UIMgr::OnNodeAnchorChange(Node* node) {
    if (node) m_anchors[node->id()] = node->getAnchorPoint();
}

void UIMgr::NodeSetPos(Node* node, float x, float y) {
    if (!node) return;
    // The position is set before it is recorded, because the recorder reads it back from the node.
    // A move made with plain setPosition leaves no offset, so ReloadPos would undo it; moves that
    // must survive a reload go through here. The X, Y and relative variants all end in this call.
    node->setPosition(Point(x, y));
    OnNodePositionMove(node);
}

void UIMgr::NodeSetPos(Node* node, const Point& position) { NodeSetPos(node, position.x, position.y); }

void UIMgr::NodeSetPosX(Node* node, float x) {
    if (node) NodeSetPos(node, x, node->getPositionY());
}

void UIMgr::NodeSetPosY(Node* node, float y) {
    if (node) NodeSetPos(node, node->getPositionX(), y);
}

void UIMgr::NodePositionMove(Node* node, const Point& offset) {
    if (node) NodeSetPos(node, node->getPositionX() + offset.x, node->getPositionY() + offset.y);
}

void UIMgr::NodeAnchorChange(Node* node, const Point& anchor) {
    if (!node) return;
    node->setAnchorPoint(anchor);
    OnNodeAnchorChange(node);
}

void UIMgr::NodeAnchorChange(Node* node, int anchorType) {
    // A type outside the table is ignored and the node keeps its anchor, unlike ManagePos, which
    // falls back to the default anchor.
    if (anchorType < 0 || anchorType >= kAnchorCount) return;
    NodeAnchorChange(node, kAnchorTable[anchorType]);
}

void UIMgr::LogicAddChild(Node* parent, Node* child, Node* reference) {
    if (!parent || !child || !reference) return;
    parent->addChild(child);
    // Lets a child be positioned as if it sat in reference although parent owns it. With the
    // reference's origin at (300, 200) and the parent's at (100, 50) in the world, the child moves
    // by (200, 150). The distance is measured in world units and applied in the parent's, so it
    // fits a parent that is neither scaled nor rotated. Both nodes need their final places before
    // the call, as later moves of the reference are not followed.
    const Point from = reference->convertToWorldSpace(Point(0, 0));
    const Point to = parent->convertToWorldSpace(Point(0, 0));
    NodePositionMove(child, Point(from.x - to.x, from.y - to.y));
}

// ---- common appliers ----
void UIMgr::ManageNode(Node* node, const char* name) {
    if (!node || !name) return;
    // The name is stored first because ManagePos may move the node for the screen size, and that
    // move is recorded only for a named node. Size comes after position because ManagePos applies
    // w and h, and ManageSize divides by the resulting content size.
    m_names[node->id()] = name;
    ManagePos(node, name);
    ManageRotation(node, name);
    ManageSize(node, name);
    ManageZOrder(node, name);
}

void UIMgr::ManagePos(Node* node, const char* name) {
    if (!node || !name) return;
    const float x = static_cast<float>(GetConfigValue(name, "x", 0));
    const float y = static_cast<float>(GetConfigValue(name, "y", 0));
    int defaultAnchor = kAnchorDefaultIndex;
    // A particle system arrives with a position of its own, so x and y are added to it rather than
    // replacing it: a node at (50, 0) with x 10 ends at 60. Running this twice on the same node
    // therefore adds x and y twice. It also has a different default anchor.
    if (GetConfigValue(name, "NodeType", 0) == 16) {
        node->setPosition(Point(x + node->getPositionX(), y + node->getPositionY()));
        defaultAnchor = 5;
    } else {
        node->setPosition(Point(x, y));
    }
    const int w = GetConfigValue(name, "w", 0), h = GetConfigValue(name, "h", 0);
    // A zero w or h means "not given" and keeps that side of the present size, so one side can be
    // set alone. With w 200 and no h, a 64 by 32 node becomes 200 by 32.
    if (w != 0 || h != 0) {
        const engine::Size current = node->getContentSize();
        node->setContentSize(engine::Size(w != 0 ? static_cast<float>(w) : current.width,
                                          h != 0 ? static_cast<float>(h) : current.height));
    }
    int anchor = GetConfigValue(name, "AnchorType", defaultAnchor);
    if (anchor < 0 || anchor >= kAnchorCount) anchor = defaultAnchor;
    node->setAnchorPoint(kAnchorTable[anchor]);
    // The screen shift runs last, since it starts from the position set above. Zero, the default,
    // leaves the node at its plain layout coordinates.
    const int basePoint = GetConfigValue(name, "BasePoint", 0);
    if (basePoint != 0) ManageNodeResolution(node, basePoint);
}

void UIMgr::ManageRotation(Node* node, const char* name) {
    if (!node) return;
    const int rotate = GetConfigValue(name, "rotate", 0);
    // Zero counts as "not given", so the node keeps the rotation it has.
    if (rotate != 0) node->setRotation(static_cast<float>(rotate));
}

void UIMgr::ManageSize(Node* node, const char* name) {
    if (!node) return;
    const int wp = GetConfigValue(name, "wScaleP", 0), hp = GetConfigValue(name, "hScaleP", 0);
    // The percentages are written first and the target sizes after, so wScaleTo wins over wScaleP
    // when both are given, and each axis is decided on its own. A node 200 wide with wScaleTo 100
    // gets scale 0.5. A node with no width has nothing to divide by and gets scale 1.
    if (wp != 0) node->setScaleX(wp / 100.0f);
    if (hp != 0) node->setScaleY(hp / 100.0f);
    const int wt = GetConfigValue(name, "wScaleTo", 0), ht = GetConfigValue(name, "hScaleTo", 0);
    if (wt != 0 || ht != 0) {
        const engine::Size size = node->getContentSize();
        if (wt != 0) node->setScaleX(size.width != 0 ? wt / size.width : 1.0f);
        if (ht != 0) node->setScaleY(size.height != 0 ? ht / size.height : 1.0f);
    }
}

void UIMgr::ManageZOrder(Node* node, const char* name) {
    if (!node) return;
    const int z = GetConfigValue(name, "zOrder", 0);
    if (z != 0) node->setZOrder(z);
}

void UIMgr::ManageColor(Node* node, const char* name) {
    auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node);
    if (!rgba) return;
    const int color = GetConfigValue(name, "Color", -1);
    if (color != -1) {
        // Cascading is turned on before the colour is set, so the colour reaches the children too.
        // The value -1 means "no Color key" and leaves both the colour and the cascade flag alone;
        // the alpha is still read afterwards.
        if (!rgba->isCascadeColorEnabled()) rgba->setCascadeColorEnabled(true);
        rgba->setColor(GetColor3B(static_cast<unsigned int>(color)));
    }
    ManageAlpha(node, name);
}

void UIMgr::ManageAlpha(Node* node, const char* name) {
    auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node);
    if (!rgba) return;
    const int alpha = GetConfigValue(name, "AlphaP", 100);
    // AlphaP is a percentage turned into a byte with integer division: 50 gives 127 and 100 would
    // give 255. Values outside 0 to 100 are clamped first, so the cast to eight bits cannot wrap.
    // A value of 100 is skipped, which keeps any opacity the node already has.
    if (alpha != 100) rgba->setOpacity(static_cast<uint8_t>(bounded(name, "AlphaP", alpha, 0, 100) * 255 / 100));
}

// ---- screen adaptation ----
void UIMgr::SetDeviceSize(float width, float height) { m_device = engine::Size(width, height); }

void UIMgr::CalcuNewPos(const Point& position, Point& out, int basePoint) {
    CalcuNewPos(position, out, basePoint, m_layout, m_device);
}

void UIMgr::CalcuNewPos(const Point& position, Point& out, int basePoint, const engine::Size& layout,
                        const engine::Size& device) {
    out = position;
    if (basePoint < 1 || basePoint > 9) return;
    // Base points 1 to 9 number a 3 by 3 grid, from left to right and from low y to high y. Point
    // 5 gives column 1 and row 1, the centre. With a layout of 640 by 960 and a device of 768 by
    // 1024, (100, 100) becomes 100 - 320 + 384 = 164 and 100 - 480 + 512 = 132, so the distance to
    // the chosen point stays the same. Point 1 is the origin and changes nothing.
    const float column = static_cast<float>((basePoint + 2) % 3);
    const float row = static_cast<float>((basePoint - 1) / 3);
    out.x = position.x - column * layout.width / 2 + column * device.width / 2;
    out.y = position.y - row * layout.height / 2 + row * device.height / 2;
}

void UIMgr::ManageNodeResolution(Node* node, int basePoint) {
    if (!node) return;
    Point adapted;
    CalcuNewPos(node->getPosition(), adapted, basePoint);
    // Goes through NodePositionMove instead of setPosition so that the shift is recorded as an
    // offset. ReloadPos places nodes at the section's x and y plus that offset, and would lose the
    // adaptation without it.
    NodePositionMove(node, Point(adapted.x - node->getPositionX(), adapted.y - node->getPositionY()));
}

// ---- touch sections ----
void UIMgr::ManageTouchLayer(engine::Layer* layer, const char* name, int priority) {
    if (!layer || !name) return;
    // These settings are stored the other way round from the rest: the setting is the section and
    // the layer's name is the key. A layer that is not listed has touch enabled and takes the
    // caller's priority.
    layer->setTouchEnabled(CIniMgr::GetInstance()->GetValue(kLayoutFile, "TouchEnabled", name, 1) != 0);
    layer->setTouchPriority(CIniMgr::GetInstance()->GetValue(kLayoutFile, "TouchPriority", name, priority));
}

void UIMgr::ManageMyMenu(QMyMenu* menu, const char* name) {
    if (!menu || !name) return;
    ManageTouchLayer(menu, name, -128);
    menu->setSwallowTouches(CIniMgr::GetInstance()->GetValue(kLayoutFile, "SwallowTouches", name, 1) != 0);
}

void UIMgr::ManageMyLayer(QMyLayer* layer, const char* name) {
    if (!layer || !name) return;
    CIniMgr* ini = CIniMgr::GetInstance();
    // The touch settings, background and listed nodes come before the layer's own section is
    // applied, so its Child nodes are added after those of the Node list.
    ManageTouchLayer(layer, name, 0);
    layer->setSwallowTouches(ini->GetValue(kLayoutFile, "SwallowTouches", name, 1) != 0);
    const std::string background = GetConfigValue(name, "BG", "");
    if (!background.empty()) layer->SetImage(background.c_str());
    for (const std::string& node : StringSplit(GetConfigValue(name, "Node", "").c_str(), "|"))
        if (!node.empty()) layer->AddConfigNode(node.c_str());
    ManageNodeAndAddChild(layer, name);
}

void UIMgr::ReloadPos() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    CIniMgr* ini = CIniMgr::GetInstance();
    // All four files are read again before any node is touched, so the whole pass works from one
    // state of the files.
    for (const char* file : {kLayoutFile, "ini/info.ini", "ini/MsgBox.ini", "ini/TipBox.ini"}) ini->Reload(file);
    // Collected first (scene first, then depth first), held while re-applied:
    // a refresh may rebuild what it shows.
    std::vector<engine::Node*> nodes;
    std::vector<engine::Node*> pending{scene};
    while (!pending.empty()) {
        engine::Node* node = pending.back();
        pending.pop_back();
        // Each node is retained here and released at the very end, which keeps the pointers in
        // both lists usable even if a layer's UpdateView removes nodes from the tree.
        node->retain();
        nodes.push_back(node);
        if (engine::Array* children = node->getChildren())
            for (unsigned int i = children->count(); i-- > 0;)
                pending.push_back(static_cast<engine::Node*>(children->objectAtIndex(i)));
    }
    std::vector<QMyLayer*> layers;
    for (engine::Node* node : nodes) {
        if (auto* layer = dynamic_cast<QMyLayer*>(node)) layers.push_back(layer);
        const auto named = m_names.find(node->id());
        if (named == m_names.end()) continue;
        const std::string name = named->second;
        ManagePos(node, name.c_str());
        ManageRotation(node, name.c_str());
        // Read after ManagePos, which may just have recorded a new screen shift for this node. A
        // node that was never moved gets a zero entry, while an existing entry is left as it is,
        // since emplace does not overwrite.
        const engine::Point offset = m_offsets.emplace(node->id(), engine::Point(0, 0)).first->second;
        node->setPosition(engine::Point(static_cast<float>(GetConfigValue(name.c_str(), "x", 0)) + offset.x,
                                        static_cast<float>(GetConfigValue(name.c_str(), "y", 0)) + offset.y));
        const auto anchor = m_anchors.find(node->id());
        // ManagePos has just set the section's anchor, so an anchor changed at run time is put
        // back on top of it.
        if (anchor != m_anchors.end()) node->setAnchorPoint(anchor->second);
    }
    // Layers refresh once all positions are applied, so their updates see the finished layout and
    // what they move themselves is not overwritten by the loop above.
    for (QMyLayer* layer : layers) layer->UpdateView();
    for (engine::Node* node : nodes) node->release();
}

// ---- placement options ----
namespace {

bool readInt(const std::string& text, size_t at, int& value) {
    if (at >= text.size()) return false;
    const char* start = text.c_str() + at;
    char* end = nullptr;
    // A sign is accepted, so "x-20" reads as -20, and reading stops at the first character that is
    // not a digit. strtoll saturates on overflow and the clamp then brings the value into int
    // range, so a very long number gives INT_MAX or INT_MIN instead of wrapping.
    const long long v = std::strtoll(start, &end, 10);
    if (end == start) return false;
    value = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    return true;
}

// The sections an option string is expanding ("-p"), and how many it has
// expanded in all: the same section twice side by side is no loop.
struct OptionChain {
    std::vector<std::string> open;
    int expanded = 0;
};

void applyOptions(UIMgr* mgr, Node* node, Node* reference, const std::string& options, OptionChain& chain) {
    // The reference is the node the option letters measure against. Without one its size counts as
    // zero, which puts the edge and centre letters at the origin.
    const engine::Size size = reference ? reference->getContentSize() : engine::Size(0, 0);
    const float w = size.width, h = size.height;
    for (const std::string& piece : StringSplit(options.c_str(), " ")) {
        // The first piece without a leading '-' ends the parsing, and the pieces after it are
        // dropped too.
        if (piece[0] != '-') return;
        // Looks for the first letter in the piece that can act and then stops, so a piece carries
        // one option. "-x10" acts on x; in "-x10y20" the y part is not reached. An unknown letter,
        // or one lacking its number, is passed over and the next one is tried.
        for (size_t i = 1; i < piece.size(); ++i) {
            const char letter = piece[i];
            int value = 0;
            bool acted = true;
            switch (letter) {
            // Pieces apply in order, and these letters set x, y and anchor together, so fine
            // adjustments belong after them. Against a 200 by 100 reference, "-t -dy-10" first
            // gives (100, 100) with anchor (0.5, 1), then (100, 90); the reverse order would lose
            // the 10. Small letters keep the node inside the edge, and capitals use the opposite
            // anchor to put it just outside.
            case 'c': mgr->NodeSetPos(node, w / 2, h / 2), mgr->NodeAnchorChange(node, Point(0.5f, 0.5f)); break;
            case 't': mgr->NodeSetPos(node, w / 2, h), mgr->NodeAnchorChange(node, Point(0.5f, 1)); break;
            case 'T': mgr->NodeSetPos(node, w / 2, h), mgr->NodeAnchorChange(node, Point(0.5f, 0)); break;
            case 'b': mgr->NodeSetPos(node, w / 2, 0), mgr->NodeAnchorChange(node, Point(0.5f, 0)); break;
            case 'B': mgr->NodeSetPos(node, w / 2, 0), mgr->NodeAnchorChange(node, Point(0.5f, 1)); break;
            case 'l': mgr->NodeSetPos(node, 0, h / 2), mgr->NodeAnchorChange(node, Point(0, 0.5f)); break;
            case 'L': mgr->NodeSetPos(node, 0, h / 2), mgr->NodeAnchorChange(node, Point(1, 0.5f)); break;
            case 'r': mgr->NodeSetPos(node, w, h / 2), mgr->NodeAnchorChange(node, Point(1, 0.5f)); break;
            case 'R': mgr->NodeSetPos(node, w, h / 2), mgr->NodeAnchorChange(node, Point(0, 0.5f)); break;
            case 'x':
                if ((acted = readInt(piece, i + 1, value))) mgr->NodeSetPosX(node, static_cast<float>(value));
                break;
            case 'y':
                if ((acted = readInt(piece, i + 1, value))) mgr->NodeSetPosY(node, static_cast<float>(value));
                break;
            case 'd': {
                const char axis = i + 1 < piece.size() ? piece[i + 1] : '\0';
                // Needs an axis and a number, as in "dx-5", which moves 5 to the left of where the
                // earlier options left the node. The plain x and y letters set the coordinate
                // outright.
                acted = (axis == 'x' || axis == 'y') && readInt(piece, i + 2, value);
                if (acted && axis == 'x') mgr->NodeSetPosX(node, node->getPositionX() + static_cast<float>(value));
                if (acted && axis == 'y') mgr->NodeSetPosY(node, node->getPositionY() + static_cast<float>(value));
                break;
            }
            case 'a':
                // Anchor types outside the table are ignored.
                if ((acted = readInt(piece, i + 1, value))) mgr->NodeAnchorChange(node, value);
                break;
            case 'z':
                if ((acted = readInt(piece, i + 1, value))) node->setZOrder(value);
                break;
            case 'p': {
                const std::string section = piece.size() > 2 ? piece.substr(2) : std::string();
                // A section still being expanded may not be entered again: if A holds "-pB" and B
                // holds "-pA", the second A stops here. The check runs before the push, so this
                // return leaves the open list balanced, and the level above goes on with its next
                // piece.
                if (std::find(chain.open.begin(), chain.open.end(), section) != chain.open.end()) {
                    ENGINE_ASSERT(false, ("placement option p leads back to " + section).c_str());
                    return;
                }
                // The open list stops loops but not growth, since sections that each name two
                // others can double the work at each level. The total is not taken back on return,
                // so it bounds the whole option string. The assertion fires on the first section
                // over the limit and later ones return quietly.
                if (++chain.expanded > kMaxOptionSections) {
                    if (chain.expanded == kMaxOptionSections + 1)
                        ENGINE_ASSERT(false, ("placement option p expands too many sections at " + section).c_str());
                    return;
                }
                chain.open.push_back(section);
                applyOptions(mgr, node, reference, mgr->GetConfigValue(section.c_str(), "Value", ""), chain);
                chain.open.pop_back();
                break;
            }
            default: acted = false;
            }
            if (acted) break;
        }
    }
}

}  // namespace

void UIMgr::ManageArgvs(Node* node, Node* reference, const char* options) {
    if (!node || empty(options)) return;
    // Each option string starts with a fresh chain, so the limits apply per node and not per
    // build.
    OptionChain chain;
    applyOptions(this, node, reference, options, chain);
}

// ---- building ----
engine::Node* UIMgr::CreateConfigNode(const char* name, int* typeOut, engine::Object* target,
                                      engine::SEL_MenuHandler selector) {
    Node* node = buildNode(name, typeOut, target, selector);
    // Inside a build, null means the node budget is spent and tells loops to stop. Outside callers
    // get an empty node instead, so they can add or place the result without a check.
    return node ? node : Node::create();
}

engine::Node* UIMgr::buildNode(const char* name, int* typeOut, engine::Object* target,
                               engine::SEL_MenuHandler selector) {
    if (empty(name)) return Node::create();
    // Both guards stand before the first recursion. The scope refills the budget if this is the
    // outermost build, and the nesting counter covers every path below, including children built
    // through the section's constructor.
    BuildScope build(this);
    Nesting nesting(m_depth);
    if (nesting.tooDeep()) {
        // Only this branch stops, as a plain node; its siblings are still built.
        if (!m_nestingReported) {
            m_nestingReported = true;
            ENGINE_ASSERT(false, (std::string("layout nesting too deep at ") + name).c_str());
        }
        return takeNode(name) ? Node::create() : nullptr;
    }
    // A chained name is split at its first '<': for "a<b<c" the head "a" is built and "b<c" is
    // hung below it. The split comes before takeNode because the recursive call pays for the head
    // itself, and paying here would count it twice. The target and selector are not handed to the
    // links.
    const char* chain = std::strchr(name, '<');
    if (chain) {
        Node* first = buildNode(std::string(name, chain).c_str(), nullptr, nullptr, nullptr);
        if (first) AddConfigSingleBranchChild(first, chain + 1);
        return first;
    }
    if (!takeNode(name)) return nullptr;
    if (std::strchr(name, '@')) {
        // An inline name carries its content after the first character: "@star.png" is a picture
        // because it has a dot, while "@Hello" becomes a label. Such nodes read no section and get
        // no registry entry, so ReloadPos leaves them alone. Their anchor is the lower left
        // corner.
        const std::string inlineText = name + 1;
        Node* node = nullptr;
        if (inlineText.find('.') != std::string::npos)
            node = SpriteCreate(inlineText.c_str());
        else
            node = qk::qkTextLabel::create(inlineText.c_str());
        if (!node) node = Node::create();
        node->setAnchorPoint(Point(0, 0));
        return node;
    }
    const int type = GetConfigValue(name, "NodeType", 0);
    // Written just for names that lead to a section; chained, inline and empty names return
    // without touching it.
    if (typeOut) *typeOut = type;
    Node* node = nullptr;
    switch (type) {
    case 1: node = CreateConfigSprite(name); break;
    case 2: node = CreateConfigTextLabel(name); break;
    case 4: node = CreateConfigMenuItem(name, target, selector); break;
    case 5: node = CreateConfigDrawNode(name); break;
    case 6: node = CreateConfigGroupNode(name); break;
    case 7: node = CreateConfigEditBox(name); break;
    case 8: node = CreateConfigMultipleNode(name); break;
    case 9: node = CreateConfigScrollView(name); break;
    case 10: node = CreateConfigProgress(name); break;
    case 11: node = CreateConfigAnimation(name, 0); break;
    case 12: node = CreateConfigFlashActor(name, -1); break;
    case 14: node = CreateConfigDictImage(name); break;
    case 16: node = CreateConfigParticleSystemQuad(name); break;
    case 17: node = CreateConfigSlider(name); break;
    case 18: node = CreateConfigSpotLight(name); break;
    default: break;
    }
    // An unknown NodeType and a constructor that returned null both end as an empty node. It has
    // already been paid for, so the build goes on with the siblings.
    return node ? node : Node::create();
}

engine::Node* UIMgr::CreateConfigNodeWithChlid(const char* name, const char* childList) {
    Node* node = CreateConfigNode(name);
    AddConfigChild(node, childList);
    return node;
}

std::vector<engine::Node*> UIMgr::AddConfigChild(Node* parent, const char* childList) {
    std::vector<Node*> roots;
    if (!parent || empty(childList)) return roots;
    // Opened around the loop so that all branches of the list draw on one budget, even when this
    // is called from outside a build.
    BuildScope build(this);
    for (const std::string& branch : StringSplit(childList, "|")) {
        // Once the budget has been reported as spent, no later branch could get a node. The roots
        // collected so far stay attached and are returned.
        if (m_budgetReported) break;
        if (Node* root = AddConfigSingleBranchChild(parent, branch.c_str())) roots.push_back(root);
    }
    return roots;
}

engine::Node* UIMgr::AddConfigSingleBranchChild(Node* parent, const char* branch) {
    Node* root = CreateConfigSingleBranchChild(parent, branch);
    // The branch is complete when it is attached, so the parent receives it with its descendants
    // and placement already in place.
    if (root) parent->addChild(root);
    return root;
}

engine::Node* UIMgr::CreateConfigSingleBranchChild(Node* reference, const char* branch) {
    if (!reference || empty(branch)) return nullptr;
    BuildScope build(this);
    const std::string text = branch;
    Node* first = nullptr;
    Node* previous = reference;
    size_t start = 0;
    // For "a<b<c", a is measured against the reference, b against a and c against b, each link
    // becoming a child of the one before it. The first link is returned unattached, because the
    // callers attach it in different ways. An empty link, as after a trailing '<', or a spent
    // budget ends the chain and keeps what was built.
    while (start <= text.size()) {
        size_t end = text.find('<', start);
        if (end == std::string::npos) end = text.size();
        Node* link = CreateConfigSingleChild(previous, text.substr(start, end - start).c_str());
        if (!link) break;
        if (!first)
            first = link;
        else
            previous->addChild(link);
        previous = link;
        start = end + 1;
    }
    return first;
}

engine::Node* UIMgr::CreateConfigSingleChild(Node* reference, const char* spec) {
    if (!reference || empty(spec)) return nullptr;
    const std::string text = spec;
    // Splits "title -c -dy10" into the section name and the options. The space is part of the
    // search, so a '-' inside a name is not taken for an option. The options run after the section
    // was applied and so override its position and anchor; for a named node the difference is
    // recorded as an offset that ReloadPos keeps.
    const size_t options = text.find(" -");
    if (options == std::string::npos) return buildNode(spec, nullptr, nullptr, nullptr);
    Node* node = buildNode(text.substr(0, options).c_str(), nullptr, nullptr, nullptr);
    ManageArgvs(node, reference, text.c_str() + options);
    return node;
}

void UIMgr::ManageNodeAndAddChild(Node* node, const char* name) {
    ManageNode(node, name);
    ManageAddChild(node, name);
}

void UIMgr::ManageAddChild(Node* node, const char* name) {
    if (!node || empty(name)) return;
    AddConfigChild(node, GetConfigValue(name, "Child", "").c_str());
}

qk::qkShaderSprite* UIMgr::CreateConfigSprite(const char* name, const char* picture) {
    const std::string value = picture ? std::string(picture) : GetConfigValue(name, "Value", "");
    qk::qkShaderSprite* sprite = SpriteCreate(value.c_str());
    if (!sprite) return nullptr;
    const int tx = GetConfigValue(name, "TextureX", 0), ty = GetConfigValue(name, "TextureY", 0);
    const int tw = GetConfigValue(name, "TextureW", 0), th = GetConfigValue(name, "TextureH", 0);
    // One non-zero key is enough to set the rectangle, and the missing ones then count as 0.
    // Anyone using a part of a texture therefore gives width and height along with the corner.
    if (tx || ty || tw || th)
        sprite->setTextureRect(engine::Rect(static_cast<float>(tx), static_cast<float>(ty), static_cast<float>(tw),
                                            static_cast<float>(th)));
    if (GetConfigValue(name, "FlipX", 0)) sprite->setFlipX(true);
    if (GetConfigValue(name, "FlipY", 0)) sprite->setFlipY(true);
    sprite->setBlendFunc(engine::BlendFunc{static_cast<unsigned int>(GetConfigValue(name, "src", 1)),
                                           static_cast<unsigned int>(GetConfigValue(name, "dst", 771))});
    ManageColor(sprite, name);
    ManageNodeAndAddChild(sprite, name);
    return sprite;
}

qk::qkTextLabel* UIMgr::CreateConfigTextLabel(const char* name, const char* text, int width) {
    std::string shown = text ? std::string(text) : GetConfigValue(name, "Value", "");
    // The lookup applies to text from the section. Text passed by the caller is shown as it is,
    // even when it starts with the same marker.
    if (!text && shown.compare(0, 4, "STR_") == 0) shown = CStringMgr::Instance()->GetStr(shown.c_str());
    // A width of -1 means the caller gave none, so the section may supply one; -1 there too
    // selects the label without a width. The section's width is clamped, while a width passed in
    // is used unchanged. The align key takes effect just for a label with a width.
    if (width == -1) {
        width = GetConfigValue(name, "Width", -1);
        if (width != -1) width = bounded(name, "Width", width, 0, kLayoutMaxSide);
    }
    const int align = GetConfigValue(name, "align", -1);
    qk::qkTextLabel* label = nullptr;
    if (width == -1)
        label = qk::qkTextLabel::create(shown.c_str());
    else if (align >= 1)
        label = qk::qkTextLabel::create(shown.c_str(), static_cast<float>(width), qk::TextAglinType(align));
    else
        label = qk::qkTextLabel::create(shown.c_str(), static_cast<float>(width));
    if (!label) return nullptr;
    if (const int lineDis = GetConfigValue(name, "LineDis", 0)) label->setLineDistance(static_cast<float>(lineDis));
    if (const int charDis = GetConfigValue(name, "CharDis", 0)) label->setWidthDistance(static_cast<float>(charDis));
    const int size = GetConfigValue(name, "FontSize", 24);
    // A size below the minimum is ignored and the label keeps its own size, while one above the
    // maximum is cut down to it. A missing key gives 24.
    if (size >= kLayoutMinFontSize)
        label->setFontSize(static_cast<float>(bounded(name, "FontSize", size, kLayoutMinFontSize, kLayoutMaxFontSize)));
    const int style = GetConfigValue(name, "FontStyle", -1);
    // A style takes precedence, and FontName is read only when no style is given.
    if (style != -1) {
        QMyLayer::ChangeFont(label, -1, style);
    } else {
        const std::string font = GetConfigValue(name, "FontName", "");
        if (!font.empty()) label->setFontName(font.c_str());
    }
    ManageColor(label, name);
    ManageNodeAndAddChild(label, name);
    return label;
}

QMyMenuItemSprite* UIMgr::CreateConfigMenuItem(const char* name, engine::Object* target,
                                               engine::SEL_MenuHandler selector) {
    QMyMenuItemSprite* item = nullptr;
    const std::string group = GetConfigValue(name, "NodeGroup", "");
    const std::string normalNode = GetConfigValue(name, "NormalNode", "");
    // The look comes from the first source present: a group's members, then whole nodes, then
    // picture files. Within the last two, the selected and disabled looks fall back to the normal
    // one. Fallback nodes are built anew for each state, because one node cannot be the child of
    // several parents.
    if (!group.empty()) {
        QMyGroupNode* members = CreateConfigGroupNode(group.c_str());
        item = members ? members->CreateMenuItem() : nullptr;
    } else if (!normalNode.empty()) {
        const std::string selected = GetConfigValue(name, "SelectedNode", normalNode.c_str());
        const std::string disabled = GetConfigValue(name, "DisabledNode", normalNode.c_str());
        item = QMyMenuItemSprite::create(CreateConfigNode(normalNode.c_str()), CreateConfigNode(selected.c_str()),
                                         CreateConfigNode(disabled.c_str()));
    } else {
        const std::string value = GetConfigValue(name, "Value", "");
        const std::string normal = GetConfigValue(name, "NormalImage", value.c_str());
        if (normal.empty()) {
            item = QMyMenuItemSprite::create();
        } else {
            const std::string selected = GetConfigValue(name, "SelectedImage", normal.c_str());
            const std::string disabled = GetConfigValue(name, "DisabledImage", normal.c_str());
            item = QMyMenuItemSprite::create(normal.c_str(), selected.c_str(), disabled.c_str());
        }
    }
    if (!item) return nullptr;
    // Taken before the state children are added, since adding them may create a selected image
    // that was not there.
    const bool hadSelected = item->getSelectedImage() != nullptr;
    const bool fixedBackground = GetConfigValue(name, "static_bg", 1) != 0;
    AddConfigStateChild(item, GetConfigValue(name, "StateChild", "").c_str(), fixedBackground);
    // The pressed look sinks by 2 points. With static_bg 0 the whole selected image moves and
    // carries its state children along; with static_bg 1 the background stays and addStateChildren
    // lowers just those children. The two conditions exclude each other, so nothing sinks twice.
    if (!fixedBackground && hadSelected) {
        Node* selectedImage = item->getSelectedImage();
        selectedImage->setPosition(Point(selectedImage->getPositionX(), selectedImage->getPositionY() - 2));
    }
    if (GetConfigValue(name, "Enabled", 1) == 0) item->setEnabled(false);
    item->SetClickSound(GetConfigValue(name, "Sound", "SOUND_CLICK_OK").c_str());
    if (target) item->setTarget(target, selector);
    ManageNodeAndAddChild(item, name);
    return item;
}

void UIMgr::AddConfigStateChild(QMyMenuItemSprite* button, const char* list, bool fixedBackground) {
    addStateChildren(button, list, fixedBackground);
}

void UIMgr::AddConfigStateChildEx(qk::qkMenuItemSprite* button, const char* list, bool fixedBackground) {
    addStateChildren(button, list, fixedBackground);
}

void UIMgr::addStateChildren(engine::MenuItemSprite* button, const char* list, bool fixedBackground) {
    if (!button || empty(list)) return;
    const std::string text = list;
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits "normal:selected:disabled". A part that is left out repeats the first one, so "icon"
    // gives each state its own copy, and "on:null" puts "on" in the normal and disabled states and
    // nothing in the selected one. Anything after a third ':' is ignored.
    while (parts.size() < 3) {
        const size_t end = text.find(':', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const bool hadNormal = button->getNormalImage() != nullptr;
    const bool hadSelected = button->getSelectedImage() != nullptr;
    for (int state = 0; state < 3; ++state) {
        const std::string& part = static_cast<size_t>(state) < parts.size() ? parts[size_t(state)] : parts[0];
        if (part.empty() || part == "null") continue;
        Node* image = state == 0 ? button->getNormalImage()
                                 : (state == 1 ? button->getSelectedImage() : button->getDisabledImage());
        // A state without an image gets an empty sprite to hold its children. It is given to the
        // button before the children are built, so the button owns it from then on.
        if (!image) {
            image = SpriteCreate();
            if (state == 0) button->setNormalImage(image);
            if (state == 1) button->setSelectedImage(image);
            if (state == 2) button->setDisabledImage(image);
        }
        const std::vector<Node*> added = AddConfigChild(image, part.c_str());
        // A button that came without a normal image has no picture to take a size from, so the
        // first child's size is used. The w and h keys of the button's section are applied later
        // and can still change it.
        if (state == 0 && !hadNormal && !added.empty()) button->setContentSize(added[0]->getContentSize());
        if (state == 1 && fixedBackground && hadSelected)
            for (Node* child : added) child->setPosition(Point(child->getPositionX(), child->getPositionY() - 2));
    }
}

QMyDrawNode* UIMgr::CreateConfigDrawNode(const char* name) {
    const Point from(static_cast<float>(GetConfigValue(name, "FromX", 0)),
                     static_cast<float>(GetConfigValue(name, "FromY", 0)));
    const Point to(static_cast<float>(GetConfigValue(name, "ToX", 640)),
                   static_cast<float>(GetConfigValue(name, "ToY", 960)));
    QMyDrawNode* node = QMyDrawNode::create(from, to, static_cast<unsigned int>(GetConfigValue(name, "Color", -1)));
    if (!node) return nullptr;
    if (const int style = GetConfigValue(name, "Style", 0)) node->SetDrawStyle(style);
    // The colour went in through create, so the alpha alone is applied here; ManageColor would
    // read the Color key a second time.
    ManageAlpha(node, name);
    ManageNodeAndAddChild(node, name);
    return node;
}

engine::Node* UIMgr::CreateConfigMultipleNode(const char* name, const char* model) {
    const std::string modelName = model ? std::string(model) : GetConfigValue(name, "Model", "");
    const int asked = GetConfigValue(name, "Multiple", 0);
    // No model or a count below 1 gives an empty node with no name and no position. Larger counts
    // are clamped before any copy is built.
    if (modelName.empty() || asked < 1) return Node::create();
    const int count = bounded(name, "Multiple", asked, 1, kLayoutMaxCopies);
    // One scope for the whole set, so the copies share a budget instead of each receiving a full
    // one.
    BuildScope build(this);
    Node* first = buildNode(modelName.c_str(), nullptr, nullptr, nullptr);
    if (!first) return nullptr;
    const engine::Size size = first->getContentSize();
    Point step(0, 0);
    // The step between copies is either given in the file or taken from the first copy's content
    // size: layout 1 runs to the right and layout 2 downwards, hence the minus. Scaling is not
    // part of the content size, so scaled models are stepped by their unscaled size.
    switch (GetConfigValue(name, "Layout", 0)) {
    case 0:
        step = Point(static_cast<float>(GetConfigValue(name, "OffsetX", 0)),
                     static_cast<float>(GetConfigValue(name, "OffsetY", 0)));
        break;
    case 1: step = Point(size.width, 0); break;
    case 2: step = Point(0, -size.height); break;
    default: break;
    }
    Node* result = first;
    if (GetConfigValue(name, "BrotherMode", 1) != 0) {
        result = Node::create();
        result->addChild(first);
        for (int i = 1; i < count; ++i) {
            Node* copy = buildNode(modelName.c_str(), nullptr, nullptr, nullptr);
            if (!copy) break;
            // Siblings share one parent, so copy i moves i whole steps from the model's own
            // position. With a step of 50, three copies stand 0, 50 and 100 further right.
            NodePositionMove(copy, Point(step.x * static_cast<float>(i), step.y * static_cast<float>(i)));
            result->addChild(copy);
        }
    } else {
        Node* previous = first;
        for (int i = 1; i < count; ++i) {
            Node* copy = buildNode(modelName.c_str(), nullptr, nullptr, nullptr);
            if (!copy) break;
            // In this mode each copy is a child of the one before, so a single step is enough and
            // the distances add up through the parents. The model's own x and y add up in the same
            // way.
            NodePositionMove(copy, step);
            previous->addChild(copy);
            previous = copy;
        }
    }
    // Applied last, after the first copy's size was read for the step. In sibling mode the section
    // moves the holder; in chain mode it is applied to the first copy, whose registry entry
    // changes from the model's name to this one.
    ManageNodeAndAddChild(result, name);
    return result;
}

engine::FiniteTimeAction* UIMgr::CreateConfigFiniteTimeAction(const char* name) {
    const std::string base = GetConfigValue(name, "Value", "");
    const std::string framesFile = GetConfigValue(name, "plistPic", "");
    if (!framesFile.empty())
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(framesFile);
    else if (!base.empty())
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ani/" + base + ".plist");
    const std::string animationsFile = GetConfigValue(name, "plistAni", "");
    if (!animationsFile.empty())
        engine::AnimationCache::getInstance()->addAnimationsWithFile(animationsFile);
    else if (!base.empty())
        engine::AnimationCache::getInstance()->addAnimationsWithFile("ani/" + base + "_ani.plist");
    const int repeat = GetConfigValue(name, "Repeat", 1);
    // Tested after the files are loaded, so a section with Repeat 0 fills the caches without
    // giving an action. Callers must expect null here and when the animation name is not in the
    // cache.
    if (repeat == 0) return nullptr;
    std::string animationName = GetConfigValue(name, "ani", "");
    if (animationName.empty()) animationName = base + "_ani";
    engine::Animation* animation = engine::AnimationCache::getInstance()->animationByName(animationName);
    if (!animation) return nullptr;
    engine::Animate* animate = engine::Animate::create(animation);
    if (repeat == 1) return animate;
    return engine::Repeat::create(animate, static_cast<unsigned int>(repeat));
}

qk::qkTableView* UIMgr::CreateConfigTableView(const char* name, qk::qkTableViewDataSource* source, bool rgba) {
    const engine::Size size(static_cast<float>(GetConfigValue(name, "w", static_cast<int>(m_device.width))),
                            static_cast<float>(GetConfigValue(name, "h", static_cast<int>(m_device.height))));
    qk::qkTableView* table = nullptr;
    if (rgba) {
        engine::LayerRGBA* container = engine::LayerRGBA::create();
        if (container) {
            // The container holds the cells, so its cascade flags are what pass the table's
            // opacity and colour on to them.
            container->setCascadeOpacityEnabled(true);
            container->setCascadeColorEnabled(true);
        }
        table = QMyTableViewRGBA::create(source, size, container);
    } else {
        table = qk::qkTableView::create(source, size);
    }
    // A table that could not be made is replaced by an empty one without a data source, so the
    // settings below have something to act on.
    if (!table) table = qk::qkTableView::create(nullptr, engine::Size(0, 0));
    if (!table) return nullptr;
    // Values the engine types do not hold keep the defaults.
    const int dir = GetConfigValue(name, "dir", 1);
    table->setDirection(static_cast<engine::ScrollViewDirection>(oneOf(name, "dir", dir, 0, 2, 1)));
    const int order = oneOf(name, "order", GetConfigValue(name, "order", 0), 0, 1, 0);
    table->setVerticalFillOrder(order == 1 ? engine::kTableViewFillBottomUp : engine::kTableViewFillTopDown);
    table->m_fPadding = static_cast<float>(GetConfigValue(name, "padding", 0));
    // Margins narrow down in steps, each key defaulting to the wider one. With margin 10 and
    // marginX 4, left and right are 4 while top and bottom are 10; a marginL of 7 then changes the
    // left side alone.
    const int margin = GetConfigValue(name, "margin", 0);
    const int marginX = GetConfigValue(name, "marginX", margin);
    const int marginY = GetConfigValue(name, "marginY", margin);
    table->m_fMarginL = static_cast<float>(GetConfigValue(name, "marginL", marginX));
    table->m_fMarginR = static_cast<float>(GetConfigValue(name, "marginR", marginX));
    table->m_fMarginT = static_cast<float>(GetConfigValue(name, "marginT", marginY));
    table->m_fMarginB = static_cast<float>(GetConfigValue(name, "marginB", marginY));
    table->m_nSub = GetConfigValue(name, "sub", 1);
    ManageNodeAndAddChild(table, name);
    // w and h are the view size here, not the scrolled content.
    table->updateContentSize();
    return table;
}

namespace {

// The edit-box keys shared by the engine's box and the wrapping box.
void configureEditBox(UIMgr* mgr, engine::EditBox* box, const char* name) {
    const std::string placeholder = mgr->GetConfigPlaceHolder(name);
    if (!placeholder.empty()) box->setPlaceHolder(placeholder.c_str());
    const int fontColor = mgr->GetConfigValue(name, "FontColor", -1);
    if (fontColor != -1) box->setFontColor(GetColor3B(static_cast<unsigned int>(fontColor)));
    const int placeholderColor = mgr->GetConfigValue(name, "PlaceholderFontColor", -1);
    if (placeholderColor != -1) box->setPlaceholderFontColor(GetColor3B(static_cast<unsigned int>(placeholderColor)));
    int size = mgr->GetConfigValue(name, "FontSize", 0);
    // No size or a negative one gives 24, while a positive one is clamped: a given size of 1 is
    // raised to the minimum if that is higher, not replaced by 24.
    size = size <= 0 ? 24 : bounded(name, "FontSize", size, kLayoutMinFontSize, kLayoutMaxFontSize);
    const int style = mgr->GetConfigValue(name, "FontStyle", -1);
    if (style != -1)
        QMyLayer::ChangeFont(box, size, style);
    else
        box->setFont(box->getFontName(), size);
    const int maxLength = mgr->GetConfigValue(name, "MaxLength", -1);
    if (maxLength != -1) box->setMaxLength(maxLength);
    mgr->ManageNodeAndAddChild(box, name);
}

engine::Size editBoxSize(UIMgr* mgr, const char* name) {
    return engine::Size(static_cast<float>(mgr->GetConfigValue(name, "w", 0)),
                        static_cast<float>(mgr->GetConfigValue(name, "h", 0)));
}

}  // namespace

engine::EditBox* UIMgr::CreateConfigEditBox(const char* name) {
    const std::string background = GetConfigValue(name, "Value", "");
    engine::EditBox* box = engine::EditBox::create(editBoxSize(this, name), Scale9SpriteCreate(background.c_str()));
    // If the box cannot be made with its background, an empty one of size 0 takes its place. It is
    // still configured, and w and h from the section are then applied as its content size.
    if (!box) box = engine::EditBox::create(engine::Size(0, 0), nullptr);
    if (!box) return nullptr;
    configureEditBox(this, box, name);
    return box;
}

MyEditBox* UIMgr::CreateConfigMyEditBox(const char* name) {
    const std::string background = GetConfigValue(name, "Value", "");
    MyEditBox* box = MyEditBox::create(editBoxSize(this, name), Scale9SpriteCreate(background.c_str()));
    if (!box) box = MyEditBox::create(engine::Size(0, 0), nullptr);
    if (!box) return nullptr;
    configureEditBox(this, box, name);
    return box;
}

engine::ProgressTimer* UIMgr::CreateConfigProgress(const char* name) {
    const std::string image = GetConfigValue(name, "Image", "");
    engine::ProgressTimer* bar = engine::ProgressTimer::create(SpriteCreate(image.c_str()));
    if (!bar) return nullptr;
    // Type 0 alone gives the radial form; any other number is a bar. The keys below are whole
    // numbers, so the midpoint and the change rate can be 0 or 1 but no fraction. By default the
    // rate is 1 along x and 0 along y.
    bar->setType(GetConfigValue(name, "Type", 1) == 0 ? engine::ProgressTimerType::Radial
                                                      : engine::ProgressTimerType::Bar);
    bar->setMidpoint(Point(static_cast<float>(GetConfigValue(name, "MidPointX", 0)),
                           static_cast<float>(GetConfigValue(name, "MidPointY", 0))));
    bar->setBarChangeRate(Point(static_cast<float>(GetConfigValue(name, "BarChangeRateX", 1)),
                                static_cast<float>(GetConfigValue(name, "BarChangeRateY", 0))));
    ManageNodeAndAddChild(bar, name);
    return bar;
}

engine::Node* UIMgr::CreateConfigDictImage(const char* name, const char* text) {
    Node* node = qk::qkShaderSprite::create();
    if (!node) return nullptr;
    SetConfigDictImage(node, name, text);
    return node;
}

void UIMgr::SetConfigDictImage(Node* node, const char* name, const char* text) {
    if (!node) return;
    const std::string shown = !empty(text) ? std::string(text) : GetConfigValue(name, "Value", "");
    // With nothing to show the node is left untouched: earlier glyphs stay, and a newly created
    // node gets no section name.
    if (shown.empty()) return;
    const std::string picture = GetConfigValue(name, "DictImage", "tab_word_4.png");
    std::string set = GetConfigValue(name, "Dict", "");
    // The characters in the strip come from the section's Dict key, or else from the shared
    // "DictImage" section under the picture's name without its extension. "tab_word_4.png" is
    // looked up as "tab_word_4".
    if (set.empty()) {
        const size_t dot = picture.rfind('.');
        const std::string stem = dot == std::string::npos ? picture : picture.substr(0, dot);
        set = GetConfigValue("DictImage", stem.c_str(), "0123456789/()");
    }
    qk::qkShaderSprite* strip = empty(picture.c_str()) ? nullptr : qk::qkShaderSprite::create(picture);
    engine::Texture2D* texture = strip ? strip->getTexture() : nullptr;
    const engine::Size stripSize = texture ? strip->getContentSize() : engine::Size(0, 0);
    // An empty set or a strip that does not load shows no glyphs (no width
    // to divide) but is still laid out. Cells and advances count UTF-8
    // characters, not bytes.
    const std::vector<qk::qkCString> cells = qk::qkSplitUtf8(set.c_str());
    const std::vector<qk::qkCString> characters = qk::qkSplitUtf8(shown.c_str());
    const bool glyphs = texture && !cells.empty() && stripSize.width > 0;
    // The strip is cut into equal cells, one per character of the set: 260 wide with 13 characters
    // gives 20. CharWidth can tighten or widen the spacing when there are two or more characters;
    // with 16, the text "120" is 48 wide. The default for CharWidth drops the fraction of the cell
    // width.
    const float glyphWidth = glyphs ? stripSize.width / static_cast<float>(cells.size()) : 0.0f;
    const float advance = characters.size() >= 2
                              ? static_cast<float>(GetConfigValue(name, "CharWidth", static_cast<int>(glyphWidth)))
                              : glyphWidth;
    // Old glyphs go first so the method can be called again with new text. Any other children of
    // the node go with them.
    node->removeAllChildren();
    if (glyphs) QMyLayer::AddDictGlyphs(node, strip, cells, characters, advance);
    SetAllChildCascadeOpacityEnabled(node, true);
    ManageNode(node, name);
    // Set after ManageNode so that the text's real width replaces any w and h from the section.
    node->setContentSize(engine::Size(static_cast<float>(characters.size()) * advance, stripSize.height));
}

qk::qkFlashActor* UIMgr::CreateConfigFlashActor(const char* name, float delay) {
    qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(29, 1);
    if (!batch) return nullptr;
    batch->setBlendFunction(GetConfigValue(name, "src", 770), GetConfigValue(name, "dst", 771));
    const std::string file = GetConfigValue(name, "Value", "");
    qk::qkFlashActor* actor = qk::qkFlashActor::createWithFile(file.c_str(), false, batch, nullptr);
    if (!actor) return nullptr;
    const int repeat = GetConfigValue(name, "Repeat", 1);
    const int delayMs = GetConfigValue(name, "Delay_ms", 0);
    const int autoDeleteMs = GetConfigValue(name, "AutoDelete_ms", 0);
    // The delay from the file and the one from the caller add up, and a negative argument means
    // none was given. With Delay_ms 500 and a delay of 1.5 the actor starts at 2 seconds.
    const float start = static_cast<float>(delayMs) / 1000.0f + (delay >= 0 ? delay : 0.0f);
    if (repeat != 0)
        actor->playAction(1.0f / 30, repeat > 0 ? static_cast<unsigned int>(repeat - 1) : 0xFFFFFFFEu, start);
    // A delayed actor stays hidden until its start, as it would otherwise show before playing. The
    // removal time is counted from the moment it appears: Delay_ms 500 with AutoDelete_ms 2000
    // removes it 2.5 seconds after the sequence begins. A delay argument of 0 also takes this
    // path, with a wait of zero.
    if (delayMs != 0 || delay >= 0) {
        actor->setVisible(false);
        engine::Array* steps = engine::Array::create();
        steps->addObject(engine::DelayTime::create(start));
        steps->addObject(engine::Show::create());
        if (autoDeleteMs != 0) {
            steps->addObject(engine::DelayTime::create(static_cast<float>(autoDeleteMs) / 1000.0f));
            steps->addObject(engine::RemoveSelf::create());
        }
        actor->runAction(engine::Sequence::createWithArray(steps));
    } else if (autoDeleteMs != 0) {
        actor->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(autoDeleteMs) / 1000.0f),
                                                  engine::RemoveSelf::create(), nullptr));
    }
    ManageColor(actor, name);
    ManageNodeAndAddChild(actor, name);
    return actor;
}

engine::ParticleSystemQuad* UIMgr::CreateConfigParticleSystemQuad(const char* name) {
    const std::string value = GetConfigValue(name, "Value", "");
    // Value is the bare file name: "snow" loads "particle_system/snow.plist".
    engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create("particle_system/" + value + ".plist");
    if (!particles) return nullptr;
    ManageNodeAndAddChild(particles, name);
    return particles;
}

QMyGroupNode* UIMgr::CreateConfigGroupNode(const char* name) {
    if (empty(name)) return nullptr;
    QMyGroupNode* group = QMyGroupNode::create();
    if (!group) return nullptr;
    // A name containing '@' is itself the member list, such as "@a.png|@b.png"; any other name is
    // a section whose Member key holds the list.
    const std::string list = std::strchr(name, '@') ? std::string(name) : GetConfigValue(name, "Member", "");
    for (const std::string& member : StringSplit(list.c_str(), "|")) {
        Node* node = CreateConfigSingleBranchChild(group, member.c_str());
        if (!node) continue;
        // The qualified call goes straight to Node's addChild. The z order and tag the member got
        // while it was built are passed along, so attaching does not reset them.
        group->Node::addChild(node, node->getZOrder(), node->getTag());
        ManageNode(node, name);
    }
    ManageAddChild(group, name);
    return group;
}

qk::qkMenuItemSprite* UIMgr::CreateConfigMenuItemEx(const char* name, engine::Object* target,
                                                    engine::SEL_MenuHandler selector) {
    const std::string value = GetConfigValue(name, "Value", "");
    const std::string normal = GetConfigValue(name, "NormalImage", value.c_str());
    qk::qkMenuItemSprite* item = nullptr;
    if (normal.empty()) {
        // The cast states which create is meant, as a bare nullptr has no node type. The empty
        // item can still get its images from the state children below.
        item = qk::qkMenuItemSprite::create(static_cast<Node*>(nullptr));
    } else {
        const std::string selected = GetConfigValue(name, "SelectedImage", normal.c_str());
        const std::string disabled = GetConfigValue(name, "DisabledImage", normal.c_str());
        item = qk::qkMenuItemSprite::create(SpriteCreate(normal.c_str()), SpriteCreate(selected.c_str()),
                                            SpriteCreate(disabled.c_str()));
    }
    if (!item) return nullptr;
    const bool hadSelected = item->getSelectedImage() != nullptr;
    const bool fixedBackground = GetConfigValue(name, "static_bg", 1) != 0;
    AddConfigStateChildEx(item, GetConfigValue(name, "StateChild", "").c_str(), fixedBackground);
    if (!fixedBackground && hadSelected) {
        Node* selectedImage = item->getSelectedImage();
        selectedImage->setPosition(Point(selectedImage->getPositionX(), selectedImage->getPositionY() - 2));
    }
    if (target) item->setTarget(target, selector);
    ManageNodeAndAddChild(item, name);
    return item;
}

engine::Node* UIMgr::CreateConfigSlider(const char* name) {
    auto part = [this](const std::string& value) -> Node* {
        // The track and the thumb may each be a picture file or the name of a sprite section, told
        // apart by ".png" in the text. A section brings its own scale, colour and children. The
        // progress part is read as a file.
        if (value.find(".png") != std::string::npos) return SpriteCreate(value.c_str());
        return CreateConfigSprite(value.c_str());
    };
    Node* track = part(GetConfigValue(name, "bg", ""));
    Node* thumb = part(GetConfigValue(name, "thumb", ""));
    Node* progress = SpriteCreate(GetConfigValue(name, "progress", "").c_str());
    engine::ControlSlider* slider = engine::ControlSlider::create(track, progress, thumb);
    if (!slider) return nullptr;
    slider->setMaximumValue(static_cast<float>(GetConfigValue(name, "max", 100)));
    ManageNodeAndAddChild(slider, name);
    return slider;
}

engine::Node* UIMgr::CreateConfigSpotLight(const char* name) {
    qk::qkSpotLightShaderNode* light = qk::qkSpotLightShaderNode::create();
    if (!light) return nullptr;
    const int r = GetConfigValue(name, "r", 0);
    // The starting radii default to the final radius, so a section with r alone starts at its end
    // size; init_rx and init_ry are needed for a light that begins larger or smaller.
    const float rx = static_cast<float>(GetConfigValue(name, "init_rx", r));
    const float ry = static_cast<float>(GetConfigValue(name, "init_ry", r));
    // The starting radii with r as the final x radius, in one call.
    light->setRadius(rx, ry, static_cast<float>(r));
    const int range = GetConfigValue(name, "range", -1);
    if (range >= 0) light->setAniRadius(static_cast<float>(range));
    const int step = GetConfigValue(name, "step", -1);
    if (step >= 0) light->setStep(static_cast<float>(step));
    const int color = GetConfigValue(name, "Color", -1);
    if (color != -1) {
        const auto c = static_cast<unsigned int>(color);
        // The colour is read as alpha, red, green and blue from the highest byte down. 0x80FF0000
        // gives red 1 and alpha 128 / 255, about 0.5, while 0xFF0000 has a zero top byte and so an
        // alpha of 0.
        light->setColor(qk::qkColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                                    ((c >> 24) & 0xFF) / 255.0f));
    }
    ManageNodeAndAddChild(light, name);
    return light;
}

QMyFrameAnimationNode* UIMgr::CreateConfigAnimation(const char* name, float delay) {
    QMyFrameAnimationNode* node = QMyFrameAnimationNode::create(name);
    if (!node) return nullptr;
    // The caller's delay wins when it is above zero. buildNode passes 0, so nodes built from the
    // file take Delay_ms, where 500 means half a second.
    if (delay <= 0) delay = static_cast<float>(GetConfigValue(name, "Delay_ms", 0)) / 1000.0f;
    node->RunAnimation(delay, name);
    const int src = GetConfigValue(name, "src", 770), dst = GetConfigValue(name, "dst", 771);
    if (src != 770 || dst != 771)
        node->setBlendFunc(engine::BlendFunc{static_cast<unsigned int>(src), static_cast<unsigned int>(dst)});
    ManageColor(node, name);
    ManageNodeAndAddChild(node, name);
    return node;
}

QMyScrollView* UIMgr::CreateConfigScrollView(const char* name) {
    const engine::Size view(static_cast<float>(GetConfigValue(name, "viewW", static_cast<int>(m_device.width))),
                            static_cast<float>(GetConfigValue(name, "viewH", static_cast<int>(m_device.height))));
    QMyScrollView* scroll = QMyScrollView::create(view, nullptr);
    if (!scroll) return nullptr;
    // The scrolled content starts at the device size, and w and h in the section can replace it
    // later. The visible window is separate and comes from viewW and viewH.
    scroll->setContentSize(m_device);
    scroll->setTouchEnabled(true);
    scroll->setBounceable(GetConfigValue(name, "Bounceable", 0) != 0);
    scroll->setSwallow(GetConfigValue(name, "SwallowsTouches", 0) != 0);
    const int dir = GetConfigValue(name, "dir", -1);
    // Missing or unknown numbers leave the scroll view's own setting in place. The same holds for
    // negative values of the two keys below.
    if (dir >= 0 && dir <= 2) scroll->setDirection(static_cast<engine::ScrollViewDirection>(dir));
    const int space = GetConfigValue(name, "space", -1);
    if (space >= 0) scroll->SetSpace(space);
    const int move = GetConfigValue(name, "touchMoveEnabled", -1);
    if (move >= 0) scroll->EnableTouchMove(move != 0);
    ManageNodeAndAddChild(scroll, name);
    return scroll;
}

}  // namespace kelvo
