// The central game singleton: the player's values, the login road and the
// server clock. Only what the shell's rules and the platform bridge use is
// declared here; the rest comes with the singleton itself.
#pragma once

namespace kelvo {

class inGameData;
class NetInGame;

class GameSingleton {
public:
    static GameSingleton* shareGameSingleton();

    int GetUserId();
    int getUserLevel();
    int getPlayerSex();
    // "" when set from nothing.
    const char* GetServerId();
    // The team cache document; null before login.
    inGameData* getinGameData();
    // The music volume remembered while a hero voice plays.
    float getBgVoice();
    void setBgVoice(float volume);
    // The request facade, built with the singleton.
    NetInGame* getNetInGame();
    // The server's clock in milliseconds.
    double GetCurrentServerTimeMs();
};

}  // namespace kelvo
