// The scripted first fights: fixed board and refills, forced moves checked
// against the layout they must leave, tips by round, late joiners.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/qkLogger.h"
#include "draw/qkShaderTween.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "fight/board/ZDNChess.h"
#include "fight/model/FightMgr.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/UIMgr.h"
#include "world/GatePointConfig.h"
#include "world/GateScrollLayer.h"

namespace kelvo {

namespace {

constexpr const char* kGuideFile = "ini/fight_guide.ini";
constexpr int kBoardCells = 42;
constexpr float kCell = 90.0f;

// Digits '1' to '9' as kinds 0 to 8; anything else is skipped.
void AppendKinds(std::vector<int>& kinds, const char* text) {
    for (const char* c = text; c && *c; ++c)
        if (*c >= '1' && *c <= '9') kinds.push_back(*c - '1');
}

// Empty pieces are dropped, so "a||b" gives two; the index into the forced moves counts non-empty
// entries.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator))
        if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

// Column and row steps of a direction: 1 up, 2 down, 3 left, 4 right.
void DirectionStep(int direction, int& dc, int& dr) {
    // Rows grow downward, so up is -1. Any other number gives no step at all.
    dc = direction == 3 ? -1 : (direction == 4 ? 1 : 0);
    dr = direction == 1 ? -1 : (direction == 2 ? 1 : 0);
}

}  // namespace

// Clears m_notifyGuideStep along with the rest, so InitGuideData keeps it aside first.
// m_revertingLayout is not touched.
void CFightMgr::ClearGuideData() {
    m_guideKinds.clear();
    m_forceMoves.clear();
    m_forceMoveIndex = 0;
    m_forcedLayout.clear();
    m_taggedLayout.clear();
    m_taggedSteps = 0;
    m_expectedSteps = 0;
    m_lastSeenLayout.clear();
    m_guideTips.clear();
    m_joinTip.clear();
    m_unlockText.clear();
    m_joinSlots.clear();
    m_guideExtraSkill = 0;
    m_focusSkillSlot = 0;
    m_focusSkillTriggerRound = 0;
    m_notifyGuideStep = 0;
    m_actionFocusTimes = 0;
    m_guideForbidResume = false;
    m_guideMaskWanted = false;
}

void CFightMgr::LoadGuideData() {
    for (int n = 1; n <= 7; ++n) {
        GatePointConfig* gate = GatePointConfig::create();
        if (!gate) continue;
        char section[32];
        std::snprintf(section, sizeof section, "GuidePassId_%d", n);
        GateScrollLayer::loadPassInfo(gate, section);
        // A section the package lacks leaves no gate to register.
        if (IsValidPassId(gate->pass_id)) AddPassInfo(gate);
    }
}

// Chooses the rules for the fight: the gate's own section while GetPassTime is 0 and the section
// exists, otherwise the shared Normal one. True means that the gate's own section is in use.
bool CFightMgr::ProcessGuide() {
    const std::string section = std::to_string(m_passId);
    CIniMgr* ini = CIniMgr::GetInstance();
    const int step = ini->GetValue(kGuideFile, section.c_str(), "NotifyGuideStep", 0);
    if (GetPassTime() == 0 && ini->IsSectionExist(kGuideFile, section.c_str())) {
        InitGuideData(section.c_str());
        m_notifyGuideStep = step;
        return true;
    }
    InitGuideData("Normal");
    // InitGuideData leaves the old step with Normal, so the gate's step is put in here, even for a
    // gate played again.
    m_notifyGuideStep = step;
    return false;
}

void CFightMgr::InitGuideData(const char* section) {
    CIniMgr* ini = CIniMgr::GetInstance();
    auto text = [&](const char* key) { return std::string(ini->GetValue(kGuideFile, section, key, "")); };
    const int step = m_notifyGuideStep;
    ClearGuideData();
    // Only a gate's own section names a step.
    m_notifyGuideStep =
        std::strcmp(section, "Normal") == 0 ? step : ini->GetValue(kGuideFile, section, "NotifyGuideStep", 0);

    const std::string board = text("ForceChessBoard");
    // Board kinds come first and the refills of ForceRandom follow in the same list, so the random
    // source gets the board in front.
    AppendKinds(m_guideKinds, board.c_str());
    if (!board.empty()) m_guideForbidResume = true;
    AppendKinds(m_guideKinds, text("ForceRandom").c_str());
    // A fight without forced kinds keeps the random source as it was set
    // (a replayed fixture preloads its own list).
    if (!m_guideKinds.empty()) m_random.SetRandomList(m_guideKinds, 0);
    m_actionFocusTimes = ini->GetValue(kGuideFile, section, "ActionFocusTimes", 0);
    m_forceMoves = Split(text("ForceMove"), '|');
    if (!m_forceMoves.empty()) {
        // The first 42 kinds are the opening board: a longer list is cut and a shorter one filled
        // with kind 0. All three layouts start equal, so PrepairNextForceMove waits until the
        // board differs.
        m_forcedLayout = m_guideKinds;
        m_forcedLayout.resize(kBoardCells, 0);
        m_taggedLayout = m_forcedLayout;
        m_lastSeenLayout = m_forcedLayout;
        m_guideForbidResume = true;
    }
    // The file counts from 1 and kinds from 0: 5 makes 4 the highest kind. A text that does not
    // parse leaves the random source's own limit.
    int maxKind = 0;
    if (CIniMgr::ParseInt(ini->GetValue(kGuideFile, section, "MaxChessType", ""), maxKind))
        m_random.SetHighestKind(maxKind - 1);
    m_guideExtraSkill = ini->GetValue(kGuideFile, section, "ExtraSkill", 0);
    m_focusSkillSlot = ini->GetValue(kGuideFile, section, "FocusSkillSlot", 0);
    m_focusSkillTriggerRound = ini->GetValue(kGuideFile, section, "FocusSkillTriggerRound", 0);
    if (m_focusSkillTriggerRound != 0) m_guideForbidResume = true;
    // The numbers are the tip kinds that GetEvnetTipCfg looks up. Kind 4 is not among them because
    // the join tip has no round and lives in m_joinTip.
    ReadGuideTips(section, "DFT", 2);
    ReadGuideTips(section, "RST", 3);
    ReadGuideTips(section, "SST", 5);
    ReadGuideTips(section, "FST", 6);
    std::istringstream slots(text("JoinSlot"));
    std::string slot;
    while (slots >> slot) {
        const int value = std::atoi(slot.c_str());
        if (value >= 1 && value <= 4)
            m_joinSlots.push_back(value);
        else
            qk::qkLogger::log("guide: join slot \"%s\" of %s ignored, slots are 1 to 4", slot.c_str(), section);
    }
    m_joinTip = text("JET");
    m_unlockText = text("Unlock");
}

// Reads entries such as "3 TipA|5 TipB" into rounds 3 and 5 of this kind. A second entry for a
// round replaces the first.
void CFightMgr::ReadGuideTips(const char* section, const char* key, int kind) {
    const std::string value = CIniMgr::GetInstance()->GetValue(kGuideFile, section, key, "");
    for (const std::string& entry : Split(value, '|')) {
        // A round number, then the template's name up to the first blank.
        char* end = nullptr;
        const long round = std::strtol(entry.c_str(), &end, 10);
        std::istringstream rest(end ? std::string(end) : std::string());
        std::string name;
        if (end == entry.c_str() || !(rest >> name)) continue;
        GuideTip& tip = m_guideTips[kind][static_cast<int>(round)];
        // 1 marks a loaded tip; OnDelayForceFin changes it to 2.
        tip.status.assign(1, 1);
        tip.name = name;
    }
}

bool CFightMgr::IsGuideForbidReload() { return m_guideForbidResume; }

std::vector<int> CFightMgr::GetJoinSlot() { return m_joinSlots; }

int CFightMgr::GetFocusSkillSlot() { return m_focusSkillSlot; }

void CFightMgr::SetFocusSkillSlot(int slot) { m_focusSkillSlot = slot; }

int CFightMgr::GetFocusSkillTriggerRound() { return m_focusSkillTriggerRound; }

int CFightMgr::GetGuideExtraSkill() { return m_guideExtraSkill; }

void CFightMgr::ForgetGuideExtraSkill() { m_guideExtraSkill = 0; }

int CFightMgr::GetNotifyGuideStep() { return m_notifyGuideStep; }

void CFightMgr::SetGuideExpectedSteps(int steps) { m_expectedSteps = steps; }

bool CFightMgr::IsRevertingChessLayout() { return m_revertingLayout; }

void CFightMgr::SetRevertingChessLayout(bool on) { m_revertingLayout = on; }

void CFightMgr::SetGuideLayerMaskFlag(bool on) { m_guideMaskWanted = on; }

bool CFightMgr::IsGuideLayerNeedMask() { return m_guideMaskWanted; }

int CFightMgr::GetUnFinGuidePassId() {
    for (int id : m_unFinPassIds)
        if (id >= 10001 && id <= 10004) return id;
    return 0;
}

// A negative round means the current round of side 0. The pointer leads into m_guideTips and ends
// with ClearGuideData.
const std::vector<int>* CFightMgr::GetEventInfo(int kind, int round) {
    if (round < 0) round = m_fightInfo[0].round;
    auto byKind = m_guideTips.find(kind);
    if (byKind == m_guideTips.end()) return nullptr;
    auto tip = byKind->second.find(round);
    return tip == byKind->second.end() ? nullptr : &tip->second.status;
}

int CFightMgr::GetEventStatus(int kind, int round) {
    const std::vector<int>* status = GetEventInfo(kind, round);
    return status && !status->empty() ? status->front() : 0;
}

const char* CFightMgr::GetEvnetTipCfg(int kind, int round) {
    if (kind == 4) return m_joinTip.empty() ? nullptr : m_joinTip.c_str();
    if (round < 0) round = m_fightInfo[0].round;
    auto byKind = m_guideTips.find(kind);
    if (byKind == m_guideTips.end()) return nullptr;
    auto tip = byKind->second.find(round);
    if (tip == byKind->second.end() || tip->second.name.empty()) return nullptr;
    return tip->second.name.c_str();
}

std::vector<int> CFightMgr::GetChessLayout() {
    return m_chessBoard ? m_chessBoard->GetBoardKinds() : std::vector<int>();
}

// Takes the present board as the position that RevertChessLayout goes back to; RevertChess reads
// the kinds from it.
void CFightMgr::TagChessLayout() {
    m_taggedLayout = GetChessLayout();
    // While a colour change runs, the target cells are noted with the kind the skill gives them,
    // whatever the board reports; otherwise a revert could bring back the old kinds.
    if (m_chessBoard && m_chessBoard->isColorTransing()) {
        const int kind = GetBoardSkillEffectValue();
        for (int cell : GetBoardSkillTargetSet())
            if (cell >= 0 && static_cast<size_t>(cell) < m_taggedLayout.size()) m_taggedLayout[cell] = kind;
    }
    m_taggedSteps = getCurAct();
}

// Two positions pass: the tagged one with its step count, meaning nothing has moved, and the
// forced one with the expected count. Right kinds after a different number of steps do not.
// Without a forced layout everything passes.
bool CFightMgr::IsChessLayoutValid() {
    if (m_forcedLayout.empty()) return true;
    const int steps = getCurAct();
    const std::vector<int> layout = GetChessLayout();
    if (steps == m_taggedSteps && layout == m_taggedLayout) return true;
    return steps == m_expectedSteps && layout == m_forcedLayout;
}

// Clearing the forced layout makes IsChessLayoutValid accept any board, and the index at the end
// makes ParseForceMove refuse. The log line goes first because it needs the old index.
void CFightMgr::DropForceMoves(const char* why) {
    qk::qkLogger::log("guide: forced moves end at move %zu: %s", m_forceMoveIndex + 1, why);
    m_forcedLayout.clear();
    m_forceMoveIndex = m_forceMoves.size();
}

// A move is the start column and row, counted from 1, then directions. "3 2 4 4 2" starts at
// column 2, row 1 counted from 0, goes right twice and down once, and ends at column 4, row 2. A
// bad move ends the forced moves altogether.
bool CFightMgr::ParseForceMove(std::vector<int>& numbers) {
    numbers.clear();
    if (m_forceMoveIndex >= m_forceMoves.size()) return false;
    // A tip still leading the move (the first one's is never shown) is not
    // part of the path.
    const std::string& move = m_forceMoves[m_forceMoveIndex];
    const size_t comma = move.rfind(',');
    std::istringstream in(comma == std::string::npos ? move : move.substr(comma + 1));
    int value = 0;
    while (in >> value) numbers.push_back(value);
    if (numbers.size() < 3) {
        DropForceMoves("fewer than three numbers");
        return false;
    }
    const int rows = m_chessRows > 0 ? m_chessRows : 6;
    const int columns = m_chessColumns > 0 ? m_chessColumns : 7;
    int column = numbers[0] - 1, row = numbers[1] - 1;
    bool inside = column >= 0 && column < columns && row >= 0 && row < rows;
    // Every cell on the way is checked, not just the last, so a path that leaves and comes back is
    // refused too.
    for (size_t i = 2; inside && i < numbers.size(); ++i) {
        int dc = 0, dr = 0;
        DirectionStep(numbers[i], dc, dr);
        column += dc;
        row += dr;
        inside = column >= 0 && column < columns && row >= 0 && row < rows;
    }
    if (!inside) {
        DropForceMoves("the path leaves the board");
        return false;
    }
    return true;
}

// Moves on only when the expected number of steps is reached and the board differs from the last
// one seen, so repeated calls on one position advance once.
void CFightMgr::PrepairNextForceMove() {
    if (getCurAct() != m_expectedSteps) return;
    const std::vector<int> layout = GetChessLayout();
    if (layout == m_lastSeenLayout) return;
    m_lastSeenLayout = layout;
    ++m_forceMoveIndex;
    if (m_forceMoveIndex < m_forceMoves.size()) {
        std::string& move = m_forceMoves[m_forceMoveIndex];
        // "TipA, 3 2 4" splits into the tip TipA and the path. The stored move keeps the path
        // alone, so a later pass finds no tip in it.
        const size_t comma = move.find(',');
        if (comma != std::string::npos) {
            std::string tip;
            for (char c : move.substr(0, comma))
                if (c != ' ' && c != '\t') tip += c;
            std::string numbers;
            for (char c : move.substr(comma + 1))
                if (c != ',') numbers += c;
            move = numbers;
            if (!tip.empty()) {
                // Filed as kind 2 under the current round, where OnDelayForceFin looks for the box
                // to close.
                GuideTip& record = m_guideTips[2][m_fightInfo[0].round];
                record.status.assign(1, 1);
                record.name = tip;
                MsgBox(record.name.c_str(), 25, nullptr, nullptr, 0, nullptr);
            }
        }
    } else {
        m_forcedLayout.clear();
    }
    NotifyObserver(19, 0);
}

// Builds the looping arrow for the current move and, along the same path, the layout and step
// count the move must leave. IsChessLayoutValid and PrepairNextForceMove compare against those
// values, so this has to run before the player moves.
engine::Node* CFightMgr::CreateGuideArrow() {
    TagChessLayout();
    if (m_forceMoveIndex >= m_forceMoves.size()) {
        m_forcedLayout.clear();
        return nullptr;
    }
    std::vector<int> numbers;
    if (!ParseForceMove(numbers)) return nullptr;
    m_forcedLayout = m_taggedLayout;
    m_expectedSteps = m_taggedSteps;
    const int columns = m_chessColumns > 0 ? m_chessColumns : 7;
    int column = numbers[0] - 1, row = numbers[1] - 1;
    const engine::Point start = m_chessBoard ? m_chessBoard->GetChessStdPos(row, column) : GetChessStdPos(row, column);

    engine::Node* arrow = engine::Node::create();
    arrow->setPosition(start);
    const size_t startCell = static_cast<size_t>(row * columns + column);
    if (startCell < m_taggedLayout.size())
        if (const char* picture = GetChessPicture(m_taggedLayout[startCell])) {
            engine::Sprite* piece = engine::Sprite::create(picture);
            if (piece) {
                piece->setOpacity(127);
                arrow->addChild(piece);
            }
        }
    if (engine::Node* pointer = UIMgr::GetInstance()->CreateConfigNode("Fight_GuideArrow")) arrow->addChild(pointer);
    // Hidden until Show. Each loop ends with Hide, so the one-second MoveTo back to the start goes
    // unseen.
    arrow->setVisible(false);

    engine::Array* steps = engine::Array::create();
    steps->addObject(engine::MoveTo::create(1.0f, start));
    steps->addObject(engine::Show::create());
    for (size_t i = 2; i < numbers.size(); ++i) {
        int dc = 0, dr = 0;
        DirectionStep(numbers[i], dc, dr);
        // Rows grow downward but the scene's y grows upward, hence -dr.
        steps->addObject(engine::MoveBy::create(0.5f, engine::Point(dc * kCell, -dr * kCell)));
        const int from = row * columns + column;
        column += dc;
        row += dr;
        // A dragged piece trades places with each cell it enters, so the swaps go one step at a
        // time. Each costs one step: 5 tagged steps and three directions leave 2 expected.
        SwapVectorElement(m_forcedLayout, from, row * columns + column);
        --m_expectedSteps;
    }
    steps->addObject(engine::Hide::create());
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::createWithArray(steps)));
    return arrow;
}

