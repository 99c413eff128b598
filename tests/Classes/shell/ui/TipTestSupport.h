// Tips as the game tests see them: the real tip layers on the scenes the
// director holds, read back as their texts. The stage gives the layout the
// tip sections that build without pictures, so tests without a GL context
// see their tips too.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/TipLayer.h"
#include "shell/ui/UIMgr.h"

namespace tiptest {

constexpr const char* kLayoutFile = "ini/ui_element.ini";
// TipStage's argument for tests that run no scene of their own.
constexpr bool kWithScene = true;

// The default tip sections in memory (a background sprite without picture
// and its labels) for the life of the stage; both tables are forgotten at
// its end (and read afresh should a resource update find the file). Tests
// that draw their tips write layouts of their own instead.
class TipStage {
public:
    // withScene: a plain scene runs for the stage's life, for tests that
    // have none of their own.
    explicit TipStage(bool withScene = false) : m_withScene(withScene) {
        if (withScene) {
            engine::Director* director = engine::Director::getInstance();
            director->purge();
            // The purge freed the scene the screen manager may still name.
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director->startAnimation();
            director->runWithScene(engine::Scene::create());
            director->step(0);
        }
        forget();
        CIniMgr* ini = CIniMgr::GetInstance();
        ini->SetValue(kLayoutFile, "TipBg", "NodeType", "1");
        for (const char* label : {"TipText", "TipTextMain", "TipTextExtra"})
            ini->SetValue(kLayoutFile, label, "NodeType", "2");
    }
    ~TipStage() {
        forget();
        if (m_withScene) engine::Director::getInstance()->purge();
    }
    TipStage(const TipStage&) = delete;
    TipStage& operator=(const TipStage&) = delete;

private:
    bool m_withScene;
    static void forget() {
        CIniMgr::GetInstance()->Reload(kLayoutFile);
        CIniMgr::GetInstance()->Reload(kelvo::TipLayer::kTipIni);
    }
};

// The scenes a tip can be on: the running and the next one, and for a
// transition both of its scenes.
inline std::vector<engine::Node*> stageScenes() {
    std::vector<engine::Node*> out;
    engine::Director* director = engine::Director::getInstance();
    for (engine::Scene* scene : {director->getRunningScene(), director->getNextScene()}) {
        if (!scene) continue;
        std::vector<engine::Node*> found{scene};
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
            found = {transition->getOutScene(), transition->getInScene()};
        for (engine::Node* node : found)
            if (node && std::find(out.begin(), out.end(), node) == out.end()) out.push_back(node);
    }
    return out;
}

inline std::vector<kelvo::TipLayer*> tipLayers() {
    std::vector<kelvo::TipLayer*> tips;
    for (engine::Node* scene : stageScenes()) {
        std::vector<engine::Node*> all;
        GetNodeAllChild(scene, all);
        for (engine::Node* node : all)
            if (auto* tip = dynamic_cast<kelvo::TipLayer*>(node)) tips.push_back(tip);
    }
    return tips;
}

// One line per tip attached now, in the order they were attached on each
// scene: "Tip text", "Tip text | extra", with a template
// "Tip Template: text | extra".
inline std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (kelvo::TipLayer* tip : tipLayers()) {
        std::string line = tip->GetMainText();
        if (!tip->GetExtraText().empty()) line += " | " + tip->GetExtraText();
        if (!tip->GetTemplateName().empty()) line = tip->GetTemplateName() + ": " + line;
        out.push_back("Tip " + line);
    }
    return out;
}

// Takes the shown tips off their scenes, as a journal reset forgets lines.
inline void clear() {
    for (kelvo::TipLayer* tip : tipLayers()) tip->removeFromParent();
}

}  // namespace tiptest
