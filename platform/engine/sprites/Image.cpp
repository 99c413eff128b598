/*
 * Turns PNG and JPEG bytes into 8-bit RGBA pixels and writes such pixels back out as either
 * format. File and memory input meet in decode, which picks a decoder by the leading bytes,
 * empties the image on failure and premultiplies on request. libpng and libjpeg report errors by
 * jumping, so each decoder is split in two: an outer method owns the state, an inner one sets the
 * jump point and does the work. Saving encodes fully into memory before the target file is
 * touched.
 */
#include "engine/sprites/Image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}
#include <csetjmp>

#include "engine/services/FileUtils.h"
#include "engine/base/Macros.h"

namespace engine {

// ---- private helpers ----

namespace {
// A cursor over bytes owned by the caller. offset never exceeds length, which keeps the
// subtraction in pngRead from wrapping.
struct PngReader {
    const uint8_t* data;
    size_t length;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding offset and count, a sum that could overflow.
    // With length 100 and offset 90, a request for 20 exceeds the 10 left, and png_error does not
    // return.
    if (count > reader->length - reader->offset) png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

// Everything a decode needs lives here, made before the error handler's jump
// point: a jump back skips no destructor and leaks nothing.
struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    char reason[160] = "";
    char warning[100] = "";  // the first one: libpng explains a refused header here
    // Also serves the early return in decodePNG, where either pointer may still be null.
    ~PngDecode() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// libpng requires that an error handler does not return. The message is therefore stored in the
// decode state, where it survives the jump back to readPNG.
void pngFail(png_structp png, png_const_charp message) {
    auto* decode = static_cast<PngDecode*>(png_get_error_ptr(png));
    if (decode->warning[0])
        std::snprintf(decode->reason, sizeof decode->reason, "PNG: %s (%s)", message, decode->warning);
    else
        std::snprintf(decode->reason, sizeof decode->reason, "PNG: %s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp png, png_const_charp message) {
    auto* decode = static_cast<PngDecode*>(png_get_error_ptr(png));
    if (decode && !decode->warning[0]) std::snprintf(decode->warning, sizeof decode->warning, "%s", message);
}

// Passed to libpng in place of its default handler, which would print warnings to stderr.
void pngWriteWarning(png_structp, png_const_charp) {}

// manager must stay the first member: jpegFail gets a pointer to it from libjpeg and casts that to
// the whole struct. The 8 extra characters in reason make room for the "JPEG: " prefix.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char reason[JMSG_LENGTH_MAX + 8];
};

void jpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::snprintf(error->reason, sizeof error->reason, "JPEG: %s", text);
    // Lands in readJPEG or writeJPEG, whichever set the jump point. libjpeg does not expect
    // error_exit to return.
    longjmp(error->jump, 1);
}

// Level -1 is libjpeg's warning. Those about the data itself (premature end,
// extraneous bytes, bad codes, a broken progression) mean the rest of the
// picture would be filler: they fail the decode. The others (an unknown JFIF
// revision or Adobe transform, a bad colour profile) and trace messages
// (levels 0 and up) are dropped.
void jpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_TOO_MUCH_DATA: jpegFail(info); break;
    default: break;
    }
}

struct JpegDecode {
    jpeg_decompress_struct info;
    JpegError error;
    std::vector<uint8_t> row;
    JpegDecode() {
        // The zeroed struct lets the destructor run even if creation failed:
        // jpeg_destroy_decompress does nothing while the memory manager pointer is null.
        std::memset(&info, 0, sizeof info);
        error.reason[0] = '\0';
    }
    ~JpegDecode() { jpeg_destroy_decompress(&info); }
};

// The size check every decoder makes before allocating for the picture.
bool sizeAcceptable(unsigned long width, unsigned long height, char* reason, size_t size) {
    // The reason is written when the size is refused. The product is taken in 64 bits, since 65536
    // x 65536 would wrap to 0 in 32.
    if (width == 0 || height == 0)
        std::snprintf(reason, size, "empty picture (%lu x %lu)", width, height);
    else if (width > unsigned(Image::kMaxSide) || height > unsigned(Image::kMaxSide))
        std::snprintf(reason, size, "%lu x %lu is beyond the largest side %d", width, height, Image::kMaxSide);
    else if (uint64_t(width) * height > Image::kMaxPixels)
        std::snprintf(reason, size, "%lu x %lu is beyond the budget of %zu pixels", width, height, Image::kMaxPixels);
    else
        return true;
    return false;
}

