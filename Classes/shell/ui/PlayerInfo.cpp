/*
 * Draws the player's status bar, with face, name, amounts, level and experience, and opens two
 * scenes from its menu items. init builds the lasting parts once, while UpdateNum throws away
 * everything under m_content and builds it again from the current game data. The name and face
 * picture are kept in members, so a rebuild without new values shows the former ones. Visibility,
 * opacity and the touch flag together decide whether the menu is enabled, and their setters go
 * through refreshMenu.
 */
#include "shell/ui/PlayerInfo.h"

#include <cmath>
#include <cstdio>

#include "draw/qkClippingNode.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/UserDefault.h"
#include "engine/sprites/Sprite.h"
#include "formulas/Formula.h"
#include "net/data/HeroLib.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/Singleton.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"
#include "shop/ScrollMessageMgr.h"
#include "shop/VipMgr.h"
#include "text/qkTextLabel.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

namespace {

// Used both to lay out the digits and to place the unit picture behind them in addAmount, so the
// two stay in step.
constexpr float kDigitWidth = 14;
constexpr const char* kDigits = "0123456789/";
const engine::Point kDigitAnchor{0, 0.5f};

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// Outside values: not finite or negative show 0, the rest at most the cap.
double shownAmount(double value) {
    if (!std::isfinite(value) || value < 0) return 0;
    return value > PlayerInfo::kMaxShownAmount ? PlayerInfo::kMaxShownAmount : value;
}

// Width in a double-byte code page: 1 per UTF-16 unit below 128, else 2
// (a character outside the basic plane is two units).
size_t gbWidth(const std::string& text) {
    // Only the lead byte of a UTF-8 character counts; continuation bytes (0x80 to 0xBF) add
    // nothing. A letter, a three-byte character and a four-byte one give 1 + 2 + 4 = 7.
    size_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
            width += 1;
        else if (byte >= 0xF0)
            width += 4;
        else if (byte >= 0xC0)
            width += 2;
    }
    return width;
}

engine::Node* digitText(const std::string& text, const char* font) {
    return QMyLayer::CreateDictImage(text.c_str(), font, kDigitWidth, kDigits, kDigitAnchor);
}

}  // namespace

PlayerInfo::PlayerInfo() = default;

PlayerInfo::~PlayerInfo() {
    // Balances the retain in init.
    if (m_markHolder) m_markHolder->release();
}

PlayerInfo* PlayerInfo::create() {
    PlayerInfo* bar = new PlayerInfo();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool PlayerInfo::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    m_topBand = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, visible.width, kBandHeight);
    if (m_topBand) {
        m_topBand->setPosition(engine::Point{0, visible.height - kBandHeight});
        // The negative order puts the band behind the bar's other children.
        addChild(m_topBand, -1);
    }
    // The icons become children of the background, so they move with it and are left out when it
    // is missing.
    if (qk::qkShaderSprite* bg = AddConfigSprite("InPlayerInfo_attributeBg", "attributeBg.png")) {
        m_attributeBgHeight = static_cast<int>(bg->getContentSize().height);
        for (const char* icon : {"InPlayerInfo_imgCoin", "InPlayerInfo_imgRMB", "InPlayerInfo_imgSoul"})
            AddConfigSprite(bg, icon);
    }
    // Holds what UpdateNum rebuilds. Anything that must outlive a rebuild belongs outside this
    // node.
    m_content = engine::Node::create();
    if (m_pContainer && m_content) m_pContainer->addChild(m_content);
    AddConfigMenuItem("InPlayerInfo_entrySetting", ENGINE_MENU_SELECTOR(PlayerInfo::entryInSetting));
    if (engine::MenuItem* icon =
            AddConfigMenuItem("InPlayerInfo_IconSetting", ENGINE_MENU_SELECTOR(PlayerInfo::SelectIcon)))
        icon->setContentSize(engine::Size{100, 100});
    m_markHolder = engine::Sprite::create();
    if (m_markHolder) {
        // A reference of the bar's own, besides the parent's, keeps the pointer valid until the
        // destructor even if the holder is removed from the bar.
        m_markHolder->retain();
        m_markHolder->setAnchorPoint(engine::Point{0.5f, 0.5f});
        addChild(m_markHolder);
    }
    setCascadeAllChildrenOpacityEnabled(true);
    setOpacity(255);
    return true;
}

