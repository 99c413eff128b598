// The scene bookkeeping of the UI manager as the game tests see it: a known
// start and one line for where the game stands.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "shell/screens/SceneFactory.h"
#include "shell/ui/UIMgr.h"

namespace navtest {

// Empties the back stack and walks the path: the first scene becomes current
// without a push, each next one is entered with a push.
inline void start(std::initializer_list<int> path) {
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    while (!ui->GetSceneStack().empty()) ui->ResetSceneStack();
    bool first = true;
    for (int type : path) {
        ui->ReplaceScene(type, 0, 0, !first);
        first = false;
    }
}

// "at <type>, <init>, <transition> back <type of the newest entry or ->".
inline std::string where() {
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    const kelvo::SCENE_PARAM& at = ui->GetCurrentSceneParam();
    const auto& stack = ui->GetSceneStack();
    return "at " + std::to_string(at.type) + ", " + std::to_string(at.initData) + ", " + std::to_string(at.transition) +
           " back " + (stack.empty() ? "-" : std::to_string(stack.back().type));
}

// where() once a screen was entered with a push since start(), else nothing:
// the last line of a test's effects.
inline std::vector<std::string> entered() {
    if (kelvo::UIMgr::GetInstance()->GetSceneStack().empty()) return {};
    return {where()};
}

// Holds the scene object current at its making, so that a switch (a new
// object) cannot be mistaken for it.
class Shown {
public:
    Shown() : m_scene(kelvo::UIMgr::GetInstance()->GetCurrentSceneObject()) {
        if (m_scene) m_scene->retain();
    }
    ~Shown() {
        if (m_scene) m_scene->release();
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    bool switched() const { return kelvo::UIMgr::GetInstance()->GetCurrentSceneObject() != m_scene; }

private:
    engine::Node* m_scene;
};

// Plain placeholder scenes stand in for the screens of these numbers for the
// object's life, for tests whose rules look only at a scene's number: the
// real screens' own work (requests, the resource check) stays out.
template <int... Ids>
class StandIns {
public:
    StandIns() { (kelvo::CMySceneFactory::SetCreator(Ids, &make<Ids>), ...); }
    ~StandIns() { (kelvo::CMySceneFactory::SetCreator(Ids, nullptr), ...); }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

private:
    template <int Id>
    static kelvo::QMyScene* make() {
        return kelvo::PlaceholderScene::create(Id, "stand-in");
    }
};

}  // namespace navtest
