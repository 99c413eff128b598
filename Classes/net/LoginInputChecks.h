// The checks the account and role screens run on what the player typed,
// before anything is sent, and the size text of the download offer. Free
// functions over texts, so the rules are tested without a screen. Each check
// answers the text id of the first rule that fails (the screen shows it as a
// tip), or nullptr when all pass. Typed texts are read as UTF-8 and are never
// used as formats.
#pragma once

#include <string>

namespace kelvo {

// The width of a text in a double-byte code page: every UTF-16 unit up to
// 127 counts 1, any other 2 (a character beyond the basic plane is two units,
// so 4). Malformed pieces read as U+FFFD (2).
int DisplayLength(const std::string& text);

// True when every byte of the text is a letter A-Z or a-z, a digit, ".", "_"
// or "@" (the empty text passes).
bool judgeRegisterInput(const std::string& text);

// Registration, in order: account empty, account display length 5 or less,
// password 5 or less, password and confirmation differ (bytes), agreement
// not accepted, a byte of the account outside judgeRegisterInput, the same
// for the password.
const char* judgeRegisterInfo(const std::string& account, const std::string& password, const std::string& confirm,
                              bool agreementAccepted);

// Password change, in order: new password and confirmation differ, the old
// password is empty, the e-mail is empty.
const char* judgeResetInfo(const std::string& mail, const std::string& oldPassword, const std::string& newPassword,
                           const std::string& confirm);

// Forgotten password: the account or the e-mail is empty.
const char* judgeForgetInfo(const std::string& account, const std::string& mail);

// Role name: display length 1 to 12.
const char* judgeRoleNameInfo(const std::string& name);
constexpr int kRoleNameMaxLength = 12;

// The download offer's size: "" for -1 (no size known: no offer) or any
// other negative size, else
// kilobytes "%.1lfK" below one megabyte and megabytes "%.1lfM" from there.
std::string UpdateSizeText(int bytes);

}  // namespace kelvo
