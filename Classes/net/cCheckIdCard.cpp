/*
 * Checks a resident identity number by its text alone. CheckIDCard picks the path by length; the
 * 15-character path first widens the number to 18 characters, so both forms meet the same region,
 * date and check character tests. The tests run in that order and the first failure ends the
 * check. CheckCharacter serves both sides: it completes a widened number and verifies a full one.
 */
#include "net/cCheckIdCard.h"

namespace kelvo {

namespace {

constexpr const char* kRegions[] = {"11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34",
                                    "35", "36", "37", "41", "42", "43", "44", "45", "46", "50", "51", "52",
                                    "53", "54", "61", "62", "63", "64", "65", "71", "81", "82", "91"};
static_assert(sizeof(kRegions) / sizeof(kRegions[0]) == 35, "35 region codes");
// Each weight is a power of two modulo 11, from 2^17 (7) down to 2^1 (2), so the order matters.
constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr char kCheckCharacters[11] = {'1', '0', 'X', '9', '8', '7', '6', '5', '4', '3', '2'};
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool knownRegion(const std::string& number) {
    const std::string region = number.substr(0, 2);
    for (const char* code : kRegions)
        if (region == code) return true;
    return false;
}

// Leading decimal digits, saturated well above any real date field.
long leadingNumber(const std::string& text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Further digits are skipped once the value reaches 100000, so it never exceeds 999999 and
        // cannot overflow.
        if (value < 100000) value = value * 10 + (c - '0');
    }
    return value;
}

bool leapYear(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

cCheckIdCard* cCheckIdCard::create() {
    auto* checker = new cCheckIdCard();
    checker->autorelease();
    return checker;
}

bool cCheckIdCard::CheckIDCard(const std::string& number) const {
    if (number.size() == 18) return CheckIDCard18(number);
    if (number.size() == 15) return CheckIDCard15(number);
    return false;
}

bool cCheckIdCard::CheckIDCard18(const std::string& number) const {
    if (number.size() != 18) return false;
    if (!knownRegion(number)) return false;
    if (!CheckDate(number.substr(6, 4), number.substr(10, 2), number.substr(12, 2))) return false;
    return VarifyCode(number);
}

bool cCheckIdCard::CheckIDCard15(const std::string& number) const {
    const std::string full = per15To18(number);
    return !full.empty() && CheckIDCard18(full);
}

std::string cCheckIdCard::per15To18(const std::string& number) const {
    if (number.size() != 15) return "";
    // 6 + 2 + 9 characters give the 17 that CheckCharacter needs.
    std::string full = number.substr(0, 6) + "19" + number.substr(6);
    full.push_back(CheckCharacter(full));
    return full;
}

bool cCheckIdCard::CheckDate(const std::string& year, const std::string& month, const std::string& day) const {
    const long y = leadingNumber(year);
    const long m = leadingNumber(month);
    const long d = leadingNumber(day);
    // Must come before the lookup, which uses m - 1 as an index.
    if (m < 1 || m > 12) return false;
    // 29 February passes for 2000 but fails for 1900, a century year not divisible by 400.
    const long days = (m == 2 && leapYear(y)) ? 29 : kMonthDays[m - 1];
    return d >= 1 && d <= days;
}

bool cCheckIdCard::VarifyCode(const std::string& number) const {
    // Only a capital X matches a remainder of 2.
    return number.size() >= 18 && number[17] == CheckCharacter(number);
}

char cCheckIdCard::CheckCharacter(const std::string& number) {
    if (number.size() < 17) return '\0';
    long sum = 0;
    for (int i = 0; i < 17; ++i) sum += kWeights[i] * (static_cast<unsigned char>(number[i]) - '0');
    // A non-digit may make the sum negative; the remainder is taken as 0..10.
    const long rest = ((sum % 11) + 11) % 11;
    return kCheckCharacters[rest];
}

}  // namespace kelvo
