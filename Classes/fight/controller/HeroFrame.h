// The fight-screen controller's flow: it settles what the board eliminates,
// plays the enemy's turn, starts rounds and groups and reacts to the fight
// manager's events. It keeps no timers: every delayed step is a wait then a
// call on its action node, and every wait is computed here, never taken from
// the presenter, which only shows. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "engine/sprites/ProgressTimer.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "fight/model/FightMonsterInfo.h"
#include "fight/controller/FightPresenter.h"
#include "fight/board/ZDNChess.h"
#include "shell/Subject.h"

namespace engine {
class Menu;
class MenuItem;
class ProgressTimer;
class Touch;
}  // namespace engine

namespace kelvo {

class BagDB;
class HeroFrame;
class Monster;
class MonsterDB;
class MonsterGroup;
class MonsterGroupDB;
struct FIGHT_BUFF;
struct SKILL_EFFECT_ARG;

// A reward (4) or bomb (5) status found on an eliminated piece.
struct CHESS_STATUS_INFO {
    int status = 0;
    int value = 0;
    engine::Point position;
};

// One eliminated group as the settlement sees it.
struct ELIMINATE_INFO {
    int kind = -1;
    int count = 0;
    int bonus = 0;
    engine::Point position;
    std::vector<CHESS_STATUS_INFO> statuses;
};

// A bomb in flight towards the player: its node (retained while listed,
// null headless) and its damage formula.
struct FLY_BOMB_INFO {
    engine::Node* node = nullptr;
    int value = 0;
};

// One hero slot of the team (index 1 to 4; 0 unused).
struct FIGHT_HERO_INFO {
    // The hero's attack feedback of a settlement (hit sound by attack kind).
    void ProcessAttack();

    HeroFrame* frame = nullptr;
    int slot = 0;
    int cooldownCount = 0;
    int attackKind = 0;
    unsigned char inUse = 0;
    unsigned char hasActiveSkill = 0;
    float attackTotal = 0;
    float energyTotal = 0;
    float energyBarBaseY = 0;
    float healTotal = 0;
    BagDB* hero = nullptr;  // not owned
    int settleCount = 0;

    // ---- on screen (children of the picture, or null) ----
    // The picture's action flash; with the tip, the skill tip's effect too.
    void AddActionEffect(bool withTip);
    // The energy-full bounce and shine; one shine per picture.
    void EnableCpFullEffect();
    // The end-of-step callback of the bounce.
    void DebugPos() {}
    // Hero and nodes forgotten (the row is built again).
    void ClearScreen();
    engine::Node* cpFullEffect = nullptr;
    engine::Node* effectNode = nullptr;
    engine::Point home;
    engine::MenuItem* picture = nullptr;
    engine::Node* flyLabel = nullptr;
    engine::ProgressTimer* energyBar = nullptr;
    engine::Node* cpFullShine = nullptr;
};

// A progress from-to that also moves the bar: at each step its Y is
// (100 - percentage) x content width x vertical scale / 100 + base Y.
class QProgressFromToWithMoveY : public engine::ProgressFromTo {
public:
    static QProgressFromToWithMoveY* create(float duration, float from, float to, float baseY);
    void update(float t) override;
    engine::Object* copyWithZone(engine::Zone* zone) override;

private:
    float m_baseY = 0;
};

// The layout section's node, added to the parent when both exist.
engine::Node* AddFightConfig(engine::Node* parent, const char* name);

// A file named by outside data (gate rows, the rival's buffs) is taken only
// from the search path: relative, without "..", and there.
bool IsPackageFile(const std::string& name);
// Such a picture: the name when it is a package file, else the name with
// ".jpg" for its extension when that is one; empty when neither is.
std::string FightPictureName(const std::string& name);

// Splits a reward count into pieces of 3, 2 and 1.
std::vector<int> GetRewardSep(int count);

// The settlement's kinds: the hero's element (1 to 3, the static row's
// element type), whether a piece kind fits it (0 red fits 1, 1 green 2,
// 2 blue 3; energy and heal pieces fit none), and the trace's word for it.
using HeroElementType = int;
bool IsFitKind(HeroElementType element, KindOfChess kind);
const char* GetEffectDesc(KindOfChess kind);

class HeroFrame : public engine::Node, public ChessDelegate, public Observer {
public:
    // resumed: the fight continues from its save.
    explicit HeroFrame(int resumed);
    ~HeroFrame() override;
    HeroFrame(const HeroFrame&) = delete;
    HeroFrame& operator=(const HeroFrame&) = delete;

