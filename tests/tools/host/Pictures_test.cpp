#include "Pictures.h"

#include <gtest/gtest.h>

#include <set>

#include "support/TestSupport.h"

namespace {

std::map<std::string, kelvohost::Rgb> colours(const std::string& text) {
    std::map<std::string, kelvohost::Rgb> out;
    std::string error;
    EXPECT_TRUE(kelvohost::ParseColours(text, out, error)) << error;
    return out;
}

}  // namespace

TEST(HostPictures, RectanglesOverTheFillTopRowFirst) {
    const auto table = colours("# c\nback 17 34 51\nmark 255 0 170\n");
    std::vector<kelvohost::Picture> pictures;
    std::string error;
    ASSERT_TRUE(kelvohost::ParsePictures("picture a/b.png 3 2 back\nrect 1 0 2 1 mark\n", table, pictures, error))
        << error;
    ASSERT_EQ(1u, pictures.size());
    const std::vector<uint8_t> rgba = kelvohost::DrawPicture(pictures[0], table);
    const std::vector<uint8_t> expected = {17, 34, 51, 255, 255, 0,  170, 255, 255, 0,  170, 255,
                                           17, 34, 51, 255, 17,  34, 51,  255, 17,  34, 51,  255};
    EXPECT_EQ(expected, rgba);
    EXPECT_EQ(0xFF00AAFFu, kelvohost::ColourRgba(table, "mark"));
    EXPECT_EQ(0u, kelvohost::ColourRgba(table, "none"));
}

TEST(HostPictures, BadDescriptionsNameTheirLine) {
    const auto table = colours("back 17 34 51\n");
    struct Row {
        const char* colours;
        const char* pictures;
        const char* error;
    };
    const Row rows[] = {
        {"back 16 34 51\n", "", "line 1: channels are multiples of 17 (exact in 16-bit textures)"},
        {"back 17 34\n", "", "line 1: a colour is NAME R G B with channels 0 to 255"},
        {"back 17 34 256\n", "", "line 1: a colour is NAME R G B with channels 0 to 255"},
        {"back 17 34 51\nback 0 0 0\n", "", "line 2: colour 'back' named twice"},
        {nullptr, "rect 0 0 1 1 back\n", "line 1: rect before any picture"},
        {nullptr, "picture a.png 4 4 pink\n", "line 1: no colour 'pink'"},
        {nullptr, "picture ../a.png 4 4 back\n",
         "line 1: picture PATH.png W H COLOUR (sides 1 to 1024, a relative path)"},
        {nullptr, "picture /a.png 4 4 back\n",
         "line 1: picture PATH.png W H COLOUR (sides 1 to 1024, a relative path)"},
        {nullptr, "picture a.png 2000 4 back\n",
         "line 1: picture PATH.png W H COLOUR (sides 1 to 1024, a relative path)"},
        {nullptr, "picture a.png 4 4 back\nrect 2 2 3 1 back\n", "line 2: rect X Y W H COLOUR inside its picture"},
        {nullptr, "picture a.png 4 4 back\ncircle 1 1 1 back\n", "line 2: unknown command 'circle'"},
        {nullptr, "picture a.png 4 4 back\npicture b.png 4 4 back\npicture a.png 2 2 back\n",
         "line 3: picture 'a.png' described twice"},
    };
    for (const Row& row : rows) {
        std::string error;
        std::map<std::string, kelvohost::Rgb> parsed;
        std::vector<kelvohost::Picture> pictures;
        if (row.colours)
            EXPECT_FALSE(kelvohost::ParseColours(row.colours, parsed, error)) << row.colours;
        else
            EXPECT_FALSE(kelvohost::ParsePictures(row.pictures, table, pictures, error)) << row.pictures;
        EXPECT_EQ(row.error, error);
    }
}

TEST(HostPictures, TheSamplePackageDescriptionIsWhole) {
    std::map<std::string, kelvohost::Rgb> table;
    std::vector<kelvohost::Picture> pictures;
    std::string error;
    ASSERT_TRUE(
        kelvohost::ParseColours(testsupport::readFile(testsupport::sourcePath("res/host/colours.txt")), table, error))
        << error;
    ASSERT_TRUE(kelvohost::ParsePictures(testsupport::readFile(testsupport::sourcePath("res/host/pictures.txt")), table,
                                         pictures, error))
        << error;
    // Each node of a screen has its own colour, so a probe tells them apart.
    std::set<std::string> used;
    for (const kelvohost::Picture& picture : pictures) {
        EXPECT_TRUE(used.insert(picture.colour).second) << picture.path;
        for (const kelvohost::PictureRect& rect : picture.rects) EXPECT_TRUE(used.insert(rect.colour).second);
    }
    EXPECT_EQ(table.size(), used.size()) << "every colour of the table is used once";
}
