// The central game singleton: the player's values, the login road and the
// server clock. Only what the shell's rules and the platform bridge use is
// declared here; the rest comes with the singleton itself.
#pragma once

namespace qk {
class qkAVLTree;
}

namespace kelvo {

class CardMaterial;
class FriendLib;
class GuideStepLayer;
class HeroLib;
class HeroLibData;
class HeroStorageLib;
class inGameData;
class MaterialData;
class MonsterLib;
class NetInGame;
class SceneData;
class skillCost;
class skillData;
class skillTree;
class SupportBag;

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
    // The world and area scene the player is in.
    int getWorldSceneId();
    void setWorldSceneId(int id);
    int getAreaSceneId();
    void setAreaSceneId(int id);

    // The libraries the singleton owns, created with it.
    HeroLib* getHeroLib();
    HeroStorageLib* getHeroStorageLib();
    SupportBag* getSupportBag();
    CardMaterial* getCardMaterial();
    // The skill table; null before it is loaded.
    skillTree* getSkillTree();
    // The static-table caches, created with the singleton.
    SceneData* getSceneData();
    HeroLibData* getHeroLibData();
    MaterialData* getMaterialData();
    skillData* getSkillData();
    skillCost* getSkillCost();
    // How many of the login's data answers have arrived.
    int getReceiveDataNum();
    void setReceiveDataNum(int n);
    // The friend library; null until the singleton made it.
    FriendLib* getFriendLib();
    // The materials the last resolve gave (decimal id to material row).
    qk::qkAVLTree* getcurMaterialArray();
    void setCurResolveSoul(double soul);
    // Closes the current guide step.
    void closeGuide();
    // Redraws the head-up values.
    void UpdatePlayerInfo();
    // The card the detail screen shows.
    int GetDetailId();
    // The team slot being filled, and the id and kind (2 own card, 3
    // support hero) of the card leaving it.
    int getWhichFiledToReplace();
    int getBagIdToReplace();
    int getBagTypeNeedToReplace();
    // The storage screen's mode.
    void setStorageState(int state);
    // The hero bag's room.
    void setMaxBagNum(int n);
    void setUserSignature(const char* text);
    // The lending turns left.
    int GetSupportCount();
    void SetSupportCount(int n);
    void setGems(int gems);
    // The world map shows that support heroes arrived.
    void setIsWorldReceiveSupportBag(bool received);
    // The hero-information screen's mode (4 after a synthesis).
    void setHeroInfoState(int state);

    // What the fight reads and sets of the player and the map.
    double getUserExp();
    MonsterLib* getMonsterLib();
    // Whether the fight screen may show the assessment.
    void setShowAssess(bool show);
    int getCurPassId();
    void setCurPassId(int id);
    // The newcomer-map flag becomes id > 9999.
    void setMapType(int id);
    bool getIsInNewMap();
    int getDifferentGate();
    int getRecordPassId();
    void setRunCloudNum(int n);
    void setGameBackToArea(bool back);
    void backMainMap(int id);

    // What the fight's result reads and sets.
    int getEnergyNum();
    // The gate's assessment text: the round limits for 3 and for 2 stars,
    // joined by "|".
    const char* getGateAssess(int gate);
    void saveAssess(int gate, int stars);
    // Marks guide n finished and tells the server.
    void isFinishWhichGuide(int n);
    // The guide layer, or null.
    GuideStepLayer* getGuideStepContent();
};

}  // namespace kelvo
