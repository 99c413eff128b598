/*
 * Checks that the stub journal writes calls as text lines in call order and hands out preset
 * answers by name until a reset. The scoped journal comes first, so that the test works on a
 * journal of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stubs/StubJournal.h"

namespace {

TEST(StubJournal, LinesAndAnswers) {
    stubs::ScopedJournal scoped;
    stubs::record("UIMgr::PopScene");
    stubs::record("UIMgr::ReplaceScene", 17, 0, true);
    stubs::record("TipBox::Show", "STR_TIP", std::string("x"), static_cast<const char*>(nullptr), 1.5);
    EXPECT_EQ((std::vector<std::string>{"UIMgr::PopScene", "UIMgr::ReplaceScene 17, 0, true",
                                        "TipBox::Show STR_TIP, x, null, 1.5"}),
              stubs::journal());
    EXPECT_TRUE(stubs::journalHas("UIMgr::PopScene"));

    // A name without an answer gives zero, an empty text or null.
    EXPECT_EQ(0, stubs::intAnswer("A::b"));
    EXPECT_STREQ("", stubs::textAnswer("A::b"));
    EXPECT_EQ(nullptr, stubs::pointerAnswer("A::b"));
    int target = 0;
    stubs::setAnswer("A::b", 42LL);
    // Same name, other type: the number 42 set before must survive.
    stubs::setAnswer("A::b", std::string("text"));
    stubs::setAnswer("A::c", 0.25);
    stubs::setAnswer("A::d", static_cast<void*>(&target));
    EXPECT_EQ(42, stubs::intAnswer("A::b"));
    EXPECT_STREQ("text", stubs::textAnswer("A::b"));
    EXPECT_DOUBLE_EQ(0.25, stubs::floatAnswer("A::c"));
    EXPECT_EQ(&target, stubs::pointerAnswer("A::d"));

    stubs::resetJournal();
    EXPECT_TRUE(stubs::journal().empty());
    EXPECT_EQ(0, stubs::intAnswer("A::b"));
}

}  // namespace
