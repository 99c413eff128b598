// Target sets of board skills on a real board: a row and a column (shape 3),
// five random cells of the whole board (shape 25: a freeze, whose value comes
// from the script engine, and a clear) and a plus of arms 2 (shape 57), one
// anchor after another over the 42 cells.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "QuietTraces.h"
#include "draw/qkShaderSprite.h"
#include "engine/base/Clock.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/script/ScriptHost.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"

namespace {

struct Stage {
    engine::ManualClock clock;
    kelvo::ChessBoard* board = nullptr;
};

Stage& stage() {
    static Stage s;
    if (s.board) return s;
    engine::setClock(&s.clock);
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(640, 960);
    director->getOpenGLView()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    engine::Scene* scene = engine::Scene::create();
    director->startAnimation();
    director->runWithScene(scene);
    director->step(0);
    engine::ScriptHost& host = engine::ScriptHost::shared();
    if (host.start()) std::atexit([] { engine::ScriptHost::shared().shutdown(); });
    if (host.resetGlobal())
        host.runScriptText("var skill_formula = { get_result: function (id, x) { return x + id / 10; } };",
                           "formulas.js");
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    s.board = new kelvo::ChessBoard(6, 7, 90, 90);
    scene->addChild(s.board->getBoardPicture());
    mgr->OnInitChessBoard(6, 7, s.board);
    mgr->GetFightRandom().AttachWithSeed(6, 7, 20261227);
    s.board->initChessBoard(false);
    return s;
}

void BM_BoardSkillTargetSet(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    stage();
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    const int shape = static_cast<int>(state.range(0));
    const int type = static_cast<int>(state.range(1));
    // Target mode 1 (prepared, not paid). A freeze cut to its count asks the
    // formula for its value once per set; a clear takes the first cells.
    kelvo::SKILL_EFFECT_ARG effect;
    effect.skillId = 7001;
    effect.fifth = type * 1000 + 100 + shape;
    effect.formulaId = 10;
    mgr->ExcuteBoardSkill(effect);
    int anchor = 0;
    size_t cells = 0;
    for (auto _ : state) {
        mgr->SetBoardSkillTargetSetByAnchorPoint(anchor / 7, anchor % 7);
        cells += mgr->GetBoardSkillTargetSet().size();
        anchor = (anchor + 1) % 42;
    }
    mgr->ResetBoardSkillTarget();
    if (cells == 0) state.SkipWithError("no target cell");
    state.SetItemsProcessed(state.iterations());
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BoardSkillTargetSet)
    ->ArgNames({"shape", "type"})
    ->Args({3, 1})
    ->Args({25, 3})
    ->Args({25, 1})
    ->Args({57, 3});

}  // namespace
