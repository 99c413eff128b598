/*
 * Feeds the Image decoder broken, oversized and sound pictures and checks the result, the emptied
 * state and the log. Sound files come from Image's own writers, and small helpers then patch their
 * headers, cut them short or insert junk. Oversized pictures are therefore tiny files whose
 * headers merely claim a huge size. A refusal must leave width 0, no data and exactly one log
 * line, which the tests count with a LogRecorder created just before the call.
 */
#include "engine/sprites/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using engine::Image;

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Values wrap at 256 and differ between neighbours: the first pixel is 0, 7, 14, 21 and the second
// 29, 36, 43, 50. Swapped channels or shifted pixels therefore show up. Alpha varies too, so
// scaling colour by alpha would break an exact comparison.
Bytes gradient(int w, int h) {
    Bytes rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + i / 4);
    return rgba;
}

// Small pictures written by our encoders, as bytes.
Bytes png(int w, int h) {
    testsupport::TempDir dir;
    const Bytes rgba = gradient(w, h);
    EXPECT_TRUE(Image::writePNG(dir.path() + "p.png", rgba.data(), w, h, true));
    return readAll(dir.path() + "p.png");
}

Bytes jpeg(int w, int h) {
    testsupport::TempDir dir;
    const Bytes rgba = gradient(w, h);
    EXPECT_TRUE(Image::writeJPEG(dir.path() + "p.jpg", rgba.data(), w, h));
    return readAll(dir.path() + "p.jpg");
}

// Writes big-endian, as PNG stores its numbers: 60000 becomes 00 00 EA 60. The caller makes sure
// that four bytes exist at the offset.
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// The IHDR is the first chunk: length at 8, type at 12, data at 16, CRC at 29.
Bytes pngClaiming(uint32_t w, uint32_t h) {
    Bytes b = png(2, 2);
    put32(b, 16, w);
    put32(b, 20, h);
    // The CRC covers the 4 type bytes and the 13 data bytes, 17 in all from offset 12. With a
    // stale CRC the picture would be refused for the checksum and never reach the size limits.
    put32(b, 29, uint32_t(crc32(0, &b[12], 17)));
    return b;
}

// Scans from just after the two-byte start marker and returns the offset of the 0xFF. A missing
// marker fails the test and gives 0.
size_t jpegMarker(const Bytes& b, uint8_t marker) {
    for (size_t i = 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == marker) return i;
    ADD_FAILURE() << "no marker " << int(marker);
    return 0;
}

// The baseline frame header holds the height and the width, big-endian.
Bytes jpegClaiming(uint16_t w, uint16_t h, size_t keep) {
    Bytes b = jpeg(16, 16);
    const size_t sof = jpegMarker(b, 0xC0);
    // After FF C0 come two length bytes and one precision byte, so the height starts at offset 5
    // and the width at 7. A side of 20000 is stored as 4E 20.
    b[sof + 5] = uint8_t(h >> 8), b[sof + 6] = uint8_t(h);
    b[sof + 7] = uint8_t(w >> 8), b[sof + 8] = uint8_t(w);
    // A keep beyond the end leaves the file whole instead of padding it with zeros.
    b.resize(std::min(keep, b.size()));
    return b;
}

// Takes its own copy, so the good picture can be reused. Keep must not exceed the size, or resize
// would add zeros.
Bytes cut(Bytes b, size_t keep) {
    b.resize(keep);
    return b;
}

// A JFIF revision 3.x: libjpeg warns, the pixels are whole.
Bytes withUnknownJfifRevision(Bytes b) {
    const uint8_t jfif[] = {'J', 'F', 'I', 'F', 0};
    auto at = std::search(b.begin(), b.end(), std::begin(jfif), std::end(jfif));
    EXPECT_NE(b.end(), at);
    // The major revision byte follows the five bytes of the "JFIF" tag and its zero.
    if (at != b.end()) at[5] = 3;
    return b;
}

// The bytes go in front of the marker's 0xFF, so the marker itself stays intact. libjpeg only
// warns about them, yet the picture must be refused, unlike one with an unknown JFIF revision.
Bytes withJunkBefore(Bytes b, uint8_t marker) {
    const size_t at = jpegMarker(b, marker);
    b.insert(b.begin() + long(at), {0x12, 0x34, 0x56});
    return b;
}