    // Not owned; null restores the null presenter.
    void SetPresenter(FightPresenter* presenter);
    FightPresenter& Presenter() { return *m_presenter; }
    // Where every delayed step of the fight screen runs: the background.
    engine::Node* GetActionNode() const { return m_actionNode; }
    engine::Node* GetBackground() const { return m_actionNode; }

    // ---- the screen's nodes ----
    // Behind the board, then in front of it; the layer is not owned.
    void AddMemberBack(engine::Node* layer);
    void AddMemberFront(engine::Node* layer);
    void OnHandSetting();
    // False before the board mask exists, else whether it is hidden.
    bool IsChessBoardEnabled() const;
    void HideSkillTip();
    // The tips under the finger; true when the touch is taken.
    bool OnTouchBegan(engine::Touch* touch);
    // The buff icons of both sides again (a resumed fight).
    void ReloadBuff();
    // The tap on a hero picture: casts its skill when the energy is full.
    void selectHandle(engine::Object* sender);
    // hp numbers and bars, danger sign, every hero's energy bar.
    void UpdatePlayerInfo();
    // ---- buff icons: the player's along the hp bar, the enemy's along the
    // monster hp background ----
    void AddBuff(const FIGHT_BUFF& buff);
    // The oldest icon of the buff's key fades out, then the row closes up.
    void DelBuff(const FIGHT_BUFF& buff);
    void ReorderBuff(engine::Node* icon);
    void ClearBuff(int side);
    const std::vector<engine::Node*>& GetBuffIcons(int side) const { return m_buffIcons[side == 1 ? 1 : 0]; }
    // ---- the steps display ----
    // The board's steps, "%d", into the display and its copy over a guide.
    void UpdateMovingStepValue();
    void PlayActPointShakeEffect();
    // A copy of the steps display in the parent (above a guide mask);
    // answers its act value node.
    engine::Node* CloneActNodeIn(engine::Node* parent);
    // The act clone (the value the steps updates write) made anew in parent.
    void ReplaceActClone(engine::Node* parent);
    // The guide's forced-move highlight over the cells of the next move,
    // with the steps display above its mask.
    void UpdateForceMoveEffect();
    // The guide's pointer at a hero's skill: a highlight mask with its hole
    // over the hero's picture and the skill tip box on top; slots outside 1
    // to 4, or a slot without a picture, show nothing.
    void ShowFocusSkillHighlight(int slot);
    engine::Node* GetActClone() const { return m_actClone; }
    engine::Node* GetActValue() const { return m_actValue; }
    engine::Node* GetActTitle() const { return m_actTitle; }
    // The three counters of the resource panel, each "%d".
    void ShowMonsterDrop(int money, int cards, int lumo);
    engine::Node* GetMoneyValue() const { return m_moneyValue; }
    engine::Node* GetCardsValue() const { return m_cardsValue; }
    engine::Node* GetLumoValue() const { return m_lumoValue; }
    engine::Node* GetDangerNode() const { return m_dangerNode; }
    engine::Node* GetPlayerHpValue() const { return m_playerHpValue; }
    engine::Node* GetPlayerHpBar() const { return m_playerHpBar; }
    engine::Node* GetPlayerHpLabel() const { return m_playerHpLabel; }
    engine::Node* GetOrnamentNode() const { return m_ornamentNode; }
    // The fight layer the screen's nodes were built on (null before).
    engine::Node* GetFightLayer() const { return m_layer; }
    engine::Node* GetCutSceneParticles() const { return m_cutSceneParticles; }
    engine::MenuItem* GetRoundOver() const { return m_roundOver; }
    engine::Node* GetGuideHighlight() const { return m_guideHighlight; }
    // Retained while shown; null removes it.
    void SetGuideHighlight(engine::Node* highlight);
    engine::Node* GetMonsterArea() const { return m_monsterArea; }
    engine::Node* GetMonsterHpBg() const { return m_monsterHpBg; }
    engine::Node* GetEnemyHpLabel() const { return m_enemyHpLabel; }
    // A monster's hit: the bruise on the player's hp bar, which shakes.
    void AddBruiseEffect();
    // The bar or the monster hp background back where the layout puts it.
    void ResetHpPos();
    void ResetEnemyHpPos();
    engine::Menu* GetHeroMenu() const { return m_heroMenu; }
    engine::Node* GetFrontEffects() const { return m_frontEffects; }
    // fight screens (b): where a cut scene runs.
    engine::Node* GetCutSceneContainer() const { return m_cutSceneContainer; }
    engine::Node* GetBoardMask() const { return m_boardMask; }
    engine::Node* GetActPanel() const { return m_actPanel; }
    engine::Node* GetResPanel() const { return m_resPanel; }
    engine::Node* GetBruisePanel() const { return m_bruisePanel; }
    engine::Node* GetBruiseBar() const { return m_bruiseBar; }
    engine::Node* GetEnemyLater() const { return m_enemyLater; }
    engine::Node* GetHeroSkillTip() const { return m_heroSkillTip; }
    engine::Node* GetMonsterSkillTip() const { return m_monsterSkillTip; }
    engine::Node* GetMonsterInfoTip() const { return m_monsterInfoTip; }
    engine::Node* GetSceneFlag() const { return m_sceneFlag; }
    engine::Node* GetAssessNode() const { return m_assessNode; }
    bool IsResumed() const { return m_resumed != 0; }

