/*
 * Stores room records in a reference-counted tree by text key, either the caller's own object
 * through set or a separate copy through addCopy. The room list and the member list both forward
 * to this table.
 */
#include "net/data/PvpRoomData.h"

#include "base/qkAvlTree.h"

namespace kelvo {

PVPListDB* PVPListDB::create() {
    PVPListDB* record = new PVPListDB();
    record->init();
    record->autorelease();
    return record;
}

PvpRecordTable::PvpRecordTable() : m_tree(new qk::qkAVLTree()) {}

PvpRecordTable::~PvpRecordTable() { m_tree->release(); }

bool PvpRecordTable::set(const char* key, PVPListDB* record) {
    if (!record) return false;
    m_tree->setObject(key, record);
    return true;
}

bool PvpRecordTable::addCopy(const char* key, const PVPListDB* record) {
    if (!record) return false;
    PVPListDB* copy = new PVPListDB(*record);
    m_tree->setObject(key, copy);
    copy->release();
    return true;
}

PVPListDB* PvpRecordTable::get(const char* key) const { return static_cast<PVPListDB*>(m_tree->searchObject(key)); }

void PvpRecordTable::setTree(qk::qkAVLTree* tree) {
    if (!tree || tree == m_tree) return;
    // Retained before the old tree is released, in case the old one is what keeps the new one
    // alive.
    tree->retain();
    m_tree->release();
    m_tree = tree;
}

}  // namespace kelvo
