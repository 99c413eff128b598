/*
 * Turns file names into full paths, reads whole files and replaces files through a temporary. A
 * lookup tries each search folder with each resolution folder and caches the hits; the setters
 * that change those folders clear the cache, as an old hit may no longer be the first match.
 * Reading goes through the same lookup, while writing takes a full path as given. Two locks are in
 * use: m_mutex guards the paths and the cache, and saveMutex() keeps saves and the sweep of
 * leftover temporaries apart.
 */
#include "engine/services/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/base/Macros.h"

#include "engine/services/SaveWriter.h"

namespace engine {

namespace {

// Folders are later joined by plain concatenation, so they must end in a slash. An empty path
// stays empty: a slash would turn "no folder" into the file system's root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string defaultWritablePath() {
    const char* home = std::getenv("HOME");
    // HOME set to "/h" and to "/h/" give the same folder; an unset or empty HOME falls through to
    // /tmp.
    if (home && *home) return withSlash(home) + ".kelvo/";
    return "/tmp/kelvo/";
}

// A relative name with a ".." part could reach outside every search folder
// (names come from downloaded tables too).
bool leavesItsFolder(const std::string& name) {
    // Compares whole parts between slashes: "a/../b" is refused at its second part, while "a..b"
    // passes. A ".." counts even where the path as a whole would stay inside.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a regular file counts as one; a folder does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Shared by the save and the sweep: after a change here, the sweep no longer recognises
// temporaries left under the former suffix.
constexpr const char kTemporarySuffix[] = ".tmp";

// One save at a time in the process: a temporary that a save or the sweep
// meets is then never one that another thread is still writing.
std::mutex& saveMutex() {
    static std::mutex mutex;
    return mutex;
}

bool isTemporaryName(const std::string& name) {
    // sizeof counts the terminating zero, hence the minus one: n is 4. A name must be longer than
    // that, so "a.tmp" matches and a bare ".tmp" does not.
    const size_t n = sizeof kTemporarySuffix - 1;
    return name.size() > n && name.compare(name.size() - n, n, kTemporarySuffix) == 0;
}

// Removes what an interrupted save left at temp: a file or a link, never a
// folder. False only when something stays in the way.
bool removeStaleTemporary(const std::string& temp) {
    struct stat st;
    // lstat looks at a link itself, so a link whose target is gone is still found and removed.
    if (::lstat(temp.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode) || ::unlink(temp.c_str()) != 0) return false;
    ENGINE_LOG("FileUtils: removed \"%s\", the temporary of a save that was cut short", temp.c_str());
    return true;
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

// Both lists start with one empty entry, which makes the first lookup try the resource root
// itself. With either list empty the nested loops in fullPathForFilename() would try nothing.
FileUtils::FileUtils() : m_writablePath(defaultWritablePath()), m_searchPaths{""}, m_resolutionsOrder{""} {}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = path.empty() ? defaultWritablePath() : withSlash(path);
    m_fullPathCache.clear();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resourceRoot;
}

void FileUtils::setResourceRoot(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resourceRoot = withSlash(path);
    m_fullPathCache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchPaths;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths.clear();
    for (const auto& p : paths) {
        std::string folder = withSlash(p);
        // Compared after the slash is added, so "a" and "a/" are one folder; the first position
        // wins.
        if (std::find(m_searchPaths.begin(), m_searchPaths.end(), folder) == m_searchPaths.end())
            m_searchPaths.push_back(folder);
    }
    m_fullPathCache.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string folder = withSlash(path);
    // Adding a known folder moves it: with "a/" and "b/" listed, adding "b" in front gives "b/",
    // "a/".
    m_searchPaths.erase(std::remove(m_searchPaths.begin(), m_searchPaths.end(), folder), m_searchPaths.end());
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), folder);
    else
        m_searchPaths.push_back(folder);
    m_fullPathCache.clear();
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resolutionsOrder;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resolutionsOrder.clear();
    for (const auto& r : order) {
        std::string folder = withSlash(r);
        if (std::find(m_resolutionsOrder.begin(), m_resolutionsOrder.end(), folder) == m_resolutionsOrder.end())
            m_resolutionsOrder.push_back(folder);
    }
    m_fullPathCache.clear();
}

void FileUtils::addSearchResolutionsOrder(const std::string& order) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string folder = withSlash(order);
    // Unlike addSearchPath(), a known entry keeps its place.
    if (std::find(m_resolutionsOrder.begin(), m_resolutionsOrder.end(), folder) == m_resolutionsOrder.end())
        m_resolutionsOrder.push_back(folder);
    m_fullPathCache.clear();
}

