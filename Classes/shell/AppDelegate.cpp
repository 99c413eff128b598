/*
 * Connects the platform's renderer calls to the engine. The first RendererInit stores the surface
 * size in the view and runs the application, whose launch step derives the design size, sets up
 * file search and texture defaults, and shows the launch scene. Texture packs and scripts wait for
 * AppDidFinishResUpdate, which does its work once per process. After that, frames and touches go
 * straight to the director, while pause and resume go through the application object.
 */
#include "shell/AppDelegate.h"

#include <string>
#include <vector>

#include "base/qkLogger.h"
#include "device/qkSound.h"
#include "draw/qkProgram.h"
#include "engine/gl/GLRecovery.h"
#include "engine/gl/GLView.h"
#include "engine/input/EditBox.h"
#include "engine/input/Keypad.h"
#include "engine/scene/Director.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "engine/sprites/Texture2D.h"
#include "shell/CommonHelper.h"
#include "shell/platform/PlatBridge.h"
#include "shell/platform/UserSetting.h"
#include "shell/screens/LaunchLayer.h"
#include "shell/ui/UIMgr.h"
#include "shop/PluginChannel.h"

namespace kelvo {

// The order matters: these are added to the search in sequence, so moving an entry can change
// which of two files with the same name is found.
const char* const kResourceFolders[kResourceFolderCount] = {
    "music",
    "effect",
    "particle_system",
    "script",
    "btn_frame",
    "digital_resources",
    "icon",
    "icon_material",
    "pic_background",
    "pic_npc",
    "pic_portrait",
    "pic_scene",
    "text_resources",
    "pic_puzzle/fight_scene",
    "pic_puzzle/role_figure",
};

namespace {

// The engine's script binding sets, registered in this order.
constexpr const char* kBindingSets[] = {
    "core",       "extensions", "engine_script_extensions", "manual_extensions", "scene_reader", "system",
    "physics_2d", "opengl",
};

// Never reset, which limits the work in AppDidFinishResUpdate to one run per process.
bool s_resUpdateFinished = false;

}  // namespace

engine::Size DesignSizeForFrame(float width, float height) {
    // A 1080 x 1920 frame has a ratio of about 1.78 and gives 640 x 1137.8; a 768 x 1024 frame has
    // 1.33 and gives 720 x 960. At exactly 1.5 both formulas give 640 x 960. The width test comes
    // first to avoid dividing by zero.
    if (width > 0 && height / width >= 1.5f) return engine::Size(640.0f, height * 640.0f / width);
    if (height > 0) return engine::Size(width * 960.0f / height, 960.0f);
    return engine::Size(640.0f, 960.0f);
}

GameApplication::~GameApplication() { engine::UserDefault::shared().flush(); }

bool GameApplication::applicationDidFinishLaunching() {
    qk::qkLogger::log("GameApplication::applicationDidFinishLaunching begin");
    PlatApplicationDidFinishLaunching();
    RunTestCase();
    // The director owns the engine's one view from its start: nothing to hand over.
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    // RendererInit must have set the frame size before launch, as the design size is computed from
    // it.
    const engine::Size frame = view->getFrameSize();
    const engine::Size design = DesignSizeForFrame(frame.width, frame.height);
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
    director->resetWinSize();
    director->setDisplayStats(false);
    setAnimationInterval(1.0 / 60);
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setPopupNotify(true);
    // The login SDK is started only when the channel reports no logged-in user.
    if (!PluginChannel::getInstance()->getIsUserLogined()) initLoginSDK();
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    // Four bits per channel halves the memory of 32-bit textures at the cost of colour depth. It
    // is set before the first scene, so textures made there with the default format use it.
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA4444);
    UIMgr* ui = UIMgr::GetInstance();
    // Only names the pack folders; LoadTexturePacks is called later, from AppDidFinishResUpdate.
    ui->AddTexturePackDir("pic_puzzle/fight_scene");
    ui->AddTexturePackDir("pic_puzzle/role_figure");
    for (const char* folder : kResourceFolders) files.addSearchResolutionsOrder(std::string(folder) + "/");
    // Downloaded files win over packaged ones.
    const std::string writable = files.getWritablePath();
    std::vector<std::string> paths = files.getSearchPaths();
    paths.insert(paths.begin(), writable);
    files.setSearchPaths(paths);
    Analytics_Log("Add WritablePath [%s]", writable.c_str());
    engine::UserDefault& defaults = engine::UserDefault::shared();
    defaults.setIntegerForKey("phonePlatform", static_cast<int>(getTargetPlatform()));
    defaults.flush();
    CUserSetting::GetInstance();
    // Runs last, so the launch scene is created with the search paths, texture defaults and
    // settings already in place.
    director->runWithScene(LaunchLayer::scene());
    qk::qkLogger::log("GameApplication::applicationDidFinishLaunching end");
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    PlatApplicationDidEnterBackground();
    engine::Director::getInstance()->stopAnimation();
    qk::qkSound::pauseAllSounds();
}

