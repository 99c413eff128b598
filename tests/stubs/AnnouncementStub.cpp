// The announcement manager and pop-up until they land: the queue answers what
// a test set (empty by default); the pop-up is a bare layer.
#include "shell/ui/CreateNode.h"
#include "shop/AnnouncementLayer.h"
#include "shop/AnnouncementMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// Made and reset with the other login managers' stubs.
void CAnnouncementMgr::Reload() { stubs::record("CAnnouncementMgr::Reload"); }

AnnouncementInfo* CAnnouncementMgr::GetAnnouncement() {
    stubs::record("CAnnouncementMgr::GetAnnouncement");
    return static_cast<AnnouncementInfo*>(stubs::pointerAnswer("CAnnouncementMgr::GetAnnouncement"));
}

AnnouncementLayer* AnnouncementLayer::create() {
    stubs::record("AnnouncementLayer::create");
    return CreateNode<AnnouncementLayer>();
}

}  // namespace kelvo
