// What the screen benches share: a package in a temporary folder (removed at
// exit) with its layout and text files and solid pictures, the box glyphs,
// the stepped clock, the 640 x 960 design window drawn at a frame size, and
// the lookup of a screen's layer by class.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "engine/text/FontRenderer.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"

namespace screenbench {

// The stepped clock the screens run on.
inline engine::ManualClock& clock() {
    static engine::ManualClock* made = new engine::ManualClock();
    return *made;
}

// A width x height picture of one opaque colour.
inline void writePicture(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    engine::Image::writePNG(path, rgba.data(), width, height, true);
}

// The folder (ending in "/") of a new package named for the bench: its
// "ini/ui_element.ini" and "ini/strRes.ini", a writable folder searched
// first, the layout loaded, box glyphs and, when asked, the stepped clock.
inline std::string makePackage(const char* name, const std::string& layout, const std::string& texts,
                               bool steppedClock = true) {
    std::string templ = (std::filesystem::temp_directory_path() / ("kelvo-" + std::string(name) + "-XXXXXX")).string();
    char* made = mkdtemp(templ.data());
    const std::string dir = std::string(made ? made : templ.c_str()) + "/";
    std::filesystem::create_directories(dir + "ini");
    std::filesystem::create_directories(dir + "writable");
    std::ofstream(dir + "ini/ui_element.ini", std::ios::binary) << layout;
    std::ofstream(dir + "ini/strRes.ini", std::ios::binary) << texts;
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setResourceRoot(dir);
    files.setWritablePath(dir + "writable/");
    files.setSearchPaths({dir + "writable/", ""});
    CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
    engine::FontRenderer::setGlyphSource(&engine::FontRenderer::renderBoxFont);
    if (steppedClock) engine::setClock(&clock());
    static std::vector<std::string>* s_made = new std::vector<std::string>();
    if (s_made->empty())
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& folder : *s_made) std::filesystem::remove_all(folder, ignored);
        });
    s_made->push_back(dir);
    return dir;
}

// The design window drawn onto a width x height frame of the shared context.
inline void designWindow(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    director->getOpenGLView()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    director->resetWinSize();
    director->setProjection(engine::Projection::TwoD);
}

// The hero screens' fixture formulas (cal_hero_formula(id, l) = id + l,
// maxCost(x) = x + 29) in a started script host, shut down at exit.
inline bool startHeroFormulas() {
    engine::ScriptHost& host = engine::ScriptHost::shared();
    if (!host.start() || !host.resetGlobal() ||
        !host.runScriptText("function cal_hero_formula(id, l) { return id + l; }\n"
                            "var formula = { maxCost: function(x) { return x + 29; } };\n",
                            "formulas.js"))
        return false;
    std::atexit([] { engine::ScriptHost::shared().shutdown(); });
    return true;
}

// One frame of 1/60 s on the stepped clock.
inline void frame(engine::Director* director) {
    clock().advanceSeconds(1.0 / 60);
    director->step(1.0f / 60);
}

// The first node of the class under root (root included), or null.
template <class Wanted>
Wanted* findIn(engine::Node* root) {
    std::vector<engine::Node*> all;
    GetNodeAllChild(root, all);
    for (engine::Node* node : all)
        if (auto* hit = dynamic_cast<Wanted*>(node)) return hit;
    return nullptr;
}

}  // namespace screenbench
