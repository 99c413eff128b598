/*
 * Takes HeroFrame's notifications and does nothing with them, discarding both arguments.
 */
#include "fight/HeroFrame.h"

#include "fight/FightMgr.h"

namespace kelvo {

void HeroFrame::OnNotify(int id, long arg) {
    (void)id;
    (void)arg;
}

}  // namespace kelvo
