// Identity numbers built by the tests themselves: the check character by the
// standard's own rule (digit times 2^(17 - i) mod 11, then (12 - sum) mod 11),
// written apart from the code under test.
#pragma once

#include <string>

namespace idtest {

inline char checkOf(const std::string& first17) {
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += (first17[i] - '0') * ((1 << (17 - i)) % 11);
    const int value = (12 - sum % 11) % 11;
    return value == 10 ? 'X' : static_cast<char>('0' + value);
}

// region (2) + place "0102" + yyyymmdd + sequence (3) + its check character.
inline std::string number18(const std::string& region, const std::string& date, const std::string& sequence) {
    const std::string first = region + "0102" + date + sequence;
    return first + checkOf(first);
}

}  // namespace idtest
