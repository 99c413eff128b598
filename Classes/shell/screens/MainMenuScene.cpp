/*
 * Runs the loading screen as a small state machine driven by a scheduled update. Init resets the
 * receive counter, loads the local tables, sends their versions and fixes the mode that decides
 * where to go next. UpdateProcess then raises the percent, slowly at random until the data parts
 * have arrived and quickly afterwards, and in world-map mode it also spreads the preloading over
 * several steps. When the data is in and the percent stands at 100, goOn stops the updates, starts
 * what the mode asks for and closes the layer.
 */
#include "shell/screens/MainMenuScene.h"

#include <cstdio>

#include "actor/qkFlashActorLib.h"
#include "base/qkDateTime.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/VisualRandom.h"
#include "engine/services/UserDefault.h"
#include "fight/model/FightMgr.h"
#include "net/NetInGame.h"
#include "net/data/HeroLib.h"
#include "net/data/MaterialData.h"
#include "net/data/SceneData.h"
#include "net/data/SkillTree.h"
#include "net/data/TableCache.h"
#include "net/messages/NetUpdate.h"
#include "shell/GameSingleton.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

constexpr const char* kNumberSection = "MainMenuLayer_loadingNum";
constexpr const char* kServerKeyDefault = "serverKey";
constexpr float kTipSeconds = 5.0f;
constexpr float kSpinSeconds = 5.0f;
// Without data the number creeps on about once a second.
constexpr float kIdleCreepMs = 1000.0f;

// A table that did not load reports version 0, whatever its document holds.
int cacheVersion(bool loaded, qk::qkDocument& document) {
    return loaded ? cacheVersionNumber(document.getVersion()) : 0;
}

}  // namespace

MainMenuScene* MainMenuScene::create() { return CreateNode<MainMenuScene>(); }

bool MainMenuScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    EnableTopLayer(0);
    if (MainMenuLayer* layer = MainMenuLayer::create()) addChild(layer);
    return true;
}

MainMenuLayer* MainMenuLayer::create() { return CreateNode<MainMenuLayer>(); }

// Gives back the reference that init took on the tip label.
MainMenuLayer::~MainMenuLayer() {
    unschedule(ENGINE_SCHEDULE_SELECTOR(MainMenuLayer::randomWiseCrack));
    if (m_pTipLabel) m_pTipLabel->release();
}

bool MainMenuLayer::init() {
    if (!QMyLayer::init()) return false;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    // Nothing behind the loading screen reacts to a touch.
    setSwallowTouches(true);
    setTouchEnabled(true);

    SetImage("starBg.png");
    if (engine::Node* spinner = AddConfigSprite("MainMenuLayer_LoadingBg"))
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSpinSeconds, 360.0f)));
    UIMgr* ui = UIMgr::GetInstance();
    if (engine::Node* horse = ui->CreateConfigAnimation("MainMenuLayer_horse", 0)) m_pContainer->addChild(horse);
    // Must be reset before the requests below: UpdateProcess compares this count with kDataParts,
    // and a count left from an earlier login would let the screen go on too soon.
    game->setReceiveDataNum(0);

    // Both holders must exist before showNumber and the tip label use them; they join the
    // container further down.
    m_pNumberHolder = engine::Node::create();
    m_pTipHolder = engine::Node::create();
    showNumber("0");

    std::string tip;
    RandomStrMethod("STR_LOADING_COUNT", "STR_LOADING_R", tip);
    m_pTipLabel = ui->CreateConfigTextLabel("LoadingWiseCrack", tip.c_str());
    if (m_pTipLabel) {
        // The layer's own reference keeps the pointer valid for randomWiseCrack regardless of the
        // holder's children.
        m_pTipLabel->retain();
        m_pTipHolder->addChild(m_pTipLabel);
    }
    schedule(ENGINE_SCHEDULE_SELECTOR(MainMenuLayer::randomWiseCrack), kTipSeconds);
    schedule(ENGINE_SCHEDULE_SELECTOR(MainMenuLayer::UpdateProcess));

    // This function holds one reference to the version record and drops it after the request,
    // whether or not there is a net object.
    checkVer* versions = new checkVer();
    loadVersions(*versions);
    const std::string serverKey = game->getServerKey();
    engine::UserDefault& defaults = engine::UserDefault::shared();
    // With nothing stored, the default "" differs from a non-empty key, so a first run forces a
    // full update too. The key is stored at once, so the next load from the same server sends
    // plain versions. The longer step interval makes the percent climb more slowly for the larger
    // download.
    if (defaults.getStringForKey(kServerKeyDefault, "") != serverKey) {
        // The caches belong to another server (or to none yet): ask for all.
        versions->m_force = true;
        m_nStepInterval = kServerChangeStepMs;
        defaults.setStringForKey(kServerKeyDefault, serverKey);
    }

    game->setReceiveOk(false);
    NetInGame* net = game->getNetInGame();
    if (net) net->requestUpdate(versions);
    versions->release();
    m_pContainer->addChild(m_pNumberHolder);
    m_pContainer->addChild(m_pTipHolder);
    if (net) net->requestGetMission();

    // The mode is chosen once, here, and UpdateProcess and goOn follow it even if the pass ids
    // change meanwhile.
    decideMode();
    m_lastStepTime = qk::qkDateTime::getTickCount();
    AddConfigNode("RatingSystemFlag");
    return true;
}

