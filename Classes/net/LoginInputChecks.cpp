/*
 * These checks turn typed text into a verdict the screens can show: the id of a failed rule's
 * text, or null. DisplayLength is the common measure, so length limits count columns rather than
 * bytes or characters, while judgeRegisterInput restricts the bytes themselves. Nothing is kept
 * between calls, and the first failing rule ends a check, so the order of the tests decides which
 * tip the player sees.
 */
#include "net/LoginInputChecks.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/qkCString.h"
#include "engine/base/Utf8.h"

namespace kelvo {

int DisplayLength(const std::string& text) {
    std::vector<uint16_t> units;
    // A UTF-8 sequence never gives more UTF-16 units than it has bytes, so this holds them all and
    // the closing zero.
    units.reserve(text.size() + 1);
    std::string_view rest(text);
    while (!rest.empty()) {
        const engine::Utf8Step step = engine::nextUtf8(rest);
        rest.remove_prefix(step.length);
        // NUL would end the UTF-16 text early; it is a one-byte character.
        const uint32_t code = step.codePoint == 0 ? 1 : step.codePoint;
        // Beyond the basic plane the code is split into a surrogate pair: 0x1F600 less 0x10000 is
        // 0xF600, which gives 0xD83D and 0xDE00.
        if (code > 0xFFFF) {
            units.push_back(static_cast<uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(code));
        }
    }
    // The length call gets only a pointer, so this zero marks where the text ends.
    units.push_back(0);
    return qk::qk_utf16_to_gb_len(units.data());
}

bool judgeRegisterInput(const std::string& text) {
    for (unsigned char c : text) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '@';
        if (!allowed) return false;
    }
    return true;
}

const char* judgeRegisterInfo(const std::string& account, const std::string& password, const std::string& confirm,
                              bool agreementAccepted) {
    const int accountLength = DisplayLength(account);
    if (accountLength == 0) return "STR_USER_CANT_BE_EMPTY";
    // "abcde" measures 5 and fails. Three Chinese characters measure 6 and pass here, but are
    // stopped later by judgeRegisterInput.
    if (accountLength <= 5) return "STR_EDIT_ACCOUNT";
    if (DisplayLength(password) <= 5) return "STR_PWD_IS_SO_SHORT";
    if (password != confirm) return "STR_PWD_IS_NOT_EQUAL";
    if (!agreementAccepted) return "STR_REGISTER_ERROR_NO_AGREE";
    if (!judgeRegisterInput(account)) return "STR_NAME_IS_NOT_CORRECT";
    if (!judgeRegisterInput(password)) return "STR_PWD_IS_NOT_CORRECT";
    return nullptr;
}

const char* judgeResetInfo(const std::string& mail, const std::string& oldPassword, const std::string& newPassword,
                           const std::string& confirm) {
    if (newPassword != confirm) return "STR_PWD_IS_NOT_EQUAL";
    // With all four fields empty the first rule passes, since two empty texts are equal, and this
    // one answers.
    if (DisplayLength(oldPassword) == 0) return "STR_OLDPWD_CANT_BE_EMPTY";
    if (mail.empty()) return "STR_USER_CANT_BE_EMPTY";
    return nullptr;
}

const char* judgeForgetInfo(const std::string& account, const std::string& mail) {
    return account.empty() || mail.empty() ? "STR_FORGET_PWD_MISS_INFO" : nullptr;
}

const char* judgeRoleNameInfo(const std::string& name) {
    const int length = DisplayLength(name);
    if (length <= 0) return "STR_ROLE_NAME_IS_SO_SHORT";
    // Six double-width characters measure 12 and pass; seven measure 14 and fail.
    if (length > kRoleNameMaxLength) return "STR_ROLE_NAME_IS_SO_LONG";
    return nullptr;
}

std::string UpdateSizeText(int bytes) {
    // -1 is the downloader's "unknown"; no other negative size is real.
    if (bytes < 0) return "";
    const double kilobytes = bytes / 1024.0;
    const double megabytes = kilobytes / 1024.0;
    char text[64];
    // 1536 bytes give "1.5K" and 1572864 give "1.5M"; zero gives "0.0K", which still counts as a
    // known size.
    if (megabytes < 1.0)
        std::snprintf(text, sizeof(text), "%.1lfK", kilobytes);
    else
        std::snprintf(text, sizeof(text), "%.1lfM", megabytes);
    return text;
}

}  // namespace kelvo
