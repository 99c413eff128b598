// A decoded picture: RGBA8 pixels, first row = top of the picture. PNG is read
// and written with libpng, JPEG with libjpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Image : public Object {
public:
    // Decoding limits, checked against the header before anything is
    // allocated: the largest texture side the engine draws and a pixel budget
    // (32 MiB of RGBA).
    static constexpr int kMaxSide = 4096;
    static constexpr size_t kMaxPixels = size_t(4096) * 2048;

    Image() = default;

    // Decodes a PNG or JPEG file; false with one log line when the file is
    // missing, not a picture, damaged or truncated (libjpeg's corrupt-data
    // warnings included) or beyond the limits. Alpha is premultiplied when
    // premultiply is true.
    bool initWithImageFile(const std::string& path, bool premultiply = true);
    // The same from bytes in memory.
    bool initWithImageData(const void* data, size_t length, bool premultiply = true);
    // Copies RGBA8 rows (top first); the caller states whether they are premultiplied.
    bool initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultipliedAlpha() const { return m_premultiplied; }
    const uint8_t* getData() const { return m_pixels.data(); }
    std::vector<uint8_t>& pixels() { return m_pixels; }

    // Writes ".png" (RGBA, or RGB when toRGB) or ".jpg"/".jpeg" (RGB) by the
    // extension; false with a log line on failure. Premultiplied pixels are written
    // as they are.
    bool saveToFile(const std::string& path, bool toRGB = false) const;

    // Encodes RGBA8 rows (top first) as a PNG file; false with a log line on failure,
    // a file already at path then left as it was (the encoders write beside it and rename).
    static bool writePNG(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha);
    // Encodes RGBA8 rows as a baseline JPEG (alpha dropped).
    static bool writeJPEG(const std::string& path, const uint8_t* rgba, int width, int height, int quality = 90);
    // Multiplies colour by alpha in place.
    static void premultiply(uint8_t* rgba, size_t pixelCount);

private:
    // name: the file for the log line, null for data.
    bool decode(const uint8_t* bytes, size_t length, bool premultiplyAlpha, const char* name);
    bool decodePNG(const uint8_t* data, size_t length, char* reason, size_t reasonSize);
    bool decodeJPEG(const uint8_t* data, size_t length, char* reason, size_t reasonSize);
    // The parts after the decoders' jump points (state: their decode records).
    bool readPNG(void* decodeState, void* readerState);
    bool readJPEG(void* decodeState, const uint8_t* data, size_t length);

    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
};

}  // namespace engine
