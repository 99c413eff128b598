// The server's announcements shown after login. Only what its callers so far
// use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class CAnnouncementMgr {
public:
    static CAnnouncementMgr* GetInstance();
    CAnnouncementMgr();
    void Reset();
    // The login reply's list; firstLogin: the role's first login ever.
    void OnGetAnnouncement(const Json::Value& list, bool firstLogin);
};

}  // namespace kelvo
