// The announcements received at login and the queue of those still to show.
// Only what its callers so far use is declared here.
#pragma once

namespace kelvo {

// One announcement (id, content, type), defined with the manager's body.
class AnnouncementInfo;

class CAnnouncementMgr {
public:
    static CAnnouncementMgr* GetInstance();

    // Refills the queue to show from the full list received at login.
    void Reload();
    // The first announcement still to show; null when the queue is empty.
    AnnouncementInfo* GetAnnouncement();
};

}  // namespace kelvo
