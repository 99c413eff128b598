/*
 * Runs role creation and the opening movie, each as a scene that holds one layer. In role creation
 * a tap on a figure calls choose, which locks touches and starts timed actions: the chosen figure
 * comes forward, the other fades back, and a white overlay leads to the word, whose end unlocks
 * touches. The first choice also replaces the title with the name panel, edit box and enter
 * button. Entering a valid name sends the create request with the chosen sex. The movie layer is
 * the delegate of a shared player and, when playback finishes, starts the login action with the
 * stored account.
 */
#include "net/buildRoleLayer.h"

#include <string>

#include "actor/qkFlashActor.h"
#include "actor/qkFlashActorLib.h"
#include "device/qkSound.h"
#include "draw/qkShaderTween.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"
#include "engine/base/Protocols.h"
#include "engine/input/Touch.h"
#include "engine/services/UserDefault.h"
#include "net/LoginInputChecks.h"
#include "net/NetInGame.h"
#include "shell/GameSingleton.h"
#include "shell/platform/CredentialStore.h"
#include "shell/platform/PlatBridge.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

constexpr int kWaitingTopLayer = 4;
constexpr int kMusicSetting = 1;
constexpr unsigned int kForEver = 0xFFFFFFFE;
// Opacity out of 255, about 39 percent. firstHide and hideHero share it, so an unchosen figure
// looks the same before the first choice and after a switch.
constexpr uint8_t kFaded = 100;
// The rectangles are x, y, width, height: the boy covers x 90 to 290, the girl 370 to 570, both y
// 400 to 800. A tap at (330, 500) lies between them and chooses nobody.
const engine::Rect kBoyArea(90, 400, 200, 400);
const engine::Rect kGirlArea(370, 400, 200, 400);

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

bool musicSettingOn() { return CUserSetting::GetInstance()->GetInt(kMusicSetting) != 0; }

// The two moves of a figure: the boy's leftwards first, the girl's mirrored.
engine::FiniteTimeAction* twoMoves(float each, bool boy, float y1, float y2) {
    // The x steps cancel out: the figure swings 50 to one side and comes back, so only y1 + y2
    // remains as its shift.
    const float side = boy ? -50.0f : 50.0f;
    return engine::Sequence::create(engine::MoveBy::create(each, engine::Point(side, y1)),
                                    engine::MoveBy::create(each, engine::Point(-side, y2)), nullptr);
}

qk::qkFlashActor* playActor(const char* path, qk::qkSprite2DBatch* batch) {
    qk::qkFlashActor* actor = qk::qkFlashActor::createWithFile(path, false, batch, nullptr);
    // The actor can be null, and callers test the result before placing it.
    if (actor) actor->playActionRepeat(kForEver);
    return actor;
}

}  // namespace

// ---- scenes ----

buildRoleScene* buildRoleScene::create() { return CreateNode<buildRoleScene>(); }

bool buildRoleScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (buildRoleLayer* layer = buildRoleLayer::create()) addChild(layer);
    EnableTopLayer(kWaitingTopLayer);
    return true;
}

playStartMvScene* playStartMvScene::create() { return CreateNode<playStartMvScene>(); }

bool playStartMvScene::OnInit() {
    // The base adds the bars in its OnInit: off before it.
    EnableLace(false);
    if (!QMyScene::OnInit()) return false;
    if (playStartMvLayer* layer = playStartMvLayer::create()) addChild(layer);
    EnableTopLayer(kWaitingTopLayer);
    return true;
}

// ---- role creation ----

buildRoleLayer* buildRoleLayer::create() { return CreateNode<buildRoleLayer>(); }

buildRoleLayer::buildRoleLayer() {
    qk::qkFlashActorLibCache* cache = qk::qkFlashActorLibCache::shareFlashActorLib();
    cache->addActorLib(kParticleActor, false, nullptr);
    cache->addActorLib(kLightActor, false, nullptr);
    // One actor made now, so that the library is loaded before the choice.
    qk::qkFlashActor::createWithFile(kParticleActor, false, nullptr, nullptr);
}

buildRoleLayer::~buildRoleLayer() {
    // Drops the reference taken in createWhiteEdit if the layer goes before showWhiteEdit has
    // finished with the copy; after that the pointer is null.
    if (m_pSnapshot) m_pSnapshot->release();
}

