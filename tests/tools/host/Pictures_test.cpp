/*
 * Tests the text formats that describe generated pictures, from parsing to drawn pixels and plist
 * text. A colour table is parsed first, because picture descriptions refer to its names; the
 * parsed pictures then go to the drawing and plist functions. Small inline descriptions pin exact
 * bytes, error messages and XML, and the last test runs the same two parsers over the descriptions
 * in the source tree. Each test builds its own table and picture list, so none depends on another
 * having run.
 */
#include "Pictures.h"

#include <gtest/gtest.h>

#include <set>

#include "support/TestSupport.h"

namespace {

// A gtest ASSERT needs a void function, so a bad table is only recorded as a failure here, and the
// caller goes on with whatever was parsed.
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
    // Stops the test here on a wrong count, since pictures[0] below would read outside the vector.
    ASSERT_EQ(1u, pictures.size());
    const std::vector<uint8_t> rgba = kelvohost::DrawPicture(pictures[0], table);
    // Four bytes a pixel, three pixels a row. The rect starts at x 1, y 0 and is 2 wide and 1
    // high, so it recolours the last two pixels of the top row and leaves the second row as fill.
    // The descriptions give no alpha; drawing sets it to 255.
    const std::vector<uint8_t> expected = {17, 34, 51, 255, 255, 0,  170, 255, 255, 0,  170, 255,
                                           17, 34, 51, 255, 17,  34, 51,  255, 17,  34, 51,  255};
    EXPECT_EQ(expected, rgba);
    // 255, 0, 170 and the opaque alpha pack as FF 00 AA FF, red in the highest byte.
    EXPECT_EQ(0xFF00AAFFu, kelvohost::ColourRgba(table, "mark"));
    // An unknown name gives 0 instead of an error. Its zero alpha sets it apart from an opaque
    // black, which would be 0x000000FF.
    EXPECT_EQ(0u, kelvohost::ColourRgba(table, "none"));
}

TEST(HostPictures, BadDescriptionsNameTheirLine) {
    const auto table = colours("back 17 34 51\n");
    // One refused description. A null colours field sends the row to the picture parser with the
    // shared table, which knows only "back"; otherwise the colour parser is tested and pictures is
    // ignored.
    struct Row {
        const char* colours;
        const char* pictures;
        const char* error;
    };
    // Most rows break a single rule, so the message shows which check fired. The rect at x 2, 3
    // wide, ends at 5 in a picture 4 wide. 65 frames divide a width of 130 evenly, so only the
    // frame limit refuses them. The second sheet of 4 would divide its picture too, and is refused
    // because the picture already has one.
    const Row rows[] = {
        {"back 16 34 51\n", "", "line 1: channels are multiples of 17 (exact in 16-bit textures)"},
        {"back 17 34\n", "", "line 1: a colour is NAME R G B with channels 0 to 255"},
        {"back 17 34 256\n", "", "line 1: a colour is NAME R G B with channels 0 to 255"},
        {"back 17 34 51\nback 0 0 0\n", "", "line 2: colour 'back' named twice"},
        {nullptr, "rect 0 0 1 1 back\n", "line 1: rect before any picture"},
        {nullptr, "picture a.png 4 4 pink\n", "line 1: no colour 'pink'"},
        {nullptr, "picture ../a.png 4 4 back\n",
         "line 1: picture PATH.png|.jpg W H COLOUR (sides 1 to 1024, a relative path)"},
        {nullptr, "picture /a.png 4 4 back\n",
         "line 1: picture PATH.png|.jpg W H COLOUR (sides 1 to 1024, a relative path)"},
        {nullptr, "picture a.png 2000 4 back\n",
         "line 1: picture PATH.png|.jpg W H COLOUR (sides 1 to 1024, a relative path)"},
        {nullptr, "picture a.png 4 4 back\nrect 2 2 3 1 back\n", "line 2: rect X Y W H COLOUR inside its picture"},
        {nullptr, "picture a.png 4 4 back\ncircle 1 1 1 back\n", "line 2: unknown command 'circle'"},
        {nullptr, "picture a.png 4 4 back\npicture b.png 4 4 back\npicture a.png 2 2 back\n",
         "line 3: picture 'a.png' described twice"},
        {nullptr, "picture a.gif 4 4 back\n",
         "line 1: picture PATH.png|.jpg W H COLOUR (sides 1 to 1024, a relative path)"},
        {nullptr, "sheet 2 0.5\n", "line 1: sheet before any picture"},
        {nullptr, "picture a.png 4 4 back\nsheet 1 0.5\n",
         "line 2: sheet N DELAY (2 to 64 frames, 0.01 to 10 s a frame)"},
        {nullptr, "picture a.png 130 4 back\nsheet 65 0.5\n",
         "line 2: sheet N DELAY (2 to 64 frames, 0.01 to 10 s a frame)"},
        {nullptr, "picture a.png 4 4 back\nsheet 2 0\n",
         "line 2: sheet N DELAY (2 to 64 frames, 0.01 to 10 s a frame)"},
        {nullptr, "picture a.png 4 4 back\nsheet 2 0.5s\n",
         "line 2: sheet N DELAY (2 to 64 frames, 0.01 to 10 s a frame)"},
        {nullptr, "picture a.png 4 4 back\nsheet 2 11\n",
         "line 2: sheet N DELAY (2 to 64 frames, 0.01 to 10 s a frame)"},
        {nullptr, "picture a.png 5 4 back\nsheet 2 0.5\n", "line 2: a sheet is one PNG whose width its frames divide"},
        {nullptr, "picture a.jpg 4 4 back\nsheet 2 0.5\n", "line 2: a sheet is one PNG whose width its frames divide"},
        {nullptr, "picture a.png 4 4 back\nsheet 2 0.5\nsheet 4 0.5\n",
         "line 3: a sheet is one PNG whose width its frames divide"},
    };
    for (const Row& row : rows) {
        // Fresh outputs for each row, so a message or a picture left by an earlier row cannot
        // satisfy or upset this one.
        std::string error;
        std::map<std::string, kelvohost::Rgb> parsed;
        std::vector<kelvohost::Picture> pictures;
        if (row.colours)
            EXPECT_FALSE(kelvohost::ParseColours(row.colours, parsed, error)) << row.colours;
        else
            EXPECT_FALSE(kelvohost::ParsePictures(row.pictures, table, pictures, error)) << row.pictures;
        // The whole message is compared, line number included, so rewording a parser error means
        // changing its row too.
        EXPECT_EQ(row.error, error);
    }
}

