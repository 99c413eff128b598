/*
 * Loads small behaviour trees from text and checks, through a log of callback names, which
 * conditions and actions run and in what order. The fixture registers Monster callbacks by name in
 * the shared loader, an ini text ties the leaf letters of a tree text to those names, and doAction
 * walks the loaded tree. In a tree text & makes a sequence, which ends at the first failing
 * condition, and | makes a select, which ends at the first child that succeeds. The last two tests
 * look at the decoded form and at the nodes directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "ai/qkAIActionTree.h"
#include "io/qkIniFile.h"
#include "support/TestSupport.h"

namespace {

using namespace qk;

// A monster whose answers the tests set, recording what the tree made it do.
class Monster : public qkObject {
public:
    bool ready() {
        // Logged before the answer is given, so a condition that says no still shows up as asked.
        log += "ready;";
        return isReady;
    }
    bool inRange() {
        log += "inRange;";
        return isInRange;
    }
    bool never() {
        log += "never;";
        return false;
    }
    void flee() { log += "flee;"; }
    void attack() { log += "attack;"; }
    bool isReady = true;
    bool isInRange = true;
    std::string log;
};

// The cast turns a Monster member pointer into the selector type the loader takes. Calling the
// result is valid only on an object that really is a Monster, so it has to be registered together
// with &monster.
qkAIConditionSelector cond(bool (Monster::*f)()) { return static_cast<qkAIConditionSelector>(f); }
qkAIExecuteSelector exe(void (Monster::*f)()) { return static_cast<qkAIExecuteSelector>(f); }

class AIActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        loader = qkAIActionNodeLoader::shareAIActionNodeLoader();
        loader->addConditionTarget("ready", &monster, cond(&Monster::ready));
        loader->addConditionTarget("inRange", &monster, cond(&Monster::inRange));
        loader->addExecuteTarget("flee", &monster, exe(&Monster::flee));
        loader->addExecuteTarget("attack", &monster, exe(&Monster::attack));
    }
    // The shared loader outlives a single test while monster does not, so the registrations that
    // point at monster must go before the fixture is destroyed.
    void TearDown() override {
        qkAIActionNodeLoader::purgeShareAIActionNodeLoader();
        engine::AutoreleasePool::current().drain();
    }
    // Each ini section is one leaf: its title is the name used in tree texts, type says con for a
    // condition or exe for an action, and name is the registered target.
    void leaves(const char* ini) { loader->setLeafFile(qkIniFile::createWithString(ini)); }
    qkAIActionNodeLoader* loader = nullptr;
    Monster monster;
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(AIActionTest, SelectOfASequenceRunsTheFallbackWhenAConditionFails) {
    testsupport::writeFile(m_folders.resources() + "tree.ini",
                           testsupport::readFile(testsupport::fixturePath("ai/tree.ini")));
    qkAIAction* action = loader->loadFile("tree.ini");
    ASSERT_NE(nullptr, action);
    ASSERT_NE(nullptr, action->getRoot());
    EXPECT_EQ(qkAIActionNodeType_Select, action->getRoot()->getType());

    // With ready true and inRange false the sequence asks both, fails, and the select falls
    // through to flee. With ready false the sequence ends at once, so inRange is missing from the
    // log.
    const struct {
        bool ready, inRange;
        const char* log;
    } cases[] = {
        {true, true, "ready;inRange;"},
        {true, false, "ready;inRange;flee;"},
        {false, true, "ready;flee;"},
        {false, false, "ready;flee;"},
    };
    // One loaded tree serves all four rows, so the logs also show that a stop from one run does
    // not carry over into the next.
    for (const auto& c : cases) {
        monster.isReady = c.ready;
        monster.isInRange = c.inRange;
        monster.log.clear();
        action->doAction();
        EXPECT_EQ(c.log, monster.log) << c.ready << c.inRange;
    }
}

TEST_F(AIActionTest, ShapesOfTreeTexts) {
    // x borrows the registered name flee, so only its type can be the reason it is dropped; u has
    // a valid type but a name without a target.
    leaves(
        "[a]\ntype=con\nname=ready\n[b]\ntype=con\nname=inRange\n[c]\ntype=exe\nname=flee\n"
        "[d]\ntype=exe\nname=attack\n[x]\ntype=other\nname=flee\n[u]\ntype=exe\nname=unregistered\n");
    // In (a|b&d) the log tells the two readings apart: a select would end after ready, while a
    // sequence goes on to inRange and attack.
    const struct {
        const char* text;
        bool action;  // a qkAIAction comes back
        bool root;    // it has a root node
        const char* log;
    } cases[] = {
        {"((a&b)|c)", true, true, "ready;inRange;"},
        {"( ( a & d ) | c )", true, true, "ready;attack;"},
        {"(a)", true, false, ""},                          // a single item, no operator: no node
        {"(a&x&d)", true, true, "ready;attack;"},          // a leaf of another type is left out
        {"(u&d)", true, true, "attack;"},                  // an unregistered target does nothing
        {"(a|b&d)", true, true, "ready;inRange;attack;"},  // last operator decides: sequence
        {"((a)|c)", true, true, "flee;"},                  // the inner group gives no node
        {"a&b", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        monster.log.clear();
        qkAIAction* action = loader->load(c.text);
        EXPECT_EQ(c.action, action != nullptr) << c.text;
        // Texts without an enclosing group give no action, so there is nothing to run.
        if (!action) continue;
        EXPECT_EQ(c.root, action->getRoot() != nullptr) << c.text;
        // Also called on an action without a root, as for (a), which has to do nothing.
        action->doAction();
        EXPECT_EQ(c.log, monster.log) << c.text;
    }
}

TEST_F(AIActionTest, RegistrationsReplaceAndRemove) {
    leaves("[a]\ntype=con\nname=ready\n[c]\ntype=exe\nname=flee\n");
    // Registering under a name already in use replaces the target: the log shows never instead of
    // ready, and its false answer ends the sequence before flee.
    loader->addConditionTarget("ready", &monster, cond(&Monster::never));
    qkAIAction* action = loader->load("(a&c)");
    action->doAction();
    EXPECT_EQ("never;", monster.log);

    loader->removeConditionTarget("ready");
    loader->removeAllExecuteTargets();
    monster.log.clear();
    // Both leaves are still defined in the ini text, but neither has a target left, so running the
    // tree calls nothing on monster.
    loader->load("(c|a)")->doAction();
    EXPECT_EQ("", monster.log);
}

TEST_F(AIActionTest, DecodedForm) {
    // Decoding is static and works on the text alone: the leaf names are kept as written, and
    // canAttack needs no ini section or registered target.
    qkAIActionNodeDecode* d = qkAIActionNodeLoader::decode("((canAttack&attack)|flee)");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(qkAIActionNodeDecode::TypeSelect, d->type);
    ASSERT_EQ(2u, d->children.count());
    auto* seq = static_cast<qkAIActionNodeDecode*>(d->children.objectAtIndex(0));
    auto* flee = static_cast<qkAIActionNodeDecode*>(d->children.objectAtIndex(1));
    EXPECT_EQ(qkAIActionNodeDecode::TypeSequence, seq->type);
    EXPECT_EQ(d, seq->parent);
    EXPECT_STREQ("attack", static_cast<qkAIActionNodeDecode*>(seq->children.objectAtIndex(1))->name.c_str());
    EXPECT_EQ(qkAIActionNodeDecode::TypeLeaf, flee->type);
    EXPECT_STREQ("flee", flee->name.c_str());

    testsupport::AssertRecorder asserts;
    // The operator comes before any opening bracket, so there is no group it could belong to; the
    // result is null plus a report.
    EXPECT_EQ(nullptr, qkAIActionNodeLoader::decode("a|b)"));
    EXPECT_TRUE(asserts.saw("qkAIAction: operator outside a group"));
}

TEST_F(AIActionTest, LeavesRefuseChildren) {
    testsupport::AssertRecorder asserts;
    qkAIActionConditionNode condition;
    qkAIActionExecuteNode execute;
    qkAIActionSequenceNode sequence, other;
    condition.addChild(&execute);
    execute.addChild(&sequence);
    EXPECT_EQ(0u, condition.getChildCount());
    sequence.addChild(nullptr);
    // Created with one reference owned by the test, which is given up below once the parent has
    // been checked; the two sequences hold their own.
    auto* leaf = new qkAIActionExecuteNode();
    sequence.addChild(leaf);
    other.addChild(leaf);  // reported, still added
    EXPECT_EQ(&other, leaf->getParent());
    leaf->release();
    // The whole list is compared in order, so each bad addChild above must report exactly once and
    // the valid one not at all.
    EXPECT_EQ((std::vector<std::string>{"can not add condition node!", "can not add execute node!",
                                        "qkAIActionNode: child is null", "qkAIActionNode: child already has a parent"}),
              asserts.messages());
    // A condition without a target stops.
    condition.visit();
    EXPECT_TRUE(condition.isStop());
}

}  // namespace
