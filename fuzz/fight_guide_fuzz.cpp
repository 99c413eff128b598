// The guide fight file a package download may replace: the bytes become
// ini/fight_guide.ini, then each of its first sections (up to kSections) is
// read as a fight does: the board drawn from its kinds, its tips looked up
// by round, its forced moves shown, checked, stepped and reverted.
#include <string>
#include <vector>

#include "FightFuzzSupport.h"
#include "FuzzSupport.h"
#include "IniFuzzSupport.h"
#include "draw/qkShaderSprite.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "fight/board/FightRandom.h"
#include "fight/board/ZDNChess.h"
#include "fight/model/FightMgr.h"
#include "shell/text/IniMgr.h"
#include "shell/text/MyIni.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"

namespace {

constexpr const char* kGuideFile = "ini/fight_guide.ini";
constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr size_t kSections = 4;
// Forced moves stepped per section: more only repeats the same reads.
constexpr int kMoves = 8;
constexpr int kRounds = 4;

// The fight's world, its folder also the resource root the guide file is
// read from.
fuzzsupport::FightWorld& world() {
    static fuzzsupport::FightWorld& w = []() -> fuzzsupport::FightWorld& {
        fuzzsupport::FightWorld& shared = fuzzsupport::FightWorld::shared();
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setResourceRoot(shared.folder);
        files.setSearchPaths({""});
        return shared;
    }();
    return w;
}

// One section as the fight plays it on a fresh board.
void playSection(fuzzsupport::FightWorld& w, kelvo::CFightMgr* mgr, const std::string& section) {
    engine::Director* d = engine::Director::getInstance();
    mgr->GetFightRandom().Reset();
    mgr->InitGuideData(section.c_str());
    auto* board = new kelvo::ChessBoard(kRows, kColumns, 90, 90);
    w.scene->addChild(board->getBoardPicture());
    mgr->OnInitChessBoard(kRows, kColumns, board);
    board->initChessBoard(false);
    board->SetMovingSteps(5);
    for (int round = 0; round < kRounds; ++round) {
        mgr->GetFightInfo(0).round = round;
        for (int kind : {2, 3, 4, 5, 6}) {
            (void)mgr->GetEvnetTipCfg(kind, round);
            (void)mgr->GetEventStatus(kind, -1);
        }
    }
    (void)mgr->GetJoinSlot();
    for (int move = 0; move < kMoves; ++move) {
        if (engine::Node* arrow = mgr->CreateGuideArrow()) w.scene->addChild(arrow);
        engine::Rect rect;
        (void)mgr->GetForceMoveRect(rect);
        (void)mgr->IsChessLayoutValid();
        // A played move: the steps the arrow expects, a changed layout.
        mgr->SetGuideExpectedSteps(mgr->getCurAct());
        if (kelvo::Chess* piece = board->getChess(move % kColumns, move % kRows))
            board->replaceChessKind(piece, static_cast<kelvo::KindOfChess>((piece->getKind() + 1) % 5));
        mgr->PrepairNextForceMove();
    }
    mgr->RevertChessLayout();
    for (int frame = 0; frame < 3; ++frame) d->step(1.0f);
    mgr->OnDelayForceFin(true);
    kelvo::UIMgr::GetInstance()->CloseMsgBox(nullptr, -1);
    w.scene->removeAllChildrenWithCleanup(true);
    mgr->DetachChessBoard(board);
    board->release();
    mgr->ClearGuideData();
    mgr->GetFightInfo(0).round = 0;
    d->step(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    fuzzsupport::FightWorld& w = world();
    stubs::resetJournal();
    if (!fuzzsupport::writeFile(w.folder + kGuideFile, data, size)) return 0;
    const std::vector<std::string> sections = fuzzsupport::reloadedSections(kGuideFile, kSections);
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    for (const std::string& section : sections) playSection(w, mgr, section);
    mgr->GetFightRandom().Reset();
    kelvo::UIMgr::GetInstance()->ForgetRecorded();
    stubs::resetJournal();
    return 0;
}