    // ---- the team ----
    void loadHeros();
    void updateHerosToNode();
    // Slots 1 to 4, null otherwise.
    FIGHT_HERO_INFO* GetFightHeroInfo(int slot);

    // ---- monster groups ----
    // The entrance delay of the first group (0 in PvP).
    float loadEnemy(bool reload);
    // The entrance delay too (0 when reloaded).
    float loadMonsters(bool reload);
    void createMonsterGroup(int group);
    // The cut scene's length, 0 when no group is left.
    float nextMonsterGroup();
    void UpdateMonsterGroup();
    float UpdateEnemyInfo(float delay);
    void UpdateMonsterInfo(float delay);
    void UpdateMonsterInfoImm(float delay = 0);
    float UpdateMonsterHp(float delay);
    void FocusEnemyHp(bool focus, float delay);
    // The board covered, the figures die; the next round 2.0 s after delay.
    float PlayEnemyDeadAction(float delay);
    void UpdateSceneInfo();
    void UpdateAssessInfo();
    const std::vector<FIGHT_MONSTER_INFO>& GetMonsters() const { return m_monsters; }
    int GetCurrentGroup() const { return m_curGroup; }
    MonsterGroup* GetCurrentGroupObject() const { return m_curGroupObject; }
    bool IsBossGroup() const { return m_bossGroup != 0; }

    // ---- reward drops ----
    void UpdateMonsterDrop();
    void PlayRewardDropEffect();

    // ---- settlement effects ----
    void AddFirstScrEffect();
    void AddComboEffect(int combo);
    // The delay after the last strike.
    float AddBladeEffect(float startDelay);
    void DisplayEliminateFly(const ELIMINATE_INFO& info);
    void AddShieldEffect();
    // A group's start (1.0 s).
    float PlayCutscene();
    // One ornament of the scene's list, drawn on the visual generator.
    void AddSceneEffect();