// A sheet's frames left to right under its file name, and the animation over
// them, as the engine's loaders read them ("ani/<Value>.plist" and
// "ani/<Value>_ani.plist" of a frame-animation section).
TEST(HostPictures, ASheetWritesItsFramesAndItsAnimation) {
    const auto table = colours("back 17 34 51\n");
    std::vector<kelvohost::Picture> pictures;
    std::string error;
    // The sheet line applies to the picture before it: 40 pixels over 2 frames gives frames 20
    // wide and 10 high. The JPEG after it stays plain.
    ASSERT_TRUE(kelvohost::ParsePictures("picture ani/arrow.png 40 10 back\nsheet 2 0.25\npicture b.jpg 2 2 back\n",
                                         table, pictures, error))
        << error;
    ASSERT_EQ(2u, pictures.size());
    const kelvohost::Picture& sheet = pictures[0];
    EXPECT_FALSE(kelvohost::IsJpeg(sheet));
    EXPECT_EQ("ani/arrow.plist", kelvohost::SheetPlistPath(sheet));
    EXPECT_EQ("ani/arrow_ani.plist", kelvohost::AnimationPlistPath(sheet));
    // Compared as one string, so key order and line breaks count. The second frame starts at x 20,
    // and the texture is named without its "ani/" folder.
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>frames</key>\n<dict>\n"
        "<key>arrow0000</key>\n<dict><key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key>"
        "<string>{0,0}</string><key>sourceSize</key><string>{20,10}</string></dict>\n"
        "<key>arrow0001</key>\n<dict><key>frame</key><string>{{20,0},{20,10}}</string><key>offset</key>"
        "<string>{0,0}</string><key>sourceSize</key><string>{20,10}</string></dict>\n"
        "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>1</integer><key>textureFileName</key>"
        "<string>arrow.png</string></dict>\n</dict>\n</plist>\n",
        kelvohost::SheetPlist(sheet));
    // The frame names must equal the keys of the sheet's list above, as they are the only link
    // between the two files.
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>animations</key>\n<dict>\n<key>arrow_ani</key>\n<dict><key>delay</key><real>0.25</real>"
        "<key>frames</key><array><string>arrow0000</string><string>arrow0001</string></array></dict>\n"
        "</dict>\n<key>properties</key>\n<dict><key>format</key><integer>1</integer></dict>\n</dict>\n"
        "</plist>\n",
        kelvohost::AnimationPlist(sheet));
    // A plain picture has neither list; a JPEG is written as one.
    const kelvohost::Picture& jpeg = pictures[1];
    EXPECT_TRUE(kelvohost::IsJpeg(jpeg));
    EXPECT_EQ("", kelvohost::SheetPlistPath(jpeg));
    EXPECT_EQ("", kelvohost::SheetPlist(jpeg));
    EXPECT_EQ("", kelvohost::AnimationPlist(jpeg));
}

TEST(HostPictures, TheSamplePackageDescriptionIsWhole) {
    std::map<std::string, kelvohost::Rgb> table;
    std::vector<kelvohost::Picture> pictures;
    std::string error;
    // The colours must parse first, as the pictures are resolved against this table.
    ASSERT_TRUE(
        kelvohost::ParseColours(testsupport::readFile(testsupport::sourcePath("res/host/colours.txt")), table, error))
        << error;
    ASSERT_TRUE(kelvohost::ParsePictures(testsupport::readFile(testsupport::sourcePath("res/host/pictures.txt")), table,
                                         pictures, error))
        << error;
    // Each node of a screen has its own colour, so a probe tells them apart.
    std::set<std::string> used;
    for (const kelvohost::Picture& picture : pictures) {
        // insert reports false for a name already present. Fills and rects of all pictures share
        // the one set, so even a rect in its own picture's fill colour fails.
        EXPECT_TRUE(used.insert(picture.colour).second) << picture.path;
        for (const kelvohost::PictureRect& rect : picture.rects) EXPECT_TRUE(used.insert(rect.colour).second);
    }
    // The names in the set are distinct, so a larger table means that some colour is drawn by no
    // picture.
    EXPECT_EQ(table.size(), used.size()) << "every colour of the table is used once";
}
