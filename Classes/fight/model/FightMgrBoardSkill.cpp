// Board skills: the prepared board effect, the cells it acts on and the
// player's choice of its anchor cell.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/input/Touch.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "shell/DbgMgr.h"
#include "shell/NumberCast.h"

namespace kelvo {

namespace {

// The fifth number of a board record, digit by digit.
int shapeOf(int fifth) { return fifth % 100; }
// A record reads from the right: two digits of shape, one of target mode, one of effect type, and
// the rest is the largest count, 0 for no limit. 125204 gives shape 4, mode 2, type 5 and a count
// of 12.
int targetModeOf(int fifth) { return (fifth / 100) % 10; }
int effectTypeOf(int fifth) { return (fifth / 1000) % 10; }
int largestCountOf(int fifth) { return fifth / 10000; }

// The status slot an effect type puts or takes, -1 for none.
int statusSlotOf(int effectType) {
    switch (effectType) {
    case 3: return kChessFreeze;
    case 4: return kChessBonus;
    case 5: return kChessBomb;
    default: return -1;
    }
}

// A formula result as an int, truncated toward zero; out-of-range results
// stop at the int limits instead of being undefined.
int truncatedValue(float value) { return ClampCast<int>(value); }

}  // namespace

int CFightMgr::GetBoardSkillEffectType() { return effectTypeOf(m_boardSkillEffect.fifth); }

int CFightMgr::GetBoardSkillEffectValue() { return truncatedValue(CalcValueBySkill(m_boardSkillEffect, 0.0f, 0)); }

int CFightMgr::GetBoardSkillTransStatus() { return statusSlotOf(GetBoardSkillEffectType()); }

int CFightMgr::GetBoardSkillLimitType() { return GetBoardSkillEffectType() == 5 ? 1 : 0; }

// Each call takes the newest command off the list, so a caller that needs the value twice must
// keep it. 0 means that the list was empty.
int CFightMgr::GetBoardSkillClearEffectCommand() {
    if (m_boardSkillClearCommands.empty()) return 0;
    const int command = m_boardSkillClearCommands.back();
    m_boardSkillClearCommands.pop_back();
    return command;
}

std::vector<int> CFightMgr::GetBoardSkillTargetSet() { return m_boardSkillTargets; }

std::vector<int> CFightMgr::GetBoardSkillTargetEffectPointSet() { return m_boardSkillEffectPoints; }

bool CFightMgr::TestDeutericEffect(int bits) { return (m_deutericEffect & bits) == bits; }

int CFightMgr::GetBoardSkillArgvFormulaId() { return GetBombDamageFormulaId(); }

void CFightMgr::ResetBoardSkillTarget() {
    m_boardSkillTargeting = false;
    m_pickedRow = -1;
    m_pickedColumn = -1;
    m_boardSkillTargets.clear();
}

// An effect for side 1 is paid and closed here without touching the local targets. Otherwise the
// record's target mode decides: mode 1 leaves the action open until HandleTouchFinish, mode 2
// picks a random anchor and finishes at once.
void CFightMgr::ExcuteBoardSkill(const SKILL_EFFECT_ARG& effect) {
    if (effect.targetSide == 1) {
        // The rival's client applies it to the rival's board.
        if (!TryCastSkill(effect)) {
            ForgetPVPActionSkill();
            return;
        }
        OnActionEnd();
        OnCastSkillEnd(effect);
        return;
    }
    // Stored before any target is worked out, because shape, limit and value are read back from
    // this member.
    m_boardSkillEffect = effect;
    m_pickedRow = -1;
    m_pickedColumn = -1;
    switch (targetModeOf(effect.fifth)) {
    case 1:
        // Paid when the player confirms the anchor (HandleTouchFinish).
        m_boardSkillTargeting = true;
        FightTrace("  需选点的盘面技能，等待后续操作\n");
        break;
    case 2:
        if (!TryCastSkill(effect)) {
            OnActionEnd();
            return;
        }
        m_boardSkillTargets.clear();
        AddBoardSkillTargetSetByAnchorPoints(RandomPointIndexs(1));
        if (m_chessBoard) m_chessBoard->skillEffect();
        OnActionEnd();
        OnCastSkillEnd(effect);
        break;
    default: break;
    }
}

void CFightMgr::AddBoardSkillTargetSetByAnchorPoint(int row, int column) {
    AddBoardSkillTargetSetByAnchorPoint(row * m_chessColumns + column);
}

void CFightMgr::SetBoardSkillTargetSetByAnchorPoint(int row, int column) {
    m_boardSkillTargets.clear();
    AddBoardSkillTargetSetByAnchorPoint(row, column);
}

void CFightMgr::AddBoardSkillTargetSetByAnchorPoints(const std::vector<int>& indexes) {
    for (int index : indexes) AddBoardSkillTargetSetByAnchorPoint(index);
}

Chess* CFightMgr::boardSkillPieceAt(int index) const {
    // Null for an index off the board, so callers may pass unchecked cells. Cells are numbered row
    // by row and getChess takes the column first: index 17 on 7 columns asks for column 3, row 2.
    if (!m_chessBoard || m_chessColumns <= 0 || index < 0 || index >= m_chessRows * m_chessColumns) return nullptr;
    return m_chessBoard->getChess(index % m_chessColumns, index / m_chessColumns);
}

void CFightMgr::addBoardSkillShapeCells(int index) {
    const int columns = m_chessColumns;
    const int rows = m_chessRows;
    if (columns <= 0 || rows <= 0) return;
    const int cells = rows * columns;
    const int r = index / columns;
    const int c = index % columns;
    std::vector<int>& out = m_boardSkillTargets;
    // Only the whole-line shapes reach past the board with an anchor outside it.
    auto inside = [cells](int cell) { return cell >= 0 && cell < cells; };
    auto addRow = [&](int row) {
        for (int j = 0; j < columns; ++j) out.push_back(row * columns + j);
    };
    auto addColumn = [&](int column) {
        for (int i = 0; i < rows; ++i) out.push_back(i * columns + column);
    };
    auto addKind = [&](int kind) {
        for (int i = 0; i < cells; ++i) {
            const Chess* piece = boardSkillPieceAt(i);
            if (piece && piece->getKind() == kind) out.push_back(i);
        }
    };
    const int shape = shapeOf(m_boardSkillEffect.fifth);
    if (shape == 1) {
        addRow(r);
        AddDeutericEffect(1);
    } else if (shape == 2) {
        addColumn(c);
        AddDeutericEffect(2);
    } else if (shape == 3) {
        // The crossing cell goes in twice, once with the row and once with the column.
        addRow(r);
        addColumn(c);
        AddDeutericEffect(3);
    } else if (shape == 4) {
        if (inside(index)) out.push_back(index);
    } else if (shape == 5) {
        // Takes the kind of the anchor's own piece; with no piece there nothing is added.
        if (const Chess* anchor = boardSkillPieceAt(index)) addKind(anchor->getKind());
    } else if (shape == 6) {
        const std::vector<int>& all = m_random.GetShuffledCells();
        out.insert(out.end(), all.begin(), all.end());
    } else if (shape >= 10 && shape <= 14) {
        // The shape names the kind and the anchor plays no part: 12 takes the pieces of kind 2.
        addKind(shape - 10);
    } else if (shape >= 51 && shape <= 55) {
        // A diamond: each row loses one cell at both ends per step from the anchor's row. Shape 52
        // gives k = 2 and rows of 1, 3, 5, 3 and 1 cells, 13 in all, cut off at the board's edges.
        const int k = shape - 50;
        for (int i = std::max(0, r - k); i <= std::min(rows - 1, r + k); ++i) {
            const int d = k - std::abs(i - r);
            for (int j = std::max(0, c - d); j <= std::min(columns - 1, c + d); ++j) out.push_back(i * columns + j);
        }
    } else if (shape >= 56 && shape <= 60) {
        // Left and right arms are index offsets: past a row's end they go on
        // at the other end of the next row.
        if (inside(index)) out.push_back(index);
        for (int m = 1; m <= shape - 55; ++m)
            for (int cell : {index - m, index + m, index - m * columns, index + m * columns})
                if (inside(cell)) out.push_back(cell);
    } else if (shape == 61) {
        // The second row is the one above, or the one below when the anchor is in row 0. With 7
        // columns, anchor 17 pairs row 2 with cell 10 in row 1, which becomes a second effect
        // point.
        const int other = r == 0 ? index + columns : index - columns;
        addRow(r);
        addRow(other / columns);
        m_boardSkillEffectPoints.push_back(other);
        AddDeutericEffect(1);
    } else if (shape == 62) {
        const int other = c == 0 ? index + 1 : index - 1;
        addColumn(c);
        addColumn(other % columns);
        m_boardSkillEffectPoints.push_back(other);
        AddDeutericEffect(2);
    }
    // 22 to 40 take the whole list when the limit is applied; the rest add nothing.
}

void CFightMgr::AddBoardSkillTargetSetByAnchorPoint(int index) {
    m_boardSkillAnchor = index;
    // Set before the shape runs, since shapes 61 and 62 append their second point to it.
    m_boardSkillEffectPoints.assign(1, index);
    m_deutericEffect = 0;
    addBoardSkillShapeCells(index);

    const int fifth = m_boardSkillEffect.fifth;
    const int shape = shapeOf(fifth);
    int limit = largestCountOf(fifth);
    if (limit == 0) limit = INT_MAX;
    if (shape >= 22 && shape <= 40) {
        // The shape itself carries the number of cells: 25 takes 5 from the whole shuffled board,
        // overriding the record's count.
        limit = shape - 20;
        m_boardSkillTargets = m_random.GetShuffledCells();
    }
    const int type = effectTypeOf(fifth);
    // Bombs already on the board count against the limit: a limit of 5 with 3 bombs lying leaves 2
    // new ones.
    if (type == 5)
        for (int i = 0; i < m_chessRows * m_chessColumns; ++i) {
            const Chess* piece = boardSkillPieceAt(i);
            if (piece && piece->TestStatus(kChessBomb)) --limit;
        }
    if (limit < 1) {
        m_boardSkillTargets.clear();
        return;
    }
    // A list that fits is kept as it is, without the shuffle or the piece checks below.
    if (static_cast<int>(m_boardSkillTargets.size()) <= limit) return;

    // The fight's own shuffle: the same cells for the same seed everywhere.
    FightShuffle(m_boardSkillTargets);
    const int slot = statusSlotOf(type);
    if (slot < 0) {
        m_boardSkillTargets.resize(static_cast<size_t>(limit));
        return;
    }
    // A value other than 0 puts the status on, 0 takes it off.
    const bool putting = GetBoardSkillEffectValue() != 0;
    std::vector<int> taken;
    for (int cell : m_boardSkillTargets) {
        if (static_cast<int>(taken.size()) >= limit) break;
        const Chess* piece = boardSkillPieceAt(cell);
        if (!piece || piece->IsEmpty()) continue;
        // Skips pieces that already are as wanted, so that the limited places go to cells where
        // something changes.
        if (piece->TestStatus(slot) == putting) continue;
        if (putting && type == 4 && piece->getKind() == 5) continue;
        taken.push_back(cell);
    }
    m_boardSkillTargets.swap(taken);
}

bool CFightMgr::HandleTouchDown(engine::Touch* touch) {
    if (IsLoading() || IsRevertingChessLayout()) return true;
    if (CDbgMgr::GetInstance()->TestEditorMode(2)) {
        Chess* piece = m_chessBoard ? m_chessBoard->getChessWithTouch(touch) : nullptr;
        if (piece) {
            const int kind = piece->getKind();
            const int next = kind + 1 > 5 ? 0 : kind + 1;
            FightTrace("Chess %x (%d,%d), Kind %d -> %d", static_cast<unsigned>(reinterpret_cast<uintptr_t>(piece)),
                       piece->getRow(), piece->getColumn(), kind, next);
            m_chessBoard->replaceChessKind(piece, next);
        }
        return true;
    }
    if (!m_boardSkillTargeting) return false;
    Chess* piece = m_chessBoard ? m_chessBoard->getChessWithTouch(touch) : nullptr;
    if (!piece) {
        // A touch off the pieces drops the preview and the pick, so a later finish finds
        // m_pickedRow below 0 and casts nothing.
        if (!m_boardSkillTargets.empty()) {
            if (m_chessBoard) m_chessBoard->DelTargetStatus(m_boardSkillTargets, kChessShine);
            m_boardSkillTargets.clear();
            m_pickedRow = -1;
            m_pickedColumn = -1;
        }
        return false;
    }
    // The same piece again keeps the targets as they are; choosing anew could shuffle out other
    // cells.
    if (piece->getRow() == m_pickedRow && piece->getColumn() == m_pickedColumn) return true;
    m_pickedRow = piece->getRow();
    m_pickedColumn = piece->getColumn();
    // The shine comes off the old cells before the list is rebuilt; afterwards they could no
    // longer be found.
    m_chessBoard->DelTargetStatus(m_boardSkillTargets, kChessShine);
    SetBoardSkillTargetSetByAnchorPoint(m_pickedRow, m_pickedColumn);
    m_chessBoard->AddTargetStatus(m_boardSkillTargets, kChessShine, 0);
    return true;
}

bool CFightMgr::HandleTouchFinish(engine::Touch* touch) {
    if (IsLoading() || IsRevertingChessLayout()) return true;
    if (!m_boardSkillTargeting) return false;
    if (m_chessBoard) m_chessBoard->DelTargetStatus(m_boardSkillTargets, kChessShine);
    const Chess* piece = m_chessBoard ? m_chessBoard->getChessWithTouch(touch) : nullptr;
    // Confirms only when the finger lifts on the picked piece. Otherwise the targets go but the
    // choice stays open for another try.
    if (!piece || m_pickedRow < 0 || piece->getRow() != m_pickedRow || piece->getColumn() != m_pickedColumn) {
        m_boardSkillTargets.clear();
        return true;
    }
    // Empty here when an earlier finish cleared the list but kept the pick: touching the same
    // piece down again returns early and rebuilds nothing.
    if (m_boardSkillTargets.empty()) SetBoardSkillTargetSetByAnchorPoint(m_pickedRow, m_pickedColumn);
    CloseSkillConfirm();
    // A copy, so OnCastSkillEnd gets the skill that was cast even if the member is overwritten on
    // the way.
    const SKILL_EFFECT_ARG effect = m_boardSkillEffect;
    if (!TryCastSkill(effect)) {
        OnActionEnd();
        return true;
    }
    m_chessBoard->skillEffect();
    m_boardSkillTargets.clear();
    m_boardSkillTargeting = false;
    OnActionEnd();
    OnCastSkillEnd(effect);
    return true;
}

}  // namespace kelvo
