/*
 * Checks the rules that login, registration, password and role name input must pass, and the text
 * for an update's size. The judging functions for whole forms return the text id of the first rule
 * that fails, or null when all pass, so the tables fix the order of the rules as well as the rules
 * themselves. Lengths are counted in display units, where a wide character counts two.
 */
#include "net/LoginInputChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kelvo::judgeRegisterInfo;

// Turns the null of a passed check into a word, so a table row can name success like any failure.
const char* orNone(const char* id) { return id ? id : "pass"; }

// Three double-byte characters: display length 6.
const std::string kThreeWide = "\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97";
// Each character takes three bytes but two display units, so wide(6) is 18 bytes long with a
// display length of 12.
std::string wide(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "\xE5\xA5\xBD";
    return out;
}

TEST(LoginInputChecks, DisplayLengthCountsWideCharactersTwice) {
    struct Row {
        std::string text;
        int length;
    } rows[] = {
        {"", 0},
        {"abcdef", 6},
        {kThreeWide, 6},
        {"a" + kThreeWide, 7},
        {"\xF0\x9F\x98\x80", 4},  // beyond the basic plane: two units
        {"\xFF", 2},              // malformed: U+FFFD
    };
    for (const Row& row : rows) EXPECT_EQ(row.length, kelvo::DisplayLength(row.text)) << row.text;
}

TEST(LoginInputChecks, RegistrationStopsAtTheFirstFailedRuleInOrder) {
    // The early rows break later rules too, which is what proves the order: the five-letter
    // account also has an empty password, a differing confirmation and no agreement, yet only the
    // length is reported.
    struct Row {
        const char* name;
        std::string account, password, confirm;
        bool agreed;
        const char* failed;
    } rows[] = {
        {"empty account first", "", "", "x", false, "STR_USER_CANT_BE_EMPTY"},
        {"5 ASCII fail the length", "abcde", "", "x", false, "STR_EDIT_ACCOUNT"},
        {"6 ASCII pass the length", "abcdef", "abcde", "x", false, "STR_PWD_IS_SO_SHORT"},
        {"confirmation differs", "abcdef", "secret", "secreT", false, "STR_PWD_IS_NOT_EQUAL"},
        {"agreement before characters", "ab-cdef", "sec-ret", "sec-ret", false, "STR_REGISTER_ERROR_NO_AGREE"},
        {"3 double-byte pass the length, fail the bytes", kThreeWide, "secret", "secret", true,
         "STR_NAME_IS_NOT_CORRECT"},
        {"hyphen in the password", "abcdef", "sec-ret", "sec-ret", true, "STR_PWD_IS_NOT_CORRECT"},
        {"wide password length 6", "abcdef", kThreeWide, kThreeWide, true, "STR_PWD_IS_NOT_CORRECT"},
        {"all allowed bytes", "Az09._@", "Zz.9_@", "Zz.9_@", true, "pass"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(row.failed, orNone(judgeRegisterInfo(row.account, row.password, row.confirm, row.agreed)))
            << row.name;
}

TEST(LoginInputChecks, RegisterInputAllowsOnlyItsBytes) {
    // The leading letter is allowed, so the byte after it decides the result. Stopping below 127
    // keeps a signed char from being counted past its largest value.
    for (char c = 1; c < 127; ++c) {
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '@';
        EXPECT_EQ(allowed, kelvo::judgeRegisterInput(std::string("a") + c)) << int(c);
    }
    // Bytes above ASCII are refused even when they form a valid UTF-8 letter.
    EXPECT_FALSE(kelvo::judgeRegisterInput("ab\xC3\xA9"));
}

TEST(LoginInputChecks, ResetAndForgetChecksInOrder) {
    // All empty: new and confirmation are equal, so the old password decides.
    EXPECT_STREQ("STR_OLDPWD_CANT_BE_EMPTY", orNone(kelvo::judgeResetInfo("", "", "", "")));
    // The old password is empty here too, so unequal new passwords are reported ahead of it.
    EXPECT_STREQ("STR_PWD_IS_NOT_EQUAL", orNone(kelvo::judgeResetInfo("", "", "a", "b")));
    // With the old password given, the empty account is the next to be reported, although the new
    // password is empty as well.
    EXPECT_STREQ("STR_USER_CANT_BE_EMPTY", orNone(kelvo::judgeResetInfo("", "old", "", "")));
    EXPECT_STREQ("pass", orNone(kelvo::judgeResetInfo("m@x", "old", "new", "new")));
    EXPECT_STREQ("STR_FORGET_PWD_MISS_INFO", orNone(kelvo::judgeForgetInfo("", "m@x")));
    EXPECT_STREQ("STR_FORGET_PWD_MISS_INFO", orNone(kelvo::judgeForgetInfo("acc", "")));
    EXPECT_STREQ("pass", orNone(kelvo::judgeForgetInfo("acc", "m@x")));
}

// The limit is 12 display units, not bytes or characters: six wide characters or twelve ASCII
// letters pass, six wide and one ASCII letter make 13 and fail. One unit is enough at the lower
// end.
TEST(LoginInputChecks, RoleNameByDisplayLength) {
    EXPECT_STREQ("STR_ROLE_NAME_IS_SO_SHORT", orNone(kelvo::judgeRoleNameInfo("")));
    EXPECT_STREQ("pass", orNone(kelvo::judgeRoleNameInfo("a")));
    EXPECT_STREQ("pass", orNone(kelvo::judgeRoleNameInfo(wide(6))));
    EXPECT_STREQ("STR_ROLE_NAME_IS_SO_LONG", orNone(kelvo::judgeRoleNameInfo(wide(7))));
    EXPECT_STREQ("STR_ROLE_NAME_IS_SO_LONG", orNone(kelvo::judgeRoleNameInfo(wide(6) + "a")));
    EXPECT_STREQ("pass", orNone(kelvo::judgeRoleNameInfo("abcdefghijkl")));
}

// Negative sizes give no text, while zero still gives one. The unit changes at exactly 1024 * 1024
// bytes; 1048474 is 102 bytes below that and stays in K.
TEST(LoginInputChecks, UpdateSizeText) {
    struct Row {
        int bytes;
        const char* text;
    } rows[] = {
        {-1, ""},
        {-2, ""},
        {0, "0.0K"},
        {700 * 1024, "700.0K"},
        {1048474, "1023.9K"},  // 1,023.9 KB
        {1024 * 1024, "1.0M"},
        {1536 * 1024, "1.5M"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.text, kelvo::UpdateSizeText(row.bytes)) << row.bytes;
}

}  // namespace
