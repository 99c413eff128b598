// A fight-screen controller on a dealt board in a running scene: the team
// of the test, the default coefficients (or those of a test), the board's
// delegate, and a presenter that writes what it is asked to show. The enemy
// starts with 1000 of 1000 hp and armour 10, the own side with 500 of 1000
// hp, every slot with room for 100 energy.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/fight/FightBoardOracle.h"
#include "Classes/fight/FightValueSupport.h"
#include "draw/qkShaderSprite.h"
#include "fight/model/FightArgs.h"
#include "fight/model/FightMgr.h"
#include "fight/controller/FightPresenter.h"
#include "fight/controller/HeroFrame.h"
#include "fight/board/ZDNChess.h"
#include "net/data/HeroStorageLib.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "shell/GameSingleton.h"
#include "base/qkAvlTree.h"

namespace settletest {

// What the settlement asks the screen to show, one line per call.
class ShownLog : public kelvo::FightPresenter {
public:
    void DisplayEliminateValue(const char* config, int slot, double value, bool keep, bool big) override {
        char text[160];
        std::snprintf(text, sizeof text, "value %s %d %.4f %d %d", config, slot, value, keep, big);
        lines.push_back(text);
    }
    void AddShieldEffect() override { lines.push_back("shield"); }
    void PopFirstScrLabels() override { lines.push_back("pop"); }
    bool IsCutScenePlaying() const override { return cutScene; }
    bool cutScene = false;
    void DisplayEliminateFly(const kelvo::ELIMINATE_INFO& info) override {
        lines.push_back("fly " + std::to_string(info.kind) + " " + std::to_string(info.count) + " " +
                        std::to_string(info.statuses.size()));
    }
    void DisplayHpChange(int n, float delay, bool up) override {
        char text[64];
        std::snprintf(text, sizeof text, "hp %d %g%s", n, delay, up ? "" : " down");
        lines.push_back(text);
    }
    void UpdatePlayerInfo() override { lines.push_back("player"); }
    void SetBoardMask(bool covered) override { lines.push_back(std::string("mask ") + (covered ? "1" : "0")); }
    void MoveActPanel(float roundOverY, float actBgY, float duration) override {
        char text[96];
        std::snprintf(text, sizeof text, "panel %g %g %g", roundOverY, actBgY, duration);
        lines.push_back(text);
    }
    void PlaySound(const char* name) override { lines.push_back(std::string("sound ") + name); }
    void UpdateMovingStep(int steps) override { lines.push_back("steps " + std::to_string(steps)); }
    // The lines that begin with the text.
    std::vector<std::string> with(const std::string& head) const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(head, 0) == 0) found.push_back(line);
        return found;
    }
    std::vector<std::string> lines;
};

class SettleFixture : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        kelvo::SetFightTraceSink(collect, this);
        mgr->Reset();
        for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
        mgr->GetSceneInfo().Reset();
        stubs::resetJournal();
        storage().heroTree->clear();
        useCoefficients("{}");
        mgr->GetFightRandom().Reset();
        mgr->SetHighestChessKind(4);
        board = new kelvo::ChessBoard(6, 7, 90, 90);
        mgr->OnInitChessBoard(6, 7, board);
        mgr->GetFightRandom().AttachWithSeed(6, 7, 1234);
        scene->addChild(board->getBoardPicture());
        board->initChessBoard(false);
        setKinds(fighttest::quietBoard());
        controller = new kelvo::HeroFrame(0);
        scene->addChild(controller);
        controller->SetPresenter(&shown);
        board->setChessDelegate(controller);
        fighttest::setFightValue(1, 1, 1, 0, 1000);                                          // enemy hp
        fighttest::setFightValue(1, 6, 1, 0, 1000);                                          // enemy max hp
        fighttest::setFightValue(1, 3, 1, 0, 10);                                            // enemy armour
        fighttest::setFightValue(0, 1, 1, 0, 500);                                           // own hp
        fighttest::setFightValue(0, 6, 1, 0, 1000);                                          // own max hp
        for (int slot = 1; slot <= 4; ++slot) fighttest::setFightValue(0, 8, 1, slot, 100);  // max energy
    }
    void TearDown() override {
        board->setChessDelegate(nullptr);
        controller->removeFromParent();
        controller->release();
        mgr->OnInitChessBoard(6, 7, nullptr);
        board->release();
        mgr->GetFightRandom().Reset();
        kelvo::SetFightTraceSink(nullptr, nullptr);
        for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
        mgr->Reset();
        stubs::resetJournal();
        RunningSceneFixture::TearDown();
    }
    // Each trace text with the journal's length when it was written, so the
    // order of traced and journalled steps can be read.
    static void collect(const char* text, void* context) {
        auto* self = static_cast<SettleFixture*>(context);
        self->traces.push_back(text);
        self->traceJournalSizes.push_back(stubs::journal().size());
    }
    // The coefficients of a "pvpParameter" document.
    void useCoefficients(const std::string& document) {
        Json::Value value;
        Json::Reader().parse(document, value);
        mgr->OnReceivePVPParameter(value);
        kelvo::LoadFightCoefficients();
    }
    // Kinds set piece by piece on the dealt board (no filter).
    void setKinds(const std::string& digits) {
        const std::vector<int> kinds = fighttest::kindsOf(digits);
        for (int i = 0; i < 42; ++i) {
            kelvo::Chess* piece = board->getChess(i % 7, i / 7);
            kelvo::ChessConfigInfo* info = board->getChessConfigInfo(kinds[i]);
            if (info) piece->changeKindOf(info->picture.c_str(), info->kind);
        }
    }
    // A card of the team in a slot (element 1 fits red, 2 green, 3 blue).
    kelvo::BagDB* addHero(int slot, int element, float attack, bool inUse = true) {
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->id = slot;
        card->slot_id = slot;
        card->heroDB.element_type = element;
        storage().setHeroInStorage(std::to_string(slot).c_str(), card);
        mgr->LoadMyTeamHeroes();
        fighttest::setFightValue(0, 7, 1, slot, attack);
        kelvo::FIGHT_HERO_INFO* entry = controller->GetFightHeroInfo(slot);
        entry->hero = card;
        entry->inUse = inUse ? 1 : 0;
        return card;
    }
    kelvo::FIGHT_HERO_INFO& hero(int slot) { return *controller->GetFightHeroInfo(slot); }
    float plain(int side, int attribute, int unit) { return mgr->GetValue(side, attribute, 1, unit); }
    // Journal lines that begin with the text.
    static std::vector<std::string> linesOf(const std::string& head) {
        std::vector<std::string> found;
        for (const std::string& line : stubs::journal())
            if (line.rfind(head, 0) == 0) found.push_back(line);
        return found;
    }
    // Every trace text of the test, joined.
    std::string traceText() const {
        std::string text;
        for (const std::string& piece : traces) text += piece;
        return text;
    }
    // Frames of 1/60 s until done() or the seconds have passed.
    template <class Done>
    bool runUntil(Done done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            frame(1.0f / 60);
        }
        return done();
    }

    stubs::ScopedJournal journal;
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    static kelvo::HeroStorageLib& storage() { return *kelvo::GameSingleton::shareGameSingleton()->getHeroStorageLib(); }
    kelvo::ChessBoard* board = nullptr;
    kelvo::HeroFrame* controller = nullptr;
    ShownLog shown;
    std::vector<std::string> traces;
    std::vector<size_t> traceJournalSizes;
};

}  // namespace settletest
