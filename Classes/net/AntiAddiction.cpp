/*
 * Shows a playtime notice, takes a name and identity number for checking, and displays the time
 * played with the reward rate. The notice's OK button replaces the scene with the identity screen,
 * whose layer tests the number locally before NetInGame sends it. The display works apart from
 * these two: once a second it reads the time counters and the rate from the game singleton and
 * formats them with the free functions at the top, which keep no state.
 */
#include "net/AntiAddiction.h"

#include "base/qkDateTime.h"
#include "engine/sprites/Scale9Sprite.h"
#include "io/qkIniFile.h"
#include "net/NetInGame.h"
#include "net/cCheckIdCard.h"
#include "shell/GameSingleton.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

PlayedTime PlayedTimeOf(uint64_t serverMillis, uint64_t nowTick, uint64_t entryTick) {
    // Unsigned subtraction would wrap to a huge time if the entry tick were the later one, hence
    // the test.
    const uint64_t sinceEntry = nowTick > entryTick ? nowTick - entryTick : 0;
    // The milliseconds are added before dividing so that no part second is lost: 1500 and 600 make
    // 2 s, not 1. A server count of 7,200,000 with 60,000 since entry is 7260 s, shown as 2 hours
    // 1 minute.
    const uint64_t seconds = (serverMillis + sinceEntry) / 1000;
    const uint64_t hours = seconds / 3600;
    PlayedTime played;
    // Capped rather than cast straight down, since a huge count would otherwise wrap to a small
    // hour and turn the colour back to green.
    played.hours = hours > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(hours);
    played.minutes = static_cast<unsigned>((seconds / 60) % 60);
    return played;
}

// Takes whole hours, so 2:59 is still green, 3:00 turns yellow and 5:00 red.
const char* AntiTimeColor(unsigned hours) {
    if (hours <= 2) return "newColor:00ff00";
    if (hours <= 4) return "newColor:ffee7e";
    return "newColor:ff0000";
}

// The format must take the colour as a string, then hours and minutes, in that order.
std::string AntiTimeText(const char* format, const std::string& colour, unsigned hours, unsigned minutes) {
    return FormatDataText(format, colour, hours, minutes);
}

// Three hours at a rate of 50 give "{newColor:ffee7e}50", the sign and "{null}". The sign's bytes
// are not the ASCII percent, so they need no doubling in the format.
std::string AntiPercentText(unsigned hours, int rewardRate) {
    // Our own constant; the percent sign is the full-width one.
    return FormatDataText("{%s}%d\xEF\xBC\x85{null}", AntiTimeColor(hours), rewardRate);
}

// ---- identity screen (50) ----

namespace {

constexpr int kWorldScene = 17;
constexpr int kWaitingTopLayer = 4;

const char* text(const char* id) { return CStringMgr::Instance()->GetStr(id); }

void toScene(int type) { UIMgr::GetInstance()->ReplaceScene(type, 0, 0, true); }

// Takes a reference on a freshly created object and lets nullptr through, so a control that could
// not be made stays null. Each use needs a matching release in the destructor.
template <class T>
T* kept(T* object) {
    if (object) object->retain();
    return object;
}

}  // namespace

AntiAddictionScene* AntiAddictionScene::create() { return CreateNode<AntiAddictionScene>(); }

bool AntiAddictionScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (identityCardLayer* layer = identityCardLayer::create()) addChild(layer);
    EnableTopLayer(kWaitingTopLayer);
    return true;
}

identityCardLayer* identityCardLayer::create() { return CreateNode<identityCardLayer>(); }

// Also runs after an init that stopped early, when some or all of these are still null.
identityCardLayer::~identityCardLayer() {
    if (m_pName) m_pName->release();
    if (m_pNumber) m_pNumber->release();
    if (m_pChecker) m_pChecker->release();
}

bool identityCardLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    m_pChecker = kept(cCheckIdCard::create());
    // Without a background sprite the panels go straight on the layer.
    engine::Node* background = m_pBgSprite ? static_cast<engine::Node*>(m_pBgSprite) : this;
    if (engine::Scale9Sprite* tab = Scale9SpriteCreate("tab.png")) {
        tab->setPreferredSize(engine::Size(600, 600));
        tab->setPosition(engine::Point(320, 480));
        background->addChild(tab);
    }
    if (engine::Scale9Sprite* frame = Scale9SpriteCreate("antiBg.png")) {
        qk::qkIniFile* rect = qk::qkIniFile::createWithFile(kRectIni);
        // Values are cut to whole numbers, 12.7 to 12. If the ini cannot be opened each one is 0,
        // which leaves the frame with no size at the origin.
        auto value = [rect](const char* key) {
            return rect ? static_cast<float>(static_cast<int>(rect->getItemFloat("AntiAddictionBg_Rect", key, 0)))
                        : 0.0f;
        };
        frame->setPreferredSize(engine::Size(value("w"), value("h")));
        frame->setPosition(engine::Point(value("x"), value("y")));
        background->addChild(frame);
    }
    auto* delegate = static_cast<engine::EditBoxDelegate*>(this);
    // The boxes are kept because commitIdCard reads them later; one that is missing counts as an
    // empty text there.
    m_pName = kept(AddConfigEditBox("IDCard_editName", delegate));
    m_pNumber = kept(AddConfigEditBox("IDCard_editNum", delegate));
    AddConfigNode("commitIDcard", ENGINE_MENU_SELECTOR(identityCardLayer::commitIdCard));
    AddConfigNode("canncelIDcard", ENGINE_MENU_SELECTOR(identityCardLayer::cancelCommitIdCard));
    AddConfigTextLabel("idCardTitlePos", text("STR_ID_CARD_TITLE"));
    AddConfigTextLabel("idCardNamePos", text("STR_ID_CARD_NAME"));
    AddConfigTextLabel("idCardNumPos", text("STR_ID_CARD_NUM"));
    AddConfigTextLabel("idCardStrTipPos", text("STR_ID_CARD_TIP"), static_cast<int>(kTipWidth));
    return true;
}

