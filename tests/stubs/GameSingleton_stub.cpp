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

// The scene ids are values of the singleton: the stub keeps each as its
// getter's answer.
int GameSingleton::getWorldSceneId() {
    stubs::record("GameSingleton::getWorldSceneId");
    return static_cast<int>(stubs::intAnswer("GameSingleton::getWorldSceneId"));
}

void GameSingleton::setWorldSceneId(int id) {
    stubs::record("GameSingleton::setWorldSceneId", id);
    stubs::setAnswer("GameSingleton::getWorldSceneId", static_cast<long long>(id));
}

int GameSingleton::getAreaSceneId() {
    stubs::record("GameSingleton::getAreaSceneId");
    return static_cast<int>(stubs::intAnswer("GameSingleton::getAreaSceneId"));
}

void GameSingleton::setAreaSceneId(int id) {
    stubs::record("GameSingleton::setAreaSceneId", id);
    stubs::setAnswer("GameSingleton::getAreaSceneId", static_cast<long long>(id));
}

HeroLib* GameSingleton::getHeroLib() {
    stubs::record("GameSingleton::getHeroLib");
    return static_cast<HeroLib*>(stubs::pointerAnswer("GameSingleton::getHeroLib"));
}

HeroStorageLib* GameSingleton::getHeroStorageLib() {
    stubs::record("GameSingleton::getHeroStorageLib");
    return static_cast<HeroStorageLib*>(stubs::pointerAnswer("GameSingleton::getHeroStorageLib"));
}

SupportBag* GameSingleton::getSupportBag() {
    stubs::record("GameSingleton::getSupportBag");
    return static_cast<SupportBag*>(stubs::pointerAnswer("GameSingleton::getSupportBag"));
}

CardMaterial* GameSingleton::getCardMaterial() {
    stubs::record("GameSingleton::getCardMaterial");
    return static_cast<CardMaterial*>(stubs::pointerAnswer("GameSingleton::getCardMaterial"));
}

// A holder the fight asks at every skill lookup: answered, not journalled.
skillTree* GameSingleton::getSkillTree() {
    return static_cast<skillTree*>(stubs::pointerAnswer("GameSingleton::getSkillTree"));
}

SceneData* GameSingleton::getSceneData() {
    return static_cast<SceneData*>(stubs::pointerAnswer("GameSingleton::getSceneData"));
}
HeroLibData* GameSingleton::getHeroLibData() {
    return static_cast<HeroLibData*>(stubs::pointerAnswer("GameSingleton::getHeroLibData"));
}
MaterialData* GameSingleton::getMaterialData() {
    return static_cast<MaterialData*>(stubs::pointerAnswer("GameSingleton::getMaterialData"));
}
skillData* GameSingleton::getSkillData() {
    return static_cast<skillData*>(stubs::pointerAnswer("GameSingleton::getSkillData"));
}
skillCost* GameSingleton::getSkillCost() {
    return static_cast<skillCost*>(stubs::pointerAnswer("GameSingleton::getSkillCost"));
}
int GameSingleton::getReceiveDataNum() {
    return static_cast<int>(stubs::intAnswer("GameSingleton::getReceiveDataNum"));
}
void GameSingleton::setReceiveDataNum(int n) {
    stubs::record("GameSingleton::setReceiveDataNum", n);
    stubs::setAnswer("GameSingleton::getReceiveDataNum", static_cast<long long>(n));
}

FriendLib* GameSingleton::getFriendLib() {
    return static_cast<FriendLib*>(stubs::pointerAnswer("GameSingleton::getFriendLib"));
}
qk::qkAVLTree* GameSingleton::getcurMaterialArray() {
    return static_cast<qk::qkAVLTree*>(stubs::pointerAnswer("GameSingleton::getcurMaterialArray"));
}
void GameSingleton::setCurResolveSoul(double soul) { stubs::record("GameSingleton::setCurResolveSoul", soul); }
void GameSingleton::closeGuide() { stubs::record("GameSingleton::closeGuide"); }
void GameSingleton::UpdatePlayerInfo() { stubs::record("GameSingleton::UpdatePlayerInfo"); }