void pngAppend(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Has to be given although it does nothing: libpng's default flush would treat the output vector
// as a FILE.
void pngFlush(png_structp) {}

// Encoders build the whole file in memory and replace the target in one step,
// so that a failed save never leaves a truncated picture where a good one was.
bool saveEncoded(const std::string& path, const void* bytes, size_t size) {
    if (FileUtils::writeFileAtomically(path, bytes, size)) return true;
    ENGINE_LOG("Image: cannot write \"%s\"", path.c_str());
    return false;
}

// Always answers false, so that the encoders can return its result directly.
bool encodingFailed(const char* format, const std::string& path) {
    ENGINE_LOG("Image: %s encoding of \"%s\" failed", format, path.c_str());
    ENGINE_LOG("Image: cannot write \"%s\"", path.c_str());
    return false;
}

// Lower-cases the text but not the suffix, so suffixes must be passed in lower case; "A.PNG" then
// matches ".png".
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
    // A folder opens as a stream here, then its first read throws.
    std::error_code error;
    // The overload with an error code does not throw; a path that does not exist goes on to the
    // open below and fails there.
    if (std::filesystem::is_directory(path, error)) {
        ENGINE_LOG("Image: \"%s\" is not a file", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOG("Image: cannot open \"%s\"", path.c_str());
        return false;
    }
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration. An empty file gives length 0, which decode refuses.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes.data(), bytes.size(), premultiply, path.c_str());
}

bool Image::initWithImageData(const void* data, size_t length, bool premultiplyAlpha) {
    return decode(static_cast<const uint8_t*>(data), length, premultiplyAlpha, nullptr);
}

bool Image::decode(const uint8_t* bytes, size_t length, bool premultiplyAlpha, const char* name) {
    // This text stays in place when neither signature matches; otherwise the decoder that fails
    // overwrites it.
    char reason[200] = "neither PNG nor JPEG";
    bool ok = false;
    if (bytes && length >= 8 && png_sig_cmp(bytes, 0, 8) == 0)
        ok = decodePNG(bytes, length, reason, sizeof reason);
    else if (bytes && length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        ok = decodeJPEG(bytes, length, reason, sizeof reason);
    if (!ok) {
        // The swap frees the memory, which clear would not do. A picture held before the call is
        // lost too, and saveToFile then refuses the empty image.
        std::vector<uint8_t>().swap(m_pixels);
        m_width = m_height = 0;
        if (name)
            ENGINE_LOG("Image: \"%s\" is not a usable picture: %s", name, reason);
        else
            ENGINE_LOG("Image: picture data refused: %s", reason);
        return false;
    }
    m_premultiplied = false;
    // For an opaque picture premultiplying would change nothing, so the pass is skipped and the
    // flag stays false.
    if (premultiplyAlpha && m_hasAlpha) {
        premultiply(m_pixels.data(), m_pixels.size() / 4);
        m_premultiplied = true;
    }
    return true;
}

bool Image::decodePNG(const uint8_t* data, size_t length, char* reason, size_t reasonSize) {
    // Both objects live in this frame, outside the one that holds the jump point, so they are
    // still valid after an error and are released on every return.
    PngDecode d;
    PngReader reader{data, length, 0};
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, pngFail, pngWarning);
    if (d.png) d.info = png_create_info_struct(d.png);
    if (!d.png || !d.info) {
        std::snprintf(reason, reasonSize, "PNG: out of memory");
        return false;
    }
    if (!readPNG(&d, &reader)) {
        std::snprintf(reason, reasonSize, "%s", d.reason);
        return false;
    }
    return true;
}

// Everything after the jump point; locals here are not used after a jump.
bool Image::readPNG(void* decodeState, void* readerState) {
    auto* d = static_cast<PngDecode*>(decodeState);
    // pngFail comes back here with the reason already filled in. The jump point must be set before
    // the calls below, as any of them may report an error.
    if (setjmp(png_jmpbuf(d->png))) return false;
    png_structp png = d->png;
    png_infop info = d->info;
    // libpng refuses larger headers itself and bounds what ancillary chunks
    // may allocate (compressed text and profiles can inflate without end).
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // These limits have to be in place before png_read_info, which already handles ancillary
    // chunks. 4u << 20 is 4194304 bytes.
    png_set_chunk_cache_max(png, 256);
    png_set_chunk_malloc_max(png, 4u << 20);
    png_set_read_fn(png, readerState, pngRead);
    png_read_info(png, info);
    // Adds the tests for an empty picture and for the total pixel count, before m_pixels is sized
    // from the header.
    if (!sizeAcceptable(png_get_image_width(png, info), png_get_image_height(png, info), d->reason, sizeof d->reason))
        return false;
    const png_byte colorType = png_get_color_type(png, info);
    const png_byte depth = png_get_bit_depth(png, info);
    // Transparency can come from an alpha channel or from a tRNS chunk, which marks palette
    // entries or one colour as transparent.
    m_hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Everything becomes 8-bit RGBA.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Scales as well as widens: a 2-bit grey of 2 becomes 170.
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Pictures without either kind of transparency get an opaque fourth byte. Every route must end
    // at four bytes per pixel, because the rows below are spaced for that.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transformations asked for above, so they must all be requested before this call.
    png_read_update_info(png, info);
    m_width = static_cast<int>(png_get_image_width(png, info));
    m_height = static_cast<int>(png_get_image_height(png, info));
    // The cast makes the whole product size_t: 3000 x 2000 needs 24000000 bytes.
    m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
    d->rows.resize(m_height);
    // The row pointers point into m_pixels, which must not be resized until the picture has been
    // read.
    for (int y = 0; y < m_height; ++y) d->rows[y] = &m_pixels[static_cast<size_t>(y) * m_width * 4];
    png_read_image(png, d->rows.data());
    // Reads on to the end of the file, so data cut off after the last row still fails the decode.
    png_read_end(png, nullptr);
    return true;
}

