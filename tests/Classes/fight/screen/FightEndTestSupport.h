// The end-of-fight layers' fixture on the offscreen GL context: their
// layout sections (sprites of solid colours from the table, text labels,
// buttons), the texts with their conversions, a formula script whose values
// a test can work out by hand, a running host scene, and the fight manager
// at its start in fight mode 1.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/screens/ScreenTestSupport.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/AudioEngine.h"
#include "fight/model/FightMgr.h"
#include "shell/platform/GameSound.h"
#include "support/TestSupport.h"
#include "world/GatePointConfig.h"

namespace fightend {

// A section of the layout: its node type (1 sprite, 2 text, 4 button, 0 a
// table, 10 a progress bar) and, for pictures, the colour.
struct Section {
    // Serves three uses: the section header in layout(), the file stem in picture() and the key
    // that section() looks up, so it must be unique in the table.
    const char* name;
    // Decides which keys layout() writes. Type 14 also occurs; it gets no value line, just its
    // type and position.
    int type;
    // Read for types 1, 4 and 10. The position follows the colour in the aggregate, so a text row
    // with its own position must spell out 0, 0, 0 first.
    uint8_t r = 0, g = 0, b = 0;
    int x = 320, y = 480;
};

// One row feeds the layout text, the picture list and the expected colour, so a new section is
// added here once. Channels are multiples of 17 and no two picture rows share a colour, so two of
// them differ by at least 17 somewhere and near(), with its tolerance of 2, can't take one for the
// other.
inline const std::vector<Section>& sections() {
    static const std::vector<Section> table = {
        {"Fight_UpLevEffect", 1, 17, 34, 51},
        {"Fight_LevelUp_Lev", 14},
        {"Fight_LevelUp_Bg", 1, 34, 51, 68, 320, 300},
        {"Fight_LevelUp_En", 2},
        {"Fight_LevelUp_EnC", 2},
        {"Fight_LevelUp_EnR", 2},
        {"Fight_LevelUp_Cost", 2},
        {"FullScrMask", 1, 51, 68, 85, 600, 900},
        {"Fight_Win", 1, 68, 85, 102, 100, 900},
        {"Fight_Lose", 1, 85, 102, 119, 100, 900},
        {"FightRebirth_Common", 1, 102, 119, 136, 320, 700},
        {"FightRebirth_TableView", 0},
        {"FightRebirth_Frame", 1, 119, 136, 153, 320, 200},
        {"FightRebirth_Cost_Gem", 2},
        {"FightRebirth_MyGem", 2},
        {"FightSpoilCommon_TitleText", 2},
        {"FightSpoilCommon_TitleBg", 1, 136, 153, 170, 20, 20},
        {"FightSpoilCommon_Soul", 2},
        {"FightSpoilCommon_Gold", 2},
        {"FightSpoilCommon_Star", 2},
        {"Fight_Rebirth_Btn_Ok", 4, 153, 170, 187, 200, 100},
        {"Fight_Rebirth_Btn_Cancel", 4, 170, 187, 204, 440, 100},
        {"PVPResult_BtnOk", 4, 187, 204, 221, 200, 100},
        {"PVPResult_BtnSee", 4, 204, 221, 238, 440, 100},
        {"PVPRankResult_WinTitle", 1, 221, 238, 255, 320, 800},
        {"PVPRankResult_LoseTitle", 1, 238, 255, 0, 320, 800},
        {"PVPRankResultMedals", 1, 255, 0, 17, 320, 600},
        {"PVPRankResultRank", 2},
        {"PVPRankResultPoints", 2},
        {"PVPRankResultSay", 2},
        {"FightResult_WinTitle", 1, 0, 17, 34, 320, 760},
        {"FightResult_LoseTitle", 1, 17, 0, 34, 320, 760},
        {"FightResult_WinTip", 1, 34, 0, 17, 320, 720},
        {"FightResult_TimeOutTip", 1, 51, 0, 34, 320, 720},
        {"FightResult_LoseTip", 1, 68, 0, 51, 320, 720},
        {"FightResult_CasualReward", 1, 85, 0, 68, 0, 400},
        {"ResourceNode_FightResult", 1, 102, 0, 85},
        {"ResourceImg", 1, 119, 0, 102},
        {"FightResult_Common", 1, 136, 0, 119, 320, 700},
        {"FightResult_TableView", 0},
        {"FightResult_Frame", 1, 153, 0, 136, 320, 400},
        {"FightResult_ExpBg", 1, 170, 0, 153, 320, 300},
        {"FightSpoil_ExpProgress", 10, 187, 0, 170, 0, 0},
        {"FightSpoil_Lev", 2},
        {"FightSpoil_Exp", 2},
        {"FightSpoil_ExpInc", 2},
        {"FightResult_StageName", 2},
        {"FightResult_Assess", 2, 0, 0, 0, 200, 500},
        {"FightResult_AssessPoints", 2, 0, 0, 0, 400, 500},
        {"GenerallyBtn", 4, 204, 0, 187, 560, 500},
        {"DetailsBtn", 4, 221, 0, 204, 560, 500},
        {"FightResult_Title_Col_1", 2, 0, 0, 0, 100, 600},
        {"FightResult_Title_Col_2", 2, 0, 0, 0, 300, 600},
        {"FightResult_Value_Col_1", 2, 0, 0, 0, 200, 600},
        {"FightResult_Value_Col_2", 2, 0, 0, 0, 400, 600},
        {"FightResult_Quit_Single", 4, 238, 0, 221, 320, 60},
        {"FightResult_Title", 1, 255, 0, 238, 320, 880},
        {"ResultAssessL", 1, 0, 34, 0, 220, 820},
        {"ResultAssessM", 1, 0, 51, 17, 320, 820},
        {"ResultAssessR", 1, 0, 68, 34, 420, 820},
        {"ResultAssessEftL", 1, 0, 85, 51, 220, 820},
        {"ResultAssessEftM", 1, 0, 102, 68, 320, 820},
        {"ResultAssessEftR", 1, 0, 119, 85, 420, 820},
        {"FightSpoil_LevelUpEffect", 1, 0, 136, 102, 0, 0},
        {"FightSetting_TitleBg", 1, 0, 153, 119, 320, 900},
        {"FightSetting_EffectSetting", 4, 0, 170, 136, 320, 700},
        {"FightSetting_LeftHandOn", 4, 0, 187, 153, 320, 600},
        {"FightSetting_LeftHandOff", 4, 0, 204, 170, 320, 600},
        {"FightSetting_Spoil", 4, 0, 221, 187, 320, 500},
        {"FightSetting_QuitFight", 4, 0, 238, 204, 320, 400},
        {"FightSetting_TitleInfo", 2},
        {"FightSetting_BackToGame", 4, 0, 255, 221, 320, 200},
        {"SettingSkillEffectOpen", 4, 17, 17, 0, 320, 500},
        {"SettingSkillEffectClose", 4, 34, 34, 0, 320, 500},
        {"FightSpoil_Common", 1, 51, 51, 0, 320, 700},
        {"FightSpoil_TableView", 0},
        {"FightSpoil_Frame", 1, 68, 68, 0, 320, 300},
        {"FightSpoil_StageName", 2},
        {"WorldBossResult_Leave", 4, 85, 85, 0, 320, 100},
        {"WorldBossResult_Boss", 2},
        {"FullScrDarkMask", 1, 102, 102, 0, 320, 480},
        {"Fight_Victory", 1, 119, 119, 0, 320, 800},
        {"WorldBossResult_Damage", 2},
    };
    return table;
}

// For "Fight_Win" this gives "pic/Fight_Win.png". layout() and pictures() both build the path
// here, which keeps the layout pointing at files that are registered.
inline std::string picture(const Section& s) { return std::string("pic/") + s.name + ".png"; }

// The recorded log lines holding the fragment.
inline int count(const testsupport::LogRecorder& log, const std::string& fragment) {
    // Counts lines, not occurrences: a line holding the fragment twice adds 1, and an empty
    // fragment matches every line.
    int n = 0;
    for (const std::string& line : log.lines()) n += line.find(fragment) != std::string::npos;
    return n;
}

// Worked values: maxEnergy(10) is 60, upgradeEnergyRecovery(3) is 31.5 as script division keeps
// the fraction, energyRecovery(2) is 265, maxCost is 30 up to level 10 and 36 at 12. battleReward
// reads formula.score at the call, so a test sets its reward by assigning that field beforehand.
const char* const kFormulas = R"(var formula = {
  maxEnergy: function (l) { return 40 + 2 * l; },
  upgradeEnergyRecovery: function (l) { return 30 + l / 2; },
  energyRecovery: function (l) { return 300 - 17.5 * l; },
  maxCost: function (l) { return l < 10 ? 30 : 30 + (l - 10) * 3; },
  reviveCost: function (c) { return c * 2; },
  playerUpgradeWholeExp: function (l) { return 100 * (l - 1); },
  playerUpgradeRequireExp: function (l) { return 100; },
  score: 0,
  battleReward: function () { return formula.score; }
};)";

