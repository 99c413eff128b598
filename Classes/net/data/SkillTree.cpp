#include "net/data/SkillTree.h"

#include <json/json.h>

#include "base/qkAvlTree.h"
#include "net/ReplyRead.h"
#include "net/data/TableCache.h"

namespace kelvo {

skillConfig& skillConfig::operator=(const skillConfig& other) {
    if (this == &other) return *this;
    skill_id = other.skill_id;
    skill_name = other.skill_name;
    skill_des = other.skill_des;
    skill_effect = other.skill_effect;
    skill_effect_des = other.skill_effect_des;
    max_lv = other.max_lv;
    skill_cost = other.skill_cost;
    act_cost = other.act_cost;
    skill_group = other.skill_group;
    skill_cd = other.skill_cd;
    cg_type = other.cg_type;
    skill_type = other.skill_type;
    skill_limit = other.skill_limit;
    for (int i = 0; i < 5; ++i) extra[i] = other.extra[i];
    skill_icon = other.skill_icon;
    return *this;
}

skillConfig* skillConfig::create() {
    skillConfig* row = new skillConfig();
    row->autorelease();
    return row;
}

void skillConfig::setInt(int tag, int value) {
    switch (tag) {
    case 3: skill_id = value; break;
    case 9: max_lv = value; break;
    case 10: skill_cost = value; break;
    case 11: act_cost = value; break;
    case 12: skill_group = value; break;
    case 13: skill_cd = value; break;
    case 14: skill_type = value; break;
    case 15: skill_limit = value; break;
    case 16: cg_type = value; break;
    default: break;
    }
}

void skillConfig::setText(int tag, const std::string& value) {
    switch (tag) {
    case 4: skill_name = value; break;
    case 5: skill_des = value; break;
    case 6: skill_effect = value; break;
    case 7: skill_effect_des = value; break;
    case 17: skill_icon = value; break;
    default: break;
    }
}

skillCostConfig& skillCostConfig::operator=(const skillCostConfig& other) {
    if (this == &other) return *this;
    skill_id = other.skill_id;
    skill_level = other.skill_level;
    material_cost = other.material_cost;
    return *this;
}

skillCostConfig* skillCostConfig::create() {
    skillCostConfig* row = new skillCostConfig();
    row->autorelease();
    return row;
}

void skillCostConfig::setInt(int tag, int value) {
    if (tag == 21) skill_id = value;
    if (tag == 22) skill_level = value;
}

void skillCostConfig::setText(int tag, const std::string& value) {
    if (tag == 23) material_cost = value;
}

skillTree::skillTree() : m_skills(new qk::qkAVLTree()), m_costs(new qk::qkAVLTree()) {}

skillTree::~skillTree() {
    m_skills->release();
    m_costs->release();
}

bool skillTree::addSkillTable(const char* key, const skillConfig* row) {
    if (!row) return false;
    skillConfig* copy = new skillConfig(*row);
    m_skills->setObject(key, copy);
    copy->release();
    return true;
}

bool skillTree::addSkillCost(const char* key, const skillCostConfig* row) {
    if (!row) return false;
    skillCostConfig* copy = new skillCostConfig(*row);
    m_costs->setObject(key, copy);
    copy->release();
    return true;
}

skillConfig* skillTree::getSkillConfigFromTable(const char* key) const {
    return static_cast<skillConfig*>(m_skills->searchObject(key));
}

skillCostConfig* skillTree::getSkillCostFromTable(const char* key) const {
    return static_cast<skillCostConfig*>(m_costs->searchObject(key));
}

std::string skillTree::skillKey(int skillId) { return std::to_string(skillId); }

std::string skillTree::costKey(int skillId, int level) { return std::to_string(skillId) + "_" + std::to_string(level); }

void skillData::setSkillHead() { m_document.setHeader(kSkillTableLayout.header); }

bool skillData::loadSkillTable() {
    setSkillHead();
    return readTableCache(m_document, kSkillTableLayout, [this](const CacheRow& cached) {
        if (!m_tree) return;
        skillConfig row;
        fillFromCache(row, kSkillTableLayout, cached);
        m_tree->addSkillTable(skillTree::skillKey(row.skill_id).c_str(), &row);
    });
}

void skillCost::setSkillCostHead() { m_document.setHeader(kSkillCostTableLayout.header); }

bool skillCost::loadSkillCost() {
    setSkillCostHead();
    return readTableCache(m_document, kSkillCostTableLayout, [this](const CacheRow& cached) {
        if (!m_tree) return;
        skillCostConfig row;
        fillFromCache(row, kSkillCostTableLayout, cached);
        m_tree->addSkillCost(skillTree::costKey(row.skill_id, row.skill_level).c_str(), &row);
    });
}

void NetSkillTable::netReceiveHandle(Json::Value& message) {
    if (!m_data) return;
    if (replyListSize(message, kSkillTableLayout.listKey) == 0) {
        m_data->loadSkillTable();
        return;
    }
    writeTableCache(m_data->getDocument(), kSkillTableLayout, message);
}

void NetSkillCost::netReceiveHandle(Json::Value& message) {
    if (!m_data) return;
    if (replyListSize(message, kSkillCostTableLayout.listKey) == 0) {
        m_data->loadSkillCost();
        return;
    }
    writeTableCache(m_data->getDocument(), kSkillCostTableLayout, message);
}

}  // namespace kelvo