int GameSingleton::GetDetailId() { return static_cast<int>(stubs::intAnswer("GameSingleton::GetDetailId")); }
int GameSingleton::getWhichFiledToReplace() {
    return static_cast<int>(stubs::intAnswer("GameSingleton::getWhichFiledToReplace"));
}
int GameSingleton::getBagIdToReplace() {
    return static_cast<int>(stubs::intAnswer("GameSingleton::getBagIdToReplace"));
}
int GameSingleton::getBagTypeNeedToReplace() {
    return static_cast<int>(stubs::intAnswer("GameSingleton::getBagTypeNeedToReplace"));
}
void GameSingleton::setStorageState(int state) { stubs::record("GameSingleton::setStorageState", state); }

void GameSingleton::setMaxBagNum(int n) { stubs::record("GameSingleton::setMaxBagNum", n); }

void GameSingleton::setUserSignature(const char* text) { stubs::record("GameSingleton::setUserSignature", text); }
int GameSingleton::GetSupportCount() { return static_cast<int>(stubs::intAnswer("GameSingleton::GetSupportCount")); }
void GameSingleton::SetSupportCount(int n) { stubs::record("GameSingleton::SetSupportCount", n); }
void GameSingleton::setGems(int gems) { stubs::record("GameSingleton::setGems", gems); }

void GameSingleton::setIsWorldReceiveSupportBag(bool received) {
    stubs::record("GameSingleton::setIsWorldReceiveSupportBag", received);
}

void GameSingleton::setHeroInfoState(int state) { stubs::record("GameSingleton::setHeroInfoState", state); }

double GameSingleton::getUserExp() {
    stubs::record("GameSingleton::getUserExp");
    return stubs::floatAnswer("GameSingleton::getUserExp");
}

MonsterLib* GameSingleton::getMonsterLib() {
    stubs::record("GameSingleton::getMonsterLib");
    return static_cast<MonsterLib*>(stubs::pointerAnswer("GameSingleton::getMonsterLib"));
}

void GameSingleton::setShowAssess(bool show) { stubs::record("GameSingleton::setShowAssess", show); }

int GameSingleton::getCurPassId() {
    stubs::record("GameSingleton::getCurPassId");
    return static_cast<int>(stubs::intAnswer("GameSingleton::getCurPassId"));
}

void GameSingleton::setCurPassId(int id) { stubs::record("GameSingleton::setCurPassId", id); }

void GameSingleton::setMapType(int id) { stubs::record("GameSingleton::setMapType", id); }

bool GameSingleton::getIsInNewMap() {
    stubs::record("GameSingleton::getIsInNewMap");
    return stubs::intAnswer("GameSingleton::getIsInNewMap") != 0;
}

int GameSingleton::getDifferentGate() {
    stubs::record("GameSingleton::getDifferentGate");
    return static_cast<int>(stubs::intAnswer("GameSingleton::getDifferentGate"));
}

int GameSingleton::getRecordPassId() {
    stubs::record("GameSingleton::getRecordPassId");
    return static_cast<int>(stubs::intAnswer("GameSingleton::getRecordPassId"));
}

void GameSingleton::setRunCloudNum(int n) { stubs::record("GameSingleton::setRunCloudNum", n); }

void GameSingleton::setGameBackToArea(bool back) { stubs::record("GameSingleton::setGameBackToArea", back); }

void GameSingleton::backMainMap(int id) { stubs::record("GameSingleton::backMainMap", id); }

int GameSingleton::getEnergyNum() {
    stubs::record("GameSingleton::getEnergyNum");
    return static_cast<int>(stubs::intAnswer("GameSingleton::getEnergyNum"));
}

const char* GameSingleton::getGateAssess(int gate) {
    stubs::record("GameSingleton::getGateAssess", gate);
    return stubs::textAnswer("GameSingleton::getGateAssess");
}

void GameSingleton::saveAssess(int gate, int stars) { stubs::record("GameSingleton::saveAssess", gate, stars); }

void GameSingleton::isFinishWhichGuide(int n) { stubs::record("GameSingleton::isFinishWhichGuide", n); }

GuideStepLayer* GameSingleton::getGuideStepContent() {
    stubs::record("GameSingleton::getGuideStepContent");
    return static_cast<GuideStepLayer*>(stubs::pointerAnswer("GameSingleton::getGuideStepContent"));
}

}  // namespace kelvo
