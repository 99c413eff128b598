/*
 * Holds two trees of material rows: the static table and the player's counts. Rows on their way
 * into the counts are first offered to the fragment manager, and those it takes never reach
 * m_counts. UpdateMaterialNum does this for a whole server list and refreshes the screens.
 */
#include "net/data/CardMaterial.h"

#include <json/json.h>

#include "base/qkAvlTree.h"
#include "net/data/FragmentMgr.h"
#include "net/ReplyRead.h"
#include "shell/CommonHelper.h"

namespace kelvo {

MaterialConfig* MaterialConfig::create() {
    MaterialConfig* row = new MaterialConfig();
    row->init();
    row->autorelease();
    return row;
}

CardMaterial::CardMaterial() : m_table(new qk::qkAVLTree()), m_counts(new qk::qkAVLTree()) {}

CardMaterial::~CardMaterial() {
    m_table->release();
    m_counts->release();
}

bool CardMaterial::addMaterialTable(const char* key, const MaterialConfig* row) {
    if (!row) return false;
    MaterialConfig* copy = new MaterialConfig(*row);
    m_table->setObject(key, copy);
    // Drops the creating reference, which leaves the tree as the owner.
    copy->release();
    return true;
}

bool CardMaterial::addMaterialInTableTree(const char* key, MaterialConfig* row) {
    if (!row) return false;
    m_table->setObject(key, row);
    return true;
}

MaterialConfig* CardMaterial::getMaterialFromTable(const char* key) const {
    return static_cast<MaterialConfig*>(m_table->searchObject(key));
}

// Reads the counts, not the static table.
MaterialConfig* CardMaterial::getMaterialFromTree(const char* key) const {
    return static_cast<MaterialConfig*>(m_counts->searchObject(key));
}

bool CardMaterial::addMaterial(int materialId, const MaterialConfig* row) {
    if (!row) return false;
    MaterialConfig* copy = new MaterialConfig(*row);
    const bool kept = addMaterialInTree(materialId, copy);
    // Frees the copy when the fragment manager took it, since that keeps only id and count.
    copy->release();
    return kept;
}

bool CardMaterial::addMaterialInTree(int materialId, MaterialConfig* row) {
    if (!row) return false;
    // The fragment test reads row->id while the key comes from materialId, so both must name the
    // same material.
    if (CFragmentMgr::GetInstance()->ProcessAddMaterial(row)) return false;
    m_counts->setObject(std::to_string(materialId).c_str(), row);
    return true;
}

void CardMaterial::UpdateMaterialNum(const Json::Value& list) {
    if (!list.isArray()) return;
    CFragmentMgr* fragments = CFragmentMgr::GetInstance();
    bool fragmentsChanged = false;
    for (const Json::Value& element : list) {
        // Count rows carry only id and num; names and pictures stay in the static table.
        MaterialConfig* row = new MaterialConfig();
        row->id = replyInt(element, "material_id");
        row->num = replyInt(element, "num");
        if (fragments->ProcessAddMaterial(row)) {
            fragmentsChanged = true;
        } else {
            m_counts->setObject(std::to_string(row->id).c_str(), row);
            updateUIMaterial(row->id);
        }
        row->release();
    }
    // Waits for the loop's end, so three changed fragments cause one notification.
    if (fragmentsChanged) fragments->NotifyObserver(0, 0);
}

void CardMaterial::clearCounts() { m_counts->clear(); }

}  // namespace kelvo