void GameApplication::applicationWillEnterForeground() {
    PlatApplicationWillEnterForeground();
    engine::Director::getInstance()->startAnimation();
    qk::qkSound::resumeAllSounds();
}

// Called for its side effect: the first getInstance creates the manager, and the result is not
// needed.
void AppDidFinishLaunching() { qk::qkShaderManager::getInstance(); }

void AppDidFinishResUpdate() {
    // Logs 1 for the call that does the work and 0 for later ones.
    Analytics_Log("AppDidFinishResUpdate [%d]", s_resUpdateFinished ? 0 : 1);
    if (s_resUpdateFinished) return;
    // Set before the work starts, so a nested call returns early. It also means that a failed
    // "game.js" is logged but not tried again.
    s_resUpdateFinished = true;
    UIMgr::GetInstance()->LoadTexturePacks();
    engine::ScriptHost& script = engine::ScriptHost::shared();
    // Bindings are registered before the engine starts, and the script runs only after both.
    for (const char* name : kBindingSets) script.addRegisterCallback(name);
    script.start();
    const bool ran = script.runScript("game.js");
    Analytics_Log("%s", ran ? "Suc" : "Failed");
    Test_UI_Cfg();
}

void RendererInit(int width, int height) {
    // The size comes from the platform's surface: a side the engine cannot
    // show would give no design size.
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        qk::qkLogger::log("RendererInit: refused a surface of %d x %d", width, height);
        return;
    }
    // An existing application object is what tells a recreated surface from the first one. The
    // width and height of a later call are checked but not applied.
    if (!engine::Application::getInstance()) {
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(static_cast<float>(width),
                                                                       static_cast<float>(height));
        // Lives for the process.
        auto* app = new GameApplication();
        // The pointer is not kept here; later calls reach the object through
        // Application::getInstance().
        app->run();
        return;
    }
    // A new context after a lost one: GL state only, no game state.
    engine::reloadGLAfterContextLoss();
    engine::Director* director = engine::Director::getInstance();
    // Sets the projection it already has, to apply it again in the new context rather than to
    // change it.
    director->setProjection(director->getProjection());
}

void RendererDrawFrame() { engine::Director::getInstance()->mainLoop(); }

void RendererTouchesBegin(int id, float x, float y) {
    // The view takes arrays, so the addresses of the three parameters serve as arrays of one
    // element.
    engine::Director::getInstance()->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
}

void RendererTouchesEnd(int id, float x, float y) {
    engine::Director::getInstance()->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
}

// The three arrays run in parallel and must each hold at least count entries.
void RendererTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    engine::Director::getInstance()->getOpenGLView()->handleTouchesMove(count, ids, xs, ys);
}

void RendererTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    engine::Director::getInstance()->getOpenGLView()->handleTouchesCancel(count, ids, xs, ys);
}

bool RendererKeyDown(int keyCode) {
    // Other keys return false, leaving them to the caller; for the back key the dispatcher's
    // answer decides.
    if (keyCode != kKeyCodeBack) return false;
    return engine::Director::getInstance()->getKeypadDispatcher()->dispatchKeypad(engine::KeypadKey::Back);
}

void RendererInsertText(const char* text) {
    if (engine::EditBoxImpl* box = engine::EditBoxImpl::editing()) box->deliverInput(text);
}

void RendererPause() {
    if (engine::Application* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
}

// Undoes RendererPause: the animation and sounds stopped there start again through the foreground
// hook.
void RendererResume() {
    if (engine::Application* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
}

}  // namespace kelvo
