// The prepared board skill the board reads, until the board-skill bodies
// land: tests set it here.
#pragma once

#include <vector>

namespace stubs {

struct BoardSkill {
    int type = 0;
    int value = 0;
    std::vector<int> commands;  // taken from the back, 0 when empty
    int formulaId = 0;
    std::vector<int> targets;
    std::vector<int> points;
    std::vector<int> lineTests;  // the display tests that hold (1 row, 2 column, 3 cross)
};

BoardSkill& boardSkill();

}  // namespace stubs
