/*
 * Stands in for the game's central access point to shared objects in tests. A getter looks up an
 * untyped pointer under its own name and casts it to the type it returns, so nothing is created,
 * owned or freed here. Most also leave a journal entry, which lets a test check who asked for what
 * and in which order. The remaining members journal their arguments or answer a number, and none
 * of them changes the singleton's state.
 */
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

// The objects the singleton owns are not made by it yet: each getter answers
// what a test set (null by default). getNetInGame lives with the facade's stub.
namespace kelvo {

// The cast from an untyped pointer is not checked, so a test must store an object of exactly this
// type under this key. The same holds for the getters below.
MonsterLib* GameSingleton::getMonsterLib() {
    stubs::record("GameSingleton::getMonsterLib");
    return static_cast<MonsterLib*>(stubs::pointerAnswer("GameSingleton::getMonsterLib"));
}

// Separate from getHeroLibData, which has its own key and type; setting one leaves the other null.
HeroLib* GameSingleton::getHeroLib() {
    stubs::record("GameSingleton::getHeroLib");
    return static_cast<HeroLib*>(stubs::pointerAnswer("GameSingleton::getHeroLib"));
}

SceneData* GameSingleton::getSceneData() {
    stubs::record("GameSingleton::getSceneData");
    return static_cast<SceneData*>(stubs::pointerAnswer("GameSingleton::getSceneData"));
}

HeroStorageLib* GameSingleton::getHeroStorageLib() {
    stubs::record("GameSingleton::getHeroStorageLib");
    return static_cast<HeroStorageLib*>(stubs::pointerAnswer("GameSingleton::getHeroStorageLib"));
}

// The key repeats the method's spelling, small i included. A test must use the same letters or the
// getter stays at its null default.
inGameData* GameSingleton::getinGameData() {
    stubs::record("GameSingleton::getinGameData");
    return static_cast<inGameData*>(stubs::pointerAnswer("GameSingleton::getinGameData"));
}

MaterialData* GameSingleton::getMaterialData() {
    stubs::record("GameSingleton::getMaterialData");
    return static_cast<MaterialData*>(stubs::pointerAnswer("GameSingleton::getMaterialData"));
}

HeroLibData* GameSingleton::getHeroLibData() {
    stubs::record("GameSingleton::getHeroLibData");
    return static_cast<HeroLibData*>(stubs::pointerAnswer("GameSingleton::getHeroLibData"));
}

skillData* GameSingleton::getSkillData() {
    stubs::record("GameSingleton::getSkillData");
    return static_cast<skillData*>(stubs::pointerAnswer("GameSingleton::getSkillData"));
}

skillCost* GameSingleton::getSkillCost() {
    stubs::record("GameSingleton::getSkillCost");
    return static_cast<skillCost*>(stubs::pointerAnswer("GameSingleton::getSkillCost"));
}

// A holder the fight asks at every skill lookup: answered, not journalled.
skillTree* GameSingleton::getSkillTree() {
    // With no entry written, a test cannot count these calls, and the journal holds only the calls
    // around them.
    return static_cast<skillTree*>(stubs::pointerAnswer("GameSingleton::getSkillTree"));
}

void GameSingleton::closeGuide() { stubs::record("GameSingleton::closeGuide"); }
PVPRoomMember* GameSingleton::getPVPRoomMember() {
    stubs::record("GameSingleton::getPVPRoomMember");
    return static_cast<PVPRoomMember*>(stubs::pointerAnswer("GameSingleton::getPVPRoomMember"));
}

PVPRoomListData* GameSingleton::getPVPRoomListData() {
    stubs::record("GameSingleton::getPVPRoomListData");
    return static_cast<PVPRoomListData*>(stubs::pointerAnswer("GameSingleton::getPVPRoomListData"));
}

// The key follows the method's name, not the name of the returned class.
CellPhoneLocation* GameSingleton::getPhoneLocation() {
    stubs::record("GameSingleton::getPhoneLocation");
    return static_cast<CellPhoneLocation*>(stubs::pointerAnswer("GameSingleton::getPhoneLocation"));
}

EnemyInfo* GameSingleton::getEnemyInfo() {
    stubs::record("GameSingleton::getEnemyInfo");
    return static_cast<EnemyInfo*>(stubs::pointerAnswer("GameSingleton::getEnemyInfo"));
}

FontStyle* GameSingleton::getFontStyle() {
    stubs::record("GameSingleton::getFontStyle");
    return static_cast<FontStyle*>(stubs::pointerAnswer("GameSingleton::getFontStyle"));
}

FriendLib* GameSingleton::getFriendLib() {
    stubs::record("GameSingleton::getFriendLib");
    return static_cast<FriendLib*>(stubs::pointerAnswer("GameSingleton::getFriendLib"));
}

CardMaterial* GameSingleton::getCardMaterial() {
    stubs::record("GameSingleton::getCardMaterial");
    return static_cast<CardMaterial*>(stubs::pointerAnswer("GameSingleton::getCardMaterial"));
}

// Several getters here return this same tree type, and only the key tells them apart. A tree
// stored under the wrong key still compiles and shows up at run time as a null or as the wrong
// tree.
qk::qkAVLTree* GameSingleton::getcurMaterialArray() {
    stubs::record("GameSingleton::getcurMaterialArray");
    return static_cast<qk::qkAVLTree*>(stubs::pointerAnswer("GameSingleton::getcurMaterialArray"));
}

SupportBag* GameSingleton::getSupportBag() {
    stubs::record("GameSingleton::getSupportBag");
    return static_cast<SupportBag*>(stubs::pointerAnswer("GameSingleton::getSupportBag"));
}

PlayerInfo* GameSingleton::getPlayerInfo() {
    stubs::record("GameSingleton::getPlayerInfo");
    return static_cast<PlayerInfo*>(stubs::pointerAnswer("GameSingleton::getPlayerInfo"));
}

AreaPosRecord* GameSingleton::getAreaPosRecord() {
    stubs::record("GameSingleton::getAreaPosRecord");
    return static_cast<AreaPosRecord*>(stubs::pointerAnswer("GameSingleton::getAreaPosRecord"));
}

// The key follows the method and not the class, so the layer is set under getGuideStepContent.
GuideStepLayer* GameSingleton::getGuideStepContent() {
    stubs::record("GameSingleton::getGuideStepContent");
    return static_cast<GuideStepLayer*>(stubs::pointerAnswer("GameSingleton::getGuideStepContent"));
}

qk::qkAVLTree* GameSingleton::getTeamTree() {
    stubs::record("GameSingleton::getTeamTree");
    return static_cast<qk::qkAVLTree*>(stubs::pointerAnswer("GameSingleton::getTeamTree"));
}

// Only the pointer passes through; no batch is made, so a test that needs one to draw with must
// build it and keep it alive.
qk::qkSprite2DBatch* GameSingleton::getSpriteBatch() {
    stubs::record("GameSingleton::getSpriteBatch");
    return static_cast<qk::qkSprite2DBatch*>(stubs::pointerAnswer("GameSingleton::getSpriteBatch"));
}

qk::qkAVLTree* GameSingleton::getTaskTree() {
    stubs::record("GameSingleton::getTaskTree");
    return static_cast<qk::qkAVLTree*>(stubs::pointerAnswer("GameSingleton::getTaskTree"));
}

qk::qkAVLTree* GameSingleton::getFreeGate() {
    stubs::record("GameSingleton::getFreeGate");
    return static_cast<qk::qkAVLTree*>(stubs::pointerAnswer("GameSingleton::getFreeGate"));
}

// The login replies' calls, recorded (the role by its member count).
void GameSingleton::Reset() { stubs::record("GameSingleton::Reset"); }

// The journal gets a count in place of the content: a role with two members is recorded as 2.
// Anything that is not an object is recorded as 0, including an array, whose size() would
// otherwise give its element count.
void GameSingleton::OnReceiveRoleData(const Json::Value& role, bool isLogin) {
    stubs::record("GameSingleton::OnReceiveRoleData", role.isObject() ? role.size() : 0u, isLogin);
}

// The steps are not kept, so setting them has no effect on what JudgeGuide answers.
void GameSingleton::setGuideStep(const char* steps) { stubs::record("GameSingleton::setGuideStep", steps); }

// Returns nothing despite its name; the number asked about is visible only in the journal.
void GameSingleton::isFinishWhichGuide(int n) { stubs::record("GameSingleton::isFinishWhichGuide", n); }

}  // namespace kelvo

namespace kelvo {

// Both arguments are journalled in call order, state first and trigger second, and no guide is
// reloaded.
void GameSingleton::reloadConfirmGuide(int state, int trigger) {
    stubs::record("GameSingleton::reloadConfirmGuide", state, trigger);
}

// Answers the number a test set, 0 by default, and is not journalled.
int GameSingleton::JudgeGuide() { return static_cast<int>(stubs::intAnswer("GameSingleton::JudgeGuide")); }

}  // namespace kelvo
