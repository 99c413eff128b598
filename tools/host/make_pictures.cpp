// Writes the sample package's pictures (PNG, JPEG, and the property lists
// of frame sheets) from their description:
//   make_pictures COLOURS PICTURES OUT_FOLDER
// Exits 1 with one line on a bad description or a picture it cannot write.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Pictures.h"
#include "engine/sprites/Image.h"

namespace {

bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // A failed open makes the write fail too, so it needs no check of its own. The flush pushes
    // buffered bytes out now, because an error met later in the destructor would go unreported.
    return file.write(text.data(), static_cast<std::streamsize>(text.size())) && file.flush();
}

// A picture, and a sheet's property lists beside it.
bool writePicture(const std::filesystem::path& out, const kelvohost::Picture& picture,
                  const std::map<std::string, kelvohost::Rgb>& colours) {
    const std::filesystem::path path = out / picture.path;
    std::error_code code;
    // The error_code form does not throw. Its result is not examined: if the folder is missing,
    // the write below fails and reports it.
    std::filesystem::create_directories(path.parent_path(), code);
    const std::vector<uint8_t> rgba = kelvohost::DrawPicture(picture, colours);
    if (kelvohost::IsJpeg(picture)) {
        if (!engine::Image::writeJPEG(path.string(), rgba.data(), picture.width, picture.height, 100)) return false;
    } else {
        engine::Image image;
        if (!image.initWithRawData(rgba.data(), picture.width, picture.height, false) ||
            !image.saveToFile(path.string()))
            return false;
    }
    // ParsePictures leaves frames at 0 without a sheet line, and the plist paths would then be
    // empty.
    if (picture.frames == 0) return true;
    return writeText(out / kelvohost::SheetPlistPath(picture), kelvohost::SheetPlist(picture)) &&
           writeText(out / kelvohost::AnimationPlistPath(picture), kelvohost::AnimationPlist(picture));
}

// Binary mode keeps the bytes as they are, and *out changes only once the file has opened.
bool readText(const char* path, std::string* out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    *out = text.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_pictures COLOURS PICTURES OUT_FOLDER\n");
        return 1;
    }
    std::string colourText, pictureText, error;
    // The second file is not tried when the first fails, so the message names both.
    if (!readText(argv[1], &colourText) || !readText(argv[2], &pictureText)) {
        std::fprintf(stderr, "make_pictures: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::map<std::string, kelvohost::Rgb> colours;
    std::vector<kelvohost::Picture> pictures;
    // Colours must come before pictures, which are checked against this table. Both texts are
    // parsed in full before anything is written, so a bad description leaves the output folder
    // untouched.
    if (!kelvohost::ParseColours(colourText, colours, error)) {
        std::fprintf(stderr, "make_pictures: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!kelvohost::ParsePictures(pictureText, colours, pictures, error)) {
        std::fprintf(stderr, "make_pictures: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    const std::filesystem::path out = argv[3];
    // Stops at the first failure; pictures written before it stay on disk.
    for (const kelvohost::Picture& picture : pictures)
        if (!writePicture(out, picture, colours)) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", (out / picture.path).string().c_str());
            return 1;
        }
    return 0;
}