void PlayerInfo::onEnter() {
    // The base call comes first, because UpdateNum returns at once while isRunning() is false.
    QMyLayer::onEnter();
    show();
    UpdateNum();
}

void PlayerInfo::onExit() { QMyLayer::onExit(); }

bool PlayerInfo::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // A hidden bar must not take taps meant for the screen below.
    if (!isVisible() || getOpacity() == 0) return false;
    return QMyLayer::ccTouchBegan(touch, event);
}

void PlayerInfo::setVisible(bool visible) {
    QMyLayer::setVisible(visible);
    refreshMenu();
}

void PlayerInfo::setOpacity(uint8_t opacity) {
    QMyLayer::setOpacity(opacity);
    refreshMenu();
}

// The menu is enabled only when the touch flag is set, the bar is visible and its opacity is not
// 0. Code that changes one of these must call this afterwards, as the setters do; m_pMenu may
// still be null then.
void PlayerInfo::refreshMenu() {
    if (m_pMenu) m_pMenu->setEnabled(m_touchEnabled && isVisible() && getOpacity() != 0);
}

void PlayerInfo::show() {
    // Cascading is set again before the opacity, so that children added since the last call follow
    // it too.
    setCascadeAllChildrenOpacityEnabled(true);
    setOpacity(255);
    if (m_topBand) m_topBand->setVisible(true);
}

void PlayerInfo::hide() {
    setCascadeAllChildrenOpacityEnabled(true);
    if (m_topBand) m_topBand->setVisible(false);
    // The bar is hidden by opacity alone and isVisible() stays true, which is why ccTouchBegan and
    // refreshMenu test both.
    setOpacity(0);
}

void PlayerInfo::entryInSetting(engine::Object*) {
    // A double tap during the switch must not push the scene twice.
    UIMgr* ui = UIMgr::GetInstance();
    if (!ui->IsCurrentSceneStable()) return;
    retain();  // the scene change may drop the bar's last holder
    ui->ReplaceScene(3, 0, 0, true);
    game()->setNetReplaceSelectId(6);
    release();
}

void PlayerInfo::SelectIcon(engine::Object*) {
    UIMgr* ui = UIMgr::GetInstance();
    if (!ui->IsCurrentSceneStable()) return;
    // Keeps the bar alive through the scene change, as in entryInSetting.
    retain();
    ui->ReplaceScene(41, 0, 0, true);
    release();
}

void PlayerInfo::setHeroIcon() {
    HeroLib* heroes = game()->getHeroLib();
    const HeroDB* row = heroes ? heroes->GetHeroInfo(game()->getuserIconId()) : nullptr;
    // Without a matching hero row the former picture stays.
    if (row) m_facePicture = row->pic_res;
}

void PlayerInfo::setHeroIconName(const char* name) {
    if (name) m_displayName = DisplayName(name);
}

std::string PlayerInfo::DisplayName(const std::string& name) {
    std::string text = name;
    const size_t at = text.find('@');
    // Cuts from the first '@' on, so "name@12" becomes "name". A name starting with '@' is kept
    // whole, as the cut would leave nothing.
    if (at != std::string::npos && at > 0) text.resize(at);
    if (gbWidth(text) <= kNameBytes) return text;
    // The limit is tested as double-byte width, but the cut counts UTF-8 bytes. With a limit of
    // 10, six three-byte characters have width 12; byte 10 lies inside the fourth, so the cut
    // backs up to 9 and leaves three characters plus the dots.
    size_t end = kNameBytes < text.size() ? kNameBytes : text.size();
    // Back to a whole character: the cut never splits one.
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

void PlayerInfo::HeroIconAction() {
    // m_icon is null until UpdateNum has built a face, and again after a rebuild that found none.
    if (!m_icon) return;
    m_icon->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.0f), nullptr));
}

void PlayerInfo::setPlayerTouchEnable(bool enabled) {
    m_touchEnabled = enabled;
    refreshMenu();
}

