/*
 * Checks a table of delimiter-separated text held in memory: how it is split into cells, read with
 * defaults, edited by row and column, and written out. The horizontal count is the number of rows
 * and the vertical count the number of columns, and cells are addressed row first.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "io/qkCsvFile.h"
#include "support/TestSupport.h"

namespace {

using qk::qkCsvFile;

class CsvTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(CsvTest, CsvReadAndShape) {
    qkCsvFile* csv = qkCsvFile::createWithString("a;b;c\r\n1;2\n\n;;\n", ";");
    EXPECT_EQ(3u, csv->getHorizontalCount());
    EXPECT_EQ(3u, csv->getVerticalCount());
    // Row 1 has only two cells in the text but is filled up to the three columns, so its last cell
    // is an empty string. The default comes back only outside the table.
    EXPECT_STREQ("", csv->getItem(1, 2, "dflt"));
    EXPECT_STREQ("dflt", csv->getItem(3, 0, "dflt"));
    EXPECT_STREQ("dflt", csv->getItem(0, 3, "dflt"));
    EXPECT_EQ(2, csv->getItemIntByKey(1, "b", -1));
    EXPECT_EQ(-1, csv->getSearchKey("z"));
    EXPECT_EQ(-7, csv->getItemIntByKey(1, "z", -7));
    EXPECT_FLOAT_EQ(1.0f, csv->getItemFloat(1, 0, 0));
    auto column = csv->getItemsVertical(1);
    ASSERT_EQ(3u, column.size());
    EXPECT_STREQ("b", column[0].c_str());
    EXPECT_TRUE(csv->getItemsHorizontal(9).empty());
}

TEST_F(CsvTest, CsvEditingAndWriterFormat) {
    testsupport::AssertRecorder asserts;
    qkCsvFile* csv = qkCsvFile::createWithString("id,name\n1,a\n", ",");
    csv->setItem(5, 5, "x");
    EXPECT_TRUE(asserts.saw("qkCsvFile: no such cell"));
    EXPECT_FALSE(csv->isModify());
    csv->addItemsHorizontal();
    csv->setItem(2, 0, 2);
    csv->setItem(2, 1, 0.5f);
    csv->insertItemsVertical(1);
    csv->setItem(0, 1, "lvl");
    // By now the rows are id,lvl,name then 1,,a then 2,,0.5. The new blank row goes in at index 1,
    // and the two removals, clamped to the end, drop the row starting with 2 and the name column.
    csv->insertItemsHorizontal(1);
    csv->removeItemsHorizontal(99);  // the last row
    csv->removeItemsVertical(99);    // the last column
    EXPECT_EQ(3u, csv->getHorizontalCount());
    EXPECT_EQ(2u, csv->getVerticalCount());
    ASSERT_TRUE(csv->writeToFile("t.csv", false, false));
    EXPECT_EQ("id,lvl\r\n,\r\n1,\r\n", testsupport::readFile(m_folders.writable() + "t.csv"));

    qkCsvFile empty(",");
    empty.removeItemsHorizontal(0);
    empty.removeItemsVertical(0);
    EXPECT_FALSE(empty.isModify());
}

}  // namespace