// The caller must hold m_mutex, as m_resourceRoot is read here; locking it again would deadlock.
std::string FileUtils::searchFolderLocked(const std::string& folder) const {
    if (!folder.empty() && folder[0] == '/') return folder;
    return m_resourceRoot + folder;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    // Comes before m_mutex is taken, so that waiting here does not block other users of the paths.
    SaveWriter::waitForFile(filename);
    if (filename.empty() || isAbsolutePath(filename)) return filename;
    if (leavesItsFolder(filename)) {
        ENGINE_LOG("FileUtils: \"%s\" leaves the search folders, not looked up", filename.c_str());
        return "";
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    auto cached = m_fullPathCache.find(filename);
    // A hit is returned without looking at the disk again; purgeCachedEntries() forces a fresh
    // search.
    if (cached != m_fullPathCache.end()) return cached->second;
    for (const auto& folder : m_searchPaths) {
        const std::string base = searchFolderLocked(folder);
        // The folder outranks the resolution: with folders "a/", "b/" and resolutions "hd/", "",
        // the order is a/hd/, a/, b/hd/, b/.
        for (const auto& resolution : m_resolutionsOrder) {
            std::string candidate = base + resolution + filename;
            if (isRegularFile(candidate)) {
                m_fullPathCache[filename] = candidate;
                return candidate;
            }
        }
    }
    // A miss is not cached: the file may be downloaded later.
    return filename;
}

// Joins text only, with no search: "t.png" beside "maps/one.tmx" gives "maps/t.png".
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const {
    if (isAbsolutePath(filename)) return filename;
    size_t slash = relativeFile.find_last_of('/');
    if (slash == std::string::npos) return filename;
    return relativeFile.substr(0, slash + 1) + filename;
}

bool FileUtils::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    // The check is needed even after a lookup, since a miss returns the name unchanged and a
    // cached file may be gone by now.
    return isRegularFile(fullPathForFilename(path));
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

bool FileUtils::getFileData(const std::string& path, std::vector<unsigned char>* out) {
    if (!out) return false;
    // Cleared first, so a failed read leaves no old bytes behind. An empty file gives true and an
    // empty vector.
    out->clear();
    if (path.empty()) return false;
    std::string full = fullPathForFilename(path);
    FILE* file = std::fopen(full.c_str(), "rb");
    if (!file) {
        if (m_popupNotify) ENGINE_LOG("FileUtils: cannot open %s", path.c_str());
        return false;
    }
    // One allocation for a file of known size (the chunks below still decide).
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0) out->reserve(static_cast<size_t>(size));
        // Without going back to the start, the loop below would read nothing.
        std::fseek(file, 0, SEEK_SET);
    }
    bool ok = true;
    unsigned char chunk[16 * 1024];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) out->insert(out->end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and a partial
    // read is dropped.
    if (std::ferror(file)) {
        ok = false;
        out->clear();
    }
    std::fclose(file);
    return ok;
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const void* data, size_t n) {
    if (fullPath.empty() || (n > 0 && !data)) return false;
    SaveWriter::waitForFile(fullPath);
    // The temporary lies beside the target, so rename stays within one folder and swaps the file
    // in one step: a reader finds the old content or the new, not a part.
    const std::string temp = fullPath + kTemporarySuffix;
    std::lock_guard<std::mutex> lock(saveMutex());
    if (!removeStaleTemporary(temp)) return false;
    // Made here and now: a link or file planted in between is refused, not followed.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        // The temporary already exists at this point, and if left behind it would wait for the
        // next save or sweep.
        std::remove(temp.c_str());
        return false;
    }
    bool ok = n == 0 || std::fwrite(data, 1, n, file) == n;
    // "&& ok" stands last so that the call runs even after an earlier failure; fclose in
    // particular must run to release the file.
    ok = std::fflush(file) == 0 && ok;
    // fflush hands the buffer to the system and fsync then sends it to the disk. Both come before
    // the rename, so that the target's name is not given to data still unwritten.
    ok = ::fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

size_t FileUtils::removeStaleTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    size_t removed = 0;
    std::error_code error;
    std::lock_guard<std::mutex> lock(saveMutex());
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // An error ends the sweep early with the count so far; a folder that does not exist gives 0.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!isTemporaryName(it->path().filename().string())) continue;
        // The status of the entry itself, not of a link's target: a link to a folder is removed as
        // a link, while a real folder named like a temporary is skipped.
        const fs::file_status status = it->symlink_status(error);
        if (error) break;
        if (!fs::is_regular_file(status) && !fs::is_symlink(status)) continue;
        if (removeStaleTemporary(it->path().string())) ++removed;
    }
    return removed;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fullPathCache.clear();
}

}  // namespace engine
