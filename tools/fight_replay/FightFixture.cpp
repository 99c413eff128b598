/*
 * Turns a JSON description of one fight into checked values and sets the game's global objects up
 * from them. Parsing touches no game state: it stops at the first bad entry and hands back one
 * reason. FightFixtureWorld then does the rest in its constructor, filling the game singleton with
 * skills, heroes and cards before the fight manager gets the gate and loads the team from them.
 * Its destructor puts the user settings back and clears both globals, so a fixture has to be
 * parsed before a world is built from it.
 */
#include "FightFixture.h"

#include <json/reader.h>

#include <fstream>
#include <sstream>

#include "base/qkAvlTree.h"
#include "fight/model/FightMgr.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/MonsterLib.h"
#include "net/data/SceneData.h"
#include "net/data/SkillTree.h"
#include "net/data/TableCache.h"
#include "shell/GameSingleton.h"
#include "shell/platform/UserSetting.h"
#include "world/GatePointConfig.h"

namespace kelvo {

namespace {

// User setting keys, in the order of the fixture's settings array: entry 0 belongs to key 8, entry
// 2 to key 10. Parsing, applying and restoring all index by this order, so it must stay the same
// for all three.
constexpr int kSettingKeys[3] = {8, 9, 10};

// Returns false in every case, so a caller can store the reason and leave in one statement.
bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// Reads an optional whole number with both bounds included. A missing or null entry counts as
// success and leaves value untouched, so the caller must put the default in value beforehand. A
// rejected entry leaves it untouched too.
bool readInt(const Json::Value& doc, const char* name, long long low, long long high, long long& value,
             std::string& error) {
    const Json::Value& v = doc[name];
    if (v.isNull()) return true;
    if (!v.isIntegral() || v.asLargestInt() < low || v.asLargestInt() > high)
        return fail(error, std::string("\"") + name + "\" takes a whole number from " + std::to_string(low) + " to " +
                               std::to_string(high));
    value = v.asLargestInt();
    return true;
}

// Reads one step of the fight. The keys are tried in the order drag, tap, round_over, wait and the
// first one present decides, so {"tap": 2, "wait": 50} is a tap and the wait is ignored. Messages
// count from one: index 0 is reported as "input 1".
bool readInput(const Json::Value& item, unsigned index, FightInput& input, std::string& error) {
    const std::string where = "input " + std::to_string(index + 1);
    if (!item.isObject()) return fail(error, where + " is no object");
    if (item.isMember("drag")) {
        const Json::Value& d = item["drag"];
        if (!d.isArray() || d.size() != 3 || !d[0u].isIntegral() || !d[1u].isIntegral() || !d[2u].isString())
            return fail(error, where + ": \"drag\" is [row, column, \"moves\"]");
        input.kind = FightInput::Drag;
        input.row = d[0u].asInt();
        input.column = d[1u].asInt();
        for (char ch : d[2u].asString()) {
            // Spaces only separate moves, so "U R" and "UR" both give "UR". A text of spaces alone
            // ends up empty and is refused below.
            if (ch == ' ') continue;
            if (ch != 'U' && ch != 'D' && ch != 'L' && ch != 'R')
                return fail(error, where + ": moves are U, D, L and R");
            input.moves += ch;
        }
        if (input.moves.empty()) return fail(error, where + ": a drag needs at least one move");
        return true;
    }
    if (item.isMember("tap")) {
        const Json::Value& t = item["tap"];
        if (!t.isIntegral() || t.asInt() < 1 || t.asInt() > 4) return fail(error, where + ": \"tap\" is a slot 1 to 4");
        input.kind = FightInput::Tap;
        input.slot = t.asInt();
        return true;
    }
    // Only the presence of the key counts; its value is not looked at.
    if (item.isMember("round_over")) {
        input.kind = FightInput::RoundOver;
        return true;
    }
    if (item.isMember("wait")) {
        const Json::Value& w = item["wait"];
        if (!w.isIntegral() || w.asInt() < 0 || w.asInt() > 600000)
            return fail(error, where + ": \"wait\" is 0 to 600000 ms");
        input.kind = FightInput::Wait;
        input.ms = w.asInt();
        return true;
    }
    return fail(error, where + " is none of \"drag\", \"tap\", \"round_over\", \"wait\"");
}

}  // namespace

// Fills the fixture entry by entry and returns false at the first problem. The entries read up to
// then stay filled in, so the fixture is usable only after a true result.
bool ParseFightFixture(const std::string& text, FightFixture& fixture, std::string& error) {
    // Clears what an earlier parse left; settings missing from the text keep the defaults set
    // here.
    fixture = FightFixture();
    Json::Value doc;
    // Strict mode refuses comments in the text and a root that is neither an object nor an array.
    Json::Reader reader(Json::Features::strictMode());
    if (!reader.parse(text, doc, false)) return fail(error, "not JSON: " + reader.getFormattedErrorMessages());
    if (!doc.isObject()) return fail(error, "a fixture is a JSON object");
    long long value = 0;
    if (!readInt(doc, "seed", 0, 0xFFFFFFFFLL, value, error)) return false;
    fixture.seed = static_cast<uint32_t>(value);
    if (doc.isMember("server_time")) {
        if (!doc["server_time"].isNumeric()) return fail(error, "\"server_time\" is a number of ms");
        fixture.serverTimeMs = doc["server_time"].asDouble();
    }
    const Json::Value& settings = doc["settings"];
    if (!settings.isNull() && !settings.isObject())
        return fail(error, "\"settings\" maps \"8\", \"9\", \"10\" to 0 or 1");
    for (int i = 0; i < 3; ++i) {
        const std::string key = std::to_string(kSettingKeys[i]);
        if (!settings.isMember(key)) continue;
        if (!settings[key].isIntegral()) return fail(error, "setting " + key + " is a whole number");
        fixture.settings[i] = settings[key].asInt();
    }
    fixture.pvpParameter = doc["pvpParameter"];
    // The variable is shared by all the number reads. Without this reset a missing "pass_id" would
    // take over the seed.
    value = 0;
    if (!readInt(doc, "pass_id", 0, 0x7FFFFFFF, value, error)) return false;
    fixture.passId = static_cast<int>(value);
    value = 0;
    if (!readInt(doc, "act_mode", 0, 2, value, error)) return false;
    fixture.actMode = static_cast<int>(value);
    value = 0;
    if (!readInt(doc, "energy_cost", 0, 0x7FFFFFFF, value, error)) return false;
    fixture.energyCost = static_cast<int>(value);
    // A missing "max_kind" has to come out as -1, not 0, because 0 is itself an accepted value.
    value = -1;
    if (!readInt(doc, "max_kind", -1, 5, value, error)) return false;
    fixture.maxKind = static_cast<int>(value);
    if (doc.isMember("assessment")) {
        if (!doc["assessment"].isString()) return fail(error, "\"assessment\" is a text \"a|b\"");
        fixture.assessment = doc["assessment"].asString();
    }
    if (doc.isMember("kinds")) {
        if (!doc["kinds"].isString()) return fail(error, "\"kinds\" is a text of digits 1 to 6");
        fixture.kinds = doc["kinds"].asString();
        for (char ch : fixture.kinds)
            if (ch < '1' || ch > '6') return fail(error, "forced kinds are digits 1 to 6");
        // An empty text passes and forces nothing here. Otherwise 41 digits are refused, while 42
        // or more are kept whole.
        if (!fixture.kinds.empty() && fixture.kinds.size() < 42)
            return fail(error, "forced kinds need the whole board (42 digits)");
    }
    fixture.cards = doc["cards"];
    if (!fixture.cards.isNull() && !fixture.cards.isArray()) return fail(error, "\"cards\" is a list of card rows");
    // Missing cards are a null value, which this loop walks zero times.
    for (const Json::Value& card : fixture.cards) {
        if (!card.isObject()) return fail(error, "a card row is an object");
        if (!card["hero"].isNull() && !card["hero"].isObject()) return fail(error, "a card's \"hero\" is a hero row");
        if (!card["skills"].isNull() && !card["skills"].isArray()) return fail(error, "a card's \"skills\" is a list");
    }
    fixture.skills = doc["skills"];
    if (!fixture.skills.isNull() && !fixture.skills.isArray()) return fail(error, "\"skills\" is a list of skill rows");
    fixture.gate = doc["gate"];
    // Unlike cards and skills, the gate must be present, since a null value is no object.
    if (!fixture.gate.isObject()) return fail(error, "\"gate\" is the gate-entry reply");
    if (!fixture.gate["monster_list"].isArray() || fixture.gate["monster_list"].empty())
        return fail(error, "the gate needs a \"monster_list\" of at least one group");
    const Json::Value& inputs = doc["inputs"];
    // The list itself is required, but it may be empty.
    if (!inputs.isArray()) return fail(error, "\"inputs\" is a list");
    for (unsigned i = 0; i < inputs.size(); ++i) {
        FightInput input;
        if (!readInput(inputs[i], i, input, error)) return false;
        fixture.inputs.push_back(input);
    }
    return true;
}

// An unreadable file fails before the parser runs, so the fixture then keeps its old content.
bool ReadFightFixtureFile(const std::string& path, FightFixture& fixture, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseFightFixture(text.str(), fixture, error);
}

// Builds the world on process-wide objects. A second world made while this one lives would purge
// the game singleton this one filled, so they must not overlap.
FightFixtureWorld::FightFixtureWorld(const FightFixture& fixture) : m_fixture(fixture) {
    GameSingleton::purgeGameSingleton();
    GameSingleton* game = GameSingleton::shareGameSingleton();
    answer();
    CUserSetting* settings = CUserSetting::GetInstance();
    for (int i = 0; i < 3; ++i) {
        // The old value is read before it is overwritten, because the destructor writes it back.
        m_savedSettings[i] = settings->GetInt(kSettingKeys[i]);
        settings->SetInt(kSettingKeys[i], fixture.settings[i]);
    }
    auto addSkill = [](const Json::Value& row) {
        skillConfig skill;
        skill.readJson(row);
        GameSingleton::shareGameSingleton()->getSkillTree()->addSkillTable(skillTree::skillKey(skill.skill_id).c_str(),
                                                                           &skill);
    };
    for (const Json::Value& row : fixture.skills) addSkill(row);
    Json::Value cards(Json::arrayValue);
    for (const Json::Value& card : fixture.cards) {
        // A card may bring its own skill rows; they go into the same skill tree as the fixture's
        // shared ones.
        for (const Json::Value& row : card["skills"]) addSkill(row);
        if (card["hero"].isObject()) {
            HeroDB* hero = HeroDB::create();
            hero->readJson(card["hero"]);
            game->getHeroLib()->AddHeroInfo(hero->id, hero);
        }
        // The card storage gets a copy without the nested hero and skill rows, which were
        // registered above. The fixture's own card stays unchanged.
        Json::Value plain = card;
        plain.removeMember("hero");
        plain.removeMember("skills");
        cards.append(plain);
    }
    game->getHeroStorageLib()->InitWithData(cards);

    CFightMgr* mgr = CFightMgr::GetInstance();
    mgr->SetActMode(fixture.actMode);
    mgr->OnReceivePVPParameter(fixture.pvpParameter);
    GatePointConfig* config = GatePointConfig::create();
    config->pass_id = fixture.passId;
    config->energy_cost = fixture.energyCost;
    mgr->AddPassInfo(config);
    // The footprint takes the same pass id as the config added above and the assessment entry
    // stored in answer().
    mgr->SetGateFootPrint(fixture.passId);
    mgr->OnReceivePassInfo(fixture.gate);
    mgr->SetMonsterGroupIndex(0);
    mgr->SetMonsterDrop(fixture.gate["pass_reward"]);
    // A missing or non-integral "pass_time" becomes 0.
    mgr->SetPassTime(fixture.gate["pass_time"].isIntegral() ? fixture.gate["pass_time"].asInt() : 0);
    // Comes last, once heroes, skills and card storage are all filled.
    mgr->LoadMyTeamHeroes();
}

MonsterLib& FightFixtureWorld::monsters() { return *GameSingleton::shareGameSingleton()->getMonsterLib(); }

// Supplies the server time, user id and pass assessment from the fixture and a fixed id. It writes
// into the current game singleton, so the constructor calls it after the purge.
void FightFixtureWorld::answer() {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    // Synced on the replay's own clock: the server time runs with its frames.
    game->SetServerTimeMsSync(m_fixture.serverTimeMs);
    game->SetUserId(1);
    passIdConfig* pass = passIdConfig::create();
    pass->assess = m_fixture.assessment;
    // The key is the pass id in decimal: pass 1203 is stored under "1203", and a fixture without
    // "pass_id" uses "0".
    game->getSceneData()->getPassIdTree()->setObject(std::to_string(m_fixture.passId), pass);
}

// Undoes the setup. The singleton is purged before the team is loaded again, so that load no
// longer meets the fixture's heroes and cards.
FightFixtureWorld::~FightFixtureWorld() {
    CUserSetting* settings = CUserSetting::GetInstance();
    for (int i = 0; i < 3; ++i) settings->SetInt(kSettingKeys[i], m_savedSettings[i]);
    GameSingleton::purgeGameSingleton();
    CFightMgr* mgr = CFightMgr::GetInstance();
    mgr->LoadMyTeamHeroes();  // drops the cards it retained
    mgr->Reset();
}

}  // namespace kelvo
