// A small behaviour tree: select and sequence nodes over condition and execute
// leaves, each leaf calling a member function of a registered target.
//
// A tree is a parenthesised text, item "action" of section "main" of an ini
// file: inside a group, items joined by '&' make a sequence and by '|' a
// select (the last operator read decides); an item is a leaf name or a nested
// group; blanks are ignored; the first group is the root, for example
// "((canAttack&attack)|flee)". Each leaf name has a section with "type" =
// "con" (condition) or "exe" (execute) and "name" = the registered target.
//
// Visiting sets each node's stop flag: a condition stops when it answers
// false; an execute never stops; a sequence visits its children until one
// stops and then clears its own flag, or sets it when all ran; a select visits
// its children until one stops and then sets its own flag, else clears it. So
// a select of sequences runs the first sequence whose conditions all hold.
//
// Main thread only. Targets are not retained: unregister them before they die.
#pragma once

#include <map>
#include <string>

#include "base/qkArray.h"
#include "base/qkCString.h"
#include "base/qkObject.h"

namespace qk {

class qkIniFile;

using qkAIConditionSelector = bool (qkObject::*)();
using qkAIExecuteSelector = void (qkObject::*)();

enum qkAIActionNodeType {
    qkAIActionNodeType_Select = 1,
    qkAIActionNodeType_Sequence = 2,
    qkAIActionNodeType_Condition = 3,
    qkAIActionNodeType_Execute = 4,
};

class qkAIActionNode : public qkObject {
public:
    explicit qkAIActionNode(int type);
    ~qkAIActionNode() override;

    // Sets the child's parent and appends it (retained). A null child is
    // refused with an assertion; a child that already has a parent is
    // reported and still added, this node becoming its parent.
    virtual void addChild(qkAIActionNode* child);
    virtual void visit() = 0;

    int getType() const { return m_type; }
    qkAIActionNode* getParent() const { return m_parent; }
    bool isStop() const { return m_bStop; }
    unsigned int getChildCount() const { return m_children.count(); }
    qkAIActionNode* getChild(unsigned int i) const { return static_cast<qkAIActionNode*>(m_children.objectAtIndex(i)); }

protected:
    bool m_bStop;
    qkArray m_children;
    qkAIActionNode* m_parent;
    int m_type;
};

class qkAIActionSelectNode : public qkAIActionNode {
public:
    qkAIActionSelectNode() : qkAIActionNode(qkAIActionNodeType_Select) {}
    void visit() override;
};

class qkAIActionSequenceNode : public qkAIActionNode {
public:
    qkAIActionSequenceNode() : qkAIActionNode(qkAIActionNodeType_Sequence) {}
    void visit() override;
};

class qkAIActionConditionNode : public qkAIActionNode {
public:
    qkAIActionConditionNode() : qkAIActionNode(qkAIActionNodeType_Condition) {}
    // Refused: "can not add condition node!".
    void addChild(qkAIActionNode* child) override;
    void visit() override;
    void setConditionTarget(qkObject* target, qkAIConditionSelector function);

private:
    qkObject* m_target = nullptr;
    qkAIConditionSelector m_function = nullptr;
};

class qkAIActionExecuteNode : public qkAIActionNode {
public:
    qkAIActionExecuteNode() : qkAIActionNode(qkAIActionNodeType_Execute) {}
    // Refused: "can not add execute node!".
    void addChild(qkAIActionNode* child) override;
    void visit() override;
    void setExecuteTarget(qkObject* target, qkAIExecuteSelector function);

private:
    qkObject* m_target = nullptr;
    qkAIExecuteSelector m_function = nullptr;
};

// A registered target and its member function.
class qkAIActionNodeConditionObject : public qkObject {
public:
    qkAIActionNodeConditionObject(qkObject* t, qkAIConditionSelector f) : target(t), function(f) {}
    qkObject* target;
    qkAIConditionSelector function;
};

class qkAIActionNodeExecuteObject : public qkObject {
public:
    qkAIActionNodeExecuteObject(qkObject* t, qkAIExecuteSelector f) : target(t), function(f) {}
    qkObject* target;
    qkAIExecuteSelector function;
};

// The parsed form of a tree text.
class qkAIActionNodeDecode : public qkObject {
public:
    enum { TypeNone = 0, TypeSelect = 1, TypeSequence = 2, TypeLeaf = 3 };
    qkAIActionNodeDecode(int type = TypeNone, const char* name = "") : type(type), name(name), parent(nullptr) {}
    void addChild(qkAIActionNodeDecode* child);
    int type;
    qkCString name;
    qkAIActionNodeDecode* parent;  // not owned
    qkArray children;              // owning
};

// A loaded tree.
class qkAIAction : public qkObject {
public:
    explicit qkAIAction(qkAIActionNode* root = nullptr);  // root retained (may be null)
    ~qkAIAction() override;
    // Visits the root; nothing without one.
    void doAction();
    qkAIActionNode* getRoot() const { return m_root; }

private:
    qkAIActionNode* m_root;
};

class qkAIActionNodeLoader : public qkObject {
public:
    static qkAIActionNodeLoader* shareAIActionNodeLoader();
    static void purgeShareAIActionNodeLoader();

    // Register under name, replacing an earlier registration of the name.
    void addConditionTarget(const char* name, qkObject* target, qkAIConditionSelector function);
    void addExecuteTarget(const char* name, qkObject* target, qkAIExecuteSelector function);
    void removeConditionTarget(const char* name);
    void removeExecuteTarget(const char* name);
    void removeAllConditionTargets();
    void removeAllExecuteTargets();

    // Reads the ini file along the resource search order, keeps it as the
    // leaf file, and answers load of its "main" / "action" text.
    qkAIAction* loadFile(const char* path);
    // Uses ini (retained) as the leaf file from now on; null drops it.
    void setLeafFile(qkIniFile* ini);
    // Builds a tree from text (autoreleased), or null when the text holds no
    // group. A tree whose root group gives no node has no root.
    qkAIAction* load(const char* text);

    // The parsed form of text (autoreleased), or null without a group.
    static qkAIActionNodeDecode* decode(const char* text);

private:
    qkAIActionNodeLoader();
    ~qkAIActionNodeLoader() override;
    qkAIActionNode* build(qkAIActionNodeDecode* decode);  // new node (count 1) or null

    std::map<std::string, qkAIActionNodeConditionObject*> m_conditions;
    std::map<std::string, qkAIActionNodeExecuteObject*> m_executes;
    qkIniFile* m_ini;
};

}  // namespace qk