void PlayerInfo::addMark() {
    if (!m_markHolder) return;
    // Clearing first keeps repeated calls from stacking translucent marks into a darker one.
    m_markHolder->removeAllChildren();
    // Both ends of the gradient get this colour, so the mark is an even band.
    const engine::Color4B dark{0, 0, 0, 207};
    if (engine::LayerGradient* mark = engine::LayerGradient::create(dark, dark, engine::Point{0, 1})) {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        mark->setContentSize(engine::Size{visible.width, kMarkHeight});
        mark->setPosition(engine::Point{0, visible.height - kMarkHeight});
        m_markHolder->addChild(mark);
    }
    // The scrolling message stays hidden until removeMark shows it again, so the two calls belong
    // in pairs.
    ScrollMessageMgr::GetInstance()->setVisible(false);
}

void PlayerInfo::removeMark() {
    if (m_markHolder) m_markHolder->removeAllChildren();
    ScrollMessageMgr::GetInstance()->setVisible(true);
}

std::string PlayerInfo::AmountText(double value, bool english, const char* thousand, const char* wan,
                                   std::string* unitPicture) {
    // Clamped before formatting, so the text never shows a sign, "nan" or "inf".
    value = shownAmount(value);
    unitPicture->clear();
    char text[32];
    if (value < 1000000) {
        std::snprintf(text, sizeof text, "%1.0lf", value);
        return text;
    }
    // From a million on, whole units are shown and the rest is dropped, not rounded: 1,234,567
    // gives "1234" with the thousand picture, or "123" with the wan picture. Below that
    // unitPicture stays empty, which tells addAmount to add none.
    const double unit = english ? 1000 : 10000;
    *unitPicture = english ? thousand : wan;
    std::snprintf(text, sizeof text, "%1.0lf", std::floor(value / unit));
    return text;
}

engine::Node* PlayerInfo::addAmount(const char* section, double value, const char* font, const char* thousand,
                                    const char* wan) {
    qk::qkShaderSprite* place = AddConfigSprite(m_content, section);
    if (!place) return nullptr;
    std::string unit;
    const std::string text = AmountText(value, IsEnglishNumerals(), thousand, wan, &unit);
    engine::Node* digits = digitText(text, font);
    if (!digits) return nullptr;
    place->addChild(digits);
    if (!unit.empty()) {
        if (engine::Sprite* picture = engine::Sprite::create(unit)) {
            // The digits' width, a gap of 4 and half the picture, since the position is that of
            // its centre. Four digits and a picture 20 wide give 56 + 4 + 10 = 70.
            const float x = static_cast<float>(text.size()) * kDigitWidth + 4 + picture->getContentSize().width / 2;
            picture->setPosition(engine::Point{x, 0});
            digits->addChild(picture);
        }
    }
    return digits;
}

void PlayerInfo::clearRebuildFields() {
    // These point at nodes under m_content without owning them, so they must be cleared before its
    // children are removed.
    m_coinDigits = m_soulDigits = m_gemDigits = m_levelDigits = nullptr;
    m_expBar = nullptr;
    m_icon = nullptr;
}

