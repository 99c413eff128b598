// The fight screens' fixture on the offscreen GL context: the fight's
// layout sections, each a picture of its own solid colour (the table below,
// which the probes read), a gate of one group, a hero in slot 1, the fight
// trace kept, and a running host scene for the layers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/shell/screens/ScreenTestSupport.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/GameScene.h"
#include "json/json.h"
#include "net/data/HeroStorageLib.h"
#include "world/GatePointConfig.h"

namespace fightscreen {

// One section: its picture's colour, where it stands (in its parent), and
// its node type (1 sprite, 4 menu item, 10 progress bar).
struct Section {
    const char* name;
    uint8_t r, g, b;
    int x, y;
    int type = 1;
};

// Design units; the background hangs from the top, 640 x 700, so a node of
// the background at (x, y) stands at (x, 260 + y) in the window.
constexpr int kBackgroundHeight = 700;
constexpr int kBackgroundFoot = 960 - kBackgroundHeight;
constexpr uint8_t kScene[3] = {20, 20, 90};

inline const std::vector<Section>& sections() {
    static const std::vector<Section> table = {
        {"Fight_MonsterHpBg", 200, 60, 60, 320, 650},
        {"Fight_ResPanel", 60, 200, 60, 40, 860},
        {"Fight_HeroPlat", 90, 90, 200, 320, 140},
        {"Fight_ActBG", 200, 200, 60, 78, 60},
        {"Fight_RoundOver_PVE", 60, 200, 200, 562, 60, 4},
        {"Fight_RoundOver_PVP", 60, 160, 200, 562, 60, 4},
        {"Fight_HeroImg", 230, 130, 30, 100, -60, 4},
        {"Fight_PlayerHpProgress", 250, 20, 20, 320, 240, 10},
        {"Fight_PlayerBruiseHpPanel", 120, 20, 120, 160, 240},
        {"Fight_PlayerBruiseHpProgress", 140, 40, 140, 0, 0, 10},
        {"Fight_ChessMask", 10, 10, 10, 600, 500},
        {"Fight_Danger", 255, 0, 128, 600, 100},
        {"Fight_Tips_Up_Bg", 150, 150, 150, 320, 700},
        {"Fight_Tips_Down_Bg", 170, 170, 170, 320, 600},
        {"Fight_EnemyActionLater", 30, 120, 30, 500, 700},
        {"Fight_Setting", 200, 0, 200, 600, 680, 4},
    };
    return table;
}

inline const Section& section(const std::string& name) {
    for (const Section& s : sections())
        if (name == s.name) return s;
    static const Section none{"", 0, 0, 0, 0, 0};
    return none;
}

inline uint32_t rgba(const Section& s) {
    return (uint32_t(s.r) << 24) | (uint32_t(s.g) << 16) | (uint32_t(s.b) << 8) | 0xFF;
}

const char* const kGate = R"({
  "monster_table":[{"monster_id":1,"monster_atk":5,"atk_interval":2,"start_round_of_atk":1,"monster_name":"a"}],
  "monster_list":[{"monster_ids":[1],"monster_hp":500,"monster_armor":0}]})";

constexpr int kGateId = 10001;

class FightScreenTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        std::string out;
        for (const Section& s : sections()) {
            const std::string picture = "pic/" + std::string(s.name) + ".png";
            out += "[" + std::string(s.name) + "]\nNodeType=" + std::to_string(s.type) + "\n" +
                   (s.type == 10 ? "Image=" : "Value=") + picture + "\nx=" + std::to_string(s.x) +
                   "\ny=" + std::to_string(s.y) + "\n";
        }
        return out + extraLayout();
    }
    virtual std::string extraLayout() const { return ""; }
    std::vector<Picture> pictures() const override {
        std::vector<Picture> out;
        for (const Section& s : sections()) {
            // Kept alive for the fixture's writing.
            static std::vector<std::string> names;
            names.push_back("pic/" + std::string(s.name) + ".png");
            out.push_back({names.back().c_str(), s.r, s.g, s.b});
        }
        out.push_back({"pic/scene.png", kScene[0], kScene[1], kScene[2], 640, kBackgroundHeight});
        return out;
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        kelvo::SetFightTraceSink(collect, &traces);
        mgr->Reset();
        for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
        mgr->SetFightMode(1);
        mgr->SetActMode(0);
        kelvo::GatePointConfig* gate = kelvo::GatePointConfig::create();
        gate->pass_id = kGateId;
        gate->background_pic = "pic/scene.png";
        mgr->AddPassInfo(gate);
        mgr->SetGateFootPrint(kGateId);
        Json::Value reply;
        Json::Reader().parse(kGate, reply);
        mgr->OnReceivePassInfo(reply);
        addCard(1, 1);
        // Held here: a test may replace the running scene.
        m_host = engine::Scene::create();
        m_host->retain();
        runStable(m_host);
    }
    void TearDown() override {
        if (m_context) {
            if (m_host) {
                m_host->removeAllChildren();
                m_host->release();
                m_host = nullptr;
            }
            step(0);
            mgr->Reset();
            for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
            kelvo::SetFightTraceSink(nullptr, nullptr);
        }
        ScreenTest::TearDown();
    }
    kelvo::BagDB* addCard(int id, int slot, int activeSkill = 0) {
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->id = id;
        card->hero_id = 100 + id;
        card->slot_id = slot;
        card->hp = 100;
        card->act = 10;
        card->heroDB.active_skill_id = activeSkill;
        game()->getHeroStorageLib()->setHeroInStorage(std::to_string(id).c_str(), card);
        return card;
    }
    // A layer built and initialised, not yet on the stage.
    static kelvo::GameLayer* made(int resumed) {
        auto* layer = new kelvo::GameLayer(resumed);
        EXPECT_TRUE(layer->init());
        layer->autorelease();
        return layer;
    }
    // A layer on the stage with its screen built (after initGame).
    kelvo::GameLayer* built(int resumed = 0) {
        kelvo::GameLayer* layer = made(resumed);
        m_host->addChild(layer);
        step(0.11f);
        return layer;
    }
    // Frames of 1/60 s for the seconds.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) step(1.0f / 60);
    }
    static void collect(const char* text, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }
    // Within 2 of 255 on every channel.
    static bool near(uint32_t got, uint32_t want) {
        for (int shift = 8; shift < 32; shift += 8) {
            const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
            if (a - b > 2 || b - a > 2) return false;
        }
        return true;
    }

    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    engine::Scene* m_host = nullptr;
    std::vector<std::string> traces;
};

}  // namespace fightscreen
