/*
 * Checks an identity-number validator against numbers assembled by number18, which supplies the
 * last character from the region, date and sequence, so the rows need no precomputed check
 * characters. One number ending in X is cut and altered as a string to give the lower-case,
 * wrong-last, short, long and 15-character rows. The later tests cover the conversion from 15 to
 * 18 characters and text that contains non-digits.
 */
#include "net/cCheckIdCard.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/net/IdNumbers.h"

namespace {

using idtest::number18;

// A sequence whose check character, with the rest given, is X.
std::string sequenceForX(const std::string& region, const std::string& date) {
    // Adding 1000 and dropping the first digit keeps the leading zeros: n = 7 gives "1007" and
    // then "007". If no sequence fits, the empty result stops the caller at its ASSERT_FALSE.
    for (int n = 0; n < 1000; ++n) {
        std::string seq = std::to_string(1000 + n).substr(1);
        if (number18(region, date, seq).back() == 'X') return seq;
    }
    return "";
}

TEST(cCheckIdCard, Table) {
    const std::string seqX = sequenceForX("11", "19491231");
    ASSERT_FALSE(seqX.empty());
    const std::string withX = number18("11", "19491231", seqX);
    std::string lowerX = withX;
    lowerX.back() = 'x';
    std::string otherLast = withX;
    otherLast.back() = '5';
    // The short form has neither century nor check character: six region digits, then nine
    // characters from index 8, which skips the "19" and ends before the X.
    const std::string form15 = withX.substr(0, 6) + withX.substr(8, 9);

    struct Row {
        const char* name;
        std::string number;
        bool passes;
    } rows[] = {
        {"region 11, 1949-12-31, X", withX, true},
        {"lower-case x", lowerX, false},
        {"other last character", otherLast, false},
        {"its 15-character form", form15, true},
        {"17 characters", withX.substr(0, 17), false},
        {"19 characters", withX + "1", false},
        {"empty", "", false},
        {"region 10", number18("10", "19800101", "123"), false},
        {"region 91", number18("91", "19800101", "123"), true},
        {"2000-02-29", number18("33", "20000229", "001"), true},
        {"1996-02-29", number18("33", "19960229", "001"), true},
        {"1900-02-29", number18("33", "19000229", "001"), false},
        {"2001-02-29", number18("33", "20010229", "001"), false},
        {"day 00", number18("33", "19800100", "001"), false},
        {"month 13", number18("33", "19801301", "001"), false},
        {"04-31", number18("33", "19800431", "001"), false},
        {"15: 1980-02-29, a leap day", "330102800229001", true},
        {"15: region and 19yy date pass", "330102960229001", true},
        {"15: 1900-02-29 fails", "330102000229001", false},
        {"15: bad region", "100102800101001", false},
    };
    kelvo::cCheckIdCard checker;
    for (const Row& row : rows) EXPECT_EQ(row.passes, checker.CheckIDCard(row.number)) << row.name << " " << row.number;
}

TEST(cCheckIdCard, FifteenBecomesEighteen) {
    kelvo::cCheckIdCard checker;
    const std::string full = number18("44", "19871109", "042");
    // The conversion has to put back both the "19" and the check character to equal the full
    // number. A number that already has 18 characters is not passed through but gives an empty
    // string.
    EXPECT_EQ(full, checker.per15To18(full.substr(0, 6) + full.substr(8, 9)));
    EXPECT_EQ("", checker.per15To18(full));
    EXPECT_EQ("", checker.per15To18(""));
    EXPECT_FALSE(checker.VarifyCode(full.substr(0, 17)));
}

TEST(cCheckIdCard, CharactersBelowZeroStillPickACheckCharacter) {
    // Not tested for being digits: a negative sum must not index outside the table.
    const std::string table = "10X98765432";
    // In ASCII '!' is 15 below '0', so it counts as a negative digit. The '\0' that a wrong length
    // gives is not in the table either, so find would expose it too.
    for (const char* text : {"11010219491231!!!", "!!!!!!!!!!!!!!!!!", "11010219491231 a~"})
        EXPECT_NE(std::string::npos, table.find(kelvo::cCheckIdCard::CheckCharacter(text))) << text;
    EXPECT_EQ('\0', kelvo::cCheckIdCard::CheckCharacter("1234"));
    kelvo::cCheckIdCard checker;
    EXPECT_FALSE(checker.CheckIDCard("11010219491231!!!Z"));
}

}  // namespace
