/*
 * Shows the server list as a table of rows and turns a pressed row into the gate server of the
 * next login. loadListData stores the tree and sets up the table, which then calls back here for
 * row count, cells, highlight and touches; those callbacks look rows up in the tree by number. A
 * choice is stored in the game singleton, the network connection is shut down, and the screens set
 * beforehand are told the name before the list closes. The tree, the highlight and both screens
 * are held by manual retain and release, so every new path must keep those pairs balanced.
 */
#include "shell/DropList.h"

#include "base/qkAvlTree.h"
#include "draw/qkShaderSprite.h"
#include "engine/base/Macros.h"
#include "engine/input/Touch.h"
#include "engine/services/UserDefault.h"
#include "engine/text/LabelTTF.h"
#include "net/qkNetManager.h"
#include "shell/GameSingleton.h"
#include "shell/IpConfig.h"

namespace kelvo {

namespace {

constexpr const char* kFont = "fonts/DFYuanW7-GB2312.ttf";
// The label is made larger and set to its size after.
constexpr float kLabelMadeSize = 26.0f;
// The highlight is added to a finished cell later, yet its order puts it over the picture and
// under the name, which stays readable.
constexpr int kPictureZ = 1;
constexpr int kHighlightZ = 2;
constexpr int kLabelZ = 3;
// Ahead of the table, so a touch outside the rows is seen before the table
// scrolls with it.
constexpr int kTouchPriority = -1;

// The entry of a row, or null: rows are looked up in the list as it is now.
IpConfig* entryOf(qk::qkAVLTree* entries, unsigned int row) {
    // Keys are decimal row numbers from 0, so row 3 is looked up as "3". Since the row count is
    // the tree's size, the keys must run without gaps: with "0" and "2" there are two rows, row 1
    // finds nothing and "2" gets no row. An object of another type also gives null.
    if (!entries) return nullptr;
    return dynamic_cast<IpConfig*>(entries->searchObject(std::to_string(row)));
}

}  // namespace

dropList* dropList::create() {
    auto* list = new dropList();
    if (!list->init()) {
        // Nothing else holds the list before autorelease, so a failed init may delete it directly.
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

dropList::~dropList() {
    // The slots of the screens are already null if realClose ran, and keep then releases nothing a
    // second time.
    if (m_highlight) m_highlight->release();
    if (m_entries) m_entries->release();
    keep(m_loginLayer, nullptr);
    keep(m_registerLayer, nullptr);
}

bool dropList::init() {
    if (!qk::qkModuleDialog::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void dropList::loadListData(qk::qkAVLTree* entries, const char* highlightPicture, const char* cellPicture,
                            const engine::Point& anchor) {
    // A std::string must not be built from a null pointer, so a null picture name is stored as an
    // empty one.
    m_highlightPicture = highlightPicture ? highlightPicture : "";
    m_cellPicture = cellPicture ? cellPicture : "";
    if (!m_anchorNode) {
        m_anchorNode = engine::Node::create();
        m_anchorNode->setPosition(engine::Point(0, 0));
        addChild(m_anchorNode);
    }
    m_anchor = anchor;
    m_hitSize = engine::Size(kHitWidth, kHitHeight);
    // The new tree is retained before the old one is released; loading the same tree again could
    // otherwise destroy it in between.
    if (entries) entries->retain();
    if (m_entries) m_entries->release();
    m_entries = entries;
    if (!m_entries) return;

    // The table is made once and reused by later loads, which refresh its rows, offset and
    // position.
    if (!m_table) {
        m_table = qk::qkTableView::create(this, engine::Size(kViewWidth, kViewHeight));
        m_table->setDelegate(this);
        m_table->setDirection(engine::ScrollViewDirection::Vertical);
        m_table->setVerticalFillOrder(engine::kTableViewFillTopDown);
        m_table->m_fMarginL = m_table->m_fMarginR = m_table->m_fMarginT = m_table->m_fMarginB = kGap;
        m_table->m_fPadding = kGap;
        m_table->m_nSub = 1;
        m_table->setBounceable(false);
        addChild(m_table);
    }
    // Rows are reloaded first, so the offset below is computed from the new content and not from
    // the previous list.
    m_table->reloadData();
    // The rows hang from the top of the view, under the anchor.
    m_table->setContentOffset(engine::Point(0, m_table->minContainerOffset().y));
    // The position lies 10 left of the anchor and the view's height plus 10 below it: an anchor at
    // (100, 600) gives (90, 190).
    m_table->setPosition(engine::Point(anchor.x - 10.0f, anchor.y - kViewHeight - 10.0f));
    m_table->setVisible(m_visible);
}

void dropList::setLoginLayer(engine::Node* layer) { keep(m_loginLayer, layer); }
void dropList::setRegisterLayer(engine::Node* layer) { keep(m_registerLayer, layer); }

void dropList::keep(engine::Node*& slot, engine::Node* layer) {
    // Retaining before releasing lets the same layer be set twice without losing it. A null layer
    // just empties the slot.
    if (layer) layer->retain();
    if (slot) slot->release();
    slot = layer;
}

void dropList::tell(engine::Node* layer, const std::string& name) {
    // The cast gives null for an empty slot as well as for a node of another type, so neither
    // needs its own check.
    if (auto* screen = dynamic_cast<changeSerName*>(layer)) screen->reLoadServerName(name.c_str());
}

engine::Size dropList::cellSizeForTable(qk::qkTableView*) { return engine::Size(kCellWidth, kCellHeight); }

unsigned int dropList::numberOfCellsInTableView(qk::qkTableView*) {
    return m_entries ? static_cast<unsigned int>(m_entries->count()) : 0;
}

engine::TableViewCell* dropList::tableCellAtIndex(qk::qkTableView* table, unsigned int index) {
    // A dequeued cell still carries the children of its former row, hence the clearing below
    // before it is filled again.
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = engine::TableViewCell::create();
    if (m_highlight && m_highlight->getParent() == cell) {
        // A recycled cell takes its highlight along: the sprite is given up.
        m_highlight->release();
        m_highlight = nullptr;
    }
    cell->removeAllChildren();
    // Without a cell picture the name is centred on the cell size, at (160, 22.5); with one it
    // follows the picture's centre.
    engine::Point centre(kCellWidth / 2, kCellHeight / 2);
    if (qk::qkShaderSprite* picture = qk::qkShaderSprite::create(m_cellPicture)) {
        const engine::Size size = picture->getContentSize();
        centre = engine::Point(size.width / 2, size.height / 2);
        picture->setPosition(centre);
        cell->addChild(picture, kPictureZ);
    }
    if (IpConfig* entry = entryOf(m_entries, index)) {
        // A server's name is shown, never read as a format.
        engine::LabelTTF* label = engine::LabelTTF::create(entry->name, kFont, kLabelMadeSize);
        if (label) {
            label->setFontSize(kLabelSize);
            label->setAnchorPoint(engine::Point(0.5f, 0.5f));
            label->setPosition(centre);
            cell->addChild(label, kLabelZ);
        }
    }
    return cell;
}

void dropList::tableCellHighlight(qk::qkTableView*, engine::TableViewCell* cell) {
    // The old highlight is taken down before a new one is made, so at most one row is marked. A
    // null cell or a picture that fails to load leaves none.
    if (m_highlight) {
        m_highlight->removeFromParent();
        m_highlight->release();
        m_highlight = nullptr;
    }
    if (!cell) return;
    qk::qkShaderSprite* sprite = qk::qkShaderSprite::create(m_highlightPicture);
    if (!sprite) return;
    const engine::Size size = sprite->getContentSize();
    sprite->setPosition(engine::Point(size.width / 2, size.height / 2));
    cell->addChild(sprite, kHighlightZ);
    // This reference belongs to m_highlight and lets the pointer outlive the cell's own hold; it
    // is given back on the next highlight, on recycling or in the destructor.
    sprite->retain();
    m_highlight = sprite;
}

void dropList::tableCellTouched(qk::qkTableView* table, engine::TableViewCell* cell) {
    // The scroll offset is remembered even when no cell or entry is found.
    if (table) m_offset = table->getContentOffset();
    if (!cell) return;
    IpConfig* entry = entryOf(m_entries, cell->getIdx());
    if (!entry) {
        engine::log("dropList: row %u is no longer in the server list", cell->getIdx());
        return;
    }
    // The list may go while the screens hear of the choice.
    retain();
    // The name is copied so that the screens can be told without relying on the entry after the
    // calls below.
    const std::string name = entry->name;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    game->setGateServer(entry->host.c_str(), entry->port);
    game->setChosenServerKey(entry->key);
    engine::UserDefault::shared().flush();
    // Even the same server again: the next login starts from the gate.
    qk::qkNetManager::shareNetManager()->shutdown();
    game->SetConnectStatus(0);
    // The screens are told before closing, because realClose empties both slots and a later call
    // would reach nobody.
    tell(m_loginLayer, name);
    tell(m_registerLayer, name);
    close(true);
    release();
}

bool dropList::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // The anchor is compared in the space of the table's parent, where the table was positioned,
    // so the touch is converted to that same space.
    engine::Node* space = m_table && m_table->getParent() ? m_table->getParent() : this;
    const engine::Point at = space->convertTouchToNodeSpace(touch);
    const int rows = m_entries ? m_entries->count() : 0;
    // The touch area reaches one row step further down than the number of rows: three rows give
    // (40 + 5) x 4 = 180 below the anchor. Its edges count as inside.
    const float bottom = m_anchor.y - (m_hitSize.height + kGap) * static_cast<float>(rows + 1);
    const bool onRows =
        at.x >= m_anchor.x && at.x <= m_anchor.x + m_hitSize.width && at.y >= bottom && at.y <= m_anchor.y;
    if (!onRows) close(true);
    // Refusing the touch leaves it to the table, which still has to scroll or pick a row with it.
    return false;
}

void dropList::realClose() {
    // Closing in the base class may drop the last outside reference, so the list holds itself
    // until its members have been cleared.
    retain();
    qk::qkModuleDialog::realClose();
    keep(m_loginLayer, nullptr);
    keep(m_registerLayer, nullptr);
    release();
}

}  // namespace kelvo