TEST(Image, HostileAndDamagedPicturesAreRefusedWithOneLogLine) {
    // Each case names a piece of the expected log line, so a picture refused for the wrong reason
    // fails too. The side cases and the budget cases are kept apart: kMaxSide + 1 by 1 has few
    // pixels, while 4096 x 4096 passes the side check and fails on its area.
    const Bytes goodPng = png(32, 24);
    const Bytes goodJpeg = jpeg(64, 48);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"PNG claiming 60000 x 60000", pngClaiming(60000, 60000), "user limit"},
        {"PNG side above the largest texture", pngClaiming(Image::kMaxSide + 1, 1), "user limit"},
        {"PNG within the sides, over the pixel budget", pngClaiming(4096, 4096), "budget"},
        {"PNG cut inside its pixels", cut(goodPng, goodPng.size() / 2), "PNG"},
        {"PNG cut after its signature", cut(goodPng, 8), "PNG"},
        {"JPEG claiming 20000 x 20000, truncated", jpegClaiming(20000, 20000, 644), "largest side"},
        {"JPEG within the sides, over the pixel budget", jpegClaiming(4096, 4096, 100000), "budget"},
        {"JPEG cut inside its pixels", cut(goodJpeg, goodJpeg.size() * 2 / 3), "Premature end"},
        {"JPEG with extraneous bytes before a marker", withJunkBefore(goodJpeg, 0xC0), "extraneous bytes"},
        {"JPEG signature only", Bytes{0xFF, 0xD8, 0xFF}, "JPEG"},
        {"random bytes", Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09}, "neither PNG nor JPEG"},
        {"nothing", Bytes{}, "neither PNG nor JPEG"},
    };
    for (const Case& c : cases) {
        testsupport::LogRecorder logs;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(0, image.getWidth()) << c.name;
        EXPECT_EQ(nullptr, image.getData()) << c.name;
        // ASSERT, because the next checks read the first line.
        ASSERT_EQ(1u, logs.lines().size()) << c.name;
        EXPECT_NE(std::string::npos, logs.lines()[0].find("Image: picture data refused: ")) << logs.lines()[0];
        EXPECT_NE(std::string::npos, logs.lines()[0].find(c.reason)) << c.name << ": " << logs.lines()[0];
    }
}

TEST(Image, GoodPicturesStillDecodeAndAFailureAfterOneLeavesItEmpty) {
    struct Case {
        const char* name;
        Bytes bytes;
        int width, height;
    } cases[] = {
        {"PNG", png(32, 24), 32, 24},
        {"JPEG", jpeg(64, 48), 64, 48},
        {"PNG at the largest side", png(Image::kMaxSide, 1), Image::kMaxSide, 1},
        {"JPEG with an unknown JFIF revision (a harmless warning)", withUnknownJfifRevision(jpeg(8, 8)), 8, 8},
    };
    for (const Case& c : cases) {
        testsupport::LogRecorder logs;
        Image image;
        ASSERT_TRUE(image.initWithImageData(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(c.width, image.getWidth()) << c.name;
        EXPECT_EQ(c.height, image.getHeight()) << c.name;
        EXPECT_TRUE(logs.lines().empty()) << c.name;
        // The same Image is loaded again on purpose: the refused half must also clear the size and
        // pixels of the picture before it.
        const Bytes bad = cut(c.bytes, c.bytes.size() / 2);
        EXPECT_FALSE(image.initWithImageData(bad.data(), bad.size())) << c.name;
        EXPECT_EQ(0, image.getWidth()) << c.name;
        EXPECT_EQ(nullptr, image.getData()) << c.name;
    }
    // Pixels survive the round trip exactly through PNG.
    const Bytes rgba = gradient(5, 3);
    testsupport::TempDir dir;
    ASSERT_TRUE(Image::writePNG(dir.path() + "g.png", rgba.data(), 5, 3, true));
    Image image;
    ASSERT_TRUE(image.initWithImageFile(dir.path() + "g.png", false));
    EXPECT_EQ(rgba, Bytes(image.getData(), image.getData() + rgba.size()));
}

TEST(Image, AFileThatIsRefusedNamesItselfInItsOneLine) {
    testsupport::TempDir dir;
    const Bytes bomb = pngClaiming(60000, 60000);
    const std::string path = dir.path() + "bomb.png";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bomb.data()), long(bomb.size()));
    testsupport::LogRecorder logs;
    Image image;
    EXPECT_FALSE(image.initWithImageFile(path));
    ASSERT_EQ(1u, logs.lines().size());
    EXPECT_NE(std::string::npos, logs.lines()[0].find("\"" + path + "\" is not a usable picture")) << logs.lines()[0];
}

// A package file may name a folder where a picture belongs ("pic/", "..").
TEST(Image, AFolderIsRefusedWithItsOneLine) {
    testsupport::TempDir dir;
    // Both spellings name the same existing folder, one ending in a slash and one in a dot.
    for (const std::string& path : {dir.path(), dir.path() + "."}) {
        SCOPED_TRACE(path);
        testsupport::LogRecorder logs;
        Image image;
        EXPECT_FALSE(image.initWithImageFile(path));
        ASSERT_EQ(1u, logs.lines().size());
        EXPECT_NE(std::string::npos, logs.lines()[0].find("Image: \"" + path + "\" is not a file")) << logs.lines()[0];
    }
}

}  // namespace