void identityCardLayer::commitIdCard(engine::Object*) {
    const std::string number = m_pNumber ? m_pNumber->getText() : "";
    // A missing checker counts as a refusal, so no number is sent unchecked. The name gets no test
    // of its own and may go out empty.
    if (!m_pChecker || !m_pChecker->CheckIDCard(number)) {
        TipBox(text("STR_ID_CARD_ERROR_MSG"), false);
        return;
    }
    // Without a connection object nothing is sent and no tip appears. The layer stays open either
    // way, so the player can press again.
    if (NetInGame* net = GameSingleton::shareGameSingleton()->getNetInGame())
        net->requestCheckIdCard(m_pName ? m_pName->getText() : "", number.c_str());
}

void identityCardLayer::cancelCommitIdCard(engine::Object*) { toScene(kWorldScene); }

// ---- notice ----

AntiAddiction* AntiAddiction::create(int state) {
    auto* notice = new AntiAddiction();
    // The state has to be in place before init, which picks the text by it; CreateNode takes no
    // argument to pass it through.
    notice->m_state = state;
    if (!notice->init()) {
        // A notice that failed init is not yet autoreleased, so its only reference is dropped
        // here.
        notice->release();
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

bool AntiAddiction::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    // Must come before the message label below, which takes its text from m_tip once.
    setTipStr(m_state);
    AddConfigNode("ConfirmBg");
    AddConfigNode("addictionBtnOk", ENGINE_MENU_SELECTOR(AntiAddiction::EntryAntiAddictionUI));
    AddConfigNode("addictionBtnCancel", ENGINE_MENU_SELECTOR(AntiAddiction::CancelBtn));
    AddConfigTextLabel("addictionMsgExtra", m_tip.c_str(), static_cast<int>(kTextWidth));
    return true;
}

bool AntiAddiction::ccTouchBegan(engine::Touch*, engine::Event*) { return true; }

void AntiAddiction::EntryAntiAddictionUI(engine::Object*) { toScene(AntiAddictionScene::kSceneId); }

void AntiAddiction::CancelBtn(engine::Object*) { removeFromParentAndCleanup(true); }

const char* AntiAddiction::TipIdOf(int state) {
    switch (state) {
    case 0: return "STR_NATIONAL_TIP";
    case 1: return "STR_ANTI_ADDICTION_TIP1";
    case 2: return "STR_ANTI_ADDICTION_TIP2";
    case 3: return "STR_ANTI_ADDICTION_TIP3";
    default: return nullptr;
    }
}

// An unknown state gives an empty message, with the buttons still there. Called after init, this
// changes what GetTipStr answers but not the label already on screen.
void AntiAddiction::setTipStr(int state) {
    const char* id = TipIdOf(state);
    m_tip = id ? text(id) : "";
}

// ---- playtime display ----

antiAddictionShowTimeLayer* antiAddictionShowTimeLayer::create() { return CreateNode<antiAddictionShowTimeLayer>(); }

antiAddictionShowTimeLayer::~antiAddictionShowTimeLayer() {
    unschedule(ENGINE_SCHEDULE_SELECTOR(antiAddictionShowTimeLayer::updateShowTime));
}

bool antiAddictionShowTimeLayer::init() {
    if (!QMyLayer::init()) return false;
    // The first call comes after one second, so both labels stay blank until then.
    schedule(ENGINE_SCHEDULE_SELECTOR(antiAddictionShowTimeLayer::updateShowTime), 1.0f);
    m_pTime = AddConfigTextLabel("showTimeConfig", "");
    m_pPercent = AddConfigTextLabel("showPercentNum", "");
    AddConfigTextLabel("strOnlineTime", text("STR_ONLINE_TIME"));
    AddConfigTextLabel("strRewardPercent", text("STR_REWARD_PERCENT"));
    return true;
}

// Recomputes everything from the singleton on each call and adds nothing up itself, so a late or
// skipped tick causes no drift.
void antiAddictionShowTimeLayer::updateShowTime(float) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const PlayedTime played =
        PlayedTimeOf(game->getAntiAddictionTime(), qk::qkDateTime::getTickCount(), game->getEntryGameTime());
    // Sets m_color for the time text below, so it has to run first; the percent text works out its
    // colour from the hours itself.
    setTimeColor(played.hours);
    if (m_pTime)
        m_pTime->setString(FormatDataText(text("STR_ANTI_TIME_FORMAT"), m_color, played.hours, played.minutes).c_str());
    if (m_pPercent) m_pPercent->setString(AntiPercentText(played.hours, game->getRewardRate()).c_str());
}

void antiAddictionShowTimeLayer::setTimeColor(unsigned hours) { m_color = AntiTimeColor(hours); }

}  // namespace kelvo
