/*
 * Plays a fight fixture without a player, on a clock it moves itself, and writes what happens as
 * JSON lines, one event per line. RunFightReplay() makes one FightReplay, whose run() installs the
 * fixture, starts the controller, feeds the inputs one after another and takes it all down again.
 * FightReplay stands between board and controller as the board's delegate and also observes the
 * manager, while TracePresenter stands where the controller expects its screen. All of them write
 * through emit(), which stamps the stage's time and needs m_stage set. Value changes and sent
 * requests are found by comparing with the last look in flush(), so a flush has to follow each
 * step whose effects should appear beneath it.
 */
#include "FightReplay.h"

#include <json/reader.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "fight/controller/FightHeadless.h"
#include "fight/model/FightMgr.h"
#include "fight/controller/FightPresenter.h"
#include "fight/controller/HeroFrame.h"
#include "fight/replay/ReplayStage.h"
#include "fight/screen/FightScreenPresenter.h"
#include "fight/board/ZDNChess.h"
#include "engine/services/SaveWriter.h"
#include "draw/qkShaderSprite.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/MonsterLib.h"
#include "net/NetSendFlags.h"
#include "net/qkNetManager.h"
#include "net/messages/NetFightPVEResultSave.h"
#include "shell/Subject.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

namespace kelvo {

namespace {

// The board's size, used for range checks on a drag and for numbering cells row by row: row 2,
// column 3 is cell 2 * 7 + 3 = 17.
constexpr int kRows = 6;
constexpr int kColumns = 7;
// Counted on the stage's simulated time, not real time, and started anew by each waitStill().
constexpr int kSettleGuardMs = 600 * 1000;  // a fight that never lets the player act
constexpr int kStatistics = 20;             // statistic ids 1 to 20 in the final line

// Declared apart from the definition because GCC takes the format attribute on a declaration and
// not after the head of a definition; with it the compiler checks the arguments against the
// format.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Whole, however long (a fixture's moves are as long as it likes).
std::string format(const char* fmt, ...) {
    // Two passes: the first measures with no buffer, the second writes. The first pass uses up
    // args, so the second needs its own copy, taken beforehand. A failed measurement gives a
    // negative length and so an empty string.
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int length = vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size passed counts the terminating zero, which lands on the string's own terminator;
    // without the + 1 the last character would be cut off.
    if (length > 0) vsnprintf(&text[0], text.size() + 1, fmt, again);
    va_end(again);
    return text;
}

// The raw texts of the non-finite numbers of the line being built, in
// order: JSON has no infinity or NaN, so each stands as null and the line
// ends with "raw" listing them (one thread builds the trace).
std::vector<std::string>& rawNumbers() {
    static std::vector<std::string> texts;
    return texts;
}

// Nine significant digits are enough to get any float back exactly, so 0.1f reads 0.100000001; a
// double may lose digits. A non-finite value has a side effect: its text waits in rawNumbers()
// until the line is finished, so each text built with number() must end in withRawNumbers() or a
// clear.
std::string number(double value) {
    if (std::isfinite(value)) return format("%.9g", value);
    rawNumbers().push_back(format("%.9g", value));
    return "null";
}

// The body with the raw texts its numbers left, which are then gone.
std::string withRawNumbers(std::string body) {
    // An infinite value in a body turns "value":null into "value":null,"raw":["inf"]. Emptying the
    // shared list here keeps one line's texts from showing up in the next, and a second call on
    // the same body adds nothing.
    std::vector<std::string>& texts = rawNumbers();
    if (texts.empty()) return body;
    body += ",\"raw\":[";
    for (size_t i = 0; i < texts.size(); ++i) body += (i ? ",\"" : "\"") + texts[i] + "\"";
    texts.clear();
    return body + "]";
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            out += format("\\u%04x", static_cast<unsigned char>(ch));
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Decides whether flush() may put a request's body into the trace unquoted. The text must begin
// with the brace itself, so leading white space already fails, and strict mode keeps out the
// comments and loose forms that would spoil the line for a reader.
bool isJsonObject(const std::string& text) {
    Json::Value value;
    Json::Reader reader(Json::Features::strictMode());
    return !text.empty() && text[0] == '{' && reader.parse(text, value, false) && value.isObject();
}

// Kinds count from 0 and their digits from 1, so kind 4 is written '5' and a negative kind '0'.
// run() goes the other way when it reads the fixture's forced kinds.
std::string digits(const std::vector<int>& kinds) {
    std::string text;
    for (int k : kinds) text += k < 0 ? '0' : static_cast<char>('1' + k);
    return text;
}

// Every value of both sides, unmasked, in index order.
using ValueTable = std::vector<float>;

// The nesting fixes the index: the attribute runs fastest, then type, unit and side. flush() takes
// an index apart by that order, so the two must change together. GetValue() takes its arguments in
// another order: side, attribute, type, unit.
ValueTable readValues(CFightMgr* mgr) {
    ValueTable values;
    values.reserve(kFightSides * kFightUnits * kFightValueTypes * kFightAttributes);
    for (int side = 0; side < kFightSides; ++side)
        for (int unit = 0; unit < kFightUnits; ++unit)
            for (int type = 0; type < kFightValueTypes; ++type)
                for (int attribute = 0; attribute < kFightAttributes; ++attribute)
                    values.push_back(mgr->GetValue(side, attribute, type, unit));
    return values;
}

// What the controller shows, as trace lines: the settlement per slot, the
// enemy's actions, the hp changes, the group's start and death, the drops
// and the ends. Every call also reaches the options' hook.
class TracePresenter : public FightPresenter {
public:
    // The hook is kept by reference, so the options it comes from must outlive the presenter; the
    // emit function is moved in and owned.
    TracePresenter(std::function<void(const std::string&)> emit, const std::function<void()>& hook, bool tracing)
        : m_emit(std::move(emit)), m_hook(hook), m_tracing(tracing) {}

    // The pattern of the calls below: the screen draws first if there is one, then call() runs the
    // hook, then the event is traced. call() stands left of the && so that the hook also runs for
    // a kept value, which is left out of the trace.
    void DisplayEliminateValue(const char* config, int slot, double value, bool keep, bool big) override {
        if (m_screen) m_screen->DisplayEliminateValue(config, slot, value, keep, big);
        if (call() && !keep)
            m_emit(format("\"event\":\"slot_value\",\"config\":%s,\"slot\":%d,\"big\":%s,\"value\":",
                          quoted(config ? config : "").c_str(), slot, big ? "true" : "false") +
                   number(value));
    }
    void AddComboEffect(int combo) override {
        if (m_screen) m_screen->AddComboEffect(combo);
        // The hook still runs for calls that leave no line, so it sees the same sequence of
        // presenter calls whatever the trace contains.
        call(), (void)combo;
    }
    void AddFirstScrEffect(int percent) override {
        if (m_screen) m_screen->AddFirstScrEffect(percent);
        if (call()) m_emit(format("\"event\":\"first_screen\",\"percent\":%d", percent));
    }
    void DisplayEliminateFly(const ELIMINATE_INFO& info) override {
        if (m_screen) m_screen->DisplayEliminateFly(info);
        call(), (void)info;
    }
    // Each strike is listed as [slot, strike, delay]. The early return comes after call(), so a
    // quiet run has its hook but builds no list.
    void AddBladeEffect(int tier, bool settling, const std::vector<BLADE_STRIKE>& strikes) override {
        if (m_screen) m_screen->AddBladeEffect(tier, settling, strikes);
        if (!call()) return;
        std::string list;
        for (const BLADE_STRIKE& b : strikes)
            list += (list.empty() ? "" : ",") + format("[%d,%d,", b.slot, b.strike) + number(b.delay) + "]";
        m_emit(
            format("\"event\":\"blade\",\"tier\":%d,\"settling\":%s,\"strikes\":[", tier, settling ? "true" : "false") +
            list + "]");
    }
    void AddShieldEffect() override {
        if (m_screen) m_screen->AddShieldEffect();
        if (call()) m_emit("\"event\":\"shield\"");
    }
    void AddRecoverEffect() override {
        if (m_screen) m_screen->AddRecoverEffect();
        call();
    }
    void PlayActPointIncEffect(int value) override {
        if (m_screen) m_screen->PlayActPointIncEffect(value);
        if (call()) m_emit(format("\"event\":\"steps_gained\",\"value\":%d", value));
    }
    void UpdateEnemyInfo(float delay, float hp, float maxHp, float change) override {
        if (m_screen) m_screen->UpdateEnemyInfo(delay, hp, maxHp, change);
        if (call())
            m_emit("\"event\":\"enemy_bar\",\"delay\":" + number(delay) + ",\"hp\":" + number(hp) +
                   ",\"max\":" + number(maxHp) + ",\"change\":" + number(change));
    }
    void FocusEnemyHp(bool focus, float delay) override {
        if (m_screen) m_screen->FocusEnemyHp(focus, delay);
        call(), (void)focus, (void)delay;
    }
    void UpdateMonsterInfo() override {
        if (m_screen) m_screen->UpdateMonsterInfo();
        call();
    }
    // Each monster is listed as [unit, monster id, boss, group boss]; the id is 0 for a monster
    // without a row.
    void UpdateMonsterGroup(const std::vector<FIGHT_MONSTER_INFO>& monsters, bool lastGroup) override {
        if (m_screen) m_screen->UpdateMonsterGroup(monsters, lastGroup);
        if (!call()) return;
        std::string list;
        for (const FIGHT_MONSTER_INFO& m : monsters)
            list += (list.empty() ? "" : ",") +
                    format("[%d,%d,%d,%d]", m.unit, m.row ? m.row->monster_id : 0, m.boss, m.groupBoss);
        m_emit("\"event\":\"monsters\",\"list\":[" + list + format("],\"last\":%s", lastGroup ? "true" : "false"));
    }
    void RemoveMonsters() override {
        if (m_screen) m_screen->RemoveMonsters();
        call();
    }
    void PlayMonsterAction(const FIGHT_MONSTER_INFO& monster, float delay, bool isAttack) override {
        if (m_screen) m_screen->PlayMonsterAction(monster, delay, isAttack);
        if (call())
            m_emit(format("\"event\":\"enemy_action\",\"unit\":%d,\"monster\":%d,\"attack\":%s,\"delay\":",
                          monster.unit, monster.row ? monster.row->monster_id : 0, isAttack ? "true" : "false") +
                   number(delay));
    }
    void OnMonsterDelay(int attribute) override {
        if (m_screen) m_screen->OnMonsterDelay(attribute);
        if (call()) m_emit(format("\"event\":\"monster_delay\",\"attribute\":%d", attribute));
    }
    void PlaySkillTargetEffect(const SKILL_EFFECT_ARG& effect) override {
        if (m_screen) m_screen->PlaySkillTargetEffect(effect);
        if (call())
            m_emit(format("\"event\":\"skill\",\"id\":%d,\"index\":%d,\"caster\":[%d,%d],\"target_side\":%d",
                          effect.skillId, effect.index, effect.casterSide, effect.casterUnit, effect.targetSide));
    }
    void PlayCutscene(int kind) override {
        if (m_screen) m_screen->PlayCutscene(kind);
        if (call()) m_emit(format("\"event\":\"cutscene\",\"kind\":%d", kind));
    }
    // The trace takes just the number of shatter sizes; the sizes themselves go to the screen.
    void PlayEnemyDeadAction(float delay, const std::vector<int>& shatterSizes) override {
        if (m_screen) m_screen->PlayEnemyDeadAction(delay, shatterSizes);
        if (call())
            m_emit("\"event\":\"enemy_dead\",\"delay\":" + number(delay) +
                   format(",\"monsters\":%d", static_cast<int>(shatterSizes.size())));
    }
    // Each drop is listed as [cell, value, placed].
    void PlayRewardDropEffect(bool card, const std::vector<REWARD_DROP>& drops) override {
        if (m_screen) m_screen->PlayRewardDropEffect(card, drops);
        if (!call()) return;
        std::string list;
        for (const REWARD_DROP& d : drops)
            list += (list.empty() ? "" : ",") + format("[%d,%d,%s]", d.cell, d.value, d.placed ? "true" : "false");
        m_emit(format("\"event\":\"reward_drop\",\"card\":%s,\"drops\":[", card ? "true" : "false") + list + "]");
    }
    void UpdateMonsterDrop(int money, int cards, int lumo) override {
        if (m_screen) m_screen->UpdateMonsterDrop(money, cards, lumo);
        if (call()) m_emit(format("\"event\":\"drops\",\"money\":%d,\"cards\":%d,\"lumo\":%d", money, cards, lumo));
    }
    void UpdateBruiseBar(float percent, float duration) override {
        if (m_screen) m_screen->UpdateBruiseBar(percent, duration);
        call(), (void)percent, (void)duration;
    }
    void ShowEnemyLaterAction(int damage, const std::vector<std::string>& buffs) override {
        if (m_screen) m_screen->ShowEnemyLaterAction(damage, buffs);
        call(), (void)damage, (void)buffs;
    }
    void HideEnemyLaterAction() override {
        if (m_screen) m_screen->HideEnemyLaterAction();
        call();
    }
    // Displays only: drawn on the screen, nothing traced.
    void AddBuff(const FIGHT_BUFF& buff) override {
        if (m_screen) m_screen->AddBuff(buff);
        call();
    }
    void DelBuff(const FIGHT_BUFF& buff) override {
        if (m_screen) m_screen->DelBuff(buff);
        call();
    }
    void ClearBuff(int side) override {
        if (m_screen) m_screen->ClearBuff(side);
        call();
    }
    void ShowWaitingLayer(bool open) override {
        if (m_screen) m_screen->ShowWaitingLayer(open);
        call();
    }
    void PlayActPointShakeEffect() override {
        if (m_screen) m_screen->PlayActPointShakeEffect();
        call();
    }
    void UpdateForceMoveEffect() override {
        if (m_screen) m_screen->UpdateForceMoveEffect();
        call();
    }
    void UpdatePlayerInfo() override {
        if (m_screen) m_screen->UpdatePlayerInfo();
        call();
    }
    void UpdateMovingStep(int steps) override {
        if (m_screen) m_screen->UpdateMovingStep(steps);
        call(), (void)steps;
    }
    // The direction flag goes to the screen and is not part of the line.
    void DisplayHpChange(int n, float delay, bool up) override {
        if (m_screen) m_screen->DisplayHpChange(n, delay, up);
        if (call()) m_emit(format("\"event\":\"hp_change\",\"n\":%d,\"delay\":", n) + number(delay));
    }
    void UpdatePlayerHpBar(float percent, float duration) override {
        if (m_screen) m_screen->UpdatePlayerHpBar(percent, duration);
        call(), (void)percent, (void)duration;
    }
    void MoveActPanel(float roundOverY, float actBgY, float duration) override {
        if (m_screen) m_screen->MoveActPanel(roundOverY, actBgY, duration);
        call(), (void)roundOverY, (void)actBgY, (void)duration;
    }
    void SetBoardMask(bool covered) override {
        if (m_screen) m_screen->SetBoardMask(covered);
        call(), (void)covered;
    }
    void StartRoundOverProgress(float wait, float duration) override {
        if (m_screen) m_screen->StartRoundOverProgress(wait, duration);
        call(), (void)wait, (void)duration;
    }
    // The flag is set whether or not the run is traced, because over() and endText() read it;
    // making it depend on tracing would keep a quiet run from noticing the win.
    void OnPVEWin() override {
        if (m_screen) m_screen->OnPVEWin();
        const bool tracing = call();
        won = true;
        if (tracing) m_emit("\"event\":\"win\"");
    }
    void ShowRebirthLayer() override {
        if (m_screen) m_screen->ShowRebirthLayer();
        const bool tracing = call();
        // Set in quiet runs too, since an offered revival ends the replay just as a win does.
        defeated = true;
        if (tracing) m_emit("\"event\":\"revival_offer\"");
    }
    void ShowPVPResult(bool win) override {
        if (m_screen) m_screen->ShowPVPResult(win);
        call(), (void)win;
    }
    void PlaySound(const char* name) override {
        if (m_screen) m_screen->PlaySound(name);
        call(), (void)name;
    }
    void PlayBackgroundSound(const char* name) override {
        if (m_screen) m_screen->PlayBackgroundSound(name);
        call(), (void)name;
    }
    void PlayMusic(const std::string& name) override {
        if (m_screen) m_screen->PlayMusic(name);
        call(), (void)name;
    }
    void StopMusic() override {
        if (m_screen) m_screen->StopMusic();
        call();
    }
    void PlayBGM() override {
        if (m_screen) m_screen->PlayBGM();
        call();
    }
    void AddSceneEffect(const std::string& ornament) override {
        if (m_screen) m_screen->AddSceneEffect(ornament);
        call(), (void)ornament;
    }

    // Set once and not taken back, so a presenter serves a single fight.
    bool won = false;
    bool defeated = false;

    // The screen presenter is made for the controller it is installed on.
    void OnAttach(HeroFrame* frame) override {
        // The old screen goes before the new one is made, so two never exist at once. A null frame
        // or an empty factory leaves no screen, and the calls then just trace.
        m_screen.reset();
        if (m_screenFactory && frame) m_screen = m_screenFactory(frame);
    }
    // Before the controller goes: the screen draws on its nodes.
    void Detach() { m_screen.reset(); }
    // Has to be set before the controller attaches, as OnAttach() is where the factory is used;
    // FightReplay's constructor does so.
    void SetScreenFactory(std::function<std::unique_ptr<FightPresenter>(HeroFrame*)> factory) {
        m_screenFactory = std::move(factory);
    }

private:
    // Runs the hook; true when the call is traced (the texts of a run
    // without a trace are not made at all).
    bool call() {
        // The hook runs before the caller builds its text, and in quiet runs as well.
        if (m_hook) m_hook();
        return m_tracing;
    }
    std::function<void(const std::string&)> m_emit;
    const std::function<void()>& m_hook;
    const bool m_tracing;
    std::function<std::unique_ptr<FightPresenter>(HeroFrame*)> m_screenFactory;
    std::unique_ptr<FightPresenter> m_screen;
};

// The board's delegate in front of the controller: the trace first, then
// the controller's own handling.
class FightReplay : public ChessDelegate, public Observer {
public:
    // The presenter gets its own tracing flag, the opposite of quiet, fixed for the whole run. Its
    // lambda writes through this object, so the two must stay together; the object holds
    // references to fixture, options and output, which must outlive it.
    FightReplay(const FightFixture& fixture, const FightReplayOptions& options, std::string& out)
        : m_fixture(fixture),
          m_options(options),
          m_out(out),
          m_presenter([this](const std::string& line) { emit(line); }, options.presenterCall, !options.quiet) {
        m_presenter.SetScreenFactory(options.screen);
    }

    // Good for one call per object, since the flags, the counts and the places last seen are not
    // reset. False means that an input left the board or the fight did not come to rest; error
    // then has the reason, and the trace of a run with tracing ends with "stopped" instead of the
    // final lines.
    bool run(std::string& error) {
        // Kept to be put back before the return: the manual clock below is a local and must not
        // stay installed after it is gone.
        const engine::Clock* previousClock = &engine::clock();
        // The board's seed is the wall clock's milliseconds: the clock starts
        // where they are the fixture's seed.
        const long long base = 1700000000000LL;
        // Rounds base down to a multiple of 2^32 and adds the seed, so the low 32 bits of the
        // milliseconds are the seed. Seed 7 gives 1696512081920 + 7 = 1696512081927 ms, passed on
        // as 1696512081 s and 927000 microseconds.
        const long long wallMs = base - base % 4294967296LL + m_fixture.seed;
        engine::ManualClock clock(wallMs / 1000, (wallMs % 1000) * 1000);
        ReplayStage stage(clock, m_options.frameMicros);
        stage.setAfterFrame(m_options.afterFrame);
        // Before anything that could emit, since emit() reads the time from it.
        m_stage = &stage;
        engine::setClock(&clock);
        engine::Scene* scene = ReplayScene();
        // Made after the clock is installed. It must live until the teardown is through, and
        // savePath() needs it too, because the file's name comes from the singleton's user id. As
        // a later local than the clock and the stage it is destroyed before them.
        FightFixtureWorld world(m_fixture);
        m_mgr = CFightMgr::GetInstance();
        clearManager();
        // Has to follow clearManager(), which leaves the type at 0: over() takes 0 or more as a
        // reported result, and the replay would stop at its first wait.
        m_mgr->SetFightResultType(-1);  // as the gate's drops left it: the fight runs
        m_mgr->GetFightRandom().Reset();
        m_mgr->SetHighestChessKind(m_fixture.maxKind >= 0 ? m_fixture.maxKind : 4);
        m_mgr->SetFightMode(1);
        if (!m_fixture.kinds.empty()) {
            // Digits become kinds counted from 0: "612" gives 5, 0, 1.
            std::vector<int> forced;
            for (char ch : m_fixture.kinds) forced.push_back(ch - '1');
            m_mgr->SetRandomList(forced, 0);
        }
        // Registered before the controller starts, so the notices that set m_roundStarts are not
        // missed; without one of them still() stays false and no input is played.
        m_mgr->AddObserver(this);
        // The save of this fight, named after the user.
        if (!m_options.resume) {
            // A save of an earlier fight still on its way lands first.
            engine::SaveWriter::waitForFile(savePath());
            // A fresh fight must not find an older save, and the final lines should show what this
            // fight wrote. A resumed fight skips this, as the save is what it starts from. That
            // the file may not exist does not matter, so the result is ignored.
            std::remove(savePath().c_str());
        }
        // Reports leave through the one send seam: the trace reads them from
        // the journal, under the message that sends them. No server here: a
        // report an earlier fight queued goes with the manager.
        qk::qkNetManager::purgeShareNetManager();
        // The recorded name has to start with "Net" and contain "::request", since flush() picks
        // requests out of the journal by that form. Other routes pass by unrecorded here. The
        // lambda captures nothing, so it does not depend on this object's life.
        kelvo::setNetSendObserver([](const std::string& route, const Json::Value& body, int) {
            if (route == kelvo::NetFightPVEResultSave::kRoute)
                stubs::record("NetFightPVEResultSave::request", stubs::jsonText(body));
        });
        m_mgr->LoadKeyValue();
        // The journal may already hold lines of setup or of earlier fights; reading begins after
        // them, both for requests and for the boss's end.
        m_journalSeen = stubs::journal().size();
        m_bossLinesSeen = m_journalSeen;
        // The baseline for flush(), taken after LoadKeyValue() so that the values present before
        // the start are not reported as changes.
        m_values = readValues(m_mgr);
        if (tracing())
            emit(format("\"event\":\"fixture\",\"seed\":%u,\"pass\":%d,\"groups\":%d,\"act_mode\":%d", m_fixture.seed,
                        m_fixture.passId, m_mgr->GetMonsterGroupSize(), m_fixture.actMode));

        m_layer = ReplayTouchLayer::create(nullptr);
        scene->addChild(m_layer);
        bool ran = true;
        {
            // Held by pointer so that it can be destroyed at a chosen point in the teardown below,
            // after the screen and before the manager is cleared. The board and the frame are
            // borrowed from it and set to null when it goes.
            std::unique_ptr<FightHeadlessStart> start(new FightHeadlessStart(m_layer));
            const float delay = start->Start(m_options.resume ? 1 : 0, &m_presenter);
            m_board = start->GetBoard();
            m_frame = start->GetFrame();
            m_board->getBoardPicture()->setContentSize(engine::Size(640, 545));  // no picture headless
            m_layer->setBoard(m_board);
            // From here the board's events arrive at this object, which passes them on to m_frame;
            // the frame gets its own pointer to the board in the next line.
            m_board->setChessDelegate(this);
            m_frame->m_chessBoard = m_board;
            if (m_options.resume) {
                // The state is made even in a quiet run, as the caller may want it in
                // options.state without a trace.
                const std::string state = stateLine();
                if (tracing()) emit("\"event\":\"resumed\"," + state);
                if (m_options.state) *m_options.state = state;
                // Without a place to go on from, the resumed state is all.
                m_over = m_options.resumeInput <= 0;
            } else if (tracing()) {
                emit("\"event\":\"deal\",\"board\":\"" + digits(m_board->GetBoardKinds()) +
                     "\",\"entrance\":" + number(delay));
            }
            flush();
            // resumeInput counts from 1 and the index from 0: 3 starts at index 2. The max() keeps
            // 0 or a negative number from wrapping round to a huge size_t.
            const size_t first = m_options.resume ? static_cast<size_t>(std::max(m_options.resumeInput, 1)) - 1 : 0;
            for (size_t i = first; ran && i < m_fixture.inputs.size() && !m_over; ++i) {
                if (m_options.betweenInputs) m_options.betweenInputs();
                // Moves are skipped in the first input after a resume alone; later inputs are
                // played whole.
                const int skip = m_options.resume && i == first ? m_options.resumeMoves : 0;
                ran = play(static_cast<int>(i) + 1, m_fixture.inputs[i], error, skip);
                flush();
            }
            // The last input's consequences play out before the final lines.
            bool ended = false;
            // Left out when just the resumed state was asked for, as nothing was played. A fight
            // that ends during this wait is fine: ended is not looked at, and the final lines tell
            // how it ended.
            if (ran && !(m_options.resume && m_options.resumeInput <= 0))
                ran = waitStill(static_cast<int>(m_fixture.inputs.size()), error, ended);
            if (ran)
                finish();
            else
                emit("\"event\":\"stopped\",\"reason\":" + quoted(error));
            // The order matters: first the manager stops telling this object, then the layer lets
            // go of the board, then the screen goes, which draws on the controller's nodes, and
            // last the start object with its board and frame.
            m_mgr->DelObserver(this);
            m_layer->setBoard(nullptr);
            m_presenter.Detach();
            start.reset();
            m_board = nullptr;
            m_frame = nullptr;
        }
        clearManager();
        m_mgr->GetFightRandom().Reset();
        m_layer->removeFromParentAndCleanup(true);
        // Releases the objects still waiting in the pool while the fixture's world and the manual
        // clock are there; later their destructors would run without them.
        engine::AutoreleasePool::current().drain();
        engine::setClock(previousClock);
        // Copied now, since the stage ends with this function and the counts are read after it.
        counts.frames = stage.frames();
        m_stage = nullptr;
        return ran;
    }

    FightReplayCounts counts;

    // ---- what the board tells, then the controller ----

    void effectHandle(ELIMINATE_CHESS_INFO* info) override {
        // The pieces are read before the controller handles the group. The kind is that of the
        // first piece, and an empty or null group gives no line but is still passed on. The flush
        // afterwards puts the group's value changes right beneath it.
        if (tracing() && info && info->pieces && !info->pieces->empty()) {
            std::string cells;
            for (const Chess* piece : *info->pieces)
                cells += (cells.empty() ? "" : ",") + std::to_string(piece->getRow() * kColumns + piece->getColumn());
            emit(format("\"event\":\"group\",\"type\":%u,\"chain\":%d,\"kind\":%d,\"cells\":[", info->type,
                        m_board->getChain(), info->pieces->front()->getKind()) +
                 cells + "]");
        }
        m_frame->effectHandle(info);
        flush();
    }

    void OnSettleBegin() override {
        if (tracing()) emit("\"event\":\"settle_begin\"");
        m_frame->OnSettleBegin();
        flush();
    }

    void settlementHandle() override {
        // Asked before the controller's handling, which could change it. The count does not depend
        // on tracing, so quiet runs report the same settlements.
        const bool settling = m_board->isSettling();
        if (settling) ++counts.settlements;
        if (tracing())
            emit(format("\"event\":\"settle_end\",\"settling\":%s,\"chain\":%d,\"first_screen_count\":%d,\"bonus\":",
                        settling ? "true" : "false", m_board->getChain(), m_board->GetFirstScrEliminateCount()) +
                 number(m_board->getFirstScrBonus()));
        m_frame->settlementHandle();
        if (!tracing()) return;
        // Each hero's final hit and the enemy's hp after it.
        std::string hits, left;
        // The queues are read after the controller's settlementHandle(), so the line shows what it
        // left in them.
        for (float hit : m_frame->GetHitQueue()) hits += (hits.empty() ? "" : ",") + number(hit);
        for (float hp : m_frame->GetEnemyHpQueue()) left += (left.empty() ? "" : ",") + number(hp);
        emit("\"event\":\"settlement\",\"hits\":[" + hits + "],\"enemy_hp_after\":[" + left + "]");
        flush();
    }

    void OnExchangeChess() override {
        // Without a held piece the exchange is no swap of the player's: it is not counted, traced
        // or copied, but the controller still hears of it.
        const Chess* held = m_board->getCursor()->getHeld();
        if (held) {
            ++counts.swaps;
            if (tracing())
                emit(format("\"event\":\"swap\",\"n\":%d,\"input\":%d,\"move\":%d,\"to\":[%d,%d],\"steps_left\":%d",
                            counts.swaps, m_input, m_move, held->getRow(), held->getColumn(),
                            static_cast<int>(m_board->getMovingSteps())));
        }
        m_frame->OnExchangeChess();  // saves the fight
        // Must follow the controller's call, which writes the save; copied earlier, the file would
        // be one swap behind. The third swap's copy is named 3.data.
        if (held && !m_options.saveCopiesDir.empty())
            copySave(m_options.saveCopiesDir + format("/%d.data", counts.swaps));
        // State and copy are taken at the same moment, after the same swap, so a resume from the
        // copy can be compared with this text.
        if (held && counts.swaps == m_options.stateAtSwap) {
            if (m_options.state) *m_options.state = stateLine();
            if (!m_options.saveCopyPath.empty()) copySave(m_options.saveCopyPath);
        }
        if (held && m_options.afterSwap) m_options.afterSwap(counts.swaps);
    }

    // ---- what the manager tells ----

    void OnNotify(int id, long arg) override {
        // Notices with id 0 are dropped altogether and neither count nor trace.
        if (id == 0) return;
        // Events 7, 8 and 13 carry a record's address: the record's key instead.
        long shown = arg;
        // An address would differ from run to run and make two traces of the same fight unequal; a
        // null record shows as 0.
        if (id == 7 || id == 8) shown = arg ? reinterpret_cast<const FIGHT_BUFF*>(arg)->GetKey() : 0;
        if (id == 13) shown = arg ? reinterpret_cast<const SKILL_EFFECT_ARG*>(arg)->skillId : 0;
        if (id == 3) ++counts.groups;
        // Any of these opens the gate in still(), and it stays open for the rest of the fight;
        // after that the board alone decides whether the player may act.
        if (id == 1 || id == 3 || id == 10) m_roundStarts = true;
        if (tracing()) emit(format("\"event\":\"notify\",\"id\":%d,\"arg\":%ld", id, shown));
    }

private:
    // A fight starts from nothing a fight before it left behind (the values,
    // the statistics, the result) and leaves nothing behind.
    void clearManager() {
        // Assigning a new FIGHT_INFO drops everything the side held, its buffs and round among
        // them. The result type 0 set at the end counts as a finished fight, so a fight about to
        // run needs -1 put in afterwards.
        for (int side = 0; side < kFightSides; ++side) m_mgr->GetFightInfo(side) = FIGHT_INFO();
        m_mgr->StatisticsClear();
        m_mgr->SetFightResultType(0);
    }

    // A run without a trace makes none of its texts.
    bool tracing() const { return !m_options.quiet; }

    // Value changes since the last look, and the requests sent meanwhile.
    void flush() {
        if (!tracing()) return;
        // Compares a whole new table with the last one, so a value that changed twice since then
        // shows its latest state, and one that changed back shows nothing. A NaN is unequal to
        // itself and is therefore listed at each flush.
        const ValueTable now = readValues(m_mgr);
        std::string changes;
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] == m_values[i]) continue;
            // Takes the index apart in readValues()'s order: i = ((side * units + unit) * types +
            // type) * attributes + attribute. Each change is listed as [side, unit, type,
            // attribute, new value].
            const int attribute = static_cast<int>(i % kFightAttributes);
            const int type = static_cast<int>(i / kFightAttributes % kFightValueTypes);
            const int unit = static_cast<int>(i / (kFightAttributes * kFightValueTypes) % kFightUnits);
            const int side = static_cast<int>(i / (kFightAttributes * kFightValueTypes * kFightUnits));
            changes += (changes.empty() ? "" : ",") + format("[%d,%d,%d,%d,", side, unit, type, attribute) +
                       number(now[i]) + "]";
        }
        m_values = now;
        if (!changes.empty()) emit("\"event\":\"values\",\"changes\":[" + changes + "]");
        const std::vector<std::string> lines = stubs::journal();
        for (size_t i = m_journalSeen; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            // "NetX::request BODY": the message and the body it sends.
            const size_t at = line.find("::request");
            // Keeps lines that begin with "Net" and name a request; other journal entries are
            // skipped, but still count as seen.
            if (line.rfind("Net", 0) != 0 || at == std::string::npos) continue;
            // "::request" has 9 characters and a space follows, hence 10: in "NetX::request {}" it
            // is found at 4 and the body starts at 14. A line without a body gives an empty
            // string, which is traced as "".
            const std::string body = at + 10 < line.size() ? line.substr(at + 10) : std::string();
            emit("\"event\":\"request\",\"message\":" + quoted(line.substr(0, at)) +
                 ",\"body\":" + (isJsonObject(body) ? body : quoted(body)));
        }
        m_journalSeen = lines.size();
    }