    // ---- enemy turn, damage to the player, rounds ----
    void enemyAction();
    void enemyActionPVE_skill();
    void enemyActionPVE_attack();
    void PlayMonsterAction(const FIGHT_MONSTER_INFO& monster, float delay, bool isAttack);
    void OnMonsterDelay(int attribute);
    void OnSkillCast(const SKILL_EFFECT_ARG& effect);
    void enemyActionPVP();
    void damageHp(float amount);
    void OnEnemyLaterAction();
    // Returns duration when the hp really changed, else 0.
    float ChangesHp(float delta, float delay, float duration);
    void PrepairPlayerHpBuffer();
    void startRoundGame(bool newRound);
    void startNewRoundGame() { startRoundGame(true); }
    // Non-zero when the round must not start.
    int ProcessResultCheck(bool newRound);
    int ProcessDefeatCheck(bool save);
    void OnPVEWin();
    void OnNotify(int id, long arg) override;
    void OnOperStart();
    // The own skill's presentation (event 15's argument: slot x 10 + timing).
    void OnMyselfSkillEvent(long arg);

    // ---- state the flow keeps ----
    std::map<int, ELIMINATE_INFO>& GetGroupResults() { return m_groupResults; }
    int GetComboCount() const { return m_comboCount; }
    std::deque<float>& GetEnemyHpQueue() { return m_enemyHpQueue; }
    std::deque<float>& GetHitQueue() { return m_hitQueue; }
    std::deque<float>& GetPlayerHpBuffer() { return m_playerHpBuffer; }
    std::vector<FLY_BOMB_INFO>& GetFlyBombs() { return m_flyBombs; }
    bool IsEnemyDead() const { return m_enemyDead != 0; }
    void SetEnemyDead(bool dead) { m_enemyDead = dead ? 1 : 0; }
    bool IsDeathRegistered() const { return m_deathRegistered != 0; }
    float GetDeferredDeathDelay() const { return m_deferredDeathDelay; }
    float GetShownEnemyHp() const { return m_shownEnemyHp; }
    // "EnemyAcMinDelay" and "EnemyTransSkillDelay" in seconds, and the
    // configured y of a layout section.
    static float EnemyMinDelay();
    static float EnemyTransSkillDelay();
    static float LayoutY(const char* section, int def);

    // ---- settlement ----
    void effectHandle(ELIMINATE_CHESS_INFO* info) override;
    void settlementHandle() override;
    void OnExchangeChess() override;
    void OnSettleBegin() override;
    void CalcSingleGroupEffect(const std::vector<Chess*>* pieces);
    void DisplaySingleGroupEffect(int combo);
    double CalcValueWithBounsKindAddition(double value, int bonus, bool fit, int set);
    void DisplayEliminateValue(const char* config, int slot, double value, bool keep, bool big);
    void DamageEnemy(float damage, bool blocked, bool bySkill);
    float CheckEnemyPassiveAction(bool bySkill);
    void pressRoundOver(engine::Object* sender);
    void CalcSkillAnnihilateEffect(ELIMINATE_CHESS_INFO* info);
    void DisplayAnnihilateEffect();
    void PlayBombDamageProcess();
    void PlayBombDamageEffect(engine::Node* node, int value);

private:
    // Runs fn on the action node after delay seconds.
    void runLater(float delay, std::function<void()> fn) { runOn(m_actionNode, delay, std::move(fn)); }
    static void runOn(engine::Node* node, float delay, std::function<void()> fn);
    void clearMonsterTrees();
    // The next hp of the enemy hit queue, else the enemy's hp now.
    float takeEnemyHp();

    // ---- settlement ----
    bool isBoardSettling() const;
    // The centre of a piece's picture.
    static engine::Point ChessCentre(const Chess* piece);
    // The piece's reward then bomb status, each when it has it.
    static void AddChessStatuses(ELIMINATE_INFO& info, const Chess* piece);
    // The front entries of the fly-bomb list already sent at the player.
    size_t m_bombsLaunched = 0;

