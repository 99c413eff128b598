// The mail manager's reply handling, until it lands: recorded, records field
// by field ("id priority type sender read attachment kept date name enemy").
#include <json/value.h>

#include <string>

#include "shop/MailMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

namespace {
// Writes a list as one journal argument: an empty list gives "[]", {4} gives "[4]" and {4, 7, 9}
// gives "[4,7,9]". The comma goes before every item but the first, so none trails.
std::string ids(const std::vector<int>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
    return out + "]";
}
}  // namespace

// The record is only written out, not stored, so the update and delete calls below have no list to
// change and each just leaves its own line. The order of the fields is part of the text a test
// compares.
void CMailMgr::AddMaliListInfo(const MAIL_LIST_INFO& m) {
    stubs::record("CMailMgr::AddMaliListInfo", m.id, m.priority, m.type, m.sendId, m.read, m.hasAttachment, m.kept,
                  m.date, m.sendName, m.enemyName);
}
void CMailMgr::AddMailDetailInfo(const MAIL_DETAIL_INFO& d) {
    stubs::record("CMailMgr::AddMailDetailInfo", d.id, d.itemInfo, d.message);
}
void CMailMgr::UpdateSceneView() { stubs::record("CMailMgr::UpdateSceneView"); }
void CMailMgr::addCombatReportMailInfo(int mailId, const Json::Value& message) {
    stubs::record("CMailMgr::addCombatReportMailInfo", mailId, stubs::jsonText(message));
}
void CMailMgr::showCombatReportMail(int mailId) { stubs::record("CMailMgr::showCombatReportMail", mailId); }
void CMailMgr::UpdateMaiListInfo(int mailId, bool read, bool hasAttachment) {
    stubs::record("CMailMgr::UpdateMaiListInfo", mailId, read, hasAttachment);
}
void CMailMgr::OnGetMailItems(int mailId) { stubs::record("CMailMgr::OnGetMailItems", mailId); }
void CMailMgr::OnGetAllItems() { stubs::record("CMailMgr::OnGetAllItems"); }
// An empty list still leaves a line, ending in "[]", so a call with nothing to delete can be told
// from no call.
void CMailMgr::DelMails(const std::vector<int>& list) { stubs::record("CMailMgr::DelMails", ids(list)); }
void CMailMgr::DelCombatReport(const std::vector<int>& list) { stubs::record("CMailMgr::DelCombatReport", ids(list)); }
void CMailMgr::UpdateCombatReportListInfo(int mailId, bool kept) {
    stubs::record("CMailMgr::UpdateCombatReportListInfo", mailId, kept);
}

}  // namespace kelvo
