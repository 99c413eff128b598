/*
 * Shows the materials a player owns as a sortable grid, with a button layer and a toolbar beside
 * it. The root layer creates the grid and the buttons and links them, so that the sort dialog
 * opened by the buttons has the grid as its delegate. The grid keeps a retained list of rows to
 * show, rebuilt from the holdings by loadList, and its table callbacks read that list by cell
 * index. A touched cell leads either to a confirmation box or to an info tip. On leaving, the
 * storage state found on entry is put back.
 */
#include "hero/MaterialBagLayer.h"

#include <algorithm>
#include <string>

#include "base/qkAvlTree.h"
#include "base/qkIntent.h"
#include "draw/qkShaderSprite.h"
#include "engine/input/Touch.h"
#include "engine/text/LabelTTF.h"
#include "hero/StorageScene.h"
#include "net/data/CardMaterial.h"
#include "net/data/IntegerObject.h"
#include "shell/GameCommonFunTips.h"
#include "shell/GameSingleton.h"
#include "shell/KeyBox.h"
#include "shell/platform/GameSound.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/ToolbarWithScene.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

// The same number as kSortMaterialAttrib of the hero sort types.
constexpr int kSortByAttribute = 18;
constexpr int kWorldScene = 17;
constexpr int kTipFront = 10;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// Turns a missing text into an empty one, so the result can be passed on as a C string.
const char* text(const char* key) {
    const char* found = CStringMgr::Instance()->GetStr(key);
    return found ? found : "";
}

// Empty without a key box; callers then neither read nor store the sort type.
std::string sortKey() {
    keyBox* keys = game()->getKeyBox();
    return keys ? keys->keyMaterialSort : std::string();
}

// Places the picture by its lower left corner. Returns null, with nothing added, for an empty name
// or a picture that can't be made.
engine::Node* cornerSprite(engine::Node* parent, const std::string& picture, const engine::Point& at) {
    if (picture.empty()) return nullptr;
    qk::qkShaderSprite* made = SpriteCreate(picture.c_str());
    if (!made) return nullptr;
    made->setAnchorPoint(engine::Point(0, 0));
    made->setPosition(at);
    parent->addChild(made);
    return made;
}

}  // namespace

// ---- the grid: orders ----

bool MaterialBagTableView::MaterialCmpEnableUse(const MaterialConfig* a, const MaterialConfig* b) {
    return a->id < b->id;
}

bool MaterialBagTableView::MaterialCmpAttribute(const MaterialConfig* a, const MaterialConfig* b) {
    if (a->attr_type != b->attr_type) return a->attr_type < b->attr_type;
    // The id settles equal attributes, so materials of one attribute keep a fixed order.
    return a->id < b->id;
}

// A type that is neither of the two leaves the rows in tree order. With type 18, a row of
// attribute 1 and id 9 goes before one of attribute 2 and id 1; by default id 1 leads.
void MaterialBagTableView::SortByType(std::vector<MaterialConfig*>& rows, int sortType) {
    if (sortType == kDefaultSort)
        std::stable_sort(rows.begin(), rows.end(), MaterialCmpEnableUse);
    else if (sortType == kSortByAttribute)
        std::stable_sort(rows.begin(), rows.end(), MaterialCmpAttribute);
}

std::vector<MaterialConfig*> MaterialBagTableView::SortMaterialBag(qk::qkAVLTree* tree, int sortType) {
    std::vector<MaterialConfig*> rows;
    if (!tree) return rows;
    for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id))
        if (auto* row = dynamic_cast<MaterialConfig*>(tree->getObjectByProxyId(id))) rows.push_back(row);
    // The cast above has already dropped nulls and objects of another kind, so the comparators may
    // dereference freely.
    SortByType(rows, sortType);
    return rows;
}

// ---- the grid ----

MaterialBagTableView::~MaterialBagTableView() {
    // The table calls back through plain pointers to this layer, so they are cut in case the table
    // outlives it.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    closeTip();
    clearList();
}

MaterialBagTableView* MaterialBagTableView::create() { return CreateNode<MaterialBagTableView>(); }

bool MaterialBagTableView::init() {
    if (!QMyLayer::init()) return false;
    // An entry of another kind counts as absent.
    const std::string key = sortKey();
    auto* saved = key.empty() ? nullptr : dynamic_cast<IntegerObject*>(qk::qkIntent::shareIntent()->getObject(key));
    m_sortType = saved ? saved->getValue() : kDefaultSort;
    m_style = game()->getFontStyle();
    // Fills the list before the table exists, because the table asks for its cells as soon as it
    // is reloaded.
    loadList();
    setTouchEnabled(true);
    m_table = AddConfigTableView("ZDNMaterialBagTableView", this, this, false);
    if (m_table) m_table->reloadData();
    // A touch the menu takes can still go on to the table, which needs it for scrolling and cell
    // taps.
    if (GetMenu()) GetMenu()->setSwallowTouches(false);
    // The type saved by the dialog has the last word over the one read above. This second load
    // also sorts rows into which the first has already copied the table's attributes.
    SortWithType(ZDNSortLayer::GetSavedSortType(0));
    return true;
}