bool Image::decodeJPEG(const uint8_t* data, size_t length, char* reason, size_t reasonSize) {
    JpegDecode d;
    // The error manager must be attached before jpeg_create_decompress, which may already report
    // an error. jpeg_std_error fills in all handlers, so the two replacements come after it.
    d.info.err = jpeg_std_error(&d.error.manager);
    d.error.manager.error_exit = jpegFail;
    d.error.manager.emit_message = jpegMessage;
    if (!readJPEG(&d, data, length)) {
        std::snprintf(reason, reasonSize, "%s", d.error.reason);
        return false;
    }
    return true;
}

bool Image::readJPEG(void* decodeState, const uint8_t* data, size_t length) {
    auto* d = static_cast<JpegDecode*>(decodeState);
    if (setjmp(d->error.jump)) return false;
    jpeg_decompress_struct* info = &d->info;
    jpeg_create_decompress(info);
    // Progressive pictures keep every coefficient in memory: bound that too.
    info->mem->max_memory_to_use = static_cast<long>(kMaxPixels) * 3 * 2 * 2;
    jpeg_mem_src(info, const_cast<unsigned char*>(data), static_cast<unsigned long>(length));
    jpeg_read_header(info, TRUE);
    if (!sizeAcceptable(info->image_width, info->image_height, d->error.reason, sizeof d->error.reason)) return false;
    // Must stand between reading the header, which sets a default, and starting the decompression.
    // Grey pictures are converted too; libjpeg has no conversion from CMYK to RGB, so those fail
    // through jpegFail.
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    m_width = static_cast<int>(info->output_width);
    m_height = static_cast<int>(info->output_height);
    m_hasAlpha = false;
    // The fill supplies the opaque alpha, as the copy below writes three bytes of each four.
    m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 0xFF);
    d->row.resize(static_cast<size_t>(m_width) * 3);
    while (info->output_scanline < info->output_height) {
        // Taken before the read, which advances output_scanline.
        const int y = static_cast<int>(info->output_scanline);
        JSAMPROW rowPointer = d->row.data();
        if (jpeg_read_scanlines(info, &rowPointer, 1) != 1) {
            std::snprintf(d->error.reason, sizeof d->error.reason, "JPEG: no scanline %d", y);
            return false;
        }
        uint8_t* out = &m_pixels[static_cast<size_t>(y) * m_width * 4];
        for (int x = 0; x < m_width; ++x) std::memcpy(out + x * 4, &d->row[x * 3], 3);
    }
    // Reads up to the end marker; if that is missing, the resulting warning fails the decode
    // through jpegMessage.
    jpeg_finish_decompress(info);
    return true;
}

// Copies the pixels, so rgba must hold width * height * 4 bytes but need not outlive the call.
// Refused arguments leave the current picture as it was, unlike a failed decode.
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
        // Adding 127 rounds to the nearest value: 100 at alpha 254 gives 25527 / 255 = 100, where
        // plain division would give 99. Alpha itself is left alone.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
    }
}

// ---- encoding ----

bool Image::saveToFile(const std::string& path, bool toRGB) const {
    // The file ending chooses the format. toRGB matters for PNG; a JPEG is written without alpha
    // either way.
    if (m_pixels.empty()) return false;
    if (endsWith(path, ".png")) return writePNG(path, m_pixels.data(), m_width, m_height, !toRGB);
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) return writeJPEG(path, m_pixels.data(), m_width, m_height);
    ENGINE_LOG("Image: cannot save \"%s\": only .png and .jpg", path.c_str());
    return false;
}

bool Image::writePNG(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The buffers are declared before setjmp, so an error jump skips none of their destructors.
    std::vector<uint8_t> encoded;
    std::vector<uint8_t> rgb;
    std::vector<png_bytep> rows(height);
    // The null tests come first because png_jmpbuf needs a valid png. Creation failures and later
    // encoding errors share this exit.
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
        // Drops the fourth byte of each pixel: for pixel 5, bytes 20 to 22 move to 15 to 17.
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
    // Starting from null and 0 makes libjpeg allocate the buffer itself. The final pointer and
    // size are set by jpeg_finish_compress, so neither may be used before it.
    jpeg_mem_dest(&info, &encoded.data, &encoded.size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and would overwrite a quality set earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline, which both selects the source row and ends
        // the loop.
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
