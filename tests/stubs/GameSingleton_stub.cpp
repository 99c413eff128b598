#include "net/InGameData.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

namespace kelvo {

GameSingleton* GameSingleton::shareGameSingleton() {
    static GameSingleton s_instance;
    return &s_instance;
}

int GameSingleton::GetUserId() {
    stubs::record("GameSingleton::GetUserId");
    return static_cast<int>(stubs::intAnswer("GameSingleton::GetUserId"));
}

int GameSingleton::getUserLevel() {
    stubs::record("GameSingleton::getUserLevel");
    return static_cast<int>(stubs::intAnswer("GameSingleton::getUserLevel"));
}

int GameSingleton::getPlayerSex() {
    stubs::record("GameSingleton::getPlayerSex");
    return static_cast<int>(stubs::intAnswer("GameSingleton::getPlayerSex"));
}

const char* GameSingleton::GetServerId() {
    stubs::record("GameSingleton::GetServerId");
    return stubs::textAnswer("GameSingleton::GetServerId");
}

inGameData* GameSingleton::getinGameData() {
    stubs::record("GameSingleton::getinGameData");
    return static_cast<inGameData*>(stubs::pointerAnswer("GameSingleton::getinGameData"));
}

// The remembered volume is a value of the singleton: the stub keeps it as
// the getter's answer.
float GameSingleton::getBgVoice() {
    stubs::record("GameSingleton::getBgVoice");
    return static_cast<float>(stubs::floatAnswer("GameSingleton::getBgVoice"));
}

void GameSingleton::setBgVoice(float volume) {
    stubs::record("GameSingleton::setBgVoice", volume);
    stubs::setAnswer("GameSingleton::getBgVoice", static_cast<double>(volume));
}

double GameSingleton::GetCurrentServerTimeMs() {
    stubs::record("GameSingleton::GetCurrentServerTimeMs");
    return stubs::floatAnswer("GameSingleton::GetCurrentServerTimeMs");
}

const char* inGameData::GetCharactarName() {
    stubs::record("inGameData::GetCharactarName");
    return stubs::textAnswer("inGameData::GetCharactarName");
}

}  // namespace kelvo
