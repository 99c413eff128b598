// Material rows and the material library: the static material table and the
// player's counts, both keyed by the decimal material id.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "net/data/RecordObject.h"

namespace Json {
class Value;
}
namespace qk {
class qkAVLTree;
}

namespace kelvo {

// The fields of a material row; the material table in MaterialData.cpp
class MaterialConfig : public RecordObject {
public:
    virtual bool init() { return true; }
    static MaterialConfig* create();

    int type = 0;
    int attr_type = 0;
    int num = 0;
    int id = 0;
    std::string material_pic;
    std::string material_name;
    std::string des;
    std::string title;
};

class CardMaterial : public engine::Object {
public:
    CardMaterial();
    ~CardMaterial() override;
    CardMaterial(const CardMaterial&) = delete;
    CardMaterial& operator=(const CardMaterial&) = delete;

    virtual qk::qkAVLTree* getMaterialInTable() { return m_table; }
    qk::qkAVLTree* getMaterialCounts() { return m_counts; }

    // A copy of the row under the key, replacing; false only for a null row.
    bool addMaterialTable(const char* key, const MaterialConfig* row);
    // The row itself under the key, replacing.
    bool addMaterialInTableTree(const char* key, MaterialConfig* row);
    MaterialConfig* getMaterialFromTable(const char* key) const;
    MaterialConfig* getMaterialFromTree(const char* key) const;

    // A copy of the row into the counts (fragments go to the fragment
    // manager instead, and the copy is dropped).
    bool addMaterial(int materialId, const MaterialConfig* row);
    // The row itself into the counts unless it is null or a fragment.
    bool addMaterialInTree(int materialId, MaterialConfig* row);
    // The server's new counts: [{"material_id", "num"}, ...]. Fragments go
    // to the fragment manager, which notifies once when any changed; other
    // rows replace their counts.
    void UpdateMaterialNum(const Json::Value& list);
    // Empties the counts (login reset).
    void clearCounts();

private:
    qk::qkAVLTree* m_table;
    qk::qkAVLTree* m_counts;
};

}  // namespace kelvo
