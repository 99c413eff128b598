// Independent pieces of the board tests: lrand48 written out, and boards as
// 42-character texts ('1' to '6' for kinds 0 to 5, as the guide writes them).
#pragma once

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

namespace fighttest {

// state = seed << 16 | 0x330E; next = (0x5DEECE66D x state + 0xB) mod 2^48;
// value = state >> 17.
class Lrand48 {
public:
    explicit Lrand48(uint32_t seed) : m_state((static_cast<uint64_t>(seed) << 16) | 0x330Eu) {}
    long next() {
        m_state = (0x5DEECE66DULL * m_state + 0xBu) & ((1ULL << 48) - 1);
        return static_cast<long>(m_state >> 17);
    }
    uint64_t state() const { return m_state; }

private:
    uint64_t m_state;
};

inline std::vector<int> shuffledCells(Lrand48& rng, int count) {
    std::vector<int> cells;
    for (int i = 0; i < count; ++i) cells.push_back(i);
    for (int i = count - 1; i >= 1; --i) {
        const int j = static_cast<int>(rng.next() % (i + 1));
        const int t = cells[i];
        cells[i] = cells[j];
        cells[j] = t;
    }
    return cells;
}

inline std::vector<int> kindsOf(const std::string& digits) {
    std::vector<int> kinds;
    for (char ch : digits) {
        if (ch >= '0' && ch <= '9')
            kinds.push_back(ch - '1');
        else if (ch == '.')
            kinds.push_back(-1);
    }
    return kinds;
}

inline std::string digitsOf(const std::vector<int>& kinds) {
    std::string text;
    for (int k : kinds) text += k < 0 ? '.' : static_cast<char>('1' + k);
    return text;
}

// A board without any run (kind = (2 x row + column) mod 5), for edits.
inline std::string quietBoard() {
    std::string text;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) text += static_cast<char>('1' + (2 * r + c) % 5);
    return text;
}

// The board with the listed cells ("rc" pairs, row then column) set to a digit.
inline std::string withCells(std::string board, const std::vector<std::pair<int, int>>& cells, char digit) {
    for (const auto& rc : cells) board[rc.first * 7 + rc.second] = digit;
    return board;
}

}  // namespace fighttest
