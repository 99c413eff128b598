/*
 * Turns the current fight result into totals and table rows, and builds two layers on that base:
 * the revival offer and the spoils view. Each subclass init creates the common node and sets the
 * table name, calls the base init, then adds its own nodes and buttons. The base init fills
 * m_items before it makes the table, because the table callbacks read their row count and contents
 * from there. A touch on a row then leads either to the hero details or to an item tip, of which
 * the base keeps at most one.
 */
#include "fight/screen/FightSpoilBase.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Macros.h"
#include "engine/input/Touch.h"
#include "fight/model/FightMgr.h"
#include "hero/UIHeroInfoLayer.h"
#include "shell/GameCommonFunTips.h"
#include "shell/GameSingleton.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/UIMgr.h"
#include "shop/GalleryMgr.h"
#include "text/qkTextLabel.h"
#include "ui/qkTableView.h"

namespace kelvo {

namespace {

// Values for RESOUCRE_INFO::type: BuildItems writes them, and kHeroCard also decides which rows
// can flash as new and which open the hero details when touched.
constexpr int kHeroCard = 5;
constexpr int kMaterial = 4;

std::string number(int value) {
    // The longest int, -2147483648, needs 11 characters and the terminator, so 16 bytes hold any
    // value.
    char out[16];
    std::snprintf(out, sizeof(out), "%d", value);
    return out;
}

bool isNewCard(const RESOUCRE_INFO& item) {
    return item.type == kHeroCard && !CGalleryMgr::GetInstance()->IsHeroCollectedBefore(item.id);
}

}  // namespace

CFightSpoilBase::~CFightSpoilBase() {
    // Gives back the reference taken in tableCellTouched when a tip is still held as the layer
    // goes.
    if (m_itemTip) m_itemTip->release();
}

std::vector<RESOUCRE_INFO> CFightSpoilBase::BuildItems() {
    const FIGHT_RESULT& result = CFightMgr::GetInstance()->GetFightResult();
    std::vector<RESOUCRE_INFO> items;
    // Two passes over the same cards put the uncollected ones first and keep the result's order
    // within each group. With cards 7, 3, 9 and only 3 uncollected, the rows are 3, 7, 9. A card
    // that dropped twice keeps two rows.
    for (const bool fresh : {true, false})
        for (const int card : result.cards) {
            RESOUCRE_INFO item;
            item.type = kHeroCard;
            item.id = card;
            if (isNewCard(item) == fresh) items.push_back(item);
        }
    for (const ID_AMOUNT& material : result.materials) {
        // Only logs; the insert below does the same clamp itself. An amount of 250 gives 100 rows,
        // and -2 gives none. The clamp has to come before the cast to size_t, which would turn a
        // negative amount into a huge count.
        if (material.amount < 0 || material.amount > kMaxRowsPerMaterial)
            engine::log("CFightSpoilBase: material %d amount %d shown as %d rows", material.id, material.amount,
                        std::clamp(material.amount, 0, kMaxRowsPerMaterial));
        RESOUCRE_INFO item;
        item.type = kMaterial;
        item.id = material.id;
        items.insert(items.end(), static_cast<size_t>(std::clamp(material.amount, 0, kMaxRowsPerMaterial)), item);
    }
    return items;
}

bool CFightSpoilBase::init(engine::Node* common) {
    // Without the common node there is nothing to hang the totals on, so a subclass whose node
    // could not be created fails here as well.
    if (!QMyLayer::init() || !common) return false;
    ApplyConfig("Fight_PopUI");
    addChild(common);
    AddConfigNode(common, "FightSpoilCommon_TitleBg");
    const FIGHT_RESULT& result = CFightMgr::GetInstance()->GetFightResult();
    AddConfigTextLabel(common, "FightSpoilCommon_Soul", number(result.soul).c_str());
    m_goldLabel = AddConfigTextLabel(common, "FightSpoilCommon_Gold", number(result.gold).c_str());
    AddConfigTextLabel(common, "FightSpoilCommon_Star", number(result.star).c_str());
    // Must come before the table is created and reloaded, or numberOfCellsInTableView would report
    // 0 rows.
    m_items = BuildItems();
    m_tableView = AddConfigTableView(m_tableName.c_str(), true);
    if (m_tableView) {
        UIMgr::GetInstance()->ManageTouchLayer(m_tableView, "Fight_PopUI_ScrollView", 0);
        m_tableView->reloadData();
    }
    return true;
}

bool CFightSpoilBase::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Kept for tableCellTouched, which receives the cell but no position and hands this point to
    // CreateItemTip.
    m_touchPoint = touch->getLocation();
    return true;
}

unsigned int CFightSpoilBase::numberOfCellsInTableView(qk::qkTableView*) {
    return static_cast<unsigned int>(m_items.size());
}

engine::TableViewCell* CFightSpoilBase::tableCellAtIndex(qk::qkTableView* table, unsigned int index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = qk::qkTableViewCell::create();
    // A dequeued cell still carries the icon of the row it showed before. Clearing it first also
    // means that an index past the end returns an empty cell, not a stale one.
    cell->removeAllChildren();
    if (index >= m_items.size()) return cell;
    const RESOUCRE_INFO& item = m_items[index];
    if (engine::Node* icon = CreateResourceNode(&item, "ResourceNode_FightResult")) {
        cell->addChild(icon);
        // The delay grows with the row index, so row 0 flashes at once and row 4 after 4 x 3 = 12
        // frames. As new cards lead the list, their flashes follow one another without gaps.
        if (isNewCard(item))
            PlayCardNewEffect(icon, GetKeyFrameInterval(6, 6 + kNewCardFrames) * static_cast<float>(index));
    }
    return cell;
}

