/*
 * Keeps the skill rows and the skill upgrade costs in two keyed trees and moves them between
 * server answers, cache files and memory. One field list per table drives both the cache layout
 * and the filling of rows, so writing and reading agree on tags. An answer with rows is written to
 * its cache without touching the tree; an answer with none loads the cache into the tree. The
 * loaders build each row on the stack, and the tree stores its own copy.
 */
#include "net/data/SkillTree.h"

#include <json/json.h>

#include "base/qkAvlTree.h"
#include "net/ReplyRead.h"
#include "net/data/TableCache.h"

namespace kelvo {

namespace {

using S = skillConfig;
using C = skillCostConfig;

// In the caches' write order.
constexpr RowField<skillConfig> kSkillFields[] = {
    intField(3, "skill_id", &S::skill_id),
    textField(4, "skill_name", &S::skill_name),
    textField(5, "skill_des", &S::skill_des, FieldRule::LineBreaks),
    textField(7, "skill_effect_des", &S::skill_effect_des),
    textField(6, "skill_effect", &S::skill_effect, FieldRule::NullEmpty),
    intField(9, "max_lv", &S::max_lv),
    intField(10, "skill_cost", &S::skill_cost),
    intField(11, "act_cost", &S::act_cost),
    intField(12, "skill_group", &S::skill_group),
    intField(13, "skill_cd", &S::skill_cd),
    intField(16, "cg_type", &S::cg_type),
    textField(17, "skill_icon", &S::skill_icon),
    intField(14, "skill_type", &S::skill_type),
    intField(15, "skill_limit", &S::skill_limit),
};
// The layouts below keep bare pointers into these derived arrays, so the arrays must live as long
// as the program, as namespace constants do.
constexpr auto kSkillCacheFields = cacheFieldsOf(kSkillFields);

// Tags are fixed by the files already written: a new field needs an unused number, and renumbering
// one makes old caches read wrongly. The tags 18 to 20 just below these are taken by the table's
// own structure in kSkillCostTableLayout.
constexpr RowField<skillCostConfig> kSkillCostFields[] = {
    intField(21, "skill_id", &C::skill_id),
    intField(22, "skill_level", &C::skill_level),
    textField(23, "material_cost", &C::material_cost),
};
constexpr auto kSkillCostCacheFields = cacheFieldsOf(kSkillCostFields);

}  // namespace

const TableLayout kSkillTableLayout = {"skillinfo",
                                       "skillFile.data",
                                       CacheFolder::SearchOrder,
                                       "skill_version",
                                       "skill",
                                       0,
                                       1,
                                       2,
                                       kSkillCacheFields.data(),
                                       kSkillCacheFields.size(),
                                       false};
// Both tables name the same version key, since the one answer carries both lists, but each has its
// own list key and file.
const TableLayout kSkillCostTableLayout = {"skillcostinfo",
                                           "skillCostFile.data",
                                           CacheFolder::SearchOrder,
                                           "skill_version",
                                           "cost_of_skill_upgrade",
                                           18,
                                           19,
                                           20,
                                           kSkillCostCacheFields.data(),
                                           kSkillCostCacheFields.size(),
                                           false};

// The row is autoreleased, so a caller that wants to keep it must retain it.
skillConfig* skillConfig::create() {
    skillConfig* row = new skillConfig();
    row->autorelease();
    return row;
}

void skillConfig::readJson(const Json::Value& element) { fillFromElement(*this, kSkillFields, element); }

skillCostConfig* skillCostConfig::create() {
    skillCostConfig* row = new skillCostConfig();
    row->autorelease();
    return row;
}

skillTree::skillTree() : m_skills(new qk::qkAVLTree()), m_costs(new qk::qkAVLTree()) {}

skillTree::~skillTree() {
    m_skills->release();
    m_costs->release();
}

// Copies the row, so the caller may pass a stack object, as loadSkillTable does. The copy starts
// with one reference of its own; releasing it after setObject leaves the tree as its holder. A
// null row is refused and changes nothing.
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

// The pointer belongs to the tree: storing another row under the same key releases this one, so a
// caller should not hold it across a reload without a reference.
skillConfig* skillTree::getSkillConfigFromTable(const char* key) const {
    return static_cast<skillConfig*>(m_skills->searchObject(key));
}

skillCostConfig* skillTree::getSkillCostFromTable(const char* key) const {
    return static_cast<skillCostConfig*>(m_costs->searchObject(key));
}

std::string skillTree::skillKey(int skillId) { return std::to_string(skillId); }

// The underscore keeps pairs apart: skill 12 at level 3 gives "12_3" and skill 1 at level 23 gives
// "1_23", where plain joining would give "123" for both.
std::string skillTree::costKey(int skillId, int level) { return std::to_string(skillId) + "_" + std::to_string(level); }

void skillData::setSkillHead() { m_document.setHeader(kSkillTableLayout.header); }

bool skillData::loadSkillTable() {
    setSkillHead();
    // Without a tree the rows are read and dropped, yet the result still says whether the cache
    // loaded. The tree is not emptied first: rows with a known key are replaced, others stay.
    return readTableCache(m_document, kSkillTableLayout, [this](const CacheRow& cached) {
        if (!m_tree) return;
        skillConfig row;
        fillFromCache(row, kSkillFields, cached);
        m_tree->addSkillTable(skillTree::skillKey(row.skill_id).c_str(), &row);
    });
}

void skillCost::setSkillCostHead() { m_document.setHeader(kSkillCostTableLayout.header); }

bool skillCost::loadSkillCost() {
    setSkillCostHead();
    return readTableCache(m_document, kSkillCostTableLayout, [this](const CacheRow& cached) {
        if (!m_tree) return;
        skillCostConfig row;
        fillFromCache(row, kSkillCostFields, cached);
        // The key needs both numbers, because a skill has one cost row per level; the id alone
        // would leave just the last level read.
        m_tree->addSkillCost(skillTree::costKey(row.skill_id, row.skill_level).c_str(), &row);
    });
}

void NetSkillTable::netReceiveHandle(Json::Value& message) {
    if (!m_data) return;
    // A count of zero is treated as nothing new, so the existing cache file is loaded instead of
    // being overwritten with an empty table.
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
    // No row callback is passed, so this fills the document and file only; the cost rows in memory
    // change when loadSkillCost next runs.
    writeTableCache(m_data->getDocument(), kSkillCostTableLayout, message);
}

}  // namespace kelvo