void PlayerInfo::UpdateNum() {
    if (m_hold || !isRunning() || !m_content) return;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    bool onRunning = false;
    // Walks up to the root, so a bar whose scene is not the running one is left as it is until a
    // later call.
    for (engine::Node* node = getParent(); node; node = node->getParent()) onRunning = onRunning || node == running;
    if (!onRunning) return;
    clearRebuildFields();
    m_content->removeAllChildren();
    GameSingleton* player = game();

    const std::string role = engine::UserDefault::shared().getStringForKey("roleName", "");
    // An empty stored name keeps the one set earlier.
    if (!role.empty()) setHeroIconName(role.c_str());

    if (engine::Sprite* stencil = engine::Sprite::create("marking.png")) {
        qk::qkClippingNode* icon = qk::qkClippingNode::create(stencil);
        icon->setAlphaThreshold(0.5f);
        setHeroIcon();
        engine::Sprite* face = m_facePicture.empty() ? nullptr : engine::Sprite::create(m_facePicture);
        // The clipping node is added only with a face in it; otherwise m_icon stays null and the
        // autoreleased node is dropped.
        if (face) {
            icon->addChild(face);
            icon->setPosition(engine::Point{70, 860});
            m_content->addChild(icon);
            m_icon = icon;
        }
    }
    if (CVipMgr::GetInstance()->GetVipStatus()) AddConfigSprite(m_content, "InPlayerInfo_VipIcon");
    const PvpRankInfo rank = Singleton<PvpRankMgr>::getObject()->getRankInfo();
    // Rank 0 gets no medal.
    if (rank.rank != 0) {
        const std::string medal = Singleton<PvpRankMgr>::getObject()->getMedalsPath(rank.rank, rank.points);
        AddConfigSprite(m_content, "PlayerPVPRankMedals", medal.c_str());
    }
    AddConfigTextLabel(m_content, "PlayerInfoName", m_displayName.c_str());

    m_coinDigits = addAmount("InPlayerInfo_coinNum", player->getCoin(), "topNum1.png", "thousand.png", "wan.png");
    m_soulDigits = addAmount("InPlayerInfo_cuteSoleNum", player->getCuteSoleNum(), "topNum2.png", "thousand_blue.png",
                             "bluewan.png");
    char text[32];
    const int gems = player->getGems();
    // Gems are printed in full, without the unit pictures addAmount uses; a negative count shows
    // 0.
    std::snprintf(text, sizeof text, "%d", gems < 0 ? 0 : gems);
    if (qk::qkShaderSprite* place = AddConfigSprite(m_content, "InPlayerInfo_RMBNum")) {
        m_gemDigits = digitText(text, "topNum1.png");
        if (m_gemDigits) place->addChild(m_gemDigits);
    }
    const int level = player->getUserLevel() < 0 ? 0 : player->getUserLevel();
    std::snprintf(text, sizeof text, "%d", level);
    if (qk::qkShaderSprite* place = AddConfigSprite(m_content, "InPlayerInfo_UserLevelNum")) {
        m_levelDigits = digitText(text, "topNum1.png");
        if (m_levelDigits) {
            const size_t length = std::string(text).size();
            // Each digit is 14 wide, so moving left by 7 per extra digit keeps the number centred
            // on the place of a single one. Levels of three digits or more all get -14.
            if (length >= 2) m_levelDigits->setPositionX(length == 2 ? -7.0f : -14.0f);
            place->addChild(m_levelDigits);
        }
    }

    const double whole = formula_playerUpgradeWholeExp_JS(static_cast<float>(level));
    const double need = formula_playerUpgradeRequireExp_JS(static_cast<float>(level));
    // Experience is measured from the start of the level: a total of 1,100 with whole 1,000 and
    // need 400 gives 100 gained, a bar at 25 percent.
    const double gained = player->getUserExp() - whole;
    // A need of 0 or less (a failed script) shows a full bar.
    double percent = need > 0 ? gained * 100 / need : 100;
    // Written as a negation so that NaN also becomes 0; a plain percent < 0 would let it through.
    if (!(percent >= 0)) percent = 0;
    if (percent > 100) percent = 100;
    if (engine::Sprite* picture = engine::Sprite::create("exp.png")) {
        if (qk::qkProgressTimer* bar = qk::qkProgressTimer::create(picture)) {
            bar->setType(engine::ProgressTimerType::Bar);
            // A midpoint at x 0 with a change rate of (1, 0) makes the bar grow from its left edge
            // in width only.
            bar->setMidpoint(engine::Point{0, 0});
            bar->setBarChangeRate(engine::Point{1, 0});
            bar->setPercentage(static_cast<float>(percent));
            bar->setPosition(engine::Point{492, 890});
            m_content->addChild(bar);
            m_expBar = bar;
        }
    }
    // The label takes gained and need as they are; only the bar's percentage is limited to 0 to
    // 100.
    std::snprintf(text, sizeof text, "%1.0f/%1.0f", gained, need);
    AddConfigTextLabel(m_content, "PlayerExpNumPos", text);
    // The nodes are new, so cascading is switched on again; otherwise hide() would not fade them.
    setCascadeAllChildrenOpacityEnabled(true);
}

}  // namespace kelvo
