/*
 * Builds the sort dialog for the game singleton's current storage state and turns one tap into one
 * re-sort of the list behind it. init picks the entries for that state, puts them in an index tree
 * and lays out a menu item for each shown one, carrying its SelectSort as user object. A tap on an
 * item and a tap elsewhere both go through actOnce and end in finish, so the first of them wins.
 * The list is reached through the delegate set after create; without one, an item tap still saves
 * and closes.
 */
#include "hero/ZDNSortLayer.h"

#include <cstdio>
#include <vector>

#include "base/qkAvlTree.h"
#include "engine/actions/ActionInterval.h"
#include "engine/services/UserDefault.h"
#include "hero/HeroStorageFrame.h"
#include "shell/GameSingleton.h"
#include "shell/platform/GameSound.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/TipBox.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

// Entries slide in from this far right, one row of this height apart, one
// after another.
constexpr float kSlideIn = 80.0f;
constexpr float kRowStep = 60.0f;
constexpr float kSlideStagger = 0.05f;

// types is in row order and shown counts from its front, so the order of types decides which of
// them are cut when shown is smaller.
struct EntrySet {
    std::vector<int> types;
    int shown;
};

// The entries of the bag screen of a storage state.
EntrySet entriesOf(int storageState, bool selectTeam) {
    // With a first type added the list has seven entries. For a team slot, {kSortLove, 4, 5, 6, 7,
    // 8, 9} with 5 shown ends at 7 and hides 8 and 9.
    const std::vector<int> stats = {4, 5, 6, 7, 8, 9};
    auto withFirst = [&stats](int first) {
        std::vector<int> out = {first};
        out.insert(out.end(), stats.begin(), stats.end());
        return out;
    };
    switch (storageState) {
    case 2:
    case 6:
    // Filling a team slot leaves out the attack and armour sorts.
    case 10: return {withFirst(kSortLove), selectTeam ? 5 : 7};
    case 3: return {stats, 6};
    case 4: return {{kSortMaterialUsable, kSortMaterialAttrib}, 2};
    case 5: return {{kSortAttrib, kSortFragment}, 2};
    case 7: return {withFirst(kSortResolveSoul), 7};
    case 8: return {withFirst(kSortSellValue), 7};
    case 9: return {{kSortAttrib, kSortRank}, 2};
    default: return {{}, 0};
    }
}

// The longest int takes 11 characters, which with the 12 of the prefix and the terminator makes
// 24, so the key is never cut.
std::string keyOf(int storageState) {
    char key[32];
    std::snprintf(key, sizeof key, "sortSetting_%d", storageState);
    return key;
}

}  // namespace

SelectSort* SelectSort::create(int sortType) {
    auto* select = new SelectSort(sortType);
    select->autorelease();
    return select;
}

ZDNSortLayer::~ZDNSortLayer() {
    engine::assignRetained(m_delegateObject, nullptr);
    engine::assignRetained(m_entries, nullptr);
}

ZDNSortLayer* ZDNSortLayer::create() { return CreateNode<ZDNSortLayer>(); }

