// Circles, arcs and rounded rectangles: coverage on a small frame.
#include <regex>
#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "engine/scene/Director.h"
#include "draw/qkDrawingPrimitives.h"
#include "support/TestSupport.h"

using drawtest::DrawTest;

namespace {

constexpr uint32_t kRed = 0xFF0000FF, kNone = 0;

class PrimitivesTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (!m_context) return;
        engine::GLStateCache::blendFunc(GL_ONE, GL_ZERO);
        qk::qkDrawColor4F(1, 0, 0, 1);
        engine::Director::getInstance()->resetDrawCount();
    }
    // Pixel (x, y) is covered when its centre is.
    bool covered(int x, int y) { return gltest::near(kRed, pixel(x, y)); }
};

TEST_F(PrimitivesTest, FilledCircleCoversItsDisc) {
    qk::qkDrawCircle(engine::Point(16, 16), 10, 0, 1, 64, false, true);
    EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 1u);
    EXPECT_TRUE(covered(16, 16));
    EXPECT_TRUE(covered(24, 16));   // 8.5 from the centre
    EXPECT_FALSE(covered(26, 16));  // 10.5
    EXPECT_TRUE(covered(22, 22));   // 9.2 on the diagonal
    EXPECT_FALSE(covered(23, 23));  // 10.6
    EXPECT_TRUE(covered(8, 16));
    EXPECT_TRUE(covered(16, 7));
}

TEST_F(PrimitivesTest, ScalesStretchAndFractionsCut) {
    qk::qkDrawCircle(engine::Point(16, 16), 6, 0, 1, 64, false, true, 2.0f, 1.0f);
    EXPECT_TRUE(covered(26, 16));   // x radius 12
    EXPECT_FALSE(covered(16, 23));  // y radius 6
    glClear(GL_COLOR_BUFFER_BIT);
    qk::qkDrawCircle(engine::Point(16, 16), 10, 0, 0.25f, 16, false, true);  // the first quadrant only
    EXPECT_TRUE(covered(19, 19));
    EXPECT_FALSE(covered(12, 19));
    EXPECT_FALSE(covered(19, 12));
    EXPECT_FALSE(covered(12, 12));
}

// Four segments of a full circle from 0°: a square standing on a corner.
TEST_F(PrimitivesTest, FourSegmentsMakeATurnedSquare) {
    qk::qkDrawCircle(engine::Point(16, 16), 10, 0, 1, 4, false, true);
    EXPECT_TRUE(covered(20, 20));   // |4.5| + |4.5| = 9
    EXPECT_FALSE(covered(22, 22));  // 13: inside the circle, outside the square
    glClear(GL_COLOR_BUFFER_BIT);
    qk::qkDrawCircle(engine::Point(16, 16), 10, 45, 1, 4, false, true);  // turned upright
    EXPECT_TRUE(covered(22, 22));
    EXPECT_FALSE(covered(16, 24));
}

TEST_F(PrimitivesTest, OutlineRunsBackToTheCentreOnlyWhenAsked) {
    const engine::Point centre(16.5f, 16.5f);
    qk::qkDrawCircle(centre, 10, 0, 0.25f, 16, false, false);
    EXPECT_FALSE(covered(16, 16));  // an outline leaves the centre empty
    EXPECT_TRUE(covered(26, 16));   // the arc starts at angle 0
    EXPECT_FALSE(covered(16, 21));  // no line back down to the centre
    glClear(GL_COLOR_BUFFER_BIT);
    qk::qkDrawCircle(centre, 10, 0, 0.25f, 16, true, false);
    EXPECT_TRUE(covered(16, 21));
    EXPECT_FALSE(covered(21, 16));  // still no line out along the start
}

// A GL error found while the module takes its program is logged in the
// engine's form, naming this source and "lazy_init"; the circle still draws.
TEST_F(PrimitivesTest, GLErrorDuringInitialisationIsLogged) {
    qk::qkDrawFree();
    engine::ShaderCache::getInstance();  // its programs are built before the error
    testsupport::LogRecorder log;
    glEnable(0x1234);  // not a capability: GL_INVALID_ENUM waits to be read
    qk::qkDrawCircle(engine::Point(16, 16), 6, 0, 1, 32, false, true);
    EXPECT_TRUE(covered(16, 16));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::regex form(R"(OpenGL error 0x0500 in \S*qkDrawingPrimitives\.cpp lazy_init \d+\n)");
    EXPECT_TRUE(std::regex_match(lines[0], form)) << lines[0];
}

TEST_F(PrimitivesTest, ByteColourIsRemembered) {
    qk::qkDrawColor4B(255, 0, 0, 128);
    const qk::qkColor c = qk::qkDrawGetColor();
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    qk::qkDrawCircle(engine::Point(16, 16), 6, 0, 1, 32, false, true);
    EXPECT_TRUE(gltest::near(0xFF000080, pixel(16, 16)));
}

// Origin (8, 8), size 16 x 10, radius 4: x from 4 to 28, y from 8 to 22.
TEST_F(PrimitivesTest, RoundedRectangleCoversItsShape) {
    qk::qkDrawCircleRect(engine::Point(8, 8), engine::Size(16, 10), 4, qk::qkColor(1, 0, 0, 1));
    EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 7u);
    for (auto p : {std::pair<int, int>{16, 15}, {5, 15}, {27, 15}, {16, 8}, {16, 21}, {6, 10}, {26, 20}, {5, 20}})
        EXPECT_TRUE(covered(p.first, p.second)) << p.first << "," << p.second;
    for (auto p : {std::pair<int, int>{4, 8}, {27, 21}, {27, 8}, {4, 21}, {3, 15}, {16, 22}, {16, 7}, {28, 15}})
        EXPECT_FALSE(covered(p.first, p.second)) << p.first << "," << p.second;
}

TEST_F(PrimitivesTest, RoundedRectangleWithRadiusZeroIsItsRectangle) {
    qk::qkDrawCircleRect(engine::Point(8, 8), engine::Size(16, 10), 0, qk::qkColor(1, 0, 0, 1));
    EXPECT_TRUE(covered(8, 8));
    EXPECT_TRUE(covered(23, 17));
    EXPECT_FALSE(covered(24, 12));
    EXPECT_FALSE(covered(12, 18));
    EXPECT_FALSE(covered(7, 12));
    EXPECT_EQ(kNone, pixel(30, 30));
}

}  // namespace
