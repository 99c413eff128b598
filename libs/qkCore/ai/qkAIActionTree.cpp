/*
 * Turns a tree text into linked nodes and runs them by visiting. The loader parses the text into
 * plain records, then walks those records to create the nodes, looking up each leaf in the ini
 * file and copying the registered target and function into it. Registrations and the leaf file
 * therefore have to be in place before a load, and later changes to them do not reach trees
 * already built. During a visit, results travel upwards only through m_bStop, which a parent reads
 * right after visiting a child.
 */
#include "ai/qkAIActionTree.h"

#include <cstring>

#include "engine/base/Macros.h"
#include "io/qkIniFile.h"

namespace qk {

// ---- nodes ----

qkAIActionNode::qkAIActionNode(int type)
    : qkObject(false), m_bStop(false), m_children(4), m_parent(nullptr), m_type(type) {}

// A child retained elsewhere can outlive this node, so its back pointer is cleared. The check
// matters because addChild may have moved the child under another parent while this array still
// holds it.
qkAIActionNode::~qkAIActionNode() {
    for (unsigned int i = 0; i < m_children.count(); ++i)
        if (getChild(i)->m_parent == this) getChild(i)->m_parent = nullptr;
}

void qkAIActionNode::addChild(qkAIActionNode* child) {
    if (!child) {
        ENGINE_ASSERT(false, "qkAIActionNode: child is null");
        return;
    }
    ENGINE_ASSERT(child->m_parent == nullptr, "qkAIActionNode: child already has a parent");
    child->m_parent = this;
    // The array takes its own reference, so the caller still has to release the one it holds, as
    // build does.
    m_children.addObject(child);
}

// The flag is the reverse of the children's. For "(a&b)" with a condition a and an execute b: if a
// holds, both are visited and the flag ends true, so an enclosing select goes no further; if a
// fails, b is skipped and the flag ends false. An empty sequence ends true.
void qkAIActionSequenceNode::visit() {
    for (unsigned int i = 0; i < m_children.count(); ++i) {
        qkAIActionNode* child = getChild(i);
        child->visit();
        if (child->isStop()) {
            m_bStop = false;
            return;
        }
    }
    m_bStop = true;
}

// Execute leaves never stop, so "(x|y)" with two of them runs both. An empty select ends with its
// flag cleared.
void qkAIActionSelectNode::visit() {
    for (unsigned int i = 0; i < m_children.count(); ++i) {
        qkAIActionNode* child = getChild(i);
        child->visit();
        if (child->isStop()) {
            m_bStop = true;
            return;
        }
    }
    m_bStop = false;
}

void qkAIActionConditionNode::addChild(qkAIActionNode*) { ENGINE_ASSERT(false, "can not add condition node!"); }

// A leaf without a target or function counts as a condition that answered false, which keeps the
// rest of its sequence from running.
void qkAIActionConditionNode::visit() { m_bStop = !(m_target && m_function && (m_target->*m_function)()); }

void qkAIActionConditionNode::setConditionTarget(qkObject* target, qkAIConditionSelector function) {
    m_target = target;
    m_function = function;
}

void qkAIActionExecuteNode::addChild(qkAIActionNode*) { ENGINE_ASSERT(false, "can not add execute node!"); }

void qkAIActionExecuteNode::visit() {
    // Cleared even when there is nothing to call, so an unbound execute leaf does not hold up its
    // sequence.
    m_bStop = false;
    if (m_target && m_function) (m_target->*m_function)();
}

void qkAIActionExecuteNode::setExecuteTarget(qkObject* target, qkAIExecuteSelector function) {
    m_target = target;
    m_function = function;
}

void qkAIActionNodeDecode::addChild(qkAIActionNodeDecode* child) {
    // decode climbs back through this link when a group closes.
    child->parent = this;
    children.addObject(child);
}

qkAIAction::qkAIAction(qkAIActionNode* root) : qkObject(false), m_root(root) {
    if (m_root) m_root->retain();
}

qkAIAction::~qkAIAction() {
    if (m_root) m_root->release();
}

void qkAIAction::doAction() {
    if (m_root) m_root->visit();
}

// ---- loader ----

namespace {
qkAIActionNodeLoader* s_shareLoader = nullptr;

// The entries are moved out first, so the map is already empty while the releases run.
template <typename Map>
void releaseAll(Map& map) {
    Map old;
    old.swap(map);
    for (auto& kv : old) kv.second->release();
}

// The map takes over the creation reference of object without retaining it. name must not be null,
// since it becomes a std::string key; the callers check that.
template <typename Map, typename T>
void replace(Map& map, const char* name, T* object) {
    auto it = map.find(name);
    if (it != map.end()) {
        it->second->release();
        it->second = object;
    } else {
        map[name] = object;
    }
}

template <typename Map>
void erase(Map& map, const char* name) {
    auto it = name ? map.find(name) : map.end();
    if (it == map.end()) return;
    it->second->release();
    map.erase(it);
}
}  // namespace

qkAIActionNodeLoader* qkAIActionNodeLoader::shareAIActionNodeLoader() {
    if (!s_shareLoader) s_shareLoader = new qkAIActionNodeLoader();
    return s_shareLoader;
}

// The next call of shareAIActionNodeLoader creates a new loader, without the earlier registrations
// or leaf file.
void qkAIActionNodeLoader::purgeShareAIActionNodeLoader() {
    if (s_shareLoader) s_shareLoader->release();
    s_shareLoader = nullptr;
}

qkAIActionNodeLoader::qkAIActionNodeLoader() : qkObject(false), m_ini(nullptr) {}

qkAIActionNodeLoader::~qkAIActionNodeLoader() {
    removeAllConditionTargets();
    removeAllExecuteTargets();
    setLeafFile(nullptr);
}

void qkAIActionNodeLoader::addConditionTarget(const char* name, qkObject* target, qkAIConditionSelector function) {
    if (!name) return;
    replace(m_conditions, name, new qkAIActionNodeConditionObject(target, function));
}

void qkAIActionNodeLoader::addExecuteTarget(const char* name, qkObject* target, qkAIExecuteSelector function) {
    if (!name) return;
    replace(m_executes, name, new qkAIActionNodeExecuteObject(target, function));
}

void qkAIActionNodeLoader::removeConditionTarget(const char* name) { erase(m_conditions, name); }

void qkAIActionNodeLoader::removeExecuteTarget(const char* name) { erase(m_executes, name); }

void qkAIActionNodeLoader::removeAllConditionTargets() { releaseAll(m_conditions); }

void qkAIActionNodeLoader::removeAllExecuteTargets() { releaseAll(m_executes); }

void qkAIActionNodeLoader::setLeafFile(qkIniFile* ini) { engine::assignRetained(m_ini, ini); }

qkAIAction* qkAIActionNodeLoader::loadFile(const char* path) {
    auto* ini = new qkIniFile();
    ini->initWithFile(path, false);
    // Must precede load, because build reads the leaf sections from m_ini. It also keeps ini alive
    // after the release below, and it stays the leaf file even when load answers null.
    setLeafFile(ini);
    ini->release();
    return load(ini->getItem("main", "action", ""));
}

// current is the open group, and a name is whatever stands between two delimiters. For "((a&b)|c)"
// the root and an inner group open, '&' adds a and makes the inner group a sequence, ')' adds b
// and returns to the root, '|' makes the root a select, and the last ')' adds c and leaves current
// null.
qkAIActionNodeDecode* qkAIActionNodeLoader::decode(const char* text) {
    std::string compact;
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') compact += *p;

    qkAIActionNodeDecode* root = nullptr;
    qkAIActionNodeDecode* current = nullptr;
    size_t nameStart = 0;
    for (size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        if (c != '(' && c != '&' && c != '|' && c != ')') continue;
        const std::string name = compact.substr(nameStart, i - nameStart);
        nameStart = i + 1;
        if (c == '(') {
            auto* node = new qkAIActionNodeDecode();
            if (current) {
                current->addChild(node);
                // The parent's array now holds the node.
                node->release();
            } else if (!root) {
                root = node;  // keeps the creation reference
            } else {
                ENGINE_ASSERT(false, "qkAIAction: text after the root group");
                node->release();
                break;
            }
            current = node;
            continue;
        }
        // Reached, for example, by the surplus ')' in "(a))": it is skipped and the tree read so
        // far is kept.
        if (!current) {
            ENGINE_ASSERT(false, "qkAIAction: operator outside a group");
            continue;
        }
        // Empty when the delimiter follows a ')', as the '|' in "((a&b)|c)" does; that group was
        // already added when it opened.
        if (!name.empty()) {
            auto* leaf = new qkAIActionNodeDecode(qkAIActionNodeDecode::TypeLeaf, name.c_str());
            current->addChild(leaf);
            leaf->release();
        }
        // A group without an operator keeps TypeNone, and build makes no node from it.
        if (c == '&') current->type = qkAIActionNodeDecode::TypeSequence;
        if (c == '|') current->type = qkAIActionNodeDecode::TypeSelect;
        if (c == ')') current = current->parent;
    }
    if (root) root->autorelease();
    return root;
}

qkAIActionNode* qkAIActionNodeLoader::build(qkAIActionNodeDecode* d) {
    qkAIActionNode* node = nullptr;
    if (d->type == qkAIActionNodeDecode::TypeSelect || d->type == qkAIActionNodeDecode::TypeSequence) {
        if (d->type == qkAIActionNodeDecode::TypeSelect)
            node = new qkAIActionSelectNode();
        else
            node = new qkAIActionSequenceNode();
        for (unsigned int i = 0; i < d->children.count(); ++i) {
            qkAIActionNode* child = build(static_cast<qkAIActionNodeDecode*>(d->children.objectAtIndex(i)));
            // A leaf that gives no node is left out and its siblings remain. The group itself
            // still gets a node, even if it ends up empty.
            if (!child) continue;
            node->addChild(child);
            child->release();
        }
        return node;
    }
    if (d->type != qkAIActionNodeDecode::TypeLeaf || !m_ini) return nullptr;
    const char* section = d->name.c_str();
    const char* kind = m_ini->getItem(section, "type", "");
    const std::string target = m_ini->getItem(section, "name", "");
    if (std::strcmp(kind, "con") == 0) {
        auto* leaf = new qkAIActionConditionNode();
        // An unregistered name still gives a leaf, which then stops on each visit.
        auto it = m_conditions.find(target);
        if (it != m_conditions.end()) leaf->setConditionTarget(it->second->target, it->second->function);
        return leaf;
    }
    if (std::strcmp(kind, "exe") == 0) {
        auto* leaf = new qkAIActionExecuteNode();
        auto it = m_executes.find(target);
        if (it != m_executes.end()) leaf->setExecuteTarget(it->second->target, it->second->function);
        return leaf;
    }
    return nullptr;
}

qkAIAction* qkAIActionNodeLoader::load(const char* text) {
    qkAIActionNodeDecode* tree = decode(text);
    if (!tree) return nullptr;
    qkAIActionNode* root = build(tree);
    // The action is created even when root is null; doAction then does nothing.
    auto* action = new qkAIAction(root);
    if (root) root->release();
    action->autorelease();
    return action;
}

}  // namespace qk