void MaterialBagTableView::onExit() {
    closeTip();
    QMyLayer::onExit();
}

void MaterialBagTableView::clearList() {
    // Balances the retain that loadList makes for each row in the list.
    for (MaterialConfig* row : m_shown) row->release();
    m_shown.clear();
}

// Owned rows get their picture, texts and types from the material table. A row the table doesn't
// know is skipped, and one with a count below 1 is filled in but not listed. Without holdings the
// sorted list is empty, so the loop never touches the null pointer.
void MaterialBagTableView::loadList() {
    CardMaterial* holdings = game()->getCardMaterial();
    std::vector<MaterialConfig*> owned =
        SortMaterialBag(holdings ? holdings->getMaterialCounts() : nullptr, m_sortType);
    clearList();
    for (MaterialConfig* row : owned) {
        const MaterialConfig* table = holdings->getMaterialFromTable(std::to_string(row->id).c_str());
        if (!table) continue;
        row->material_pic = table->material_pic;
        row->material_name = table->material_name;
        row->title = table->title;
        row->type = table->type;
        row->attr_type = table->attr_type;
        row->des = table->des;
        if (row->num >= 1) m_shown.push_back(static_cast<MaterialConfig*>(row->retain()));
    }
}

void MaterialBagTableView::SortWithType(int sortType) {
    m_sortType = sortType;
    // The list is rebuilt before the reload, since the cells are drawn from it. The type is then
    // stored under the sort key, where the next init looks for it.
    loadList();
    if (m_table) m_table->reloadData();
    const std::string key = sortKey();
    if (!key.empty()) qk::qkIntent::shareIntent()->addObject(key, IntegerObject::create(sortType));
}

void MaterialBagTableView::closeTip() {
    if (!m_tip) return;
    showMaterialInfo* tip = m_tip;
    // The member is cleared before the tip closes, so a call coming back here during closing finds
    // nothing to do. The release matches the retain in showItemInfo.
    m_tip = nullptr;
    tip->closeMyTip();
    tip->release();
}

// Closes the previous tip first, so at most one is open. The new one gets the position of the last
// touch and is retained apart from the child list, so m_tip stays valid even if the tip is removed
// from the layer.
void MaterialBagTableView::showItemInfo(MaterialConfig* row) {
    closeTip();
    if (!row) return;
    showMaterialInfo* tip = showMaterialInfo::create();
    if (!tip) return;
    tip->setMaterialInfo(row, m_style, m_touch);
    tip->showInfo();
    addChild(tip, kTipFront);
    m_tip = static_cast<showMaterialInfo*>(tip->retain());
}

void MaterialBagTableView::useItem(MaterialConfig* row) {
    closeTip();
    if (!row) return;
    // The description is a text, never a format.
    MsgBox("UseMaterialMsg", kUseItemAction, row->des.c_str(), text("STR_USE_ITEM_DES"), row->id, nullptr);
}

engine::Size MaterialBagTableView::cellSizeForTable(qk::qkTableView*) { return engine::Size(kCellWidth, kCellHeight); }

unsigned int MaterialBagTableView::numberOfCellsInTableView(qk::qkTableView*) {
    CardMaterial* holdings = game()->getCardMaterial();
    qk::qkAVLTree* owned = holdings ? holdings->getMaterialCounts() : nullptr;
    // Counts all holdings, listed or not, plus the blank cells. With 5 owned and 4 listed, one
    // more cell than kBlankCells stays blank.
    return static_cast<unsigned int>((owned ? owned->count() : 0) + kBlankCells);
}

