// The fight manager's singleton until the manager's life cycle lands; alone
// in its file so that the real one replaces it without a clash.
#include "fight/FightMgr.h"

namespace kelvo {

CFightMgr* CFightMgr::GetInstance() {
    static CFightMgr instance;
    return &instance;
}

}  // namespace kelvo