    void finish() {
        if (!tracing()) return;
        // The last changes and requests come out before the final line, which otherwise would show
        // values no earlier line explains.
        flush();
        const FightRandom& random = m_mgr->GetFightRandom();
        std::string statistics;
        for (int id = 1; id <= kStatistics; ++id)
            statistics += (id > 1 ? "," : "") + std::to_string(m_mgr->StatisticsGet(id));
        emit("\"event\":\"final\",\"board\":\"" + digits(m_board->GetBoardKinds()) +
             format("\",\"steps\":%d,\"own_round\":%d,\"enemy_round\":%d,\"group\":%d,\"result\":%d,\"won\":%d,"
                    "\"own_hp\":",
                    static_cast<int>(m_board->getMovingSteps()), m_mgr->GetFightRound(0), m_mgr->GetFightRound(1),
                    m_mgr->GetMonsterGroupIndex(), m_mgr->GetFightResultType(), m_mgr->GetFightResult().won) +
             number(m_mgr->GetValue(0, 1, 1, 0)) + ",\"enemy_hp\":" + number(m_mgr->GetValue(1, 1, 1, 0)) +
             format(",\"buffs\":[%d,%d],\"statistics\":[", static_cast<int>(m_mgr->GetFightInfo(0).buffs.size()),
                    static_cast<int>(m_mgr->GetFightInfo(1).buffs.size())) +
             statistics + "],\"end\":" + endText());
        // Read through readFile(), so a save still being written is finished first. A missing file
        // gives size 0 and no bytes.
        const std::string save = readFile(savePath());
        std::string hex;
        // Two digits for each byte, leading zero included, so the text is twice as long as the
        // size: byte 10 is "0a".
        for (unsigned char ch : save) hex += format("%02x", ch);
        emit(format("\"event\":\"save\",\"footprint\":%d,\"size\":%d,\"bytes\":\"", m_mgr->GetGateFootPrint(),
                    static_cast<int>(save.size())) +
             hex + "\"");
        // Twelve hex digits hold the generator's 48 bits, so two runs that drew a different number
        // of values differ here even if all else agrees.
        emit(format("\"event\":\"random\",\"cursor\":%d,\"list\":%d,\"rand48\":\"%012llx\"", random.GetCursor(),
                    static_cast<int>(random.GetRandomList().size()),
                    static_cast<unsigned long long>(ReplayGeneratorState())));
    }

