/*
 * Drives the game library frame by frame with no phone. start() prepares the output folder, log,
 * clock, GL surface and local web server, then initialises the renderer; it has to succeed before
 * run() or frame() is called. run() turns each parsed Command into calls on the renderer and the
 * game's singletons, and most commands finish with frame(), the one place where the manual clock
 * advances and a picture is drawn. The frame count gives the game time that shot() writes to the
 * index beside each PNG.
 */
#include "HostSession.h"

#include <jni.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "android/DesktopVideo.h"
#include "channel/AgentManager.h"
#include "device/qkMoviePlayer.h"
#include "engine/base/Macros.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "net/AgreementLayer.h"
#include "net/AntiAddiction.h"
#include "net/qkNetManager.h"
#include "net/qkJsonReader.h"
#include "net/qkResourceDownload.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/AppDelegate.h"
#include "shell/platform/UpdateMgr.h"
#include "shell/ui/UIMgr.h"
#include "support/NginxServer.h"

// A Java runtime calls this when it loads the library; here start() calls it by hand.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace kelvohost {

namespace {

constexpr const char* kHeroesFile = "host/heroes.json";

int64_t wallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Adds the slash only if it is missing, so "out" and "out/" both give "out/". An empty path stays
// empty, as a lone slash would turn it into the file system's root.
std::string folderOf(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

// The manual clock starts at the real time of day, so the game sees a plausible date, and from
// then on moves by whole frames.
HostSession::HostSession(const HostOptions& options) : m_options(options), m_clock(wallSeconds()) {}

// Also runs after a start() that failed part way, hence the null test. The engine holds a pointer
// to m_clock, so it must be detached here, before the members are destroyed.
HostSession::~HostSession() {
    engine::DesktopVideo::uninstall();
    if (m_index) std::fclose(m_index);
    engine::setLogHook(nullptr);
    engine::setClock(nullptr);
}

// Used by start() and again for a lost context. On failure m_context is null, and no frame can be
// drawn until another call succeeds.
bool HostSession::makeSurface(std::string& error) {
    engine::GLContextConfig config;
    config.width = m_options.width;
    config.height = m_options.height;
    m_context = engine::GLContext::create(config);
    if (!m_context) {
        error = "no GL context: " + engine::GLContext::lastError();
        return false;
    }
    return true;
}

// The order matters: the log hook and clock come first so that later steps use them, and the
// surface, file paths, content address and JNI_OnLoad are all in place before RendererInit. A
// false return undoes nothing; the destructor does that.
bool HostSession::start(std::string& error) {
    namespace fs = std::filesystem;
    // Passing an error_code keeps these calls from throwing. An output folder that cannot be made
    // shows up below, when index.txt fails to open.
    std::error_code code;
    const std::string out = folderOf(m_options.out);
    // Every run starts as a fresh install: no writable files of an earlier run.
    fs::remove_all(out + "writable", code);
    fs::create_directories(out + "writable", code);
    // Files an earlier install left (a server list of the caller's).
    if (!m_options.seed.empty()) {
        // Has to follow the wipe above. The target folder exists by now, so the contents of the
        // seed folder land directly in it: a.txt becomes writable/a.txt.
        fs::copy(m_options.seed, out + "writable", fs::copy_options::recursive, code);
        if (code) {
            error = "cannot copy " + m_options.seed + " into " + out + "writable: " + code.message();
            return false;
        }
    }
    // Shot numbers restart at 001 in each run, so pictures left from a longer run would pass for
    // this one's.
    for (const fs::directory_entry& entry : fs::directory_iterator(out, code))
        if (entry.path().extension() == ".png") fs::remove(entry.path(), code);
    m_index = std::fopen((out + "index.txt").c_str(), "w");
    if (!m_index) {
        error = "cannot write " + out + "index.txt";
        return false;
    }
    // The hook's lambda shares ownership of the file, which therefore stays open as long as the
    // hook exists. The deleter is called for a null pointer too, so it tests for one. A log that
    // cannot be opened does not stop the run.
    std::shared_ptr<FILE> log(std::fopen((out + "engine.log").c_str(), "w"), [](FILE* f) {
        if (f) std::fclose(f);
    });
    if (log)
        engine::setLogHook([log](const char* tag, const char* line) {
            // Printing a null pointer with %s is undefined, so null becomes an empty string.
            std::fprintf(log.get(), "%s: %s\n", tag ? tag : "", line ? line : "");
            // Flushed line by line so that the log is complete up to a crash.
            std::fflush(log.get());
        });
    engine::setClock(&m_clock);
    if (!makeSurface(error)) return false;
    engine::GLStateCache::invalidate();

    // The package as the activity's assets: the ini files and script, the
    // generated pictures, the local versions beside the content.
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setWritablePath(out + "writable/");
    files.setResourceRoot(folderOf(m_options.resources));
    files.setSearchPaths({"", "content/", folderOf(m_options.pictures)});

    // Debian's nginx on 127.0.0.1, as the downloader tests run it. A pack
    // comes at 512 bytes a second (a second for our patch): the download
    // dialog stays up past the frame that opens it, whatever the load.
    fs::create_directories(out + "nginx", code);
    // nginx reads a relative root against its own prefix: the folder goes absolute.
    const std::string served = folderOf(
        fs::absolute(m_options.content.empty() ? folderOf(m_options.resources) + "content/" : m_options.content, code)
            .string());
    m_server.reset(new testsupport::NginxServer(out + "nginx/", served, "", "", 512));
    if (!m_server->running()) {
        error = "the content server (nginx) did not start; see " + out + "nginx/error.log";
        return false;
    }
    kelvo::UpdateMgr::setContentBaseUrl(m_server->url(""));

    // The token the channel kit's login answers with, as a phone's kit would
    // for its account (the peer knows one).
    if (!m_options.channelToken.empty())
        channelkit::KitHost::setLoginResult(channelkit::kLoginSuccess, m_options.channelToken.c_str());
    // No Java VM on this machine: the bridges' Java calls are quiet no-ops.
    JNI_OnLoad(nullptr, nullptr);
    // The activity's video player: movies play for their length on our clock.
    engine::DesktopVideo::install();
    kelvo::RendererInit(m_options.width, m_options.height);
    return true;
}

// The network thread counts as running from kNetThreadStarted up to, but not including,
// kNetClosed. This relies on the order of those state values.
bool HostSession::threadRunning() const {
    if (qk::qkResourceDownload::getInstance()->IsRunning()) return true;
    const int state = qk::qkNetManager::shareNetManager()->getState();
    return state >= qk::kNetThreadStarted && state < qk::kNetClosed;
}

void HostSession::frame() {
    // Decided before drawing, so a thread that this frame starts slows the frames from the next
    // one on.
    const bool paced = threadRunning();
    const auto begin = std::chrono::steady_clock::now();
    // The clock moves before the draw, so the game's timers see this frame's time while it is
    // drawn.
    m_clock.advanceSeconds(kFrameSeconds);
    kelvo::RendererDrawFrame();
    m_context->swapBuffers();
    ++m_frames;
    if (paced) {
        ++m_pacedFrames;
        // Measured from before the draw, so only the rest of the 16,666 microseconds is slept. A
        // frame that took longer does not wait, and the lost time is not made up later.
        std::this_thread::sleep_until(begin + std::chrono::microseconds(static_cast<int64_t>(kFrameSeconds * 1e6)));
    }
}

// Script points count y upward and touches count it downward, so y is flipped before scaling. With
// a design height of 1280, a scale of 0.5 and a viewport origin of 40, y = 100 becomes (1280 -
// 100) * 0.5 + 40 = 630.
void HostSession::toFrame(float x, float y, float* fx, float* fy) const {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Size design = view->getDesignResolutionSize();
    const engine::Rect& port = view->getViewPortRect();
    *fx = x * view->getScaleX() + port.origin.x;
    *fy = (design.height - y) * view->getScaleY() + port.origin.y;
}

// Draws moves + 2 frames: one after the press, one per move and one after the lift. With moves at
// 0 the loop is skipped, so nothing is divided by zero and the finger lifts where it went down.
void HostSession::press(float x1, float y1, float x2, float y2, long moves) {
    float x = 0, y = 0;
    toFrame(x1, y1, &x, &y);
    kelvo::RendererTouchesBegin(0, x, y);
    frame();
    // Counting from 1 makes the first move leave the start and the last one reach the end: 4 moves
    // give t = 0.25, 0.5, 0.75 and 1.
    for (long i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        toFrame(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, &x, &y);
        const int id = 0;
        kelvo::RendererTouchesMove(1, &id, &x, &y);
        frame();
    }
    // x and y still hold the last converted point, so the finger lifts where it last was.
    kelvo::RendererTouchesEnd(0, x, y);
    frame();
}

bool HostSession::shot(const std::string& name, std::string& error) {
    char file[96];
    // The number comes from the shots already saved, so a failed one uses none up. The script's
    // limit of 64 characters makes "001_" plus name plus ".png" at most 72, which fits the buffer;
    // a longer name would be cut.
    std::snprintf(file, sizeof file, "%03zu_%s.png", m_shots.size() + 1, name.c_str());
    const std::string path = folderOf(m_options.out) + file;
    if (!m_context->savePNG(path)) {
        error = "cannot write " + path;
        return false;
    }
    m_shots.push_back(file);
    // Written only once the PNG exists. The fields are file, name, frame count, game seconds and
    // current scene: after 90 frames in scene 5, "001_title.png title 90 1.500 5".
    std::fprintf(m_index, "%s %s %ld %.3f %d\n", file, name.c_str(), m_frames, gameSeconds(),
                 kelvo::UIMgr::GetInstance()->GetCurrentSceneType());
    std::fflush(m_index);
    return true;
}

// Input, scene, layer and movie commands draw a frame so that the game has handled them before the
// next command. Pausing, resuming, setting a default, loading heroes and taking a shot draw none.
bool HostSession::run(const Command& command, std::string& error) {
    switch (command.op) {
    case Op::Frames:
        for (long i = 0; i < command.count; ++i) frame();
        return true;
    case Op::Wait: {
        // Rounded to the nearest frame: 1.5 seconds is 90 frames, 0.01 is one and 0.005 is none.
        const long count = std::lround(command.seconds / kFrameSeconds);
        for (long i = 0; i < count; ++i) frame();
        return true;
    }
    case Op::UntilScene: {
        kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
        const long limit = std::lround(command.seconds / kFrameSeconds);
        // Tests once more than it draws, so the last frame's result still counts: 30 seconds is
        // 1800 frames and 1801 tests. A timeout of 0 tests the present state without drawing.
        for (long i = 0; i <= limit; ++i) {
            if (ui->GetCurrentSceneType() == command.scene && ui->IsCurrentSceneStable()) return true;
            if (i < limit) frame();
        }
        char text[128];
        std::snprintf(text, sizeof text, "line %d: scene %d not reached in %g s (current %d)", command.line,
                      command.scene, command.seconds, ui->GetCurrentSceneType());
        error = text;
        return false;
    }
    case Op::Touch: press(command.x1, command.y1, command.x1, command.y1, 0); return true;
    case Op::Drag:
        // At least one move, since a drag of 0 seconds would otherwise lift at its start and never
        // reach the end point.
        press(command.x1, command.y1, command.x2, command.y2,
              std::max(1L, std::lround(command.seconds / kFrameSeconds)));
        return true;
    case Op::KeyBack:
        kelvo::RendererKeyDown(kelvo::kKeyCodeBack);
        frame();
        return true;
    case Op::Text:
        kelvo::RendererInsertText(command.text.c_str());
        frame();
        return true;
    case Op::Background: kelvo::RendererPause(); return true;
    case Op::Foreground: kelvo::RendererResume(); return true;
    case Op::LoseContext:
        // The old context goes with its GL names, as a phone's does.
        m_context.reset();
        // Makes the new context only after the old one is gone, so the two never overlap. The
        // renderer has to be initialised again before the next frame.
        if (!makeSurface(error)) return false;
        kelvo::RendererInit(m_options.width, m_options.height);
        frame();
        return true;
    case Op::Shot: return shot(command.text, error);
    case Op::OpenScene:
        kelvo::UIMgr::GetInstance()->ReplaceScene(command.scene, 0, 0, true);
        frame();
        return true;
    // The activity's reports: a movie of the desktop player is skipped; with
    // none playing, the start and end are reported as they are.
    case Op::MovieStart:
        if (!engine::DesktopVideo::installed()->isPlaying()) qk::qkMoviePlayer::shareMoviePlayer()->notifyStarts();
        frame();
        return true;
    case Op::MovieEnd:
        if (!engine::DesktopVideo::installed()->finish()) qk::qkMoviePlayer::shareMoviePlayer()->notifyFinished();
        frame();
        return true;
    case Op::OpenLayer:
        openLayer(command.text);
        frame();
        return true;
    case Op::SetDefault: engine::UserDefault::shared().setStringForKey(command.key.c_str(), command.text); return true;
    case Op::LoadHeroes: return loadHeroes(error);
    case Op::Hold: {
        // A second hold would overwrite the stored point, and release would then lift the first
        // finger in the wrong place.
        if (m_held) {
            error = "line " + std::to_string(command.line) + ": a finger is already held";
            return false;
        }
        // Stored already converted, so release sends the very same pixels even if the view's scale
        // has changed since.
        toFrame(command.x1, command.y1, &m_heldX, &m_heldY);
        kelvo::RendererTouchesBegin(0, m_heldX, m_heldY);
        m_held = true;
        frame();
        return true;
    }
    case Op::Release:
        if (!m_held) {
            error = "line " + std::to_string(command.line) + ": no finger is held";
            return false;
        }
        kelvo::RendererTouchesEnd(0, m_heldX, m_heldY);
        m_held = false;
        frame();
        return true;
    }
    return true;
}

// The agreement dialog opens itself; the other two are added to the running scene, and without one
// nothing is shown. Any word but "agreement" and "notice" gives the playtime layer, so the check
// on names is left to parseLine.
void HostSession::openLayer(const std::string& which) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (which == "agreement") {
        if (kelvo::AgreementLayer* dialog = kelvo::AgreementLayer::create()) dialog->open(true, false);
        return;
    }
    // The cast gives both branches a common type, as two unrelated class pointers cannot meet in
    // one conditional.
    engine::Node* layer = which == "notice" ? static_cast<engine::Node*>(kelvo::AntiAddiction::create(0))
                                            : kelvo::antiAddictionShowTimeLayer::create();
    if (layer && scene) scene->addChild(layer, 10);
}

// The hero screens' sample bag. The file is the package's own, but a
// package is outside input all the same: the lists are bounded.
bool HostSession::loadHeroes(std::string& error) {
    // The error message below spells this number out, so the two change together.
    constexpr Json::ArrayIndex kMostRows = 1000;
    engine::FileUtils& files = engine::FileUtils::shared();
    std::vector<unsigned char> bytes;
    Json::Value bag;
    std::string why;
    // Stops at the first failure. When the file cannot be read, why stays empty and the message
    // ends without a reason.
    if (!files.getFileData(files.fullPathForFilename(kHeroesFile), &bytes) ||
        !qk::readJson(reinterpret_cast<const char*>(bytes.data()),
                      reinterpret_cast<const char*>(bytes.data()) + bytes.size(), bag, &why) ||
        !bag.isObject()) {
        error = std::string("heroes: ") + kHeroesFile + " unreadable" + (why.empty() ? "" : ": " + why);
        return false;
    }
    const Json::Value& rows = bag["heroes"];
    const Json::Value& cards = bag["cards"];
    // The last check before the game is touched, so a refused file leaves the hero data as it was.
    if (!rows.isArray() || !cards.isArray() || rows.size() > kMostRows || cards.size() > kMostRows) {
        error = std::string("heroes: ") + kHeroesFile + " needs at most 1000 heroes and cards";
        return false;
    }
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    for (const Json::Value& element : rows) {
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        // Must come before AddHeroInfo, since the id it files the row under is read from the JSON.
        row->readJson(element);
        game->getHeroLib()->AddHeroInfo(row->id, row);
    }
    game->getHeroStorageLib()->AddHeroes(cards);
    // A missing or non-integer value falls back to the lower bound, and others are clamped: a bag
    // of 20000 becomes 9995, and a level of 0 becomes 1.
    game->setMaxBagNum(bag["bag"].isInt() ? std::clamp(bag["bag"].asInt(), 0, 9995) : 0);
    game->setUserLevel(bag["level"].isInt() ? std::clamp(bag["level"].asInt(), 1, 999) : 1);
    return true;
}

// The set both sorts the names and drops repeats: "B::x 1", "A::y" and "B::z" give A, B.
std::vector<std::string> TouchedStubClasses(const std::vector<std::string>& journal) {
    std::set<std::string> classes;
    for (const std::string& line : journal) {
        // "Class::method ..." or a free function's "Name ...".
        size_t end = line.find("::");
        if (end == std::string::npos) end = line.find(' ');
        if (end == std::string::npos) end = line.size();
        // An empty line, or one that begins with the separator, has no name and is skipped.
        if (end > 0) classes.insert(line.substr(0, end));
    }
    return std::vector<std::string>(classes.begin(), classes.end());
}

}  // namespace kelvohost
