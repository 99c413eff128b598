// A skill's effect text as the server's skill table delivers it, parsed for
// a few caster sides and units.
#include "FuzzSupport.h"
#include "fight/model/FightMgr.h"
#include "fight/board/FightRandom.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

namespace {

constexpr int kSkillId = 1001;

void dropTrace(const char*, void*) {}

// The game singleton's tree for the whole run: a fresh one per input would
// only cost time.
kelvo::skillTree& tree() {
    static kelvo::skillTree* t = [] {
        kelvo::SetFightTraceSink(dropTrace, nullptr);
        return kelvo::GameSingleton::shareGameSingleton()->getSkillTree();
    }();
    return *t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    kelvo::skillTree& skills = tree();
    // The journal would grow with every run otherwise.
    stubs::resetJournal();
    kelvo::skillConfig row;
    row.skill_id = kSkillId;
    row.skill_effect = fuzzsupport::text(data, size);
    for (int type : {0, 1}) {
        row.skill_type = type;
        skills.addSkillTable(kelvo::skillTree::skillKey(kSkillId).c_str(), &row);
        for (int side : {0, 1})
            for (int unit : {0, 2, 4}) {
                const auto records = kelvo::CFightMgr::FormatSkillEffectStrToArgs(side, unit, kSkillId, 3);
                (void)records;
            }
    }
    kelvo::CFightMgr::GetInstance()->IsSkillNeedPostCastEffect(2, kSkillId);
    return 0;
}
