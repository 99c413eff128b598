// The fight save a resumed fight reads back from disk (it may be damaged):
// the bytes become "Fight_<id>.data" in a temporary writable folder, then the
// three readers run onto a fresh board.
#include <string>

#include "FightFuzzSupport.h"
#include "FuzzSupport.h"
#include "draw/qkShaderSprite.h"
#include "fight/model/FightMgr.h"
#include "fight/board/FightRandom.h"
#include "fight/board/ZDNChess.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr long long kUserId = 77;

// Back to a manager that has just started, so no run sees the last one's.
void wipe(kelvo::CFightMgr* mgr) {
    for (int s = 0; s < kelvo::kFightSides; ++s) mgr->GetFightInfo(s) = kelvo::FIGHT_INFO();
    mgr->StatisticsClear();
    mgr->SetActMode(0);
    mgr->SetMonsterGroupIndex(0);
    mgr->SetGateFootPrint(-1);
    mgr->GetFightRandom().Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    fuzzsupport::FightWorld& w = fuzzsupport::FightWorld::shared();
    stubs::resetJournal();
    kelvo::GameSingleton::shareGameSingleton()->SetUserId(static_cast<int>(kUserId));
    kelvo::GameSingleton::shareGameSingleton()->SetServerTimeMsSync(1.0e12);
    const std::string path = w.folder + "Fight_" + std::to_string(kUserId) + ".data";
    (void)fuzzsupport::writeFile(path, data, size);
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    mgr->SetFightMode(1);
    mgr->LoadKeyValue();
    auto* board = new kelvo::ChessBoard(kRows, kColumns, 90, 90);
    w.scene->addChild(board->getBoardPicture());
    mgr->OnInitChessBoard(kRows, kColumns, board);
    board->initChessBoard(true);
    mgr->LoadFightValue();
    mgr->OnInitChessBoard(kRows, kColumns, nullptr);
    board->getBoardPicture()->removeFromParent();
    board->release();
    wipe(mgr);
    return 0;
}
