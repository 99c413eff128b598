#include "net/data/TableCache.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>

#include "engine/base/Macros.h"
#include "io/qkDocView.h"
#include "io/qkDocument.h"
#include "net/ReplyRead.h"
#include "shell/text/Utility.h"

namespace kelvo {

namespace {

constexpr FieldKind I = FieldKind::Int;
constexpr FieldKind T = FieldKind::Text;
constexpr FieldRule P = FieldRule::Plain;

const CacheField kHeroFields[] = {
    {23, "act", I, P},
    {32, "active_skill_id", I, P},
    {24, "after_id", I, P},
    {25, "debris_need", I, P},
    {31, "armor_formula_id", I, P},
    {15, "cost_of_upgrade", T, P},
    {29, "damage_formula_id", I, P},
    {8, "element_type", I, P},
    {30, "energy_recover_formula_id", I, P},
    {26, "exp_formula_id", I, P},
    {27, "hp_formula_id", I, P},
    {28, "hp_recovery_formula_id", I, P},
    {7, "id", I, P},
    {33, "leader_skill_id", I, P},
    {19, "max_level", I, P},
    {20, "hero_price", I, P},
    {22, "cost", I, P},
    {21, "hero_group", I, P},
    {10, "name", T, P},
    {11, "pic_res", T, P},
    {12, "hero_phras", T, P},
    {13, "hero_provenance", T, P},
    {14, "pic_hero", T, P},
    {16, "rank", I, P},
    {17, "max_rank", I, P},
    {18, "rank_type", I, P},
    {9, "title", T, P},
};

const CacheField kSkillFields[] = {
    {3, "skill_id", I, P},
    {4, "skill_name", T, P},
    {5, "skill_des", T, FieldRule::LineBreaks},
    {7, "skill_effect_des", T, P},
    {6, "skill_effect", T, FieldRule::NullEmpty},
    {9, "max_lv", I, P},
    {10, "skill_cost", I, P},
    {11, "act_cost", I, P},
    {12, "skill_group", I, P},
    {13, "skill_cd", I, P},
    {16, "cg_type", I, P},
    {17, "skill_icon", T, P},
    {14, "skill_type", I, P},
    {15, "skill_limit", I, P},
};

const CacheField kSkillCostFields[] = {
    {21, "skill_id", I, P},
    {22, "skill_level", I, P},
    {23, "material_cost", T, P},
};

const CacheField kMaterialFields[] = {
    {66, "id", I, P},    {67, "material_pic", T, P}, {68, "material_name", T, P}, {69, "des", T, P},
    {70, "title", T, P}, {71, "type", I, P},         {72, "attr_type", I, P},
};

template <size_t N>
constexpr size_t countOf(const CacheField (&)[N]) {
    return N;
}

}  // namespace

const TableLayout kHeroTableLayout = {"heroLibInfo",
                                      "heroLibFile.data",
                                      CacheFolder::SearchOrder,
                                      "hero_version",
                                      "hero",
                                      1,
                                      4,
                                      5,
                                      kHeroFields,
                                      countOf(kHeroFields),
                                      true};
const TableLayout kSkillTableLayout = {"skillinfo",
                                       "skillFile.data",
                                       CacheFolder::SearchOrder,
                                       "skill_version",
                                       "skill",
                                       0,
                                       1,
                                       2,
                                       kSkillFields,
                                       countOf(kSkillFields),
                                       false};
const TableLayout kSkillCostTableLayout = {"skillcostinfo",
                                           "skillCostFile.data",
                                           CacheFolder::SearchOrder,
                                           "skill_version",
                                           "cost_of_skill_upgrade",
                                           18,
                                           19,
                                           20,
                                           kSkillCostFields,
                                           countOf(kSkillCostFields),
                                           false};
const TableLayout kMaterialTableLayout = {"materialInfo",
                                          "materialFile.data",
                                          CacheFolder::WritableOnly,
                                          "material_version",
                                          "material",
                                          63,
                                          64,
                                          65,
                                          kMaterialFields,
                                          countOf(kMaterialFields),
                                          false};

CacheRow::CacheRow(const qk::qkDocView* view, int row) : m_view(view), m_row(row) {
    m_first.fill(-1);
    if (!m_view) return;
    for (int child = m_view->firstChild(row); child >= 0; child = m_view->nextChild(row, child)) {
        const int key = m_view->keyOf(child);
        if (key >= 0 && key < kIndexedTags && m_first[static_cast<size_t>(key)] < 0)
            m_first[static_cast<size_t>(key)] = child;
    }
}

int CacheRow::find(int tag) const {
    if (!m_view) return -1;
    if (tag >= 0 && tag < kIndexedTags) return m_first[static_cast<size_t>(tag)];
    return m_view->childAt(m_row, tag, 0);
}

int CacheRow::getInt(int tag) const { return m_view ? m_view->intOf(find(tag), 0) : 0; }

std::string CacheRow::getText(int tag) const {
    return m_view ? std::string(m_view->stringOf(find(tag), "")) : std::string();
}

int cacheFieldInt(const Json::Value& element, const CacheField& field) { return replyInt(element, field.key); }

std::string cacheFieldText(const Json::Value& element, const CacheField& field) {
    std::string text = replyText(element, field.key);
    if (field.rule == FieldRule::LineBreaks) ReplaceStdString(text, "\\n", "\n");
    return text;
}

int cacheVersionNumber(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > 2147483647L || value < -2147483647L - 1) return 0;
    return static_cast<int>(value);
}

