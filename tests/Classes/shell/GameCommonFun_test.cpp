// The random text of the text table: the count text bounds the draw from
// the process-wide generator; a count below 1 draws nothing.
#include "shell/GameCommonFun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "shell/text/StringMgr.h"
#include "support/TestSupport.h"

using kelvo::GameCommonFun;

namespace {

// Gives each test its own text table. The string manager is a singleton that keeps what it has
// read, so it is released after the file is written, and again at the end so that later tests do
// not see these texts.
class RandomStrTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::putFile(m_folders.resources(), "ini/strRes.ini",
                           "texts\nN3=3\nN1=1\nN0=0\nNNEG=-2\nNTEXT=abc\nN4=4\n"
                           "TIP1=first\nTIP2=second\nTIP3=third\n");
        kelvo::CStringMgr::Release();
    }
    void TearDown() override { kelvo::CStringMgr::Release(); }
    testsupport::ScopedFileFolders m_folders;
};

}  // namespace

TEST_F(RandomStrTest, DrawsOneOfTheCountOrNothing) {
    // Index 0 stands for no draw. Index 4 is also empty, because N4 allows a 4 while the table has
    // no TIP4.
    const char* const tips[] = {"", "first", "second", "third", ""};
    struct Case {
        const char* countKey;
        int count;  // what the draw is bounded by; 0: no draw
    } cases[] = {{"N3", 3}, {"N1", 1}, {"N4", 4}, {"N0", 0}, {"NNEG", 0}, {"NTEXT", 0}, {"NOPE", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        const std::string name = c.countKey ? c.countKey : "null";
        for (long seed = 1; seed <= 8; ++seed) {
            srand48(seed);
            // The same draw the helper should make: with a count of 3 the remainder is 0 to 2, so
            // TIP1 to TIP3 can come up.
            const long drawn = c.count > 0 ? 1 + lrand48() % c.count : 0;
            // The number that follows. Seeding again and finding it after the call shows that the
            // helper drew exactly as often as expected.
            const long next = lrand48();
            srand48(seed);
            // Starts filled, so a call that draws nothing must still clear it.
            std::string out = "stale";
            GameCommonFun::RandomStrMethod(c.countKey, "TIP", out);
            EXPECT_EQ(tips[drawn], out) << name << " seed " << seed;
            EXPECT_EQ(next, lrand48()) << name << ": one draw, or none";
        }
    }
}
