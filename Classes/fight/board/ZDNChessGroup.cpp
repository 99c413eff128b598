// The run search's records: runs along rows and down columns, and the sets
// that crossing runs of one kind join into.
#include "base/qkAvlTree.h"
#include "base/qkList.h"
#include "fight/board/ZDNChess.h"

namespace kelvo {

// linksNode is a list node, not the set itself: the node's object is the set this run belongs to.
// A run with a null linksNode is in no set and gets null.
ChessBoard::ChessGroupLinks* ChessBoard::ChessGroup::getLinks() const {
    return linksNode ? static_cast<ChessGroupLinks*>(linksNode->m_pObject) : nullptr;
}

int ChessBoard::ChessGroup::cellAt(int i, int columns) const {
    if (dynamic_cast<const ChessColumnGroup*>(this)) return line * columns + i;
    return i * columns + line;
}

ChessBoard::ChessGroupLinks::ChessGroupLinks() : m_groups(new qk::qkList()), m_groupTree(new qk::qkAVLTree()) {}

ChessBoard::ChessGroupLinks::~ChessGroupLinks() {
    m_groups->release();
    m_groupTree->release();
}

void ChessBoard::ChessGroupLinks::addGroup(ChessGroup* run) {
    if (!run) return;
    m_groups->addObject(run);
    m_groupTree->addObject(run);
}

// The runs taken over must share the node used by the runs already here, so it is read from this
// set's first run; if this set is empty they get null. The other set's list is walked, not
// emptied. Passing the set itself is refused, since the loop would add to the list it is walking.
void ChessBoard::ChessGroupLinks::moveFrom(ChessGroupLinks* other) {
    if (!other || other == this) return;
    qk::qkListNode* first = m_groups->getFirstNode();
    qk::qkListNode* node = first ? static_cast<ChessGroup*>(first->m_pObject)->linksNode : nullptr;
    for (qk::qkListNode* n = other->m_groups->getFirstNode(); n; n = n->m_pNext) {
        ChessGroup* run = static_cast<ChessGroup*>(n->m_pObject);
        m_groups->addObject(run);
        run->linksNode = node;
    }
    m_groupTree->addObjectsFromTree(other->m_groupTree);
}

}  // namespace kelvo
