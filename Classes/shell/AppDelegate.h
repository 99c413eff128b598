// The library's start: the application object the engine drives through
// launch, background and foreground, the two start-up hooks that run later on
// the road to the first screen, and the renderer entries the platform's
// renderer calls (wrapped as JNI exports by the entry file, called directly
// by the desktop host). Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Application.h"

namespace kelvo {

// Exactly one is made, by the first renderer init, and it lives for the
// process (tests make their own).
class GameApplication : public engine::Application {
public:
    // Flushes the user defaults.
    ~GameApplication() override;
    // The 17 launch steps; true.
    bool applicationDidFinishLaunching() override;
    // Platform hook, the director's animation stops, every sound pauses.
    void applicationDidEnterBackground() override;
    // Platform hook, the director's animation starts, every sound resumes.
    void applicationWillEnterForeground() override;
};

// The resource folders in search order (the first that holds a file wins).
constexpr int kResourceFolderCount = 15;
extern const char* const kResourceFolders[kResourceFolderCount];

// The design size for a frame: 640 wide when h / w >= 1.5, else 960 high,
// the other side following the aspect (products in float before dividing).
engine::Size DesignSizeForFrame(float width, float height);

// The launch scene's hook, 0.03 s after it shows: the shader manager exists
// from here on.
void AppDidFinishLaunching();

// The end of a resource check: the first call in a process loads the texture
// packs, registers the script bindings, starts the script engine and runs
// "game.js"; later calls only log.
void AppDidFinishResUpdate();

// ---- renderer entries ----
// Each time the GL surface is made: the first makes the application and
// launches it; a later one (the context was lost) only restores GL state.
// A side outside 1 to kMaxSurfaceSide is refused with one log line.
constexpr int kMaxSurfaceSide = 16384;
void RendererInit(int width, int height);
// One frame of the director on the engine clock.
void RendererDrawFrame();
// Touches in frame pixels, y down.
void RendererTouchesBegin(int id, float x, float y);
void RendererTouchesEnd(int id, float x, float y);
void RendererTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
void RendererTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);
// A platform key; the back key (Android's code 4) goes to the keypad
// dispatcher. True when the key was handled.
constexpr int kKeyCodeBack = 4;
bool RendererKeyDown(int keyCode);
// The keyboard's text for the edit box whose entry is open; nothing when none.
void RendererInsertText(const char* text);
// The activity's pause and resume: the application's background and
// foreground hooks (nothing before the first init).
void RendererPause();
void RendererResume();

}  // namespace kelvo
