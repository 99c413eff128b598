// The player's mail. Only what its callers so far use is declared here.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "shell/Subject.h"

namespace Json {
class Value;
}

namespace kelvo {

class CMailMgr : public Subject {
public:
    // One mail of the inbox list, keyed by id.
    struct MAIL_LIST_INFO {
        int id = 0;
        int priority = INT_MAX;  // none; no message sets it
        int type = 0;            // 2: a combat report
        int sendId = 0;
        bool read = false;
        bool hasAttachment = false;
        bool kept = false;  // a combat report the player keeps
        std::string date;
        std::string sendName;
        std::string enemyName;  // combat reports only
    };
    // A mail's attachment and text, keyed by id.
    struct MAIL_DETAIL_INFO {
        int id = 0;
        std::string itemInfo;
        std::string message;
    };

    static CMailMgr* GetInstance();
    CMailMgr();
    void Reset();
    // Reads the mail kept on the device for the role.
    void LoadData();
    // Asks the server for new mail.
    void RequestInfo();
    // Deletes the mails marked for deletion.
    void ReqDelMails();
    // mail replies and pushes
    // Adds or replaces by id.
    void AddMaliListInfo(const MAIL_LIST_INFO& info);
    void AddMailDetailInfo(const MAIL_DETAIL_INFO& detail);
    // Notifies the mail screens (events 30, 31, 32).
    void UpdateSceneView();
    void addCombatReportMailInfo(int mailId, const Json::Value& message);
    // Plays the report, marks the mail read and redraws.
    void showCombatReportMail(int mailId);
    // Redraws when either flag changed.
    void UpdateMaiListInfo(int mailId, bool read, bool hasAttachment);
    void OnGetMailItems(int mailId);
    void OnGetAllItems();
    void DelMails(const std::vector<int>& ids);
    void DelCombatReport(const std::vector<int>& ids);
    void UpdateCombatReportListInfo(int mailId, bool kept);
};

}  // namespace kelvo
