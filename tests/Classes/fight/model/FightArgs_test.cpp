/*
 * Checks how the global fight coefficient tables are filled from a JSON document, and what a load
 * does with missing, malformed or surplus values. Most tests go through the fixture's load(),
 * which sets the fight mode, hands over the parsed document and runs LoadFightCoefficients. The
 * tables are then copied into a Tables value and compared with the defaults plus the changes a
 * case expects. Tables, mode and document are process-wide state, so one test's load is still in
 * place when the next begins. Trace lines reach the fixture through a sink that is installed
 * before each test and removed after it.
 */
#include "fight/model/FightArgs.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <locale.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fight/model/FightMgr.h"
#include "stubs/StubJournal.h"

namespace {

using namespace kelvo;

// The twelve tables in the order of the header.
struct Tables {
    // Every member has the same type, so the braced lists in current() and defaults() are matched
    // by position alone. A swapped pair would compile and compare the wrong tables.
    std::vector<double> singleAdjust, single, bouns, sameColor, diffColor, drop, comboAdjust, combo, firstScreen, atk,
        cp, hp;
    bool operator==(const Tables& o) const {
        return singleAdjust == o.singleAdjust && single == o.single && bouns == o.bouns && sameColor == o.sameColor &&
               diffColor == o.diffColor && drop == o.drop && comboAdjust == o.comboAdjust && combo == o.combo &&
               firstScreen == o.firstScreen && atk == o.atk && cp == o.cp && hp == o.hp;
    }
};

std::ostream& operator<<(std::ostream& out, const std::vector<double>& v) {
    for (double d : v) out << " " << d;
    return out;
}

// Being in the same namespace as Tables lets GoogleTest find this operator, so a failed comparison
// prints named values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Tables& t) {
    return out << "SingleAdjust" << t.singleAdjust << " Single" << t.single << " Bouns" << t.bouns << " SameColor"
               << t.sameColor << " DiffColor" << t.diffColor << " Drop" << t.drop << " ComboAdjust" << t.comboAdjust
               << " Combo" << t.combo << " 1stScrAdjust" << t.firstScreen << " Atk" << t.atk << " Cp" << t.cp << " Hp"
               << t.hp;
}

// The array is taken by reference so that N is deduced. Tables of three and of five entries both
// keep their length, and vector equality then checks the size too.
template <int N>
std::vector<double> row(const double (&table)[N]) {
    return std::vector<double>(table, table + N);
}

Tables current() {
    return {row(g_fightArgSingleAdjust), row(g_fightArgSingle),   row(g_fightArgBouns),       row(g_fightArgSameColor),
            row(g_fightArgDiffColor),    row(g_fightArgDrop),     row(g_fightArgComboAdjust), row(g_fightArgCombo),
            row(g_fightArg1stScrAdjust), row(g_fightArgSkillAtk), row(g_fightArgSkillCp),     row(g_fightArgSkillHp)};
}

// Expected contents after a load that finds nothing usable. The first nine tables have three
// entries, the three skill tables have five.
Tables defaults() {
    return {{1.0, 1.0, 1.0},           {0.7, 0.7, 0.7},
            {0.3, 0.3, 0.3},           {4.0, 4.0, 4.0},
            {1.0, 1.0, 1.0},           {1.0, 1.0, 1.0},
            {1.0, 1.0, 1.0},           {0.1, 0.1, 0.1},
            {1.0, 1.0, 1.0},           {7.0, 10.2, 9.8, 10.2, 9.6},
            {8.0, 8.0, 8.0, 8.0, 8.0}, {1.5, 4.0, 7.0, 7.0, 7.0}};
}

Json::Value parse(const std::string& text) {
    Json::Value value;
    // Empty text stands for having no document and yields a null Json::Value, without asking the
    // reader to accept it.
    if (text.empty()) return value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // EXPECT is used because ASSERT needs a function returning void. A bad literal is reported
    // with its text and the test carries on.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text << errors;
    return value;
}

// The context is the fixture's traces vector. push_back builds a std::string, so the text need not
// outlive the call.
void collectTrace(const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); }

class FightArgs : public ::testing::Test {
protected:
    void SetUp() override { kelvo::SetFightTraceSink(collectTrace, &traces); }
    // The sink holds a pointer to traces, a member of the fixture, so it must be detached before
    // the fixture is destroyed.
    void TearDown() override {
        kelvo::SetFightTraceSink(nullptr, nullptr);
        CFightMgr::GetInstance()->SetFightMode(1);
        CFightMgr::GetInstance()->OnReceivePVPParameter(Json::Value());
        CFightMgr::GetInstance()->SetFightMode(1);
    }
    void load(const std::string& document, int mode) {
        CFightMgr::GetInstance()->SetFightMode(mode);
        CFightMgr::GetInstance()->OnReceivePVPParameter(parse(document));
        // Cleared right before the load, so that traces afterwards holds the lines of that load
        // alone.
        traces.clear();
        LoadFightCoefficients();
    }