    // How the fight ended, null when the inputs ran out first.
    std::string endText() {
        // The order decides when several ends hold at once: a win is named before an offered
        // revival, and both before a reported result, so a fight that was won and reported reads
        // "won".
        if (m_presenter.won || m_mgr->GetFightResult().won) return "\"won\"";
        if (m_presenter.defeated) return "\"revival_offered\"";
        if (m_mgr->GetFightResultType() >= 0) return format("\"reported %d\"", m_mgr->GetFightResultType());
        if (bossFightEnded()) return "\"boss_reported\"";
        return "null";
    }

    static std::string savePath() {
        // Depends on the singleton's user id, so it names the right file just while the fixture's
        // world is installed: user 12 gives Fight_12.data.
        return engine::FileUtils::shared().getWritablePath() +
               format("Fight_%d.data", GameSingleton::shareGameSingleton()->GetUserId());
    }

    static void copySave(const std::string& path) {
        // With no save to read the copy is an empty file; if the target cannot be opened, nothing
        // is written and the run goes on.
        const std::string bytes = readFile(savePath());
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }

    static std::string readFile(const std::string& path) {
        engine::SaveWriter::waitForFile(path);  // the save writer's pending save first
        // A file that cannot be opened gives the same empty string as an empty file. Reading goes
        // on in blocks until fread() returns 0.
        std::string bytes;
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
            std::fclose(file);
        }
        return bytes;
    }

    // What a resume must bring back: the board with its statuses, the steps,
    // the saved statistics, both sides' rounds, passive skills, buffs and
    // every value.
    std::string stateLine() const {
        std::string board;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                // getChess() takes the column first, while the cells are written row by row.
                const Chess* piece = m_board->getChess(column, row);
                board += board.empty() ? "" : ",";
                if (!piece) {
                    board += "null";
                    continue;
                }
                board += format("[%d", piece->getKind());
                // A status that is set but has the value 0 is written as 1, to tell it from one
                // that is not set. Kind 2 with just status 1 set at value 0 gives [2,0,1,0,0,0,0].
                for (int slot = 0; slot < 6; ++slot)
                    board += piece->TestStatus(slot)
                                 ? format(",%d", piece->GetStatusValue(slot) ? piece->GetStatusValue(slot) : 1)
                                 : std::string(",0");
                board += "]";
            }
        std::string statistics;
        // A smaller range than in the final line: just the statistics a resume has to restore are
        // compared.
        for (int id = 4; id <= 12; ++id) statistics += (id > 4 ? "," : "") + std::to_string(m_mgr->StatisticsGet(id));
        std::string sides;
        for (int side = 0; side < kFightSides; ++side) {
            const FIGHT_INFO& info = m_mgr->GetFightInfo(side);
            std::string buffs;
            for (const FIGHT_BUFF& buff : info.buffs) {
                buffs += (buffs.empty() ? "" : ",") + format("{\"key\":%d,\"expiry\":%d,\"applied\":%d,\"saved\":[",
                                                             buff.GetKey(), buff.expiry, buff.applied);
                for (int u = 0; u < kFightUnits; ++u) buffs += (u ? "," : "") + number(buff.saved[u]);
                buffs += "]}";
            }
            std::string values;
            for (int unit = 0; unit < kFightUnits; ++unit)
                for (int type = 0; type < kFightValueTypes; ++type)
                    for (int attribute = 0; attribute < kFightAttributes; ++attribute)
                        values += (values.empty() ? "" : ",") + number(m_mgr->GetValue(side, attribute, type, unit));
            sides += (side ? "," : "") +
                     format("{\"round\":%d,\"passive\":[%d,%d],\"buffs\":[", info.round, info.passiveSkillId,
                            info.passiveSkillLevel) +
                     buffs + "],\"values\":[" + values + "]}";
        }
        // The raw numbers are added here because this text may go straight to options.state
        // without passing emit(). The list is then empty, so emit() does not add them a second
        // time to the "resumed" line.
        return withRawNumbers(format("\"steps\":%d,\"group\":%d,\"board\":[",
                                     static_cast<int>(m_board->getMovingSteps()), m_mgr->GetMonsterGroupIndex()) +
                              board + "],\"statistics\":[" + statistics + "],\"sides\":[" + sides + "]");
    }

    void emit(const std::string& body) {
        if (!tracing()) {
            // A quiet run can still come here with texts left by number(); dropping them keeps the
            // list from growing and from reaching a later line.
            rawNumbers().clear();
            return;
        }
        // The time is in whole milliseconds of the stage: 1250900 microseconds give "t":1250. The
        // body comes without braces, which are added here.
        m_out += format("{\"t\":%lld,", m_stage->micros() / 1000) + withRawNumbers(body) + "}\n";
    }

    // The fight has its end: won, reported, the revival offered, or the
    // world boss's fight ended (its report goes to the boss alone).
    bool over() {
        // Reads flags and results that are kept in quiet runs too, so a run stops at the same
        // input whether or not it is traced.
        return m_presenter.won || m_presenter.defeated || m_mgr->GetFightResult().won ||
               m_mgr->GetFightResultType() >= 0 || bossFightEnded();
    }

    bool bossFightEnded() {
        const std::vector<std::string> lines = stubs::journal();
        // Each journal line is looked at once: the place moves on with each call and the finding
        // stays in m_bossEnded, so asking again each frame does not search the old lines anew.
        for (; m_bossLinesSeen < lines.size(); ++m_bossLinesSeen) {
            const std::string& line = lines[m_bossLinesSeen];
            if (line.rfind("WorldBossMgr::OnBossFightEnd", 0) == 0 || line.rfind("WorldBossMgr::ReportGiveUp", 0) == 0)
                m_bossEnded = true;
        }
        return m_bossEnded;
    }

    // The player may act: the board plays and nothing moves on it.
    bool still() const { return m_roundStarts && ReplayBoardStill(*m_board); }

    // Until the player may act; false (no error) when the fight ended first.
    bool waitStill(int input, std::string& error, bool& ended) {
        // Returns true both at rest and at the fight's end, the latter with ended set; false comes
        // with an error, when the time limit is reached. A board already at rest counts as ready
        // without over() being asked.
        ended = false;
        // The limit in simulated microseconds: 600000 ms * 1000 = 600000000, ten minutes of the
        // fight's own time, however fast the frames really run.
        const long long until = m_stage->micros() + static_cast<long long>(kSettleGuardMs) * 1000;
        while (!still()) {
            if (over()) {
                ended = true;
                return true;
            }
            if (m_stage->micros() >= until) {
                error = format("input %d: the fight never comes to rest", input);
                return false;
            }
            m_stage->frame();
        }
        // Looked at once the board rests, so the slots are those the player will face. m_groupSeen
        // starts at -1, which makes group 0 count as new at the first rest.
        if (m_mgr->GetMonsterGroupIndex() != m_groupSeen) {
            m_groupSeen = m_mgr->GetMonsterGroupIndex();
            emitGroup();
        }
        // Counted by change, once per rest: if the round number rose by more than one during a
        // single wait, counts.rounds still goes up by one.
        if (m_mgr->GetFightRound(0) != m_roundSeen) {
            m_roundSeen = m_mgr->GetFightRound(0);
            ++counts.rounds;
            if (tracing())
                emit(format("\"event\":\"round\",\"own\":%d,\"enemy\":%d,\"group\":%d,\"steps\":%d", m_roundSeen,
                            m_mgr->GetFightRound(1), m_mgr->GetMonsterGroupIndex(),
                            static_cast<int>(m_board->getMovingSteps())));
        }
        return true;
    }

    // The group the player now fights: each slot's hp, armour, maximum hp,
    // attack and the two cool-downs.
    void emitGroup() {
        if (!tracing()) return;
        std::string slots;
        for (int unit = 0; unit < kFightUnits; ++unit) {
            slots += unit ? "," : "";
            slots += "{\"unit\":" + std::to_string(unit);
            // The attribute's number serves as the key, so a slot reads
            // {"unit":0,"1":...,"3":...}. The values are those of side 1, the enemy, with type 1.
            for (int attribute : {1, 3, 6, 7, 13, 14})
                slots += ",\"" + std::to_string(attribute) + "\":" + number(m_mgr->GetValue(1, attribute, 1, unit));
            slots += "}";
        }
        emit(format("\"event\":\"group_start\",\"index\":%d,\"scene\":%d,\"slots\":[", m_groupSeen,
                    m_mgr->GetSceneInfo().type) +
             slots + "]");
    }

    // skip: the moves of a drag the fight before the resume made already.
    bool play(int n, const FightInput& input, std::string& error, int skip) {
        bool ended = false;
        // These two label the swap lines: the input's number from 1, and the move within it, which
        // starts again at 0 for each input.
        m_input = n;
        m_move = 0;
        // A wait is played at once, without waiting for rest first, so a fixture can let time pass
        // while pieces still move or the enemy acts.
        if (input.kind == FightInput::Wait) {
            if (tracing()) emit(format("\"event\":\"wait\",\"ms\":%d", input.ms));
            m_stage->waitMs(input.ms);
            return true;
        }
        if (!waitStill(n, error, ended)) return false;
        if (ended) {
            m_over = true;
            // This input counts among those left, since it was not played: with 5 inputs and the
            // end found at the third, 5 - 3 + 1 = 3. The return is true because an early end is no
            // failure; m_over stops the loop.
            if (tracing())
                emit(format("\"event\":\"ended\",\"inputs_left\":%d",
                            static_cast<int>(m_fixture.inputs.size()) - n + 1));
            return true;
        }
        switch (input.kind) {
        case FightInput::Tap: tap(input.slot); return true;
        case FightInput::RoundOver:
            if (tracing()) emit("\"event\":\"round_over\"");
            m_frame->pressRoundOver(nullptr);
            return true;
        case FightInput::Drag: return drag(n, input, error, skip);
        // Handled above; the case is here so that the switch names each kind.
        case FightInput::Wait: break;
        }
        return true;
    }

    // The fight screen's tap on a hero: with skills usable and the hero's
    // energy full, the manager prepares the hero's cast.
    void tap(int slot) {
        BagDB* card = nullptr;
        for (BagDB* hero : m_mgr->GetMyTeamHeroes())
            if (hero && hero->slot_id == slot) card = hero;
        // Energy is attribute 2 of type 1 and the full amount is status 8, both cut to whole
        // numbers before the comparison, so 99.9 counts as 99.
        const int energy = static_cast<int>(m_mgr->GetValue(0, 2, 1, slot));
        const int full = static_cast<int>(m_mgr->GetStatusValue(0, 8, slot));
        // The first reason that applies is the one traced. A full amount of 0 or less refuses the
        // cast, as otherwise a hero without energy would pass with 0 of 0. A refused tap is part
        // of the trace and no error, so the replay goes on.
        const char* refused = !card                        ? "no hero"
                              : !m_mgr->GetMyStatus(9)     ? "skills disabled"
                              : energy < full || full <= 0 ? "energy"
                                                           : nullptr;
        if (tracing())
            emit(format("\"event\":\"tap\",\"slot\":%d,\"energy\":%d,\"full\":%d,\"cast\":%s", slot, energy, full,
                        refused ? quoted(refused).c_str() : "true"));
        if (!refused) m_mgr->PrepairCastSkill(card);
    }

    // The moves before skip are taken as made: the drag goes on from the
    // cell they lead to (each of them exchanged, as in the fight resumed).
    bool drag(int n, const FightInput& d, std::string& error, int skip) {
        int r = d.row;
        int c = d.column;
        // Checked before any move is counted in, so the error tells a bad start from a bad path.
        if (r < 0 || r >= kRows || c < 0 || c >= kColumns) {
            error = format("input %d starts off the board", n);
            return false;
        }
        // Kept between 0 and the number of moves, so a negative skip counts as none and one too
        // large as the whole drag.
        const size_t made = std::min(static_cast<size_t>(std::max(skip, 0)), d.moves.size());
        // Starting at [2,3] with the moves "RRD" and skip 2, the piece stands at [2,5], "D" is
        // left to play and m_move becomes 2, so the next swap is numbered 3 as in the unbroken
        // fight. The cell reached at the end is the one checked.
        for (size_t i = 0; i < made; ++i) {
            r += (d.moves[i] == 'D') - (d.moves[i] == 'U');
            c += (d.moves[i] == 'R') - (d.moves[i] == 'L');
        }
        if (r < 0 || r >= kRows || c < 0 || c >= kColumns) {
            error = format("input %d moves off the board", n);
            return false;
        }
        m_move = static_cast<int>(made);
        // A drag with no moves at all has made == 0 and goes on to the stage, so a plain pick and
        // release is still played.
        if (made > 0 && made == d.moves.size()) return true;  // only the release was left
        const std::string moves = d.moves.substr(made);
        if (tracing()) emit(format("\"event\":\"pick\",\"cell\":[%d,%d],\"moves\":\"%s\"", r, c, moves.c_str()));
        // Counts before the move is made, so the swap it causes carries the move's own number. The
        // hook for between inputs runs here as well, before each single move.
        const std::function<void()> beforeMove = [this]() {
            ++m_move;
            if (m_options.betweenInputs) m_options.betweenInputs();
        };
        // A refused pick is traced and the replay goes on with the next input; leaving the board
        // stops it with an error.
        switch (m_stage->drag(*m_board, r, c, moves, beforeMove)) {
        case ReplayStage::Drag::Refused:
            if (tracing()) emit("\"event\":\"refused\"");
            return true;
        case ReplayStage::Drag::OffBoard: error = format("input %d moves off the board", n); return false;
        case ReplayStage::Drag::Done: break;
        }
        return true;
    }

    const FightFixture& m_fixture;
    const FightReplayOptions& m_options;
    std::string& m_out;
    // Declared after the references its constructor arguments use, since members are initialised
    // in the order of their declaration.
    TracePresenter m_presenter;
    ReplayStage* m_stage = nullptr;
    CFightMgr* m_mgr = nullptr;
    ReplayTouchLayer* m_layer = nullptr;
    ChessBoard* m_board = nullptr;
    HeroFrame* m_frame = nullptr;
    size_t m_journalSeen = 0;
    // The table at the last flush(), against which the next one looks for changes.
    ValueTable m_values;
    bool m_over = false;
    bool m_roundStarts = false;
    size_t m_bossLinesSeen = 0;
    bool m_bossEnded = false;
    int m_input = 0;  // the input being played, from 1
    int m_move = 0;   // the moves of its drag made so far
    int m_roundSeen = 0;
    int m_groupSeen = -1;
};

}  // namespace

