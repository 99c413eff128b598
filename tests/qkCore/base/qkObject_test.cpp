/*
 * Checks reference counting, the pointer array and the shared object store by watching when a
 * counted object dies. Probe adds to an int owned by the test, so the number of deaths can still
 * be read once the object is gone. The expected counts follow from one rule: a new object starts
 * with one reference, held by its creator, and releasing the last one destroys it. The store is a
 * single shared instance, so its fixture purges it after each test.
 */
#include <gtest/gtest.h>

#include "base/qkIntent.h"
#include "base/qkObject.h"
#include "support/TestSupport.h"

namespace {

using qk::qkIntent;
using qk::qkObject;

// A qkObject that counts its destructions.
class Probe : public qkObject {
public:
    explicit Probe(int* deaths, bool singleton = false) : qkObject(singleton), m_deaths(deaths) {}
    ~Probe() override { ++*m_deaths; }

private:
    int* m_deaths;
};

// For a singleton the count stays at one whatever the number of calls: two retains and three
// releases would destroy a plain object. Only the explicit delete ends it.
TEST(QkObject, SingletonIgnoresRetainAndRelease) {
    int deaths = 0;
    Probe* s = new Probe(&deaths, true);
    EXPECT_TRUE(s->isSington());
    EXPECT_EQ(s, s->retain());
    s->retain();
    EXPECT_EQ(1u, s->retainCount());
    s->release();
    s->release();
    s->release();
    EXPECT_EQ(1u, s->retainCount());
    EXPECT_EQ(0, deaths);
    delete s;
    EXPECT_EQ(1, deaths);
}

TEST(QkObject, PlainObjectCountsAndNames) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    EXPECT_FALSE(p->isSington());
    EXPECT_EQ(p, p->retain());
    EXPECT_EQ(2u, p->retainCount());
    EXPECT_EQ("qkObject", p->getClassName());
    // A matching class name answers the object itself, any other name null, so the result serves
    // as a checked cast.
    EXPECT_EQ(p, p->instanceOf("qkObject"));
    EXPECT_EQ(nullptr, p->instanceOf("qkArray"));
    p->release();
    p->release();
    EXPECT_EQ(1, deaths);
}

TEST(QkObject, DestroyingAReferencedObjectAsserts) {
    testsupport::AssertRecorder asserts;
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    // Raises the count to two, so the direct delete below finds a reference still outstanding and
    // asserts.
    p->retain();
    delete p;
    ASSERT_EQ(1u, asserts.entries().size());
    EXPECT_EQ("~qkObject", asserts.entries()[0].function);

    asserts.clear();
    Probe* q = new Probe(&deaths);
    // Drops the count from one to zero, the regular way to die, which must record no assertion.
    q->release();
    EXPECT_TRUE(asserts.entries().empty());
}

TEST(QkObject, ManagedReleaseTakesTheReferenceOnce) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->retain();  // ours, to watch the count
    p->managedRelease();
    EXPECT_EQ(2u, p->retainCount());
    p->managedRelease();  // already managed: nothing
    EXPECT_EQ(2u, p->retainCount());
    // Gives up the managed reference, two to one. The second clear finds the object no longer
    // listed and must not take ours.
    qkObject::clearManagedObjects();
    EXPECT_EQ(1u, p->retainCount());
    qkObject::clearManagedObjects();
    EXPECT_EQ(1u, p->retainCount());
    p->release();
    EXPECT_EQ(1, deaths);
}

TEST(QkObjectArray, RetainsAndClearsSkippingNull) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    {
        qk::qkObjectArray<Probe*> array;
        array.append(p);
        array.append(nullptr);
        array.append(p);
        EXPECT_EQ(3u, array.size());
        // One reference from the creation and two from the array; the null fills a slot but is not
        // retained.
        EXPECT_EQ(3u, p->retainCount());
        array.clear();
        EXPECT_EQ(0u, array.size());
        EXPECT_EQ(1u, p->retainCount());
        // Leaves one element behind, so the end of the block shows that the array's destructor
        // releases too.
        array.append(p);
    }
    EXPECT_EQ(1u, p->retainCount());
    p->release();
    EXPECT_EQ(1, deaths);
}

class QkIntentTest : public ::testing::Test {
protected:
    void TearDown() override { qkIntent::purgeShareIntent(); }
};

TEST_F(QkIntentTest, StoresReplacesAndRemoves) {
    int deaths = 0;
    Probe* a = new Probe(&deaths);
    Probe* b = new Probe(&deaths);
    qkIntent* intent = qkIntent::shareIntent();
    EXPECT_EQ(intent, qkIntent::shareIntent());
    EXPECT_EQ(nullptr, intent->getObject("never"));

    intent->addObject("bag", a);
    intent->addObject("team", a);
    EXPECT_EQ(3u, a->retainCount());
    EXPECT_EQ(a, intent->getObject("team"));

    intent->addObject("team", b);
    // Replacing a key releases the old value, three to two, and retains the new one, one to two.
    EXPECT_EQ(2u, a->retainCount());
    EXPECT_EQ(2u, b->retainCount());
    intent->addObject("team", b);  // over itself
    EXPECT_EQ(2u, b->retainCount());

    intent->removeObject("bag");
    // Removing a missing key does nothing; a second release here would destroy a while the test
    // still uses it.
    intent->removeObject("bag");
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_EQ(nullptr, intent->getObject("bag"));

    intent->cleanAllObjects();
    EXPECT_EQ(1u, b->retainCount());
    EXPECT_EQ(nullptr, intent->getObject("team"));
    a->release();
    b->release();
    EXPECT_EQ(2, deaths);
}

TEST_F(QkIntentTest, PurgeReleasesAndStartsOver) {
    int deaths = 0;
    Probe* a = new Probe(&deaths);
    qkIntent::shareIntent()->addObject("pos", a);
    // The store now holds the last reference, so the purge is what destroys the object.
    a->release();
    EXPECT_EQ(0, deaths);
    qkIntent::purgeShareIntent();
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(nullptr, qkIntent::shareIntent()->getObject("pos"));
}

}  // namespace