    stubs::ScopedJournal journal;
    std::vector<std::string> traces;
};

// Runs first in the program: nothing has loaded the tables yet.
TEST_F(FightArgs, TablesHoldZeroUntilTheFirstLoad) {
    // No load() here, since it would fill the tables. GoogleTest runs the tests of a suite in
    // definition order unless shuffled, so this one has to stay first.
    const Tables zero = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                         {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    EXPECT_EQ(zero, current());
    EXPECT_TRUE(CFightMgr::GetInstance()->GetPVPParameter().isNull());
}

TEST_F(FightArgs, DocumentsToTables) {
    struct Case {
        const char* name;
        const char* document;
        int mode;
        // Edits a copy of the defaults, so a case states just the entries that differ. An empty
        // lambda means the document must have no effect.
        std::function<void(Tables&)> change;
    };
    const Case cases[] = {
        {"no document", "", 1, [](Tables&) {}},
        {"no section", R"({"FightArg_PVP_Atk":{"Single":"0.5"},"other":1})", 1, [](Tables&) {}},
        {"document not an object", R"([1,2])", 1, [](Tables&) {}},
        {"section not an object", R"({"FightArg_PVE":"0.5","FightArg_Skill":[1]})", 1, [](Tables&) {}},
        {"number against string", R"({"FightArg_PVE":{"Single":0.5,"Bouns":"0.5","Drop":true,"Combo":null}})", 1,
         [](Tables& t) {
             // Only quoted text counts as a value: the bare 0.5, true and null leave Single, Drop
             // and Combo at their defaults.
             t.bouns = {0.5, 0.5, 0.5};
         }},
        {"every key of the plain fight",
         R"({"FightArg_PVE":{"SingleAdjust":"1.5","Single":"0.6","Bouns":"0.4","SameColor":"3","DiffColor":"1.25",
             "Drop":"0.8","ComboAdjust":"0.9","Combo":"0.2","1stScrAdjust":"0.75"},
             "FightArg_PVP_Atk":{"Single":"9"}})",
         2,
         [](Tables& t) {
             // In mode 2 one text from FightArg_PVE fills all three entries, and the "9" under
             // FightArg_PVP_Atk is ignored.
             t.singleAdjust = {1.5, 1.5, 1.5};
             t.single = {0.6, 0.6, 0.6};
             t.bouns = {0.4, 0.4, 0.4};
             t.sameColor = {3, 3, 3};
             t.diffColor = {1.25, 1.25, 1.25};
             t.drop = {0.8, 0.8, 0.8};
             t.comboAdjust = {0.9, 0.9, 0.9};
             t.combo = {0.2, 0.2, 0.2};
             t.firstScreen = {0.75, 0.75, 0.75};
         }},
        {"the key is Bouns", R"({"FightArg_PVE":{"Bonus":"0.9"}})", 1, [](Tables&) {}},
        {"pvp with only the attack section",
         R"({"FightArg_PVP_Atk":{"Single":"0.5","Combo":"0.25"},"FightArg_PVE":{"Single":"2"}})", 3,
         [](Tables& t) {
             // In mode 3 entry 0 comes from FightArg_PVP_Atk. The other two sections are absent,
             // so their entries stay at 0.7, and the "2" in FightArg_PVE is not used as a
             // fallback.
             t.single = {0.5, 0.7, 0.7};
             t.combo = {0.25, 0.1, 0.1};
         }},
        {"pvp sections per set",
         R"({"FightArg_PVP_Atk":{"Drop":"2"},"FightArg_PVP_HpRecover":{"Drop":"3"},
             "FightArg_PVP_CpRecover":{"Drop":"4"}})",
         3,
         [](Tables& t) {
             // Entry order is attack, HpRecover, CpRecover, so Hp comes before Cp.
             t.drop = {2, 3, 4};
         }},
        {"texts that are no finite number",
         R"({"FightArg_PVE":{"SingleAdjust":"nan","Single":"inf","Bouns":"1e999","SameColor":"-nan",
             "DiffColor":"","Drop":"x1","ComboAdjust":"  ","Combo":"infinity"}})",
         1, [](Tables&) {}},
        {"what %lf reads",
         R"({"FightArg_PVE":{"SingleAdjust":"  2.5xyz","Single":"0x10","Bouns":"-0.25","SameColor":"1e1",
             "DiffColor":"\n3","Drop":"0","1stScrAdjust":"+.5"}})",
         1,
         [](Tables& t) {
             // Leading blanks are skipped and trailing text is dropped, so "  2.5xyz" gives 2.5.
             // Hexadecimal and exponent forms are read as well.
             t.singleAdjust = {2.5, 2.5, 2.5};
             t.single = {16, 16, 16};
             t.bouns = {-0.25, -0.25, -0.25};
             t.sameColor = {10, 10, 10};
             t.diffColor = {3, 3, 3};
             // A zero that was read is a real value and replaces the default 1.0, just as the
             // negative -0.25 is accepted above.
             t.drop = {0, 0, 0};
             t.firstScreen = {0.5, 0.5, 0.5};
         }},
        {"5,x,6", R"({"FightArg_Skill":{"Atk":"5,x,6"}})", 1,
         [](Tables& t) {
             // The unreadable piece takes no slot: 6 moves up to index 1, and the last three
             // entries keep their defaults.
             t.atk = {5, 6, 9.8, 10.2, 9.6};
         }},
        {"seven numbers", R"({"FightArg_Skill":{"Cp":"1,2,3,4,5,6,7"}})", 1,
         [](Tables& t) {
             // Numbers beyond the fifth are dropped.
             t.cp = {1, 2, 3, 4, 5};
         }},
        {"empty pieces and blanks", R"({"FightArg_Skill":{"Hp":"1.5, 2 ,,3,"}})", 1,
         [](Tables& t) {
             // Empty pieces are skipped like unreadable ones, so 3 lands at index 2 and the last
             // two entries stay at 7.
             t.hp = {1.5, 2, 3, 7, 7};
         }},
        {"rank lists in every mode", R"({"FightArg_Skill":{"Atk":"1,2,3,4,5","Cp":"nan,9","Hp":4}})", 3,
         [](Tables& t) {
             t.atk = {1, 2, 3, 4, 5};
             // "nan" is skipped, which puts 9 at index 0. Hp is a bare number rather than text, so
             // that table keeps its defaults.
             t.cp = {9, 8, 8, 8, 8};
         }},
    };
    for (const Case& c : cases) {
        load(c.document, c.mode);
        // Cases run one after another on the same tables, so a value surviving from an earlier
        // case would show up as a mismatch here.
        Tables expected = defaults();
        c.change(expected);
        EXPECT_EQ(expected, current()) << c.name;
        // One trace line per table, even when the document supplies nothing.
        EXPECT_EQ(12u, traces.size()) << c.name;
    }
    // Each load starts the rank lists from their defaults again.
    load(R"({"FightArg_Skill":{"Atk":"1,1,1,1,1"}})", 1);
    load(R"({"FightArg_Skill":{"Cp":"2"}})", 1);
    EXPECT_EQ(defaults().atk, current().atk);
}