// Each table is loaded before its version is read, since the version comes from the loaded
// document. A data object that is missing leaves its field as checkVer's constructor set it.
void MainMenuLayer::loadVersions(checkVer& versions) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    if (MaterialData* data = game->getMaterialData())
        versions.m_materialVer = cacheVersion(data->loadMaterial(), data->getDocument());
    if (HeroLibData* data = game->getHeroLibData())
        versions.m_heroVer = cacheVersion(data->loadHeroLib(), data->getDocument());
    // The world map parses the scene tree when it opens.
    if (SceneData* data = game->getSceneData())
        versions.m_sceneVer = cacheVersion(data->loadSceneData(false), data->getDocument());
    if (skillData* data = game->getSkillData())
        versions.m_skillVer = cacheVersion(data->loadSkillTable(), data->getDocument());
}

// The order of the tests is the priority: the guide's start wins over an unfinished guide gate,
// and that wins over a fight to resume. An unfinished guide gate counts only in the new map;
// otherwise the later tests decide.
void MainMenuLayer::decideMode() {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    CFightMgr* fight = CFightMgr::GetInstance();
    if (game->getCurPassId() == kGuideStartPass)
        m_nMode = kGuideStart;
    else if (fight->GetUnFinGuidePassId() != 0 && game->getIsInNewMap())
        m_nMode = kGuideResume;
    else if (fight->GetReloadPassId() != 0)
        m_nMode = kFightReload;
    else
        m_nMode = kWorldMap;
}

// Replaces the whole picture on each call. m_pNumber is a plain pointer to the holder's child,
// null when the layout gives no image, and m_strNumber is updated in either case.
void MainMenuLayer::showNumber(const char* text) {
    m_strNumber = text;
    m_pNumberHolder->removeAllChildren();
    m_pNumber = UIMgr::GetInstance()->CreateConfigDictImage(kNumberSection, text);
    if (m_pNumber) m_pNumberHolder->addChild(m_pNumber);
}

void MainMenuLayer::randomWiseCrack(float) {
    std::string tip;
    RandomStrMethod("STR_LOADING_COUNT", "STR_LOADING_R", tip);
    if (m_pTipLabel) m_pTipLabel->setString(tip.c_str());
}