bool ZDNSortLayer::init() {
    if (!QMyLayer::init()) return false;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const int state = game->getStorageState();
    const EntrySet set = entriesOf(state, game->getInSelectTeamState());
    // assignRetained adds its own reference to the one from new; the release below leaves the
    // member as the one owner.
    engine::assignRetained(m_entries, new qk::qkAVLTree());
    m_entries->release();
    for (size_t i = 0; i < set.types.size(); ++i)
        m_entries->addObject(static_cast<int>(i), SelectSort::create(set.types[i]));
    m_shown = set.shown;
    // An unlisted state only brings up the tip: the dialog is still built without rows, and a
    // touch on it closes it.
    if (m_shown == 0) TipBox("there is no sort type!", true);
    m_key = keyOf(state);
    m_saved = GetSavedSortType(0);

    setSwallowTouches(true);
    setTouchEnabled(true);
    AddConfigNode("FullScrMask_SortMark");
    GameSound::PlayGameSound("SOUND_SORT");
    for (int i = 0; i < m_shown; ++i) {
        auto* select = static_cast<SelectSort*>(m_entries->searchObject(i));
        if (!select) continue;
        const char* section = select->getType() == m_saved ? "SortLayer_ItemBk2" : "SortLayer_ItemBk";
        engine::Node* item = AddConfigNode(section, ENGINE_MENU_SELECTOR(ZDNSortLayer::ClickSortItem));
        if (!item) continue;
        item->setUserObject(select);
        const engine::Point place = item->getPosition();
        // Rows start 80 to the right of their place and 60 apart: row 3 begins at x + 80, y - 180.
        item->setPosition(engine::Point(place.x + kSlideIn, place.y - kRowStep * i));
        GetCurString(select->getType());
        const int width = static_cast<int>(item->getContentSize().width);
        if (qk::qkTextLabel* label = AddConfigTextLabel(item, "SortLayer_ItemStr", m_text.c_str(), width)) {
            label->setAnchorPoint(engine::Point(0.0f, 0.13f));
            label->setAglinType(qk::TextAglinCenter);
        }
        // The duration grows with the row, not a delay: all rows start together, and row 3 arrives
        // after 0.15 s, row 6 after 0.3 s.
        item->runAction(engine::MoveBy::create(kSlideStagger * i, engine::Point(-kSlideIn, 0)));
    }
    return true;
}

// The cast gives nullptr for a list that is not an engine object. Such a list is not retained, so
// it must outlive the dialog or be cleared here with nullptr.
void ZDNSortLayer::setSortDelege(SortDelegate* delegate) {
    m_delegate = delegate;
    engine::assignRetained(m_delegateObject, dynamic_cast<engine::Object*>(delegate));
}

int ZDNSortLayer::GetSavedSortType(int fallback) {
    const std::string key = keyOf(GameSingleton::shareGameSingleton()->getStorageState());
    const std::string text = engine::UserDefault::shared().getStringForKey(key.c_str(), "");
    int type = 0;
    // "%d" reads a leading number: "12abc" is 12.
    return std::sscanf(text.c_str(), "%d", &type) == 1 ? type : fallback;
}

void ZDNSortLayer::GetCurString(int sortType) {
    if (const char* label = HeroStorageFrame::SortLabel(sortType)) {
        const char* text = CStringMgr::Instance()->GetStr(label);
        m_text = text ? text : "";
    }
}

// Looks in the whole tree, not just the shown rows: with 5 of 7 shown, index 5 still answers 8.
int ZDNSortLayer::GetEntryType(int index) const {
    const auto* select = m_entries ? static_cast<SelectSort*>(m_entries->searchObject(index)) : nullptr;
    return select ? select->getType() : -1;
}

bool ZDNSortLayer::actOnce() {
    if (m_acted) return false;
    m_acted = true;
    // The extra reference lasts until the autorelease pool drains, because the delegate's sort or
    // finish may drop the last other one while a handler is still using members.
    retain();
    autorelease();
    return true;
}

void ZDNSortLayer::finish() {
    if (isOpened())
        close(false);
    else
        removeFromParentAndCleanup(true);
}

void ZDNSortLayer::ClickSortItem(engine::Object* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    auto* select = item ? dynamic_cast<SelectSort*>(item->getUserObject()) : nullptr;
    // The entry is tested first, so a sender without a SelectSort does not use up the single
    // action.
    if (!select || !actOnce()) return;
    if (m_delegate) m_delegate->SortWithType(select->getType());
    // Saved under the key built in init, so a storage state changed since then does not redirect
    // it. The list is sorted before this, so a delegate that reads the saved type while sorting
    // gets the previous one.
    engine::UserDefault::shared().setStringForKey(m_key.c_str(), std::to_string(select->getType()));
    finish();
}

bool ZDNSortLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    if (actOnce()) {
        if (m_delegate) m_delegate->SortWithType(m_delegate->GetSortType());
        finish();
    }
    // Claimed even after the dialog has acted, so with swallowing on, a second tap does not reach
    // the list below.
    return true;
}

ZDNSortScene* ZDNSortScene::create() { return CreateNode<ZDNSortScene>(); }

bool ZDNSortScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (ZDNSortLayer* layer = ZDNSortLayer::create()) addChild(layer);
    return true;
}

}  // namespace kelvo