bool RunFightReplay(const FightFixture& fixture, const FightReplayOptions& options, std::string& out,
                    std::string& error, FightReplayCounts* counts) {
    // Emptied first, so even a rejected call leaves no old trace behind.
    out.clear();
    // waitStill() counts on the frames moving time forward to reach its limit; a frame of no
    // length would leave it waiting for ever. On this return the caller's counts stay as they
    // were.
    if (options.frameMicros <= 0) {
        error = "a frame lasts at least one microsecond";
        return false;
    }
    FightReplay replay(fixture, options, out);
    const bool ran = replay.run(error);
    // Filled in for a failed run as well, with what had been counted up to there; a null pointer
    // means that they are not wanted.
    if (counts) *counts = replay.counts;
    return ran;
}

}  // namespace kelvo

namespace kelvo {

// Returns the context to the caller, who owns it. If none can be created the result is null and
// the options are unchanged, so the replay can still run without a screen.
std::unique_ptr<engine::GLContext> OpenFightScreen(FightReplayOptions& options) {
    engine::GLContextConfig config;
    config.width = 640;
    config.height = 960;
    std::unique_ptr<engine::GLContext> context = engine::GLContext::create(config);
    if (!context) return nullptr;
    engine::Director* director = engine::Director::getInstance();
    // Frame and design size are equal, so one design unit is one pixel and nothing is scaled or
    // given borders.
    director->getOpenGLView()->setFrameSize(640, 960);
    director->getOpenGLView()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    director->resetWinSize();
    director->setProjection(engine::Projection::TwoD);
    // The presenter needs a controller that does not exist yet, so a factory is stored and called
    // when the controller attaches. It captures nothing and holds no tie to this call.
    options.screen = [](HeroFrame* frame) -> std::unique_ptr<FightPresenter> {
        return std::make_unique<FightScreenPresenter>(frame);
    };
    return context;
}

}  // namespace kelvo