engine::TableViewCell* MaterialBagTableView::tableCellAtIndex(qk::qkTableView* table, unsigned int index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = qk::qkTableViewCell::create();
    // A reused cell still carries the pictures and the count of its former row.
    cell->removeAllChildrenWithCleanup(true);
    cell->setContentSize(engine::Size(kCellWidth, kCellHeight));
    // Cells past the list stay blank but keep the full cell size.
    if (index >= m_shown.size()) return cell;
    const MaterialConfig& row = *m_shown[index];
    std::string back, bottom;
    setBackColorAndButtomColor(row.type, back, bottom);
    engine::Node* background = cornerSprite(cell, back, engine::Point(-3, 16));
    cornerSprite(cell, bottom, engine::Point(-3, -2));
    // The picture is centred on the background, so without a background it isn't made at all.
    if (background && !row.material_pic.empty())
        if (qk::qkShaderSprite* picture = SpriteCreate(row.material_pic.c_str()))
            set_B_In_A_Middle(background, picture);
    if (engine::LabelTTF* count = engine::LabelTTF::create(std::to_string(row.num).c_str(), "fonts/DFYuanW7-GB2312.ttf",
                                                           20, engine::Size(100, 20), engine::TextAlignment::Center)) {
        count->setAnchorPoint(engine::Point(0, 0));
        count->setPosition(engine::Point(1, 2));
        count->setColor(GetColor3B(0xffee7e));
        cell->addChild(count);
    }
    return cell;
}

void MaterialBagTableView::tableCellHighlight(qk::qkTableView*, engine::TableViewCell*) {
    GameSound::PlayGameSound("SOUND_CLICK_OK");
}

bool MaterialBagTableView::tableViewTouchBegan(qk::qkTableView*, engine::Touch* touch) {
    // Only remembers the position, which showItemInfo later hands to the tip.
    if (touch) m_touch = touch->getLocation();
    return false;
}

void MaterialBagTableView::tableCellTouched(qk::qkTableView*, engine::TableViewCell* cell) {
    // Blank cells have an index past the list and do nothing when touched.
    if (!cell || cell->getIdx() >= m_shown.size()) return;
    MaterialConfig* row = m_shown[cell->getIdx()];
    if (row->type == kUsableType)
        useItem(row);
    else
        showItemInfo(row);
}

// ---- the buttons ----

MaterialBagBtnLayer* MaterialBagBtnLayer::create() { return CreateNode<MaterialBagBtnLayer>(); }

bool MaterialBagBtnLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    AddConfigNode("Bag_img_title_png");
    AddConfigNode("Bag_img_title_word1_png");
    AddConfigNode("TeamInfo_BackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    AddConfigNode("Bag_Sort_Btn", ENGINE_MENU_SELECTOR(MaterialBagBtnLayer::OnClickSort));
    if (ChangeBagLayer* tabs = ChangeBagLayer::create()) addChild(tabs);
    return true;
}

void MaterialBagBtnLayer::OnClickSort(engine::Object*) {
    ZDNSortLayer* dialog = ZDNSortLayer::create();
    if (!dialog) return;
    // The grid must have been set by the root layer before the button can be used.
    dialog->setSortDelege(m_grid);
    dialog->open(true, false);
}

void MaterialBagBtnLayer::OnOperBack() {
    // Under another parent the state is left alone, but the scene changes either way.
    if (auto* root = dynamic_cast<MaterialBagUILayer*>(getParent()))
        game()->setStorageState(root->getFrontStorageState());
    UIMgr::GetInstance()->ReplaceScene(kWorldScene, 0, 0, true);
}

// ---- the root ----

MaterialBagUILayer::~MaterialBagUILayer() {
    // Both layers are retained here in addition to being children, so these references have to be
    // dropped separately.
    engine::assignRetained(m_buttons, nullptr);
    engine::assignRetained(m_table, nullptr);
}

MaterialBagUILayer* MaterialBagUILayer::create() { return CreateNode<MaterialBagUILayer>(); }

bool MaterialBagUILayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    SetImage("bagbg.png");
    // Read before the next line overwrites it; otherwise the back button would restore the
    // material state itself.
    m_frontState = game()->getStorageState();
    game()->setStorageState(kMaterialState);
    engine::assignRetained(m_buttons, MaterialBagBtnLayer::create());
    // The grid is made before the buttons are linked to it, though it is added after them. Either
    // layer may be null, and the screen then opens without it.
    engine::assignRetained(m_table, MaterialBagTableView::create());
    if (m_buttons) {
        m_buttons->setSortDelegate(m_table);
        addChild(m_buttons);
    }
    if (m_table) addChild(m_table);
    if (ToolbarWithScene* toolbar = ToolbarWithScene::create()) addChild(toolbar);
    return true;
}

// ---- the scene ----

MaterialBagUIScene* MaterialBagUIScene::create() { return CreateNode<MaterialBagUIScene>(); }

bool MaterialBagUIScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    // If the layer can't be made, the scene still starts, only without its content.
    if (MaterialBagUILayer* layer = MaterialBagUILayer::create()) addChild(layer);
    EnableTopLayer(2 | 4);
    return true;
}

}  // namespace kelvo
