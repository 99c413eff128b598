// Record copies (a filled record per kind gives an equal one, null does
// nothing), placing b in a, and the pictures by state or element.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "net/data/CardMaterial.h"
#include "net/data/TaskConfig.h"
#include "shell/GameCommonFun.h"
#include "shell/GameCommonFunNodes.h"

namespace {

using kelvo::GameCommonFun;

// In each copy the destination comes first and the source second. The fields are given distinct
// values, so a checked field filled from a neighbour shows up as a wrong number or letter.
TEST(GameCommonFunRecords, CopiesGiveEqualRecords) {
    // The initialiser fills the members in declaration order, so type gets 1, level 4 and state 6.
    kelvo::tAttrItem attr{1, 2, 3, 4, 5, 6}, attrCopy;
    GameCommonFun::copyAttriBtoA(&attrCopy, &attr);
    EXPECT_EQ(6, attrCopy.state);
    EXPECT_EQ(1, attrCopy.type);
    EXPECT_EQ(4, attrCopy.level);

    kelvo::TaskConfig task, taskCopy;
    task.id = 1, task.mission_id = 2, task.mission_type = 3, task.schedule = 4, task.target = 5, task.view_type = 6;
    task.sort_key = 7, task.mission_name = "n", task.reward = "r", task.mission_reward_des = "d", task.extra = "e";
    GameCommonFun::copyTaskBToA(&taskCopy, &task);
    EXPECT_EQ(7, taskCopy.sort_key);
    EXPECT_EQ("n", taskCopy.mission_name);
    EXPECT_EQ("e", taskCopy.extra);
    EXPECT_EQ(5, taskCopy.target);

    kelvo::MaterialConfig row, rowCopy;
    row.type = 1, row.attr_type = 2, row.num = 3, row.id = 4, row.material_pic = "p", row.material_name = "m";
    row.des = "d", row.title = "t";
    GameCommonFun::copyMaterialBToA(&rowCopy, &row);
    EXPECT_EQ(4, rowCopy.id);
    EXPECT_EQ("t", rowCopy.title);
    EXPECT_EQ("p", rowCopy.material_pic);

    kelvo::AdvancedItemDB item;
    item.kind = 3, item.attr_type = 2, item.name = "N", item.des = "D", item.title = "T";
    kelvo::MaterialConfig info;
    // This copy goes between two different records: kind arrives as type, and name as
    // material_name, while the other fields keep their names.
    GameCommonFun::copyMaterialInfo(&info, &item);
    EXPECT_EQ("N", info.material_name);
    EXPECT_EQ("D", info.des);
    EXPECT_EQ("T", info.title);
    EXPECT_EQ(3, info.type);
    EXPECT_EQ(2, info.attr_type);

    // Null on either side does nothing.
    GameCommonFun::copyAttriBtoA(nullptr, &attr);
    GameCommonFun::copyTaskBToA(&taskCopy, nullptr);
    GameCommonFun::copyMaterialBToA(nullptr, nullptr);
    GameCommonFun::copyMaterialInfo(&info, nullptr);
    // Still the name from the copy above, so the null source neither cleared nor overwrote the
    // destination.
    EXPECT_EQ("N", info.material_name);
}

// b goes to the middle of a plus the offset: a is 100 x 40, its middle is (50, 20), and (5, -5)
// more gives (55, 15). The anchor of b becomes its own middle, so the position is that of its
// centre.
TEST(GameCommonFunRecords, PlacingMovesBIntoA) {
    engine::Node* a = engine::Node::create();
    a->setContentSize(engine::Size(100, 40));
    engine::Node* other = engine::Node::create();
    engine::Node* b = engine::Node::create();
    // b starts under another parent so that placing it has to detach it there first; a node has
    // one parent at a time.
    other->addChild(b);
    GameCommonFun::setPicXY(a, b, 5, -5);
    EXPECT_EQ(a, b->getParent()) << "moved over from its parent";
    EXPECT_EQ(0u, other->getChildrenCount());
    EXPECT_EQ(engine::Point(55, 15), b->getPosition());
    EXPECT_EQ(engine::Point(0.5f, 0.5f), b->getAnchorPoint());
    // The same placing without an offset. b is already a child of a here and must not be added a
    // second time, hence the count of 1 below.
    GameCommonFun::set_B_In_A_Middle(a, b);
    EXPECT_EQ(engine::Point(50, 20), b->getPosition());
    EXPECT_EQ(1u, a->getChildrenCount());
    GameCommonFun::setPicXY(nullptr, b, 0, 0);
    GameCommonFun::set_B_In_A_Middle(a, nullptr);
    // The anchor is the second argument and the position the third; swapping them would still
    // compile, as both are points.
    GameCommonFun::initSpritePos(b, engine::Point(0, 1), engine::Point(3, 4));
    EXPECT_EQ(engine::Point(3, 4), b->getPosition());
    EXPECT_EQ(engine::Point(0, 1), b->getAnchorPoint());
    // Drops the pool's hold on the nodes made above, so they do not linger into the next test.
    engine::AutoreleasePool::current().drain();
}

// The helpers write into strings passed by reference. A number with no picture leaves the string
// as it was: 0 keeps "keep", 4 keeps "b", and 9 keeps the picture set by the call before.
TEST(GameCommonFunRecords, PicturesByStateOrElement) {
    std::string point = "keep";
    GameCommonFun::getPointImg(0, point);
    EXPECT_EQ("keep", point);
    GameCommonFun::getPointImg(2, point);
    // The spelling is part of the picture's file name and has to match it.
    EXPECT_EQ("point_yerrow.png", point);
    std::string back = "b", icon = "i", bottom = "keep";
    GameCommonFun::setBackColorAndIconColor(4, back, icon);
    EXPECT_EQ("b", back);
    GameCommonFun::setBackColorAndIconColor(3, back, icon);
    EXPECT_EQ("charabg_3.png", back);
    EXPECT_EQ("charabg_icon3.png", icon);
    GameCommonFun::setTeamBottom(1, bottom);
    EXPECT_EQ("team_cost1.png", bottom);
    GameCommonFun::setTeamBottom(9, bottom);
    EXPECT_EQ("team_cost1.png", bottom);
    // For 2 the number appears in the bottom picture's name, while the back gets a name without
    // one.
    GameCommonFun::setBackColorAndButtomColor(2, back, bottom);
    EXPECT_EQ("heroBack.png", back);
    EXPECT_EQ("heroBack_2.png", bottom);
}

}  // namespace