// SetUp uses this id both for the gate it adds and for the manager's footprint; the two must
// agree.
constexpr int kGateId = 10001;

// The overrides turn the section table into resources for the base fixture, and subclasses add
// their own through extraLayout() and extraTexts(). Without a GL context SetUp stops early and
// m_host stays null, so a test must check m_context before using it.
class FightEndTest : public screentest::ScreenTest {
protected:
    // The row for "Fight_Win" becomes the header [Fight_Win], then NodeType=1,
    // Value=pic/Fight_Win.png, x=100 and y=900, one per line.
    std::string layout() const override {
        std::string out;
        for (const Section& s : sections()) {
            out += "[" + std::string(s.name) + "]\nNodeType=" + std::to_string(s.type) + "\n";
            if (s.type == 1 || s.type == 4) out += "Value=" + picture(s) + "\n";
            if (s.type == 2) out += "Value=\n";
            // The tables' view size and direction under the keys the layout reads.
            if (s.type == 0 && std::string(s.name).find("_TableView") != std::string::npos)
                out += "CellW=100\nCellH=100\nw=500\nh=120\ndir=0\n";
            // A progress bar names its picture under Image, where sprites and buttons use Value.
            if (s.type == 10) out += "Image=" + picture(s) + "\n";
            if (std::string(s.name) == "FightResult_Title_Col_1") out += "eLineHeight=30\n";
            out += "x=" + std::to_string(s.x) + "\ny=" + std::to_string(s.y) + "\n";
        }
        return out + extraLayout();
    }
    // Appended straight after the table's last section, so the text must open with a section
    // header of its own; bare keys would land in "WorldBossResult_Damage".
    virtual std::string extraLayout() const { return ""; }
    // Takes the same types for which layout() writes a picture path. A new picture type has to be
    // added in both places.
    std::vector<Picture> pictures() const override {
        static std::vector<std::string> names;
        std::vector<Picture> out;
        for (const Section& s : sections())
            if (s.type == 1 || s.type == 4 || s.type == 10) {
                names.push_back(picture(s));
                out.push_back({names.back().c_str(), s.r, s.g, s.b});
            }
        return out;
    }
    // Zero, win and lose variants are worded differently so that a label shows which key was
    // picked: 5 and 2 give "Rank 5 up 2" or "Rank 5 down 2". The last line ends in a newline, so
    // extraTexts() starts on a fresh one.
    std::string texts() const override {
        return "STR_FIGHT_LEV_UP_EN=Cap +%d (%d to %d)\n"
               "STR_FIGHT_LEV_UP_EN_C=Energy +%d (%d to %d)\n"
               "STR_FIGHT_LEV_UP_EN_R=Faster %s (%s to %s)\n"
               "STR_FIGHT_LEV_UP_COST=Cost +%d (%d to %d)\n"
               "STR_FIGHT_REBIRTH_MY_GEM=You hold %d\n"
               "STR_FIGHT_BUY_GEM=Buy gems\n"
               "STR_FIGHT_BUY_GEM_TIP=Not enough\n"
               "STR_FIGHT_PVP_RESULT_RANK_ZERO=Rank %d, %d\n"
               "STR_FIGHT_PVP_RESULT_RANK_WIN=Rank %d up %d\n"
               "STR_FIGHT_PVP_RESULT_RANK_LOSE=Rank %d down %d\n"
               "STR_FIGHT_PVP_RESULT_POINTS_ZERO=Points %d, %d\n"
               "STR_FIGHT_PVP_RESULT_POINTS_WIN=Points %d +%d\n"
               "STR_FIGHT_PVP_RESULT_POINTS_LOSE=Points %d -%d\n"
               "STR_FIGHT_PVP_RESULT_SAY_WIN=Well fought\n"
               "STR_FIGHT_PVP_RESULT_SAY_LOSE=Next time\n"
               "STR_WORLDBOSS_RESULT_BOSS_ACTIVE=Still standing\n"
               "STR_WORLDBOSS_RESULT_BOSS_DOWN=Down\n"
               "STR_WORLDBOSS_RESULT_BOSS_LOST=Gone\n"
               "STR_WORLDBOSS_RESULT_DAMAGE=Dealt %d\n"
               "STR_WORLDBOSS_RESULT_DAMAGE_TOO_LATE=Too late for %d\n" +
               extraTexts();
    }
    virtual std::string extraTexts() const { return ""; }
    void SetUp() override {
        ScreenTest::SetUp();
        // TearDown makes the same check, as nothing below has been set up in this case.
        if (!m_context) return;
        engine::ScriptHost& host = engine::ScriptHost::shared();
        // A fresh global comes before the formulas, so a score assigned by an earlier test doesn't
        // carry over.
        ASSERT_TRUE(host.resetGlobal());
        ASSERT_TRUE(host.runScriptText(kFormulas, "formulas.js"));
        // The manager is a singleton that outlives the test, so its fight state is put back piece
        // by piece before the gate is added.
        mgr->Reset();
        for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
        mgr->StatisticsClear();
        mgr->SetFightMode(1);
        mgr->SetActMode(0);
        mgr->GetFightResult() = kelvo::FIGHT_RESULT();
        kelvo::GatePointConfig* gate = kelvo::GatePointConfig::create();
        gate->pass_id = kGateId;
        gate->energy_cost = 6;
        mgr->AddPassInfo(gate);
        mgr->SetGateFootPrint(kGateId);
        m_host = engine::Scene::create();
        // The fixture holds its own reference, which keeps m_host valid until TearDown releases
        // it.
        m_host->retain();
        runStable(m_host);
        // Drops whatever was journalled during set-up, so the first played() reports the test's
        // own sounds.
        engine::AudioEngine::shared().clearJournal();
    }
    // Undoes SetUp in reverse: the layers leave the scene and a zero-length step runs before the
    // manager they were using is reset, and the base fixture goes last.
    void TearDown() override {
        if (m_context) {
            m_host->removeAllChildren();
            m_host->release();
            m_host = nullptr;
            step(0);
            mgr->Reset();
            mgr->GetFightResult() = kelvo::FIGHT_RESULT();
            CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
        }
        ScreenTest::TearDown();
    }
    // The sound keys below play these files.
    void sounds(const std::string& lines) {
        shelltest::putFile(m_folders.resources(), kelvo::GameSound::kSoundIni, "[Res]\n" + lines);
        // Each name runs from an equals sign to the end of its line: "A=s/a.mp3" creates s/a.mp3.
        // A missing final newline is fine, since substr stops at the end of the text. File names
        // must not contain an equals sign, as the search would take it for another entry.
        for (size_t at = lines.find('='); at != std::string::npos; at = lines.find('=', at + 1))
            shelltest::putFile(m_folders.resources(), lines.substr(at + 1, lines.find('\n', at) - at - 1), "sound");
        // The ini is read again because the file was just rewritten.
        CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
        engine::AudioEngine::shared().clearJournal();
    }
    // The effects and music started since the last call.
    static std::vector<std::string> played() {
        std::vector<std::string> out;
        // rfind with position 0 tests for a prefix. The trailing space in each prefix keeps out
        // longer call names that begin the same way.
        for (const std::string& line : engine::AudioEngine::shared().journal())
            if (line.rfind("playEffect ", 0) == 0 || line.rfind("playBackgroundMusic ", 0) == 0) out.push_back(line);
        // Empties the whole journal, so lines other than these two kinds are gone too; a test that
        // needs them must read the journal first.
        engine::AudioEngine::shared().clearJournal();
        return out;
    }
    // Frames of 1/60 s for the seconds.
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number doesn't
        // lose one: 0.35 s gives 21 frames. Less than half a frame, such as 0.005 s, gives none.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) step(1.0f / 60);
    }
    static std::string textOf(engine::Node* root, const char* section) {
        const std::vector<engine::Node*> nodes = named(root, section);
        // Problems come back as text, so a failed comparison shows the cause: "<0 labels>" when
        // the section is absent, "<2 labels>" when it was built twice.
        if (nodes.size() != 1) return "<" + std::to_string(nodes.size()) + " labels>";
        auto* label = dynamic_cast<qk::qkTextLabel*>(nodes[0]);
        return label ? label->getString() : "<no label>";
    }
    // Within 2 of 255 on every channel.
    static bool near(uint32_t got, const Section& s) {
        const int want[3] = {s.r, s.g, s.b};
        for (int k = 0; k < 3; ++k) {
            // Red sits in the top byte and alpha in the lowest, which is not compared. For
            // "Fight_Win" (68, 85, 102), 0x465566FF passes with red 70, while 0x475566FF fails
            // with 71.
            const int channel = int((got >> (24 - 8 * k)) & 0xFF);
            if (channel - want[k] > 2 || want[k] - channel > 2) return false;
        }
        return true;
    }
    static const Section& section(const std::string& name) {
        for (const Section& s : sections())
            if (name == s.name) return s;
        // An unknown name yields this nameless black row at 320, 480. It is static so that the
        // returned reference stays valid after the call.
        static const Section none{"", 0};
        return none;
    }

    // Not owned. Its state is shared between tests, which is why both SetUp and TearDown reset it.
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    // Retained from the end of SetUp until TearDown.
    engine::Scene* m_host = nullptr;
};

}  // namespace fightend
