/*
 * Builds the table that maps a screen state and a guide number to one tutorial step. Small
 * builders each fill part of a row, and build collects the rows, adjusting single fields where a
 * step needs more than its builder sets. The table is made on the first call of GuideStepRows and
 * does not change afterwards, so the pointers FindGuideStepRow gives stay valid.
 */
#include "world/GuideSteps.h"

namespace kelvo {

namespace {

// Rows keep bare string pointers, so the texts handed to these builders must be literals or live
// as long as the table.
GuideStepRow row(int state, int guide) {
    GuideStepRow r;
    r.state = state;
    r.guide = guide;
    return r;
}

// passId matters only together with GuideWhen::PassId; TouchArrow ignores it otherwise.
GuideStepRow masked(int state, int guide, const char* mask, GuideWhen when = GuideWhen::Always, int passId = 0) {
    GuideStepRow r = row(state, guide);
    r.mask = mask;
    r.when = when;
    r.passId = passId;
    return r;
}

GuideStepRow boxed(GuideStepRow r, const char* box, int action) {
    r.box = box;
    r.action = action;
    return r;
}

GuideStepRow arrow(int state, int guide, const char* place) {
    GuideStepRow r = row(state, guide);
    r.arrow = "arrow2Left";
    r.arrowAt = place;
    return r;
}

GuideStepRow girl(int state, int guide, const char* label, const char* particlesAt) {
    GuideStepRow r = row(state, guide);
    r.girlLabel = label;
    r.particlesAt = particlesAt;
    return r;
}

std::vector<GuideStepRow> build() {
    std::vector<GuideStepRow> rows;
    rows.push_back(boxed(masked(1, 8, "Guide_Team_third_Rect", GuideWhen::Pending), "Guide_MsgChooseTeamMember", 21));
    rows.push_back(girl(2, 1, "ShowGirl_ResolveWord", "Guide_FocusPosResolve"));
    rows.push_back(arrow(2, 2, "Guide_ChooseUpdateHeroIcon_Arrow"));
    rows.push_back(masked(2, 3, "Guide_ChooseUpdateHero_Rect"));
    rows.push_back(boxed(masked(2, 8, "Guide_SelectPlayer", GuideWhen::Pending), "Guide_MsgSelectPlayer", 21));
    rows.push_back(girl(7, 1, "ShowGirl_confirmResolveWord", "Guide_FocusPosConfirmResolve"));
    GuideStepRow rank = arrow(10, 2, "Guide_confirmAdvancedHeroIcon_Arrow");
    rank.effect = GuideEffect::ArrowRank;
    rows.push_back(rank);
    rows.push_back(masked(10, 3, "Guide_confirmUpdateHero_Rect"));
    GuideStepRow drag = boxed(masked(12, 3, "Guide_DragExp_Rect"), "Guide_CardUpLev", 21);
    drag.arrow = "heroUpdateAct_Drag";
    drag.arrowAt = "Guide_DragExp_Arrow";
    // Replaces the default offset of (-60, 70) for this row alone.
    drag.arrowOffset = engine::Point(-50, -52);
    rows.push_back(drag);
    rows.push_back(masked(13, 3, "Guide_ClickToUpdate_Rect"));
    rows.push_back(arrow(15, 2, "Guide_clickToAdvanced_Arrow"));
    // Guides 1 and 2 share one hole but need a row each, because the lookup matches the exact
    // pair.
    rows.push_back(masked(16, 1, "Guide_resolve", GuideWhen::FiveHeroes));
    rows.push_back(masked(16, 2, "Guide_resolve", GuideWhen::FiveHeroes));
    rows.push_back(masked(16, 3, "Guide_ToBag_Rect", GuideWhen::MainMap));
    rows.push_back(masked(16, 4, "Guide_TouchStarSpace", GuideWhen::MainMap));
    // No mask and no hole here, so the chat box opens as a plain one; ClearGuide then sets the
    // guide to 0, and the step does not come back by itself.
    GuideStepRow chat = boxed(row(16, 5), "Guide_ChatOpen", 21);
    chat.when = GuideWhen::MainMap;
    chat.effect = GuideEffect::ClearGuide;
    rows.push_back(chat);
    // Shown only while the highest cleared gate is exactly 10001; SaveGuide then saves guide
    // number 10.
    GuideStepRow second =
        boxed(masked(16, 10, "Guide_SecondPassRect", GuideWhen::PassId, 10001), "Guide_Pass_10002", 21);
    second.effect = GuideEffect::SaveGuide;
    rows.push_back(second);
    // There is no section of its own for gate 10004.
    rows.push_back(masked(16, 11, "Guide_PassRect_10003", GuideWhen::PassId, 10002));
    rows.push_back(masked(16, 12, "Guide_PassRect_10003", GuideWhen::PassId, 10003));
    GuideStepRow first = boxed(masked(19, 8, "Guide_Team_first_Rect"), "Guide_MsgTeamFirstTouch", 42);
    first.actors = {{"Guide_TeamFirstStepActor", 0.6f, 0},
                    {"Guide_TeamFirstStepActor2", 0.6f, 0},
                    {"Guide_TeamFirstStepActor3", 0.6f, 0}};
    rows.push_back(first);
    GuideStepRow turn = boxed(masked(20, 8, "Guide_Team_second_Rect"), "Guide_MsgTeamSecondTouch", 43);
    turn.actors = {{"Guide_TeamSecondStepActor", 1, -90}};
    rows.push_back(turn);
    rows.push_back(masked(21, 8, "Guide_SelectConfirm"));
    GuideStepRow slot = boxed(row(22, 8), "Guide_MsgTeamAttrUpgrade", 51);
    // This row names no section, so the rectangle itself gives the hole and the mask on which the
    // box lies.
    slot.hole = engine::Rect(0, 0, 900, 600);
    rows.push_back(slot);
    rows.push_back(masked(23, 8, "Guide_TeamGuideDropOut"));
    rows.push_back(masked(23, 13, "Guide_TouchWeiJing"));
    return rows;
}

}  // namespace

const std::vector<GuideStepRow>& GuideStepRows() {
    static const std::vector<GuideStepRow> rows = build();
    return rows;
}

const GuideStepRow* FindGuideStepRow(int state, int guide) {
    // The first match wins, so a second row for the same pair would never be reached.
    for (const GuideStepRow& r : GuideStepRows())
        if (r.state == state && r.guide == guide) return &r;
    return nullptr;
}

}  // namespace kelvo
