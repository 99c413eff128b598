/*
 * Stores the setting-open flag and hands it back, with no side effects.
 */
#include "fight/model/FightMgr.h"

namespace kelvo {

bool CFightMgr::IsSettingOpen() { return m_settingOpen; }

void CFightMgr::SetSettingStatus(bool open) { m_settingOpen = open; }

}  // namespace kelvo