bool buildRoleLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    SetImage("starBg.png");
    AddConfigSprite("buildRoleLayer_Sex");
    m_pNamePanel = AddConfigSprite("buildRoleLayer_NameBg");
    m_pTitle = AddConfigSprite(m_pNamePanel, "buildRoleLayer_Title");
    AddConfigSprite("login_formPic");
    for (const char* name : {"buildRoleLayer_CopyBtnBG", "buildRoleLayer_CopyBtnCircle", "buildRoleLayer_CopyBtnStr"})
        AddConfigSprite(m_pNamePanel, name);

    engine::Node* male = AddConfigNode("buildRoleLayer_MaleIcon");
    m_pBoy = AddConfigSprite(male, "buildRoleLayer_RoleBoy");
    engine::Node* female = AddConfigNode("buildRoleLayer_FemaleIcon");
    m_pGirl = AddConfigSprite(female, "buildRoleLayer_RoleGirl");
    m_pBoyWord = AddConfigSprite("buildRoleLayer_BoyWord");
    m_pGirlWord = AddConfigSprite("buildRoleLayer_GirlWord");
    // Both figures start small and faded with their words hidden, which is the state hideHero
    // later returns an unchosen figure to.
    firstHide(m_pBoy, m_pBoyWord);
    firstHide(m_pGirl, m_pGirlWord);

    m_pEnter = AddConfigNode("LoginIngameBtnPos", ENGINE_MENU_SELECTOR(buildRoleLayer::EntryPlayMoive));
    m_pNameBox = AddConfigEditBox("buildRoleLayer_RoleNameEdit", static_cast<engine::EditBoxDelegate*>(this));
    // These three stay hidden until showEditBox, so no name can be entered before a figure is
    // chosen. Each may be null if its node could not be made.
    for (engine::Node* node : {m_pNamePanel, static_cast<engine::Node*>(m_pNameBox), m_pEnter})
        if (node) node->setVisible(false);
    return true;
}

void buildRoleLayer::onEnter() {
    QMyLayer::onEnter();
    // onEnter can run more than once. A second copy would overwrite the pointer and lose the
    // reference held on the first.
    if (m_pSnapshot) return;
    createWhiteEdit();
    if (!m_pSnapshot) return;
    // In 0.1 seconds the copy is squeezed to a twentieth of its height and then hidden;
    // showWhiteEdit later scales it back to full size.
    m_pSnapshot->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::TintTo::create(0.1f, 255, 255, 255), engine::FadeTo::create(0.1f, 0),
                              engine::ScaleTo::create(0.1f, 1.0f, 0.05f), nullptr),
        engine::Hide::create(), nullptr));
}

void buildRoleLayer::createWhiteEdit() {
    if (!m_pNamePanel) return;
    // The panel's picture stands for the panel group while it opens.
    engine::Node* copy = UIMgr::GetInstance()->CreateConfigNode("buildRoleLayer_NameBg");
    if (!copy) return;
    // With the anchor in the middle, the vertical scaling closes and opens around the centre line
    // instead of an edge.
    copy->setAnchorPoint(engine::Point(0.5f, 0.5f));
    copy->setPosition(m_pNamePanel->getPosition());
    // Colour is set only on nodes that support it; other kinds are used as they are.
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(copy)) rgba->setColor(engine::Color3B(0, 0, 0));
    // A reference of our own besides the parent's keeps m_pSnapshot valid; showWhiteEdit or the
    // destructor gives it back.
    copy->retain();
    m_pSnapshot = copy;
    addChild(copy);
}

bool buildRoleLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // While a choice is still animating, taps are dropped, so two chains of actions never move the
    // same figure at once.
    if (m_locked || !touch) return false;
    const engine::Point at = touch->getLocation();
    // A tap on the figure already chosen does nothing: it fails this sex test, and the areas do
    // not overlap, so the girl's test fails too.
    if (kBoyArea.containsPoint(at) && m_sex != kBoy)
        choose(kBoy);
    else if (kGirlArea.containsPoint(at) && m_sex != kGirl)
        choose(kGirl);
    // False even after a choice: the layer acts on the first contact and does not claim the touch.
    return false;
}

void buildRoleLayer::choose(int sex) {
    // Must run before m_firstChoice is cleared below, because hideTitle acts only while it is set.
    hideTitle();
    const bool first = m_firstChoice;
    // Set before the actions start, since doWhite and showParticle read m_sex later from their
    // callbacks.
    m_sex = sex;
    const int other = sex == kBoy ? kGirl : kBoy;
    showHero(GetFigure(sex), GetWord(sex), first, sex);
    hideHero(GetFigure(other), GetWord(other), first, other);
    m_firstChoice = false;
    // Freed again by showWorld, about 1.4 seconds later: 0.2 before the overlay, 0.5 for the
    // overlay and 0.7 for the word.
    lockTouch(true);
}

