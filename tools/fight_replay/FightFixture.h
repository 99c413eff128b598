// A fight as data: the seed, the server time, the user settings the fight
// reads, the fight parameters, the cards with their hero and skill rows, the
// gate-entry reply, the gate's energy cost and assessment text, optional
// forced kinds and the player's inputs. Read from one JSON document.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

class HeroLib;
class HeroStorageLib;
class MonsterLib;
class SceneData;
class skillTree;

struct FightInput {
    enum Kind { Drag, Tap, RoundOver, Wait };
    Kind kind = Drag;
    int row = 0;
    int column = 0;
    std::string moves;  // 'U', 'D', 'L', 'R'
    int slot = 0;       // a hero tap
    int ms = 0;         // a wait
};

struct FightFixture {
    uint32_t seed = 0;
    double serverTimeMs = 0;
    int settings[3] = {0, 1, 1};  // user settings 8, 9 and 10
    Json::Value pvpParameter;
    int passId = 0;
    int actMode = 0;
    int energyCost = 0;
    std::string assessment;  // "a|b": the stars' two limits
    int maxKind = -1;        // the highest fresh kind; -1 keeps 4
    std::string kinds;       // forced: '1' to '6', the board's 42 first
    Json::Value cards;       // card rows, each with its "hero" row and "skills" rows
    Json::Value skills;      // further skill rows (monsters, groups, scene)
    Json::Value gate;        // "monster_list", "monster_table", "pass_reward", "pass_time"
    std::vector<FightInput> inputs;
};

// False (with the reason, naming the field) when the text is no fixture.
bool ParseFightFixture(const std::string& text, FightFixture& fixture, std::string& error);
bool ReadFightFixtureFile(const std::string& path, FightFixture& fixture, std::string& error);

// The fixture installed in the game's records for as long as it lives: the
// hero, skill and monster libraries of a fresh game singleton, the
// cards loaded through the storage's own reader, the gate-entry reply
// through the manager's loads, the parameters and the settings. Its end
// drops that singleton.
class FightFixtureWorld {
public:
    explicit FightFixtureWorld(const FightFixture& fixture);
    ~FightFixtureWorld();
    FightFixtureWorld(const FightFixtureWorld&) = delete;
    FightFixtureWorld& operator=(const FightFixtureWorld&) = delete;

    // The singleton's clock, role and the gate's record again.
    void answer();
    MonsterLib& monsters();

private:
    const FightFixture& m_fixture;
    int m_savedSettings[3] = {0, 0, 0};
};

}  // namespace kelvo