// The rectangle sits on the middle of the straight line from start to end, twice the longer
// distance in length and once in width: 180 across and 0 down give 360 by 180. Turns on the way
// are not considered, and rect stays untouched on false.
bool CFightMgr::GetForceMoveRect(engine::Rect& rect) {
    std::vector<int> numbers;
    if (!ParseForceMove(numbers)) return false;
    int column = numbers[0] - 1, row = numbers[1] - 1;
    auto position = [this](int r, int c) {
        return m_chessBoard ? m_chessBoard->GetChessStdPos(r, c) : GetChessStdPos(r, c);
    };
    const engine::Point start = position(row, column);
    for (size_t i = 2; i < numbers.size(); ++i) {
        int dc = 0, dr = 0;
        DirectionStep(numbers[i], dc, dr);
        column += dc;
        row += dr;
    }
    const engine::Point end = position(row, column);
    const engine::Point centre((start.x + end.x) / 2, (start.y + end.y) / 2);
    const float dx = std::fabs(start.x - end.x), dy = std::fabs(start.y - end.y);
    if (dx > dy)
        rect = engine::Rect(centre.x - dx, centre.y - dx / 2, 2 * dx, dx);
    else
        rect = engine::Rect(centre.x - dy / 2, centre.y - dy, dy, 2 * dy);
    return true;
}

