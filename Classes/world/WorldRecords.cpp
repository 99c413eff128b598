/*
 * Manages the one reference an opponent record holds on its hero tree.
 */
#include "world/WorldRecords.h"

#include "base/qkAvlTree.h"

namespace kelvo {

EnemyInfo::EnemyInfo() : m_enemyTree(new qk::qkAVLTree()) {}

EnemyInfo::~EnemyInfo() {
    if (m_enemyTree) m_enemyTree->release();
}

void EnemyInfo::setEnemyTree(qk::qkAVLTree* tree) {
    // Retained first, so passing the tree already held does not free it.
    if (tree) tree->retain();
    if (m_enemyTree) m_enemyTree->release();
    m_enemyTree = tree;
}

}  // namespace kelvo