TEST_F(FightArgs, DefaultsAreTheNearestDoubles) {
    load("", 1);
    // Exact comparison is intended: a default that had passed through float, such as 0.7f, would
    // differ from 0.7 and fail.
    EXPECT_EQ(0.7, g_fightArgSingle[0]);
    EXPECT_EQ(0.3, g_fightArgBouns[1]);
    EXPECT_EQ(0.1, g_fightArgCombo[2]);
    EXPECT_EQ(10.2, g_fightArgSkillAtk[3]);
}

TEST_F(FightArgs, TraceLabelsAndOrder) {
    // Different values for the two keys tie each label to its table. The DiffColor line is
    // expected before the SameColor line, the reverse of the order in Tables.
    load(R"({"FightArg_PVE":{"SameColor":"5","DiffColor":"2"}})", 1);
    const std::vector<std::string> expected = {
        "多消加成比例调节参数 1.000000 1.000000 1.000000\n",
        "多消加成系数 0.700000 0.700000 0.700000\n",
        "强化系数 0.300000 0.300000 0.300000\n",
        "异色系数 2.000000 2.000000 2.000000\n",
        "同色系数 5.000000 5.000000 5.000000\n",
        "天降系数 1.000000 1.000000 1.000000\n",
        "连击比例调节参数 1.000000 1.000000 1.000000\n",
        "连击系数 0.100000 0.100000 0.100000\n",
        "首屏消除率加成比例调节参数 1.000000 1.000000 1.000000\n",
        "技能消除攻击系数 7.000000 10.200000 9.800000 10.200000 9.600000\n",
        "技能消除能量回复系数 8.000000 8.000000 8.000000 8.000000 8.000000\n",
        "技能消除生命回复系数 1.500000 4.000000 7.000000 7.000000 7.000000\n",
    };
    EXPECT_EQ(expected, traces);
    traces.clear();
    // With a count of zero the null table is acceptable, and the line is just the label and a
    // newline.
    TraceFightArgs("标签", nullptr, 0);
    EXPECT_EQ(std::vector<std::string>{"标签\n"}, traces);
}

