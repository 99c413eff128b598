/*
 * Exercises a copy-on-write string by checking both its text and the counted storage block behind
 * it. Small helpers borrow that block through copy(), read one field and release it again, so a
 * test can tell shared storage from private storage. Many tests walk a local table of inputs and
 * expected results. Where formatting or case-blind comparison is tested, the entry count of the
 * shared stack allocator shows that borrowed scratch memory was given back. Strings made by the
 * create functions belong to the current autorelease pool, so tests that use them drain it before
 * they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "base/qkCString.h"
#include "base/qkStackAllocator.h"
#include "support/TestSupport.h"

namespace qk {
// Readable failures: the text, or the state when there is none.
void PrintTo(const qkCString& s, std::ostream* os) {
    // The state is read from the block, because c_str() gives an empty text for a missing block
    // and for missing storage too and would hide the difference. copy() hands out a counted
    // reference, which is paid back at the end.
    const qkCStringBlock* b = s.copy();
    if (!b)
        *os << "(no block)";
    else if (!b->m_pData)
        *os << "(no storage)";
    else
        *os << '\'' << s.c_str() << '\'';
    // Releasing changes the count, so the const of the local pointer has to be cast away.
    if (b) const_cast<qkCStringBlock*>(b)->release();
}
}  // namespace qk

namespace {

using qk::qkCString;

// Number of strings sharing the block of s, or 0 without a block. copy() adds a reference of its
// own, hence the subtraction: with three sharing strings m_uReference reads 4 and the result is 3.
// The count must be read before the release.
int blockCount(const qkCString& s) {
    qk::qkCStringBlock* b = s.copy();
    if (!b) return 0;
    int n = static_cast<int>(b->m_uReference) - 1;
    b->release();
    return n;
}

// Returns -1 when there is no block, which keeps that case apart from a capacity of 0.
int capacityOf(const qkCString& s) {
    qk::qkCStringBlock* b = s.copy();
    int c = b ? b->m_nCapacity : -1;
    if (b) b->release();
    return c;
}

// Turns the pieces into std::string so that a whole split result can be compared with one
// EXPECT_EQ. Going through c_str() also makes a piece without a block read as an empty text.
std::vector<std::string> texts(const std::vector<qkCString>& v) {
    std::vector<std::string> out;
    for (const qkCString& s : v) out.push_back(s.c_str());
    return out;
}

// ---- states ----

TEST(QkCString, ThreeStatesReadAsEmptyButCompareDifferently) {
    testsupport::AssertRecorder asserts;
    qkCString none;
    qkCString nullText(static_cast<const char*>(nullptr));
    qkCString emptyText("");
    struct Row {
        const char* name;
        // Held by reference, so the checks run on the three strings above and not on copies of
        // them.
        const qkCString& s;
        bool equalsEmpty;  // s == ""
        bool hasBlock;
    };
    const Row rows[] = {
        {"no block", none, false, false}, {"no storage", nullText, false, true}, {"empty text", emptyText, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared per row, so the count checked below covers just the empty(), c_str() and size()
        // calls of this row.
        asserts.clear();
        EXPECT_TRUE(r.s.empty());
        EXPECT_STREQ("", r.s.c_str());
        EXPECT_EQ(0, r.s.size());
        // One report is expected without a block and none with one. The lone size() call after the
        // loop produces one report by itself, so empty() and c_str() must be silent.
        EXPECT_EQ(r.hasBlock ? 0u : 1u, asserts.entries().size());
        EXPECT_EQ(r.equalsEmpty, r.s == "");
        EXPECT_EQ(!r.equalsEmpty, r.s != "");
        // The cast picks the character pointer overload. A null pointer equals none of the three
        // states, not even the block without storage.
        EXPECT_FALSE(r.s == static_cast<const char*>(nullptr));
        // The row holds a const reference, so this uses the reading form of the operator; index 0
        // gives 0 even when there is no storage behind it.
        EXPECT_EQ(0, r.s[0]);
        EXPECT_EQ(0, r.s.toInt());
        EXPECT_EQ(0u, r.s.toHex());
    }
    asserts.clear();
    (void)none.size();
    ASSERT_EQ(1u, asserts.entries().size());
    EXPECT_EQ("str is nil", asserts.entries()[0].message);
    EXPECT_EQ("size", asserts.entries()[0].function);
}

TEST(QkCString, ConstructorsAndConversions) {
    struct Row {
        qkCString s;
        const char* text;
    };
    // EXPECT_STREQ stops at the first null, so the five characters of the third row compare as
    // "ab"; the stored length of 5 is checked after the loop. A negative length gives an empty
    // text.
    const Row rows[] = {{qkCString("hello"), "hello"}, {qkCString("hello", 3), "hel"}, {qkCString("ab\0cd", 5), "ab"},
                        {qkCString('x'), "x"},         {qkCString(-42), "-42"},        {qkCString(1.5f), "1.500000"},
                        {qkCString("abc", -3), ""}};
    for (const Row& r : rows) EXPECT_STREQ(r.text, r.s.c_str());
    EXPECT_EQ(5, qkCString("ab\0cd", 5).size());
    // Leading blanks are skipped and reading ends at the first character that is not a digit.
    EXPECT_EQ(12, qkCString("  12abc").toInt());
    EXPECT_EQ(-7, int(qkCString("-7")));
    EXPECT_FLOAT_EQ(2.25f, float(qkCString("2.25e0")));
    EXPECT_DOUBLE_EQ(0.1, qkCString("0.1").toDouble());
    // The temporary string ends with this statement, so p must not be read afterwards. The line
    // only has to compile.
    const char* p = qkCString("abc");  // conversion to a character pointer
    (void)p;
    EXPECT_TRUE(qkCString(static_cast<const qkCString*>(nullptr)).c_str()[0] == 0);
}

TEST(QkCString, BlockCountsAssertWhenAlreadyZero) {
    testsupport::AssertRecorder asserts;
    // A hand-made block on the stack with a count of 0. Both calls must report and leave it alone:
    // a release that freed it would free stack memory.
    qk::qkCStringBlock dead{0, 0, nullptr, 0};
    dead.retain();
    dead.release();
    EXPECT_EQ((std::vector<std::string>{"m_uReference must > 0", "m_uReference must > 0"}), asserts.messages());
    EXPECT_EQ(0u, dead.m_uReference);
}

// ---- sharing and copy on write ----

TEST(QkCString, CopiesShareUntilAppended) {
    qkCString a("base");
    qkCString b(a);
    qkCString c;
    c = b;
    EXPECT_EQ(a.c_str(), b.c_str());
    // The strings a, b and c hold one block between them.
    EXPECT_EQ(3, blockCount(a));
    // Appending to a shared block first gives b a block of its own, so a and c stay behind as the
    // two remaining sharers.
    b += "+b";
    EXPECT_STREQ("base", a.c_str());
    EXPECT_STREQ("base+b", b.c_str());
    EXPECT_EQ(2, blockCount(a));
    EXPECT_EQ(1, blockCount(b));
    EXPECT_EQ(6, capacityOf(b));  // a private block of exactly the new length
    // Self-assignment must neither lose the text nor change the count.
    const qk::qkCString& self = c;
    c = self;
    EXPECT_EQ(2, blockCount(a));
    // Clearing drops the reference instead of emptying the shared text: a keeps "base" as sole
    // owner and c is left without a block.
    c.clear();
    EXPECT_EQ(1, blockCount(a));
    EXPECT_EQ(0, blockCount(c));

    // Writing through operator[] never reaches the copies either.
    qkCString d(a);
    d[0] = 'B';
    EXPECT_STREQ("base", a.c_str());
    EXPECT_STREQ("Base", d.c_str());
}

TEST(QkCString, AppendingGrowsInStepsOf256) {
    qkCString s("hello");
    EXPECT_EQ(5, capacityOf(s));
    // The block is private but too small for 11 characters, so it grows to 256. This differs from
    // appending to a shared block, where the new block gets exactly the needed length.
    s += " world";
    EXPECT_EQ(256, capacityOf(s));
    // Remembered to prove that the following appends write in place: 11 characters plus 244 make
    // 255, which still fits.
    const char* storage = s.c_str();
    for (int i = 0; i < 244; ++i) s += 'x';
    EXPECT_EQ(255, s.size());
    EXPECT_EQ(storage, s.c_str());  // still in place
    s += 'y';                       // 256 characters fit a capacity of 256 (257 bytes)
    EXPECT_EQ(256, capacityOf(s));
    EXPECT_EQ('y', s[255]);
    // The 257th character no longer fits, so the capacity takes its next step to 512.
    s += 'z';
    EXPECT_EQ(512, capacityOf(s));
    EXPECT_EQ(257, s.size());
    // Both ends of the range are included: indices 0 to 11 are twelve characters, the last being
    // the first appended x.
    EXPECT_STREQ("hello worldx", s.subString(0, 11).c_str());
}

TEST(QkCString, AppendFormsAndStates) {
    qkCString none;
    none += "x";
    EXPECT_STREQ("x", none.c_str());

    qkCString nullText(static_cast<const char*>(nullptr));
    nullText.addString("abc", 2);
    EXPECT_STREQ("ab", nullText.c_str());
    // A string without storage gets a block of just the appended length, not a step of 256.
    EXPECT_EQ(2, capacityOf(nullText));

    qkCString s("a");
    // A null pointer, a negative length, a null string and a string without a block append
    // nothing. Only 'b' and "c" add to the text here.
    s += static_cast<const char*>(nullptr);
    s.addString("bcd", -1);
    s += 'b';
    s += qkCString("c");
    s.addCString(static_cast<const qkCString*>(nullptr));
    s += qkCString();
    EXPECT_STREQ("abc", s.c_str());
    // Source and destination are the same storage, so the old text has to stay readable until it
    // has been copied, even if the append needs a larger block. The same holds for the pointer
    // into the middle of the text two lines on.
    s += s;
    EXPECT_STREQ("abcabc", s.c_str());
    s.addString(s.c_str() + 3);  // text inside the string itself
    EXPECT_STREQ("abcabcabc", s.c_str());

    // Without a block this string shares the other's block.
    qkCString other("shared");
    qkCString empty;
    empty += other;
    EXPECT_EQ(other.c_str(), empty.c_str());

    EXPECT_STREQ("xab", ("x" + qkCString("ab")).c_str());
    EXPECT_STREQ("abcd", (qkCString("ab") + qkCString("cd")).c_str());
    EXPECT_STREQ("!ab", ('!' + qkCString("ab")).c_str());
    EXPECT_STREQ("ab?", (qkCString("ab") + "?").c_str());
    EXPECT_STREQ("ab.", (qkCString("ab") + '.').c_str());
    // A named left operand shows that + builds a new string and leaves its operands alone, unlike
    // +=.
    qkCString left("ab");
    qkCString sum = left + "c";
    EXPECT_STREQ("ab", left.c_str());
    EXPECT_STREQ("abc", sum.c_str());
}

TEST(QkCString, AssignmentFromOwnText) {
    qkCString s("abcdef");
    // The argument points into the block being replaced, so the new text must be copied before the
    // old block is let go. The next call does the same with a length: from "cdef", two characters
    // after the first give "de".
    s = s.c_str() + 2;
    EXPECT_STREQ("cdef", s.c_str());
    s.newString(s.c_str() + 1, 2);
    EXPECT_STREQ("de", s.c_str());
    qkCString t("x");
    // Assigning a string without a block takes the block away; it does not leave an empty text
    // behind.
    t = qkCString();
    EXPECT_EQ(0, blockCount(t));
    char buffer[] = "mutable";
    t = buffer;
    EXPECT_STREQ("mutable", t.c_str());
}

// ---- formatting ----

TEST(QkCString, FormatUsesScratchAndCutsLongTexts) {
    auto* stack = qk::qkStackAllocator::shareStackAllocator();
    // Compared again after the calls below: an equal count means that format() returned what it
    // borrowed, also when the text was cut.
    int before = stack->getEntryCount();
    qkCString s;
    s.format("%s-%d-%05.1f", "id", 42, 3.14159);
    EXPECT_STREQ("id-42-003.1", s.c_str());
    s.format("[%s]", s.c_str());  // the arguments may be the string itself
    EXPECT_STREQ("[id-42-003.1]", s.c_str());
    EXPECT_EQ(before, stack->getEntryCount());

    // A text of 12000 characters is cut to 10239 rather than refused.
    std::string big(12000, 'z');
    s.format("%s", big.c_str());
    EXPECT_EQ(10239, s.size());
    EXPECT_EQ(before, stack->getEntryCount());

    auto& pool = engine::AutoreleasePool::current();
    pool.drain();
    // The pool owns this object, so the test does not release it, and it must not be used after
    // the next drain.
    qkCString* made = qkCString::createWithFormat("%u/%u", 3u, 4u);
    EXPECT_STREQ("3/4", made->c_str());
    EXPECT_TRUE(pool.contains(made));
    EXPECT_STREQ("", qkCString::create()->c_str());
    EXPECT_STREQ("t", qkCString::create("t")->c_str());
    pool.drain();
}

TEST(QkCString, FormattingFromTwoThreads) {
    // Runs on both threads, which share one scratch allocator. The expected text, such as "2:17"
    // for id 2 and i 17, is put together by appending, so text mixed up between the threads shows
    // as a mismatch.
    auto work = [](int id, bool* ok) {
        for (int i = 0; i < 2000; ++i) {
            qkCString s;
            s.format("%d:%d", id, i);
            qkCString expect(id);
            expect += ':';
            expect += qkCString(i);
            if (s != expect) *ok = false;
        }
    };
    // One flag per thread, read only after both joins, so no lock is needed.
    bool ok1 = true, ok2 = true;
    std::thread a(work, 1, &ok1), b(work, 2, &ok2);
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
    EXPECT_EQ(0, qk::qkStackAllocator::shareStackAllocator()->getEntryCount());
}

TEST(QkCString, DurationTexts) {
    struct Row {
        uint64_t seconds;
        int layout;
        const char* text;
    };
    // 3661 is one hour, one minute and one second. Layout 0 lets hours run past 24, layout 1 lets
    // minutes run past 60 (3700 = 61 * 60 + 40), and layout 3 puts days in front. Layout 2 prints
    // the low 32 bits as a signed number, so 0x100000005 gives 5 and 0xFFFFFFFF gives -1. Layouts
    // outside 0 to 3 give an empty text.
    const Row rows[] = {
        {0, 0, "00:00:00"},
        {3661, 0, "01:01:01"},
        {125 * 3600, 0, "125:00:00"},
        {3700, 1, "61:40"},
        {59, 1, "00:59"},
        {90061, 2, "90061s"},
        {0x100000005ull, 2, "5s"},
        {0xFFFFFFFFull, 2, "-1s"},
        {90061, 3, "01:01:01:01"},
        {86399, 3, "00:23:59:59"},
        {100, 7, ""},
        {100, -1, ""},
    };
    for (const Row& r : rows) {
        // Starts with a text, so a layout that left the string untouched would be noticed.
        qkCString s("old");
        s.initWithTime(r.seconds, static_cast<qkCString::qkTimeFormat>(r.layout));
        EXPECT_STREQ(r.text, s.c_str()) << r.seconds << " layout " << r.layout;
        EXPECT_TRUE(s == r.text);  // a block of length 0 for the empty text
    }
    EXPECT_STREQ("02:00", qkCString::createTimeToCString(120, qkCString::TIME_FORMAT_MS)->c_str());
    engine::AutoreleasePool::current().drain();
}

TEST(QkCString, Join) {
    std::vector<qkCString> items = {qkCString("a"), qkCString(""), qkCString("c")};
    qkCString s("old");
    // An empty item keeps its place and its separators: "a", then ", " twice around nothing, then
    // "c".
    s.initWithJoin(items, ", ");
    EXPECT_STREQ("a, , c", s.c_str());
    // The result must not be built inside the block of the first item, which the caller still
    // holds.
    EXPECT_STREQ("a", items[0].c_str());
    // An empty list leaves no block at all, not an empty text.
    s.initWithJoin({}, ",");
    EXPECT_EQ(0, blockCount(s));
    s.initWithJoin({qkCString("solo")}, ",");
    EXPECT_STREQ("solo", s.c_str());
    EXPECT_STREQ("ac", qkCString::createWithJoin({qkCString("a"), qkCString("c")}, nullptr)->c_str());
    engine::AutoreleasePool::current().drain();
}

// ---- comparison ----

TEST(QkCString, EqualityAndOrdering) {
    qkCString b("b");
    qkCString none;
    qkCString nullText(static_cast<const char*>(nullptr));
    EXPECT_TRUE(b == "b");
    EXPECT_TRUE("b" == b);
    EXPECT_TRUE(b == qkCString("b"));
    EXPECT_TRUE(b.camp("b"));
    EXPECT_TRUE(b.compare(qkCString("b")));
    EXPECT_FALSE(b.compare(qkCString("c")));
    EXPECT_TRUE(b == b.c_str());
    // A string without a block equals nothing, not even itself, so == cannot be used to find one.
    EXPECT_FALSE(none == none);
    EXPECT_FALSE(b == qkCString());

    // The argument stands first: s < x when x sorts before s.
    struct Row {
        const qkCString& s;
        const char* x;
        bool less, greater;
    };
    // Two cases ignore the sort order: a string without a block is neither less nor greater, while
    // missing storage or a null argument counts as less.
    const Row rows[] = {
        {b, "a", true, false},        {b, "c", false, true},     {b, "b", false, false},
        {b, b.c_str(), false, false}, {none, "a", false, false}, {nullText, "a", true, false},
        {b, nullptr, true, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.less, r.s < r.x) << (r.x ? r.x : "(null)");
        EXPECT_EQ(r.greater, r.s > r.x) << (r.x ? r.x : "(null)");
    }
    EXPECT_TRUE(b < qkCString("a"));
    EXPECT_TRUE(b > qkCString("c"));
}

TEST(QkCString, NoCaseEquality) {
    struct Row {
        const char* a;
        const char* b;
        bool equal;
    };
    // Only the letters A to Z fold. The bytes 0xC4 and 0xE4 differ by 0x20 just as 'A' and 'a' do,
    // yet stay different.
    const Row rows[] = {{"Hello", "hELLO", true}, {"abc", "abd", false}, {"", "", true},
                        {"\xC4", "\xE4", false},  {"A1[", "a1[", true},  {"ab", "abc", false}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.equal, qkCString(r.a).campn(r.b)) << r.a << " / " << r.b;
        EXPECT_EQ(r.equal, qkCString(r.a).compareWithNoCase(qkCString(r.b))) << r.a << " / " << r.b;
    }
    qkCString s("x");
    EXPECT_TRUE(s.campn(s.c_str()));
    // Missing storage does not match an empty text here either, in line with ==.
    EXPECT_FALSE(qkCString(static_cast<const char*>(nullptr)).campn(""));
    EXPECT_FALSE(s.campn(nullptr));
    EXPECT_EQ(0, qk::qkStackAllocator::shareStackAllocator()->getEntryCount());
}

// ---- pieces ----

TEST(QkCString, Split) {
    struct Row {
        const char* text;
        const char* separator;
        // Limits the number of cuts, not of pieces: 1 turns "a:b:c" into two pieces, the last
        // keeping the rest. 0 means no limit.
        unsigned int maxCount;
        std::vector<std::string> pieces;
    };
    const Row rows[] = {
        {"a,,b", ",", 0, {"a", "", "b"}},
        {",a,", ",", 0, {"", "a", ""}},
        {"", ",", 0, {""}},
        {"a:b:c", ":", 1, {"a", "b:c"}},
        {"a:b:c", ":", 2, {"a", "b", "c"}},
        {"a:b:c", ":", 5, {"a", "b", "c"}},
        {"a::b", "::", 0, {"a", "b"}},
        {"a:::b", "::", 0, {"a", ":b"}},
        {"key=va=lue", "=", 1, {"key", "va=lue"}},
        {"abc", "|", 0, {"abc"}},
        {"abc", "", 0, {"abc"}},
        {"abc", nullptr, 0, {"abc"}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.pieces, texts(qkCString(r.text).split(r.separator, r.maxCount)))
            << "'" << r.text << "' by '" << (r.separator ? r.separator : "(null)") << "' max " << r.maxCount;
    // Even without a block there is one empty piece, so the result is not an empty list.
    EXPECT_EQ((std::vector<std::string>{""}), texts(qkCString().split(",")));
}

TEST(QkCString, Replace) {
    struct Row {
        const char* text;
        const char* pattern;
        const char* with;
        const char* result;
    };
    // The scan runs left to right and does not look at inserted text again: "aaa" with "aa" to "b"
    // gives "ba", and "a" to "aa" ends after two replacements. A null replacement deletes the
    // match; a null or empty pattern changes nothing.
    const Row rows[] = {
        {"aaaa", "aa", "b", "bb"},      {"aa", "a", "aa", "aaaa"}, {"aaa", "aa", "b", "ba"},
        {"a-b-c", "-", nullptr, "abc"}, {"abc", "", "x", "abc"},   {"abc", nullptr, "x", "abc"},
        {"abc", "z", "x", "abc"},       {"abc", "abc", "", ""},    {"x.y.z", ".", "::", "x::y::z"},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(r.result, qkCString(r.text).replace(r.pattern, r.with).c_str())
            << r.text << " " << (r.pattern ? r.pattern : "(null)");
    std::string many(1000, 'a');
    EXPECT_EQ(2000, qkCString(many.c_str()).replace("a", "bb").size());
}

TEST(QkCString, FindAndReverseFind) {
    const qkCString hello("hello");
    struct Row {
        bool reverse;
        // The search leaves out the characters up to and including from, counted from the left for
        // find and from the right for rfind. In "hello", find after 2 starts at index 3, while
        // rfind with 1 sees only "hel" and returns 2. The result is an index from the left in both
        // cases.
        int from;
        const char* text;
        int at;
    };
    const Row rows[] = {
        {false, -1, "l", 2}, {false, 2, "l", 3}, {false, 3, "l", -1},  {false, -1, "lo", 3},
        {false, 4, "o", -1}, {false, 5, "", -1}, {false, -1, "x", -1}, {false, -1, nullptr, -1},
        {true, -1, "l", 3},  {true, 1, "l", 2},  {true, 2, "l", -1},   {true, -1, "lo", 3},
        {true, 0, "lo", -1}, {true, 4, "h", -1}, {true, 3, "h", 0},    {true, -1, nullptr, -1},
    };
    for (const Row& r : rows) {
        int at = r.reverse ? hello.rfindString(r.from, r.text) : hello.findString(r.from, r.text);
        EXPECT_EQ(r.at, at) << (r.reverse ? "rfind " : "find ") << r.from << " " << (r.text ? r.text : "(null)");
    }
    EXPECT_EQ(-1, qkCString("").findString(-1, ""));
    EXPECT_EQ(-1, qkCString().rfindString(-1, "a"));
}

TEST(QkCString, SubStrings) {
    const qkCString hello("hello");
    struct Row {
        qkCString got;
        const char* text;
    };
    // subString includes both ends, clips a large end and gives an empty text for a negative
    // start. subStringLeft counts from the right with 0 as the last character, so (0, 2) gives the
    // last three; its one-argument form drops that many characters from the end. Equal positions
    // give an empty text there, unlike subString(1, 1).
    const Row rows[] = {
        {hello.subString(2, 100), "llo"},  {hello.subString(3, 2), ""},
        {hello.subString(5), ""},          {hello.subString(0), "hello"},
        {hello.subString(-1), ""},         {hello.subString(1, 1), "e"},
        {hello.subString(-1, 2), ""},      {hello.subStringLeft(1), "hell"},
        {hello.subStringLeft(0), "hello"}, {hello.subStringLeft(5), ""},
        {hello.subStringLeft(-1), ""},     {hello.subStringLeft(0, 2), "llo"},
        {hello.subStringLeft(1, 1), ""},   {hello.subStringLeft(1, 99), "hell"},
        {hello.subStringLeft(5, 6), ""},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        EXPECT_STREQ(rows[i].text, rows[i].got.c_str()) << "row " << i;
        EXPECT_TRUE(rows[i].got == rows[i].text) << "row " << i;  // a real (possibly empty) text
    }
    EXPECT_EQ(0, blockCount(qkCString().subString(0)));
}

TEST(QkCString, TrimAndCase) {
    struct Row {
        const char* text;
        const char* trimmed;
    };
    // Only spaces are removed, so the tab stays.
    const Row rows[] = {{"  ab c  ", "ab c"}, {"abc", "abc"}, {"   ", ""}, {"", ""}, {"\tx ", "\tx"}, {" x", "x"}};
    for (const Row& r : rows) {
        EXPECT_STREQ(r.trimmed, qkCString(r.text).trim().c_str()) << "'" << r.text << "'";
        // Large enough for the longest row, 8 characters and the terminator. qk::trim changes the
        // buffer in place and returns the new length, hence the copy of the literal.
        char buffer[32];
        std::strcpy(buffer, r.text);
        EXPECT_EQ(static_cast<int>(std::strlen(r.trimmed)), qk::trim(buffer));
        EXPECT_STREQ(r.trimmed, buffer);
    }
    EXPECT_EQ(0, qk::trim(nullptr));
    qkCString untouched("abc");
    EXPECT_EQ(untouched.c_str(), untouched.trim().c_str());  // shares the block
    EXPECT_EQ(0, blockCount(qkCString().trim()));

    EXPECT_STREQ("ABC-\xE4Z", qkCString("aBc-\xE4z").makeUpper().c_str());
    EXPECT_STREQ("abc-\xC4z", qkCString("aBc-\xC4Z").makeLower().c_str());
}

TEST(QkCString, PathParts) {
    struct Row {
        const char* path;
        const char* extName;  // getFileExtNameString
        const char* dir;
        const char* dirWithSeparator;
        const char* fileName;
        const char* ext;
    };
    // The file name ends at the first dot but the extension starts after the last one: "b.tar.gz"
    // gives "b" and "gz". The extension search does not stop at separators, so "a.b/c" gives
    // "b/c". Without a separator the directory is the whole path.
    const Row rows[] = {
        {"dir/sub/file.png", "file.png", "dir/sub", "dir/sub/", "file", "png"},
        {"file.png", "file.png", "file.png", "file.png", "file", "png"},
        {"a/b.tar.gz", "b.tar.gz", "a", "a/", "b", "gz"},
        {"a.b/c", "c", "a.b", "a.b/", "c", "b/c"},
        {"win\\path\\x.ini", "x.ini", "win\\path", "win\\path\\", "x", "ini"},
        {"noext", "noext", "noext", "noext", "noext", ""},
        {"dir/", "", "dir", "dir/", "", ""},
        {"", "", "", "", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        qkCString p(r.path);
        EXPECT_STREQ(r.extName, p.getFileExtNameString().c_str());
        EXPECT_STREQ(r.dir, p.getDirNameString(false).c_str());
        EXPECT_STREQ(r.dirWithSeparator, p.getDirNameString(true).c_str());
        EXPECT_STREQ(r.fileName, p.getFileNameString().c_str());
        EXPECT_STREQ(r.ext, p.getFileExtString().c_str());
    }
}

TEST(QkCString, HexValues) {
    struct Row {
        const char* text;
        uint32_t value;
    };
    // Characters before the first hex digit are skipped and the next one that is no hex digit ends
    // the number: "g12g3" gives 0x12, and "0x10" stops at the x with 0.
    const Row rows[] = {{"ffeba4", 16772004u},      {"#ff", 255u},    {"0x10", 0u}, {"FFEBA4", 0xFFEBA4u}, {"zz", 0u},
                        {"1ffffffff", 0xFFFFFFFFu}, {"g12g3", 0x12u}, {"", 0u}};
    for (const Row& r : rows) EXPECT_EQ(r.value, qkCString(r.text).toHex()) << r.text;
}

TEST(QkCString, Utf16GbLength) {
    // Units up to 127 count as one byte and larger ones as two, up to the closing zero: 1 + 2 + 1
    // gives 4, and the pair 127 and 128 gives 3.
    const uint16_t mixed[] = {'A', 0x4E2D, '1', 0};
    const uint16_t edge[] = {127, 128, 0};
    const uint16_t none[] = {0};
    EXPECT_EQ(4, qk::qk_utf16_to_gb_len(mixed));
    EXPECT_EQ(3, qk::qk_utf16_to_gb_len(edge));
    EXPECT_EQ(0, qk::qk_utf16_to_gb_len(none));
    EXPECT_EQ(0, qk::qk_utf16_to_gb_len(nullptr));
}

TEST(QkCString, LivesInEngineContainers) {
    qkCString s("copy me");
    // The copy is a new object that shares the text block. It arrives with a count of 1 owned by
    // the caller, so the test releases it.
    auto* c = static_cast<qkCString*>(s.copyWithZone(nullptr));
    EXPECT_STREQ("copy me", c->c_str());
    EXPECT_EQ(s.c_str(), c->c_str());
    EXPECT_EQ(1u, c->retainCount());
    c->release();
}

}  // namespace
