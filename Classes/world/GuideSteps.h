// What the guide layer shows on each screen state for each guide: one row
// per pair, read by GuideStepLayer::TouchArrow. A pair without a row only
// clears what was shown.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace kelvo {

// A row applies only when its condition holds.
enum class GuideWhen {
    Always,
    Pending,     // the row's guide is pending in the tree
    FiveHeroes,  // the player owns 5 heroes or more
    MainMap,     // the world map shows its main page
    PassId,      // the highest cleared gate is the row's pass id
};

// Done before the rest of the row, or after it (ClearGuide).
enum class GuideEffect {
    None,
    SaveGuide,   // saveGuideInfo (the row's guide)
    ArrowRank,   // setArrowRank (true)
    ClearGuide,  // the current guide becomes 0
};

struct GuideStepActor {
    const char* name = nullptr;
    float scale = 1;
    float rotation = 0;
};

struct GuideStepRow {
    int state = 0;
    int guide = 0;
    GuideWhen when = GuideWhen::Always;
    int passId = 0;
    GuideEffect effect = GuideEffect::None;
    // The hole: a GuidePos.ini section, or else a rectangle shown without
    // sound or highlight when its width is above 0.
    const char* mask = nullptr;
    engine::Rect hole;
    // On the mask when the row has one (and shown only when the mask is);
    // a plain box otherwise.
    const char* box = nullptr;
    int action = 0;
    const char* arrow = nullptr;
    const char* arrowAt = nullptr;
    engine::Point arrowOffset{-60, 70};
    const char* girlLabel = nullptr;
    const char* particlesAt = nullptr;
    // Config nodes on the mask.
    std::vector<GuideStepActor> actors;
};

const std::vector<GuideStepRow>& GuideStepRows();
// The row of the pair, or null.
const GuideStepRow* FindGuideStepRow(int state, int guide);

}  // namespace kelvo