void buildRoleLayer::firstHide(engine::Node* figure, engine::Node* word) {
    if (figure) {
        figure->setAnchorPoint(engine::Point(0.5f, 0.5f));
        figure->setScale(0.8f);
        if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(figure)) rgba->setOpacity(kFaded);
    }
    if (word) {
        word->stopAllActions();
        word->setVisible(false);
        // The starting size for the growth to 1.0 in showWorld, and the size hideHero shrinks the
        // word back to.
        word->setScale(0.7f);
    }
}

void buildRoleLayer::hideTitle() {
    if (!m_firstChoice || !m_pTitle) return;
    // The title is flattened in 0.3 seconds, and only then does the name panel start to open. This
    // happens for the first choice alone; later ones leave the panel as it is.
    m_pTitle->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.0f, 0.1f), engine::Hide::create(),
                                                 engine::CallFunc::create([this] { showWhiteEdit(); }), nullptr));
}

void buildRoleLayer::showWhiteEdit() {
    // Without a copy to animate, the real controls appear at once.
    if (!m_pSnapshot) {
        showEditBox();
        return;
    }
    m_pSnapshot->setVisible(true);
    m_pSnapshot->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.0f),
                                                    engine::CallFunc::create([this] {
                                                        // The real panel is shown before its copy is
                                                        // removed, so there is no moment without either.
                                                        showEditBox();
                                                        if (!m_pSnapshot) return;
                                                        m_pSnapshot->removeFromParentAndCleanup(true);
                                                        // Removal gives up the parent's reference and this
                                                        // the one from createWhiteEdit. The null that
                                                        // follows keeps the destructor from releasing a
                                                        // second time.
                                                        m_pSnapshot->release();
                                                        m_pSnapshot = nullptr;
                                                    }),
                                                    nullptr));
}

void buildRoleLayer::showEditBox() {
    for (engine::Node* node : {m_pNamePanel, static_cast<engine::Node*>(m_pNameBox), m_pEnter})
        if (node) node->setVisible(true);
    if (qk::qkFlashActor* light = playActor(kLightActor, game()->getSpriteBatch())) {
        light->setScale(4.5f);
        light->setPosition(engine::Point(320, 130));
        addChild(light);
    }
}

void buildRoleLayer::showHero(engine::Node* figure, engine::Node* word, bool firstChoice, int sex) {
    (void)word;
    if (!figure) return;
    const bool boy = sex == kBoy;
    // The parts of the Spawn run side by side. Fade, moves and growth end at 0.3 seconds, when the
    // particles start, while the white overlay already begins at 0.2. The word is not shown here:
    // it waits for showWorld at the end of the overlay.
    figure->runAction(engine::Spawn::create(
        engine::FadeTo::create(0.3f, 255), twoMoves(0.15f, boy, firstChoice ? 0.0f : -28.0f, -30.0f),
        engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.0f),
                                 engine::CallFunc::create([this] { showParticle(); }), nullptr),
        engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([this, figure, boy] {
                                     doWhite(AddConfigSprite(
                                         figure, boy ? "buildRoleLayer_WhiteBoy" : "buildRoleLayer_RoleGirlWhite"));
                                 }),
                                 nullptr),
        nullptr));
}

void buildRoleLayer::hideHero(engine::Node* figure, engine::Node* word, bool firstChoice, int sex) {
    // Handled before the figure test, so a word is still hidden when its figure is missing. It is
    // gone after 0.5 seconds, well before touches are unlocked and it could be called up again.
    if (word)
        word->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.7f),
                                                 engine::CallFunc::create([this, word] { hideWord(word); }), nullptr));
    if (!figure) return;
    // On the first choice this figure shifts by 28 and the chosen one by -30; on later ones by 58
    // and -58. A figure stepping back thus goes from -30 to 28 and the one stepping forward from
    // 28 to -30, so repeated switches do not drift.
    figure->runAction(engine::Spawn::create(engine::ScaleTo::create(0.5f, 0.8f), engine::FadeTo::create(0.5f, kFaded),
                                            twoMoves(0.25f, sex == kBoy, firstChoice ? 0.0f : 30.0f, 28.0f), nullptr));
}

