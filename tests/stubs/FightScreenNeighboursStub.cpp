// The fight screens' neighbours until their bodies land: no story (or the
// answer a test set), a story layer that only records.
#include <cstdlib>
#include <string>
#include <vector>

#include "fight/model/FightMgr.h"
#include "shell/ui/CreateNode.h"
#include "stubs/StubJournal.h"
#include "world/StoryLayer.h"
#include "world/StoryMgr.h"

namespace kelvo {

const StoryData* CStoryMgr::GetStoryData(const char* name) {
    stubs::record("CStoryMgr::GetStoryData", name);
    return static_cast<const StoryData*>(stubs::pointerAnswer("CStoryMgr::GetStoryData"));
}

std::string CStoryMgr::GetStoryBG() {
    stubs::record("CStoryMgr::GetStoryBG");
    return stubs::textAnswer("CStoryMgr::GetStoryBG");
}

StoryLayer* StoryLayer::create(const char* name) {
    stubs::record("StoryLayer::create", name);
    return CreateNode<StoryLayer>();
}

double CFightMgr::GetTimePauseEnd() {
    stubs::record("CFightMgr::GetTimePauseEnd");
    const char* answer = stubs::textAnswer("CFightMgr::GetTimePauseEnd");
    return *answer ? std::strtod(answer, nullptr) : 0;
}

}  // namespace kelvo
