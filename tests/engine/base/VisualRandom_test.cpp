/*
 * Checks the range and repeatability of the visual random generator and its independence from
 * lrand48.
 */
#include "engine/base/VisualRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(VisualRandom, SeededRepeatableBelowOneAndApartFromLrand48) {
    srand48(99);
    const long first = lrand48();
    // Rewinds lrand48, so the later comparison holds only if the thousand draws took nothing from
    // it.
    srand48(99);
    engine::seedVisualRandom(5);
    std::vector<float> drawn;
    for (int i = 0; i < 1000; ++i) {
        const float r = engine::visualRandomUnit();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        drawn.push_back(r);
    }
    EXPECT_EQ(first, lrand48());
    engine::seedVisualRandom(5);
    for (float r : drawn) ASSERT_EQ(r, engine::visualRandomUnit());
    // minstd_rand from seed 1 starts 48271: the generator is the standard one.
    engine::seedVisualRandom(0);
    // Seed 0 acts as 1.
    EXPECT_EQ(48271u, engine::visualRandom()());
}

}  // namespace
