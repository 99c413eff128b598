// The open message boxes as the registry lists them, one line per box:
// "<template or built-in>, <action>, <text>, <extra text>, <param>, <target>, <modal>"
// (target "null" or its address, modal as last shown), oldest first.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/UIMgr.h"

namespace boxtest {

inline std::string describe(const kelvo::ConfirmLayer* box) {
    std::ostringstream out;
    out << (box->GetTemplateName().empty() ? "built-in" : box->GetTemplateName()) << ", " << box->GetAction() << ", "
        << box->GetMainText() << ", " << box->GetExtraText() << ", " << box->GetParam() << ", ";
    if (box->GetTarget())
        out << static_cast<const void*>(box->GetTarget());
    else
        out << "null";
    out << ", " << (box->IsShownModal() ? "true" : "false");
    return out.str();
}

// The registered boxes that are open or waiting to open, or those of a
// template (null: all); a closed box stays registered until it is freed.
inline std::vector<kelvo::ConfirmLayer*> open(const char* templateName = nullptr) {
    std::vector<kelvo::ConfirmLayer*> out;
    for (kelvo::ConfirmLayer* box : kelvo::UIMgr::GetInstance()->GetMsgBox(templateName, -1))
        if (box->isOpened() || box->IsShowPending()) out.push_back(box);
    return out;
}

inline std::vector<std::string> boxes(const char* templateName = nullptr) {
    std::vector<std::string> out;
    for (kelvo::ConfirmLayer* box : open(templateName)) out.push_back(describe(box));
    return out;
}

inline bool has(const std::string& line) {
    for (const std::string& box : boxes())
        if (box == line) return true;
    return false;
}

// Closes every registered box (a test's clean start and end).
inline void closeAll() { kelvo::UIMgr::GetInstance()->CloseMsgBox(nullptr, -1); }

}  // namespace boxtest