TEST_F(FightArgs, SingleReadsAndRankLists) {
    // No LoadFightCoefficients call follows: the read functions work directly on the document
    // received last.
    CFightMgr::GetInstance()->OnReceivePVPParameter(
        parse(R"({"S":{"k":"1.25","n":3},"FightArg_Skill":{"Atk":"4,5","Cp":"a,b"}})"));
    EXPECT_EQ(1.25, ReadFightArg("S", "k", 9));
    // "n" exists but is a number, so the caller's fallback 9 comes back, as it does for a missing
    // key or section.
    EXPECT_EQ(9, ReadFightArg("S", "n", 9));
    EXPECT_EQ(9, ReadFightArg("S", "missing", 9));
    EXPECT_EQ(9, ReadFightArg("T", "k", 9));
    // Filled with -1 to reveal which slots get written.
    double table[5] = {-1, -1, -1, -1, -1};
    // The result is the number of values stored. "4,5" gives 2, and the slots after them are left
    // untouched.
    EXPECT_EQ(2, ReadFightSkillArgs("Atk", table));
    EXPECT_EQ(4, table[0]);
    EXPECT_EQ(5, table[1]);
    EXPECT_EQ(-1, table[2]);
    EXPECT_EQ(0, ReadFightSkillArgs("Cp", table));
    EXPECT_EQ(0, ReadFightSkillArgs("Hp", table));
    // Neither the unreadable "a,b" nor the missing Hp list wrote anything, so the 4 from the first
    // call is still there.
    EXPECT_EQ(4, table[0]);
    // A newer document replaces the old one whole.
    CFightMgr::GetInstance()->OnReceivePVPParameter(parse(R"({"T":{"k":"2"}})"));
    EXPECT_EQ(9, ReadFightArg("S", "k", 9));
    EXPECT_EQ(2, ReadFightArg("T", "k", 9));
}

TEST_F(FightArgs, RankClamp) {
    // Pairs of rank and expected index. Ranks count from 1, so the index is rank minus 1, held
    // within 0 to 4: 3 gives 2, 7 gives 4 and -3 gives 0.
    const int cases[][2] = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 4}, {7, 4}};
    for (const auto& c : cases) EXPECT_EQ(c[1], FightArgRankIndex(c[0])) << c[0];
    load("", 1);
    EXPECT_EQ(9.6, g_fightArgSkillAtk[FightArgRankIndex(7)]);
    EXPECT_EQ(7.0, g_fightArgSkillAtk[FightArgRankIndex(0)]);
}

// Numbers are read with a decimal point whatever LC_NUMERIC says. Where the
// machine has a locale with a decimal comma, the load runs under it.
TEST_F(FightArgs, DecimalPointWhateverTheNumericLocale) {
    // Copied into a string because a later setlocale call may overwrite the storage the returned
    // pointer refers to.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8",
                                        "ru_RU.UTF-8", "nl_NL.UTF-8", "de_DE",       "fr_FR"};
    bool comma = false;
    for (const char* name : commaLocales) {
        // setlocale returns null for a locale that is not installed, and the separator is checked
        // as well because the name alone does not prove a comma.
        if (setlocale(LC_NUMERIC, name) && std::strcmp(localeconv()->decimal_point, ",") == 0) {
            comma = true;
            break;
        }
    }
    if (!comma) {
        // No such locale here: the C locale the parser uses must still exist
        // apart from the global one.
        locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
        ASSERT_NE(static_cast<locale_t>(0), c);
        freelocale(c);
        ASSERT_TRUE(setlocale(LC_NUMERIC, "C.UTF-8") || setlocale(LC_NUMERIC, "C"));
    }
    // A parser following a comma locale would stop at the point and read "0.5" as 0, and would
    // take "1,5" as 1.5.
    load(R"({"FightArg_PVE":{"Single":"0.5","Bouns":"1,5"},"FightArg_Skill":{"Atk":"2.5,3.75"}})", 1);
    // The locale belongs to the whole process, so it is put back for whatever runs afterwards.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(0.5, g_fightArgSingle[0]);
    EXPECT_EQ(1.0, g_fightArgBouns[0]);  // "1,5" is the number 1 followed by text
    EXPECT_EQ(2.5, g_fightArgSkillAtk[0]);
    EXPECT_EQ(3.75, g_fightArgSkillAtk[1]);
}

}  // namespace