void CFightSpoilBase::tableCellTouched(qk::qkTableView*, engine::TableViewCell* cell) {
    // A null cell is given the index one past the end, so it yields a default item like any other
    // index out of range.
    const size_t index = cell ? static_cast<size_t>(cell->getIdx()) : m_items.size();
    const RESOUCRE_INFO item = index < m_items.size() ? m_items[index] : RESOUCRE_INFO();
    if (m_itemTip) {
        // The old tip is closed before a new one can open. The reference held since it opened
        // keeps the pointer valid up to the release, even if the tip has already left the screen.
        if (auto* tip = dynamic_cast<showMaterialInfo*>(m_itemTip)) tip->closeMyTip();
        m_itemTip->release();
        m_itemTip = nullptr;
    }
    // A hero card opens the details layer and returns, leaving m_itemTip null; other types go on
    // to the tip below.
    if (item.type == kHeroCard) {
        GameSingleton::shareGameSingleton()->setHeroInfoState(3);
        CGalleryMgr::GetInstance()->OnSelectHero(item.id);
        if (UIHeroInfoLayer* hero = UIHeroInfoLayer::create()) hero->MakeSureShowMe(true, false);
        return;
    }
    if (showMaterialInfo* tip = CreateItemTip(item.type, item.id, m_touchPoint)) {
        tip->retain();
        m_itemTip = tip;
        tip->MakeSureShowMe(false, false);
    }
}

CFightRebirthLayer* CFightRebirthLayer::create() { return CreateNode<CFightRebirthLayer>(); }

bool CFightRebirthLayer::init() {
    // The node and the table name must both be ready before the base init, which adds the one and
    // looks up the table by the other.
    engine::Node* common = UIMgr::GetInstance()->CreateConfigNode("FightRebirth_Common");
    m_tableName = "FightRebirth_TableView";
    if (!CFightSpoilBase::init(common)) return false;
    AddConfigNode("FullScrMask");
    AddConfigNode("Fight_Lose");
    engine::Node* frame = AddConfigNode("FightRebirth_Frame");
    CFightMgr* fight = CFightMgr::GetInstance();
    AddConfigTextLabel(frame, "FightRebirth_Cost_Gem", number(fight->GetRebirthCost()).c_str());
    AddConfigNode(common, "FightSpoilCommon_TitleText");
    const std::string gems = FormatDataText(CStringMgr::Instance()->GetStr("STR_FIGHT_REBIRTH_MY_GEM"),
                                            GameSingleton::shareGameSingleton()->getGems());
    AddConfigTextLabel(frame, "FightRebirth_MyGem", gems.c_str());
    AddConfigNode("Fight_Rebirth_Btn_Ok", ENGINE_MENU_SELECTOR(CFightRebirthLayer::OnBtnRebirth));
    AddConfigNode("Fight_Rebirth_Btn_Cancel", ENGINE_MENU_SELECTOR(CFightRebirthLayer::OnBtnExit));
    return true;
}

void CFightRebirthLayer::OnBtnRebirth(engine::Object*) {
    CFightMgr* fight = CFightMgr::GetInstance();
    // Having exactly the cost is enough: 10 gems pay for a cost of 10. When short, the offer stays
    // open behind the message, so the player can press again later.
    if (GameSingleton::shareGameSingleton()->getGems() < fight->GetRebirthCost()) {
        CStringMgr* texts = CStringMgr::Instance();
        MsgBox("Buy", 15, texts->GetStr("STR_FIGHT_BUY_GEM"), texts->GetStr("STR_FIGHT_BUY_GEM_TIP"), 0, nullptr);
        return;
    }
    // The manager was fetched into a local above and no member is read after the close, so the
    // request does not depend on the layer outliving it.
    close(false);
    fight->RequestRebirth();
}

void CFightRebirthLayer::OnBtnExit(engine::Object*) {
    // Unlike the too-few-gems path, this ends the offer for good: the layer closes first, then the
    // manager is told result 2.
    close(false);
    CFightMgr::GetInstance()->ReportFightResult(2);
}

CFightSpoilLayer* CFightSpoilLayer::create() { return CreateNode<CFightSpoilLayer>(); }

bool CFightSpoilLayer::init() {
    engine::Node* common = UIMgr::GetInstance()->CreateConfigNode("FightSpoil_Common");
    m_tableName = "FightSpoil_TableView";
    if (!CFightSpoilBase::init(common)) return false;
    AddConfigNode("FullScrMask");
    AddConfigNode("FightSpoil_Frame");
    AddConfigTextLabel("FightSpoil_StageName", CFightMgr::GetInstance()->GetPassProgressTitle().c_str());
    AddConfigNode(common, "FightSpoilCommon_TitleText");
    AddConfigNode("FightSetting_BackToGame", ENGINE_MENU_SELECTOR(CFightSpoilLayer::OnClickBackToGame));
    return true;
}

// Only closes the view; nothing is reported to the fight manager, in contrast to the exit button
// of the revival offer.
void CFightSpoilLayer::OnClickBackToGame(engine::Object*) { close(false); }

}  // namespace kelvo
