// The check of a resident identity number (18 characters, or the older 15)
// before the identity screen sends it: region code, birth date and the
// MOD 11-2 check character. Pure: no state, nothing logged (the number is
// personal data).
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace kelvo {

class cCheckIdCard : public engine::Object {
public:
    // A new checker, autoreleased.
    static cCheckIdCard* create();

    // 18 characters: CheckIDCard18; 15: CheckIDCard15; any other length fails.
    bool CheckIDCard(const std::string& number) const;
    // Region, then date, then check character. False for any other length.
    bool CheckIDCard18(const std::string& number) const;
    // The 18-character form checked (so region and 19yy date decide).
    bool CheckIDCard15(const std::string& number) const;
    // The 18-character form of a 15-character number; "" for other lengths.
    std::string per15To18(const std::string& number) const;
    // Month 1 to 12, day 1 to the month's length (Gregorian leap years).
    // Each text reads as its leading decimal digits (none: 0).
    bool CheckDate(const std::string& year, const std::string& month, const std::string& day) const;
    // The 18th character equals the check character of the first 17; false
    // for any text shorter than 18.
    bool VarifyCode(const std::string& number) const;

    // The check character of the first 17 characters (they are not tested
    // for being digits); '\0' when there are fewer.
    static char CheckCharacter(const std::string& number);
};

}  // namespace kelvo
