// The skill table ("%d" of the skill id) and the skill-cost table ("%d_%d"
// of skill id and level), their caches and the update answer for
// "skill_version".
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "io/qkDocument.h"
#include "net/qkNetManager.h"
#include "net/data/RecordObject.h"

namespace qk {
class qkAVLTree;
}

namespace kelvo {

class skillConfig : public RecordObject {
public:
    static skillConfig* create();
    // Fills every field of the skill table from a server element (absent: 0
    // or "").
    void readJson(const Json::Value& element);

    int skill_id = 0;
    std::string skill_name;
    std::string skill_des;
    std::string skill_effect;
    std::string skill_effect_des;
    int max_lv = 0;
    int skill_cost = 0;
    int act_cost = 0;
    int skill_group = 0;
    int skill_cd = 0;
    int cg_type = 0;
    int skill_type = 0;
    int skill_limit = 0;
    int extra[5] = {0, 0, 0, 0, 0};  // filled by no table
    std::string skill_icon;
};

class skillCostConfig : public RecordObject {
public:
    static skillCostConfig* create();

    int skill_id = 0;
    int skill_level = 0;
    std::string material_cost;
};

class skillTree : public engine::Object {
public:
    skillTree();
    ~skillTree() override;
    skillTree(const skillTree&) = delete;
    skillTree& operator=(const skillTree&) = delete;

    virtual qk::qkAVLTree* getSkillTable() { return m_skills; }
    virtual qk::qkAVLTree* getSkillCost() { return m_costs; }

    // Store a copy under the key, replacing (and releasing) the old row.
    bool addSkillTable(const char* key, const skillConfig* row);
    bool addSkillCost(const char* key, const skillCostConfig* row);
    skillConfig* getSkillConfigFromTable(const char* key) const;
    skillCostConfig* getSkillCostFromTable(const char* key) const;

    static std::string skillKey(int skillId);
    static std::string costKey(int skillId, int level);

private:
    qk::qkAVLTree* m_skills;
    qk::qkAVLTree* m_costs;
};

// The skill cache "skillFile.data"; fills the skill tree it was given.
class skillData : public engine::Object {
public:
    explicit skillData(skillTree* tree = nullptr) : m_tree(tree) {}
    void setSkillTree(skillTree* tree) { m_tree = tree; }
    skillTree* getSkillTree() const { return m_tree; }
    void setSkillHead();
    bool loadSkillTable();
    qk::qkDocument& getDocument() { return m_document; }

private:
    skillTree* m_tree;
    qk::qkDocument m_document;
    std::string m_fileName = "skillFile.data";
};

// The skill-cost cache "skillCostFile.data".
class skillCost : public engine::Object {
public:
    explicit skillCost(skillTree* tree = nullptr) : m_tree(tree) {}
    void setSkillTree(skillTree* tree) { m_tree = tree; }
    void setSkillCostHead();
    bool loadSkillCost();
    qk::qkDocument& getDocument() { return m_document; }

private:
    skillTree* m_tree;
    qk::qkDocument m_document;
    std::string m_fileName = "skillCostFile.data";
};

// The update answer for "skill_version": the skill cache only; its rows
// reach the skill tree when the update cycle ends.
class NetSkillTable : public engine::Object, public qk::qkNetRequestDelegate {
public:
    explicit NetSkillTable(skillData* data) : m_data(data) {}
    void netReceiveHandle(Json::Value& message) override;

private:
    skillData* m_data;
};

// The same answer's "cost_of_skill_upgrade" list.
class NetSkillCost : public engine::Object, public qk::qkNetRequestDelegate {
public:
    explicit NetSkillCost(skillCost* data) : m_data(data) {}
    void netReceiveHandle(Json::Value& message) override;

private:
    skillCost* m_data;
};

}  // namespace kelvo