bool writeTableCache(qk::qkDocument& document, const TableLayout& layout, const Json::Value& answer,
                     const std::function<void(const Json::Value&)>& onRow) {
    document.clear();
    document.setHeader(layout.header);
    qk::qkDocTrunk* top = document.getRoot()->addTrunk(layout.topTag);
    const Json::Value& list = replyMember(answer, layout.listKey);
    const int count = replyListSize(answer, layout.listKey);
    top->addInt(layout.countTag, count);
    for (int i = 0; i < count; ++i) {
        const Json::Value& element = list[static_cast<Json::ArrayIndex>(i)];
        if (layout.skipZeroId && replyInt(element, "id") == 0) continue;
        qk::qkDocTrunk* row = top->addTrunk(layout.rowTag);
        for (size_t f = 0; f < layout.fieldCount; ++f) {
            const CacheField& field = layout.fields[f];
            if (field.kind == FieldKind::Int)
                row->addInt(field.tag, cacheFieldInt(element, field));
            else
                row->addString(field.tag, cacheFieldText(element, field).c_str());
        }
        if (onRow) onRow(element);
    }
    document.setVersion(std::to_string(replyInt(answer, layout.versionKey)).c_str());
    const bool saved = document.saveFileInBackground(layout.fileName, false, false);
    if (!saved) engine::log("cache %s not written", layout.fileName);
    return saved;
}

bool readTableCache(qk::qkDocument& document, const TableLayout& layout,
                    const std::function<void(const CacheRow&)>& onRow) {
    document.setHeader(layout.header);
    // Thousands of rows read once: a flat view costs a fraction of a tree of
    // records to build and to drop.
    qk::qkDocView view;
    const bool loaded = layout.folder == CacheFolder::SearchOrder
                            ? view.loadFile(layout.fileName, layout.header)
                            : view.loadWritablePathFile(layout.fileName, layout.header);
    if (!loaded) return false;
    document.clear();
    document.setVersion(view.getVersion().c_str());
    const int top = view.getTrunk(view.root(), layout.topTag, 0);
    if (top < 0) return true;
    const int count = view.getInt(top, layout.countTag, 0, 0);
    // The i-th row is the i-th child under the row tag, which must be a trunk.
    int handed = 0;
    for (int child = view.firstChild(top); child >= 0 && handed < count; child = view.nextChild(top, child)) {
        if (view.keyOf(child) != layout.rowTag) continue;
        if (view.typeOf(child) != qk::qkTrunkType_Trunk) break;
        if (onRow) onRow(CacheRow(&view, child));
        ++handed;
    }
    return true;
}

}  // namespace kelvo
