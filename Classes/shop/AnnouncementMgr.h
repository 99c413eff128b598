// The server's announcements: the list received at login and the queue of
// those still to show. Only what its callers so far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

// One announcement (id, content, type), defined with the manager's body.
class AnnouncementInfo;

class CAnnouncementMgr {
public:
    static CAnnouncementMgr* GetInstance();
    CAnnouncementMgr();
    void Reset();
    // The login reply's list; firstLogin: the role's first login ever.
    void OnGetAnnouncement(const Json::Value& list, bool firstLogin);
    // Refills the queue to show from the full list received at login.
    void Reload();
    // The first announcement still to show; null when the queue is empty.
    AnnouncementInfo* GetAnnouncement();
};

}  // namespace kelvo