void CFightMgr::RevertChess(Chess* piece) {
    if (!piece || !m_chessBoard) return;
    const size_t cell = static_cast<size_t>(piece->getRow() * m_chessBoard->getColumns() + piece->getColumn());
    // A piece that already has the tagged kind is left alone, as is a cell beyond the tagged list.
    if (cell < m_taggedLayout.size() && piece->getKind() != m_taggedLayout[cell])
        m_chessBoard->replaceChessKind(piece, m_taggedLayout[cell]);
}

void CFightMgr::RevertChessLayout() {
    NotifyObserver(21, 0);
    // Until OnRevertChessLayoutFin drops this flag, both touch handlers return at once.
    m_revertingLayout = true;
    if (!m_chessBoard) {
        OnRevertChessLayoutFin();
        return;
    }
    const int rows = m_chessBoard->getRows(), columns = m_chessBoard->getColumns();
    const qk::qkColor one(1, 1, 1, 1), none(0, 0, 0, 0), black(0, 0, 0, 1), white(1, 1, 1, 0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            Chess* piece = m_chessBoard->getChess(column, row);
            if (!piece || !piece->getPicture()) continue;
            // The cell's piece at that moment: the board may have gone meanwhile.
            auto* put = engine::CallFunc::create([this, row, column] {
                if (m_chessBoard) RevertChess(m_chessBoard->getChess(column, row));
            });
            // The delay grows with row + column, so a wave runs from the first corner; the kind
            // changes between the two 0.16 second halves.
            piece->getPicture()->runAction(engine::Sequence::create(
                engine::DelayTime::create((row + column) * 0.04f),
                engine::Spawn::createWithTwoActions(qk::qkAdvancedColorFromTo::create(0.16f, one, none, black, white),
                                                    engine::ScaleTo::create(0.16f, 1.1f)),
                put,
                engine::Spawn::createWithTwoActions(qk::qkAdvancedColorFromTo::create(0.16f, black, white, one, none),
                                                    engine::ScaleTo::create(0.16f, 1.0f)),
                nullptr));
        }
    // The step count goes back with the kinds, since IsChessLayoutValid compares both.
    m_chessBoard->SetMovingSteps(m_taggedSteps);
    // Runs after the last piece: on 6 by 7 that one starts at 11 * 0.04 = 0.44 and ends at 0.76,
    // and this waits 0.52 + 0.32 = 0.84 seconds.
    if (engine::Node* node = m_chessBoard->getBoardPicture())
        node->runAction(
            engine::Sequence::createWithTwoActions(engine::DelayTime::create((rows + columns) * 0.04f + 0.32f),
                                                   engine::CallFunc::create([this] { OnRevertChessLayoutFin(); })));
}

void CFightMgr::OnRevertChessLayoutFin() {
    // Observers are told while IsRevertingChessLayout still answers true.
    NotifyObserver(19, 0);
    m_revertingLayout = false;
}

// Closes this round's kind 2 tip and marks it 2. With showNext the round's kind 3 tip follows, if
// there is one.
void CFightMgr::OnDelayForceFin(bool showNext) {
    const int round = m_fightInfo[0].round;
    if (const char* name = GetEvnetTipCfg(2, round)) UIMgr::GetInstance()->CloseMsgBox(name, -1);
    auto byKind = m_guideTips.find(2);
    if (byKind != m_guideTips.end()) {
        auto tip = byKind->second.find(round);
        if (tip != byKind->second.end()) tip->second.status.assign(1, 2);
    }
    if (showNext)
        if (const char* next = GetEvnetTipCfg(3, round)) MsgBox(next, 21, nullptr, nullptr, 0, nullptr);
    NotifyObserver(19, 0);
}

}  // namespace kelvo