void buildRoleLayer::doWhite(engine::Node* overlay) {
    const int sex = m_sex;
    engine::Node* word = GetWord(sex);
    // Both branches below end in this step, because showWorld is what leads to the unlock.
    auto finish = engine::CallFunc::create([this, overlay, word] {
        showWorld(word);
        if (overlay) overlay->removeFromParentAndCleanup(true);
    });
    if (!overlay) {
        // The wait equals the overlay's 0.5 seconds, so the word appears at the same moment with
        // or without it.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), finish, nullptr));
        return;
    }
    // Drift, growth and the two colour steps of 0.25 seconds all fill the same 0.5 seconds before
    // finish runs.
    overlay->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveBy::create(0.5f, engine::Point(sex == kBoy ? 30.0f : -30.0f, 0)),
            engine::ScaleTo::create(0.5f, 1.2f),
            engine::Sequence::create(
                qk::qkHSLFromTo::create(0.25f, qk::qkColorHSL(0, 0, 0, 0.8f, 0), qk::qkColorHSL(0, 0, 1, 0.8f, 0)),
                qk::qkHSLFromTo::create(0.25f, qk::qkColorHSL(0, 0, 1, 0.8f, 0), qk::qkColorHSL(0, 0, 0.4f, 0.4f, 0)),
                nullptr),
            nullptr),
        finish, nullptr));
}

void buildRoleLayer::showWorld(engine::Node* word) {
    if (word) {
        word->setVisible(true);
        // EaseBackOut overshoots the full size a little before settling. Touches are unlocked only
        // after that, so a new choice cannot shrink a word that is still growing.
        word->runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::ScaleTo::create(0.7f, 1.0f)),
                                                 engine::CallFunc::create([this] { lockTouch(false); }), nullptr));
        return;
    }
    // With no word there is no action to wait for, so the unlock comes at once.
    lockTouch(false);
}

void buildRoleLayer::hideWord(engine::Node* word) {
    if (word) word->setVisible(false);
}

void buildRoleLayer::showParticle() {
    engine::Node* figure = GetFigure(m_sex);
    if (!figure) return;
    if (qk::qkFlashActor* particles = playActor(kParticleActor, nullptr)) {
        // The position is in the figure's own coordinates, as the particles become its child and
        // move along with it.
        particles->setPosition(engine::Point(m_sex == kBoy ? -250.0f : -400.0f, 470));
        figure->addChild(particles);
    }
}

bool buildRoleLayer::judgeRoleNameInfo() {
    // The kelvo:: prefix is needed because this method hides the free function of the same name.
    // That function answers null for a good name, else the key of the text to show; a missing edit
    // box is judged as an empty name.
    const char* failed = kelvo::judgeRoleNameInfo(m_pNameBox ? m_pNameBox->getText() : "");
    if (failed) TipBox(CStringMgr::Instance()->GetStr(failed), false);
    return !failed;
}

void buildRoleLayer::EntryPlayMoive(engine::Object*) {
    std::string account = engine::UserDefault::shared().getStringForKey("userName", "");
    if (account.empty()) account = "noUser";
    if (!judgeRoleNameInfo()) return;
    // m_sex is settled by now: the enter button becomes visible only through the first choice.
    if (NetInGame* net = game()->getNetInGame()) net->requestCreateRole(m_pNameBox->getText(), account.c_str(), m_sex);
}

void buildRoleLayer::actionFinishHandle(engine::Node* actor) {
    if (actor) actor->removeFromParentAndCleanup(true);
}

// ---- opening movie ----

playStartMvLayer* playStartMvLayer::create() { return CreateNode<playStartMvLayer>(); }

playStartMvLayer::~playStartMvLayer() {
    qk::qkMoviePlayer* player = qk::qkMoviePlayer::shareMoviePlayer();
    // The player is shared and outlives the layer, so it must not keep a pointer to it. The
    // comparison leaves a delegate set by someone else in place.
    if (player->getDelegate() == this) player->setDelegate(nullptr);
}

bool playStartMvLayer::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    Analytics_Event("play_op_begin", "");
    qk::qkMoviePlayer* player = qk::qkMoviePlayer::shareMoviePlayer();
    // Set before playMovie, so that the callback for the start of playback already reaches this
    // layer.
    player->setDelegate(this);
    player->playMovie(kMovie);
    player->updateOrientationWithOrientation(kOrientation);
    player->setNoSkip(false);
    return true;
}

void playStartMvLayer::movieStartsPlaying() {
    // Tested here and again at the end, so a player who turned music off does not get it switched
    // on by the movie.
    if (musicSettingOn()) qk::qkSound::disableBackgroundMusic(true, false);
}

void playStartMvLayer::moviePlaybackFinished() {
    Analytics_Event("play_op_end", "");
    const std::string account = engine::UserDefault::shared().getStringForKey("userName", "");
    std::string password;
    // The password comes from the credential store, while the account name is read from the plain
    // user defaults; both are read afresh once the movie ends.
    CredentialStore::Shared().Get("userPwd", password);
    game()->TryAction(0, account.c_str(), password.c_str(), "", "");
    if (musicSettingOn()) qk::qkSound::enableBackgroundMusic(true, false);
}

}  // namespace kelvo