    int m_resumed = 0;
    FightPresenter* m_presenter;
    engine::Node* m_actionNode = nullptr;  // retained
    engine::Node* m_idleNode = nullptr;    // retained; the PvP idle turn's end
    FIGHT_HERO_INFO m_heroes[5];
    std::vector<FIGHT_MONSTER_INFO> m_monsters;
    // Group number -> the gate's group object / its monsters (retained).
    std::map<int, MonsterGroup*> m_groupTree;
    std::map<int, std::vector<Monster*>> m_monsterTree;
    int m_curGroup = -1;
    MonsterGroup* m_curGroupObject = nullptr;
    unsigned char m_bossGroup = 0;
    std::map<int, ELIMINATE_INFO> m_groupResults;
    int m_comboCount = 0;
    // The enemy's hp after each hero's hit, and each hero's final damage.
    std::deque<float> m_enemyHpQueue;
    std::deque<float> m_hitQueue;
    std::deque<float> m_playerHpBuffer;
    std::vector<FLY_BOMB_INFO> m_flyBombs;
    unsigned char m_enemyDead = 0;
    // Inside the newcomer map's free revival: its new round may find the
    // player dead again (a team without hp), and must not revive again.
    bool m_freeRevival = false;
    unsigned char m_deathRegistered = 0;
    float m_deferredDeathDelay = 0;
    float m_shownEnemyHp = 0;

    // ---- the screen's nodes (children of their parents unless retained) ----
    void buildScreenNodes();
    // The hero menu emptied, the round-over button of the fight mode in it.
    void buildRoundOver();
    void buildHeroPicture(FIGHT_HERO_INFO& info);
    // The clipped, turning shine of a full energy bar.
    static engine::Node* buildCpFullEffect();
    void UpdateEnergyBar(FIGHT_HERO_INFO& info);
    engine::Node* m_layer = nullptr;        // the fight layer, not owned
    engine::Node* m_monsterArea = nullptr;  // retained
    engine::Menu* m_heroMenu = nullptr;     // retained
    engine::Node* m_transitionNode = nullptr;
    engine::Node* m_ornamentNode = nullptr;
    engine::Node* m_monsterHpBg = nullptr;
    engine::Node* m_enemyHpLabel = nullptr;
    engine::Node* m_resPanel = nullptr;
    engine::Node* m_moneyValue = nullptr;
    engine::Node* m_cardsValue = nullptr;
    engine::Node* m_lumoValue = nullptr;
    engine::Node* m_assessNode = nullptr;
    engine::Node* m_actPanel = nullptr;
    engine::Node* m_actTitle = nullptr;
    engine::Node* m_actValue = nullptr;
    engine::Node* m_cutSceneContainer = nullptr;
    engine::Node* m_enemyLater = nullptr;
    engine::Node* m_heroSkillTip = nullptr;
    engine::Node* m_monsterSkillTip = nullptr;
    engine::Node* m_monsterInfoTip = nullptr;
    engine::Node* m_heroSkillTitle = nullptr;
    engine::Node* m_heroSkillInfo = nullptr;
    engine::Node* m_monsterSkillTitle = nullptr;
    engine::Node* m_monsterSkillInfo = nullptr;
    engine::Node* m_playerHpBar = nullptr;
    engine::Node* m_bruisePanel = nullptr;
    engine::Node* m_bruiseBar = nullptr;
    engine::Node* m_playerHpLabel = nullptr;
    engine::Node* m_frontEffects = nullptr;
    engine::Node* m_cutSceneParticles = nullptr;
    engine::Node* m_boardMask = nullptr;
    engine::Node* m_playerHpValue = nullptr;
    engine::MenuItem* m_roundOver = nullptr;
    engine::Node* m_dangerNode = nullptr;
    engine::Node* m_sceneFlag = nullptr;  // on the background
    // The monster's tip (a monster or the scene flag was touched).
    bool showMonsterTip(const FIGHT_MONSTER_INFO& monster);
    engine::Node* m_guideHighlight = nullptr;  // retained
    engine::Node* m_actClone = nullptr;        // retained; the steps above a guide mask
    // Per side: the icons in row order, and by buff key the icons not yet
    // leaving, oldest first (one skill's buffs share a key). Both retain.
    std::vector<engine::Node*> m_buffIcons[2];
    std::map<int, std::deque<engine::Node*>> m_buffKeys[2];
    void releaseBuffIcons();
    // The list's nodes released (the controller ends).
    void releaseFlyBombs();
};

}  // namespace kelvo
