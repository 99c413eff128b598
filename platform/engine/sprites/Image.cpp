#include "engine/sprites/Image.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

extern "C" {
#include <jpeglib.h>
}
#include <csetjmp>

#include "engine/services/FileUtils.h"
#include "engine/base/Macros.h"

namespace engine {

// ---- private helpers ----

namespace {
struct PngReader {
    const uint8_t* data;
    size_t length;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader->offset + count > reader->length) png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

void pngWarning(png_structp, png_const_charp) {}

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void jpegFail(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

void pngAppend(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void pngFlush(png_structp) {}

// Encoders build the whole file in memory and replace the target in one step,
// so that a failed save never leaves a truncated picture where a good one was.
bool saveEncoded(const std::string& path, const void* bytes, size_t size) {
    if (FileUtils::writeFileAtomically(path, bytes, size)) return true;
    ENGINE_LOG("Image: cannot write \"%s\"", path.c_str());
    return false;
}

bool encodingFailed(const char* format, const std::string& path) {
    ENGINE_LOG("Image: %s encoding of \"%s\" failed", format, path.c_str());
    ENGINE_LOG("Image: cannot write \"%s\"", path.c_str());
    return false;
}

bool endsWith(const std::string& text, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    return true;
}
}  // namespace

// ---- decoding ----

bool Image::initWithImageFile(const std::string& path, bool premultiply) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOG("Image: cannot open \"%s\"", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!initWithImageData(bytes.data(), bytes.size(), premultiply)) {
        ENGINE_LOG("Image: \"%s\" is not a picture", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const void* data, size_t length, bool premultiplyAlpha) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool ok = false;
    if (length >= 8 && png_sig_cmp(bytes, 0, 8) == 0)
        ok = decodePNG(bytes, length);
    else if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        ok = decodeJPEG(bytes, length);
    if (!ok) {
        m_pixels.clear();
        m_width = m_height = 0;
        return false;
    }
    m_premultiplied = false;
    if (premultiplyAlpha && m_hasAlpha) {
        premultiply(m_pixels.data(), m_pixels.size() / 4);
        m_premultiplied = true;
    }
    return true;
}

bool Image::decodePNG(const uint8_t* data, size_t length) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngReader reader{data, length, 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, pngRead);
    png_read_info(png, info);
    const png_byte colorType = png_get_color_type(png, info);
    const png_byte depth = png_get_bit_depth(png, info);
    m_hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Everything becomes 8-bit RGBA.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    m_width = static_cast<int>(png_get_image_width(png, info));
    m_height = static_cast<int>(png_get_image_height(png, info));
    m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
    rows.resize(m_height);
    for (int y = 0; y < m_height; ++y) rows[y] = &m_pixels[static_cast<size_t>(y) * m_width * 4];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return m_width > 0 && m_height > 0;
}

bool Image::decodeJPEG(const uint8_t* data, size_t length) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    m_width = static_cast<int>(info.output_width);
    m_height = static_cast<int>(info.output_height);
    m_hasAlpha = false;
    m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 0xFF);
    std::vector<uint8_t> row(static_cast<size_t>(m_width) * 3);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rowPointer = row.data();
        jpeg_read_scanlines(&info, &rowPointer, 1);
        uint8_t* out = &m_pixels[static_cast<size_t>(y) * m_width * 4];
        for (int x = 0; x < m_width; ++x) std::memcpy(out + x * 4, &row[x * 3], 3);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return m_width > 0 && m_height > 0;
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    m_pixels.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    m_hasAlpha = true;
    m_premultiplied = premultiplied;
    return true;
}

void Image::premultiply(uint8_t* rgba, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* p = rgba + i * 4;
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
    }
}

// ---- encoding ----

bool Image::saveToFile(const std::string& path, bool toRGB) const {
    if (m_pixels.empty()) return false;
    if (endsWith(path, ".png")) return writePNG(path, m_pixels.data(), m_width, m_height, !toRGB);
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) return writeJPEG(path, m_pixels.data(), m_width, m_height);
    ENGINE_LOG("Image: cannot save \"%s\": only .png and .jpg", path.c_str());
    return false;
}

bool Image::writePNG(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> encoded;
    std::vector<uint8_t> rgb;
    std::vector<png_bytep> rows(height);
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return encodingFailed("PNG", path);
    }
    png_set_write_fn(png, &encoded, pngAppend, pngFlush);
    png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (!withAlpha) {
        rgb.resize(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    }
    for (int y = 0; y < height; ++y)
        rows[y] = withAlpha ? const_cast<png_bytep>(rgba + static_cast<size_t>(y) * width * 4)
                            : &rgb[static_cast<size_t>(y) * width * 3];
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return saveEncoded(path, encoded.data(), encoded.size());
}

bool Image::writeJPEG(const std::string& path, const uint8_t* rgba, int width, int height, int quality) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    // libjpeg grows this buffer with malloc; ours to free, after a failure too.
    struct Encoded {
        unsigned char* data = nullptr;
        unsigned long size = 0;
        ~Encoded() { std::free(data); }
    } encoded;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return encodingFailed("JPEG", path);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &encoded.data, &encoded.size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* in = rgba + static_cast<size_t>(info.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) std::memcpy(&row[x * 3], in + x * 4, 3);
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return saveEncoded(path, encoded.data, encoded.size);
}

}  // namespace engine
