#include <string>

#include "fight/model/FightMgr.h"
#include "shell/CommonHelper.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/IniMgr.h"
#include "world/StoryLayer.h"
#include "world/StoryMgr.h"

namespace kelvo {

namespace {

// The last gate whose story was shown.
constexpr int kStoryGateSetting = 5;

}  // namespace

bool CFightMgr::ProcessStory(IStoryDelegate* delegate) {
    // With the check off (debugging) every gate plays its story each time.
    const int firstCheck = CIniMgr::GetInstance()->GetValue("ini/debug_config.debugini", "story", "first_check", 1);
    if (firstCheck != 0) {
        if (GetPassTime() != 0) return false;
        const int shown = CUserSetting::GetInstance()->GetInt(kStoryGateSetting);
        if (shown != 0 && CmpPassId(GetGateFootPrint(), shown) <= 0) return false;
    }
    const std::string name = std::to_string(GetGateFootPrint());
    if (!CStoryMgr::GetInstance()->GetStoryData(name.c_str())) return false;
    StoryLayer* layer = StoryLayer::create(name.c_str());
    if (!layer) return false;
    layer->SetDelegate(delegate);
    layer->MakeSureShowMe(false, false);
    return true;
}

}  // namespace kelvo