// Time is gathered on each call, but the rest runs at most once per step interval. The percent is
// raised and drawn before the arrival test, so it can creep to 100 and wait there until the data
// comes.
void MainMenuLayer::UpdateProcess(float dt) {
    // Seconds become milliseconds. The sum starts at 500, so the first creep comes after about
    // half a second and later ones after a full second.
    m_fAccumulated += dt * 1000.0f;
    const uint64_t now = qk::qkDateTime::getTickCount();
    if (now >= m_lastStepTime && now - m_lastStepTime < m_nStepInterval) return;
    m_lastStepTime = now;

    if (m_fPercent < 100.0f) {
        if (m_bReady) {
            // From 1, nineteen steps of 5 lead to 96 and four steps of 1 to 100: 23 steps, or
            // about half a second at 20 ms each.
            m_fPercent += m_fPercent > 95.0f ? 1.0f : 5.0f;
        } else if (m_fAccumulated > kIdleCreepMs) {
            // Adds 1 to 5 percent at random.
            m_fPercent += static_cast<float>(engine::visualRandom()() % 5 + 1);
            m_fAccumulated = 0;
        }
        // The cap makes the exact comparison with 100 below reliable: 98 plus 5 ends at 100, not
        // 103.
        if (m_fPercent > 100.0f) m_fPercent = 100.0f;
    }
    // Formatted here: the layout only gives the picture font.
    char text[32];
    std::snprintf(text, sizeof text, "%1.0f/", static_cast<double>(m_fPercent));
    showNumber(text);

    if (GameSingleton::shareGameSingleton()->getReceiveDataNum() < kDataParts) return;
    // Each pass does one preload step and returns, so the work is spread over frames. m_bReady
    // stays false until the preload is over, and the percent keeps its slow creep meanwhile.
    if (m_nMode == kWorldMap && loadWorldRes()) return;
    m_bReady = true;
    if (m_fPercent == 100.0f) goOn();
}

// Unscheduling comes first, so a later frame cannot start the follow-up a second time.
void MainMenuLayer::goOn() {
    unschedule(ENGINE_SCHEDULE_SELECTOR(MainMenuLayer::UpdateProcess));
    GameSingleton* game = GameSingleton::shareGameSingleton();
    CFightMgr* fight = CFightMgr::GetInstance();
    NetInGame* net = game->getNetInGame();
    switch (m_nMode) {
    case kGuideStart:
        if (net) net->requestGateMonster(kGuideFirstGate, false);
        break;
    case kGuideResume:
        if (net) net->requestGateMonster(fight->GetUnFinGuidePassId(), false);
        break;
    case kFightReload: {
        const int pass = fight->GetReloadPassId();
        // The second argument is true only when the fight to resume is at the gate that the fight
        // manager holds as its footprint.
        if (net) net->requestGateMonster(pass, pass == fight->GetGateFootPrint());
        game->setShowAssess(true);
        break;
    }
    default: UIMgr::GetInstance()->ReplaceScene(17, 0, 0, true); break;
    }
    close(true);
}

// Calls one to five each load something and return true; the sixth matches no case and returns
// false. The counter then stands at 6, and the guard at the top answers further calls without
// counting on. A new step needs both a case and a higher kWorldResSteps.
bool MainMenuLayer::loadWorldRes() {
    if (m_nWorldResStep > kWorldResSteps) return false;
    ++m_nWorldResStep;
    UIMgr* ui = UIMgr::GetInstance();
    qk::qkFlashActorLibCache* actors = qk::qkFlashActorLibCache::shareFlashActorLib();
    // Built and dropped: what stays is what they loaded into the caches.
    switch (m_nWorldResStep) {
    case 1: actors->addActorLib("effect/greyToYellow.actor", false, nullptr); return true;
    case 2: actors->addActorLib("effect/yellowToGreen.actor", false, nullptr); return true;
    case 3:
        ui->CreateConfigAnimation("ballon_Actor", 0);
        ui->CreateConfigAnimation("whiteArrowRight", 0);
        return true;
    case 4:
        ui->CreateConfigAnimation("whiteArrowLeft", 0);
        ui->CreateConfigAnimation("starSpace_Actor", 0);
        return true;
    case 5: ui->CreateConfigNode("tipIcon"); return true;
    default: return false;
    }
}

}  // namespace kelvo
