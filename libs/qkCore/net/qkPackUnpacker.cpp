/*
 * Installs a zip pack in steps that can be cut short and taken up again. install() checks the
 * pack's directory, unpacks it into a staging folder, flushes that to disk, writes a list of names
 * and renames each file into place, version files last. The list is the turning point: before it
 * exists no installed file has been touched and the staging folder can be thrown away; after that,
 * finishMove() can carry the move on. Since install() starts by deleting the staging folder,
 * finishMove() has to run first if an interrupted move is to be completed.
 */
#include "net/qkPackUnpacker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "base/qkLogger.h"

namespace qk {

namespace {

constexpr size_t kReadBuffer = 64 * 1024;
// Unpacked entries sit one level below the staging folder, so no entry name can collide with the
// move list beside them.
constexpr const char* kFilesFolder = "files/";
// readMoveList compares this line whole, so a list with any other header counts as damaged and
// finishMove drops its staging folder.
constexpr const char* kListHeader = "moves 1";
// Last line of a complete list. An entry may itself be named "end", since the reader checks the
// final line and takes the ones between as names.
constexpr const char* kListEnd = "end";

// lstat looks at the link itself, so a link whose target is gone still counts as existing.
bool pathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A link to a folder is not a folder here, which makes inTheWay refuse entries that would pass
// through one.
bool isFolder(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Answers -1 for a missing path or anything but a regular file, which callers tell apart from an
// empty file's 0. Unlike the two checks above, stat follows links.
long long fileLength(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

// The folder part of path, with its '/'.
std::string parentOf(const std::string& path) {
    // A trailing '/' is skipped first, so "a/b/" gives "a/" and not itself. Loops that climb with
    // this function rely on the path getting shorter at each step.
    size_t end = path.size() > 1 && path.back() == '/' ? path.size() - 1 : path.size();
    return path.substr(0, path.rfind('/', end - 1) + 1);
}

// Removes path and everything below it, never following a link. True when
// nothing is left.
bool removeTree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
    std::string folder = path.back() == '/' ? path : path + "/";
    if (DIR* dir = opendir(folder.c_str())) {
        // The names are collected before anything is deleted, so the folder does not change while
        // readdir is walking it.
        std::vector<std::string> names;
        while (dirent* e = readdir(dir))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(dir);
        for (const std::string& name : names) removeTree(folder + name);
    }
    // Failures below need no tracking: rmdir refuses a folder that still holds something, so one
    // leftover makes each level above it answer false too.
    return rmdir(folder.c_str()) == 0;
}

// Flushing a folder makes the names in it durable, meaning files created there or renamed into it;
// flushing a file covers its contents. Installing needs both.
bool syncPath(const std::string& path, bool folder) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a
        // signal that came before any byte was written just repeats the call.
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Compares the whole entry name, so a file of the same name inside a subfolder is moved like any
// other.
bool isVersionFile(const std::string& name) {
    return name == qkPackUnpacker::kVersionFiles[0] || name == qkPackUnpacker::kVersionFiles[1];
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Bytes an unprivileged writer may still use on the file system of folder.
unsigned long long freeBytes(const std::string& folder) {
    // A failed query answers 0, which leaves no room in readEntries' bound and so refuses any pack
    // that declares content.
    struct statvfs fs;
    if (statvfs(folder.c_str(), &fs) != 0) return 0;
    return static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_frsize);
}

// makeFolders, skipped when the deepest folder of path is among those made
// already (a pack of thousands of files in a few folders).
bool makeFoldersOnce(const std::string& path, std::set<std::string>* made) {
    // The set holds folders without their trailing '/'. After "/w/a/b.txt" it contains "/w" and
    // "/w/a", and the next file in "/w/a" returns here without a system call.
    size_t last = path.rfind('/');
    if (last == std::string::npos || made->count(path.substr(0, last))) return true;
    if (!qkPackUnpacker::makeFolders(path)) return false;
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        made->insert(path.substr(0, at));
    return true;
}

}  // namespace

// folder has to end in '/', because the staging path and the move targets are made by plain
// concatenation.
qkPackUnpacker::qkPackUnpacker(std::string folder, std::string packName, std::vector<std::string> reserved)
    : m_folder(std::move(folder)), m_packName(std::move(packName)), m_reserved(std::move(reserved)) {}

std::string qkPackUnpacker::stagingFolder() const { return m_folder + m_packName + kStagingSuffix + "/"; }

bool qkPackUnpacker::isSafeEntryName(const char* name, size_t length, std::string* clean) {
    // Takes an explicit length instead of stopping at a NUL, so a NUL inside the name reaches the
    // control character check below and is refused.
    std::string text(name, length);
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.empty() || text[0] == '/') return false;
    // Control characters (the move list is one name a line) and NUL.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    if (text.size() >= 2 && text[1] == ':') return false;  // a drive prefix
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        // Compares whole path parts, so "a/../b" is refused while "a..b" passes. The loop also
        // runs for the empty part after a trailing '/', where start equals the text's size.
        if (text.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    // Written on success only: a refused name leaves *clean as it was. The result has '/' in place
    // of '\'.
    if (clean) *clean = text;
    return true;
}

bool qkPackUnpacker::makeFolders(const std::string& path) {
    // Makes each prefix that ends before a '/', so "/w/a/b.txt" makes "/w/a" but not "b.txt", and
    // a path ending in '/' is made in full.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string folder = path.substr(0, at);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
        struct stat st;
        // EEXIST also comes back when a file has the name, so what is there must prove to be a
        // folder.
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

bool qkPackUnpacker::isReserved(const std::string& entry) const {
    // The first path part decides, so reserving a name covers everything below it: "a/b/c" is
    // judged as "a". Names that would land in a staging folder are refused too, as the move reads
    // from there.
    std::string first = entry.substr(0, entry.find('/'));
    if (first == m_packName || endsWith(first, kStagingSuffix)) return true;
    // The start removes every "*.tmp" under the writable folder as a save
    // that was cut short: such an entry would vanish at the next start.
    if (endsWith(entry, ".tmp")) return true;
    return std::find(m_reserved.begin(), m_reserved.end(), first) != m_reserved.end();
}

bool qkPackUnpacker::inTheWay(const Entry& entry) const {
    // Every folder on the way must be a folder (or missing), and a file may
    // not land on a folder: a rename could not replace either.
    for (size_t at = entry.name.find('/'); at != std::string::npos; at = entry.name.find('/', at + 1)) {
        std::string folder = m_folder + entry.name.substr(0, at);
        if (pathExists(folder) && !isFolder(folder)) return true;
    }
    // Needs a name that is not empty; readEntries calls this after isSafeEntryName has refused
    // empty ones.
    return entry.name.back() != '/' && isFolder(m_folder + entry.name);
}

// ---- install ---------------------------------------------------------------

qkPackUnpacker::Result qkPackUnpacker::install(const std::string& zipPath, const std::string& version,
                                               const Limits& limits, const MoveGate& gate) {
    // Whatever an earlier run left goes first, its move list included, so old staged files can't
    // mix with this pack.
    std::string staging = stagingFolder();
    if (!removeTree(staging)) {
        qkLogger::log("can not remove the staging folder %s", staging.c_str());
        return Result::kFailed;
    }
    long long zipLength = fileLength(zipPath);
    unzFile zip = zipLength > 0 ? unzOpen64(zipPath.c_str()) : nullptr;
    if (!zip) {
        qkLogger::log("can not open downloaded zip file %s", zipPath.c_str());
        return Result::kFailed;
    }
    qkLogger::log("start uncompressing");
    std::vector<Entry> entries;
    bool staged = readEntries(zip, static_cast<unsigned long long>(zipLength), limits, &entries) && stage(zip, entries);
    unzClose(zip);
    std::vector<std::string> order;
    // Two passes put the version files at the end and keep the pack's order otherwise. move()
    // relies on this: a new version file in place then means that the files it speaks for are in
    // place as well.
    for (const Entry& e : entries)
        if (!isVersionFile(e.name)) order.push_back(e.name);
    for (const Entry& e : entries)
        if (isVersionFile(e.name)) order.push_back(e.name);
    if (!staged || !writeMoveList(version, order)) {
        removeTree(staging);
        return Result::kFailed;
    }
    // From here on a failure or a stop keeps the staging folder and its list, because part of the
    // pack may already be in place.
    Result result = move(order, gate);
    if (result == Result::kInstalled) qkLogger::log("end uncompressing");
    return result;
}

// Reads the central directory only: every name and size is checked before
// a byte is unpacked.
bool qkPackUnpacker::readEntries(void* handle, unsigned long long zipLength, const Limits& limits,
                                 std::vector<Entry>* entries) {
    unzFile zip = static_cast<unzFile>(handle);
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        qkLogger::log("can not read file global info of the pack");
        return false;
    }
    if (global.number_entry == 0 || global.number_entry > kMaxEntries) {
        qkLogger::log("refuse a pack of %llu entries", static_cast<unsigned long long>(global.number_entry));
        return false;
    }
    unsigned long long room = freeBytes(m_folder);
    // The smaller of the caller's limit and the free space less a margin. With no more room than
    // the margin the bound is 0; subtracting unchecked would wrap to a huge number.
    unsigned long long bound = std::min(limits.totalBytes, room > kFreeSpaceMargin ? room - kFreeSpaceMargin : 0);
    unsigned long long total = 0;
    std::set<std::string> seen;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        unz_file_info64 info;
        char name[kMaxNameBytes + 1];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            qkLogger::log("can not read file info");
            return false;
        }
        Entry entry;
        entry.size = info.uncompressed_size;
        // The order of these tests matters: the length is checked before the buffer is read that
        // far, and isSafeEntryName fills entry.name for the tests after it. Duplicates are found
        // on the converted name, so "a\b" and "a/b" collide.
        if (info.size_filename > kMaxNameBytes || !isSafeEntryName(name, info.size_filename, &entry.name) ||
            isReserved(entry.name) || !seen.insert(entry.name).second || inTheWay(entry)) {
            // Shown on one line whatever it holds.
            std::string shown(name, std::min<size_t>(info.size_filename, kMaxNameBytes));
            for (char& ch : shown)
                if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
            qkLogger::log("refuse zip entry %s", shown.c_str());
            return false;
        }
        if (!checkSizes(entry, info.compressed_size, zipLength, limits, bound, &total)) return false;
        entries->push_back(entry);
        if (i + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK) {
            qkLogger::log("can not read next file");
            return false;
        }
    }
    return true;
}

// The sizes come from the pack: the unpacked total against the bound, the
// compressed size against the pack itself, the ratio against the limit.
bool qkPackUnpacker::checkSizes(const Entry& entry, unsigned long long compressed, unsigned long long zipLength,
                                const Limits& limits, unsigned long long bound, unsigned long long* total) {
    // Readers of the totals below can rely on *total never exceeding bound, as an entry is added
    // only if it fits in what is left.
    if (compressed > zipLength) {
        qkLogger::log("refuse zip entry %s: %llu compressed bytes in a pack of %llu", entry.name.c_str(), compressed,
                      zipLength);
        return false;
    }
    // Subtracting from the bound can't wrap, whereas adding a huge declared size to the total
    // could. With a bound of 100 and a total of 60, an entry of 40 passes and one of 41 is
    // refused.
    if (entry.size > bound - *total) {
        if (entry.size > limits.totalBytes - std::min(*total, limits.totalBytes))
            qkLogger::log("refuse the pack at zip entry %s: it unpacks to more than the limit of %llu bytes",
                          entry.name.c_str(), limits.totalBytes);
        else
            qkLogger::log("refuse the pack at zip entry %s: it unpacks to more than the %llu bytes free",
                          entry.name.c_str(), bound);
        return false;
    }
    *total += entry.size;
    unsigned ratio = limits.ratio;
    // size > compressed * ratio, without the product.
    if (ratio > 0 && entry.size > kRatioFloor && entry.size / ratio + (entry.size % ratio != 0) > compressed) {
        qkLogger::log("refuse zip entry %s: %llu bytes from %llu compressed, more than %u times", entry.name.c_str(),
                      entry.size, compressed, ratio);
        return false;
    }
    return true;
}

bool qkPackUnpacker::stage(void* handle, const std::vector<Entry>& entries) {
    unzFile zip = static_cast<unzFile>(handle);
    std::string files = stagingFolder() + kFilesFolder;
    std::vector<std::string> written;
    // Folders to flush at the end; a set, since many files share the same parents.
    std::set<std::string> folders{stagingFolder(), files};
    std::set<std::string> made;
    // readEntries left the handle at the last entry. Going back to the first keeps the zip's
    // position in step with the index into entries.
    if (unzGoToFirstFile(zip) != UNZ_OK) {
        qkLogger::log("can not read file info");
        return false;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        std::string path = files + entry.name;
        if (!makeFoldersOnce(path, &made)) {
            qkLogger::log("can not create directory %s", parentOf(path).c_str());
            return false;
        }
        for (std::string folder = parentOf(path); folder.size() > files.size(); folder = parentOf(folder))
            folders.insert(folder);
        if (entry.name.back() != '/') {
            if (!stageFile(zip, entry, path)) return false;
            written.push_back(path);
        }
        if (i + 1 < entries.size() && unzGoToNextFile(zip) != UNZ_OK) {
            qkLogger::log("can not read next file");
            return false;
        }
    }
    // Writing back began as each file closed; these wait for it.
    for (const std::string& path : written)
        if (!syncPath(path, false)) {
            qkLogger::log("can not flush %s", path.c_str());
            return false;
        }
    // Files and folders must both be on disk before install() writes the move list, because
    // finishMove takes the list as proof that the staged files are complete.
    for (const std::string& folder : folders)
        if (!syncPath(folder, true)) {
            qkLogger::log("can not flush %s", folder.c_str());
            return false;
        }
    return true;
}

bool qkPackUnpacker::stageFile(void* handle, const Entry& entry, const std::string& path) {
    unzFile zip = static_cast<unzFile>(handle);
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        qkLogger::log("can not open file %s", entry.name.c_str());
        return false;
    }
    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        qkLogger::log("can not open destination file %s", path.c_str());
        unzCloseCurrentFile(zip);
        return false;
    }
    std::vector<char> buffer(kReadBuffer);
    unsigned long long total = 0;
    bool ok = true;
    for (;;) {
        int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            qkLogger::log("can not read zip file %s, error code is %d", entry.name.c_str(), n);
            ok = false;
            break;
        }
        if (n == 0) break;
        total += static_cast<unsigned long long>(n);
        // The declared size is what checkSizes counted against the space, so unpacking stops at
        // the first block that goes beyond it and that block is not written.
        if (total > entry.size) {
            qkLogger::log("zip entry %s holds more than the %llu bytes it declares", entry.name.c_str(), entry.size);
            ok = false;
            break;
        }
        if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) {
            qkLogger::log("can not write destination file %s", path.c_str());
            ok = false;
            break;
        }
    }
    // Closing the entry checks its CRC.
    int closed = unzCloseCurrentFile(zip);
    // An earlier error has been logged already and stands; the result of the close counts only
    // when reading went through.
    if (ok && closed != UNZ_OK) {
        qkLogger::log("can not read zip file %s, error code is %d", entry.name.c_str(), closed);
        ok = false;
    }
    if (ok && total != entry.size) {
        qkLogger::log("zip entry %s holds %llu bytes, it declares %llu", entry.name.c_str(), total, entry.size);
        ok = false;
    }
    // Start writing back now; stage() waits for all files at once, cheaper
    // than a wait per file.
    if (ok) sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    // close runs whatever ok says, so the descriptor is not leaked, and it can report a write
    // error that came late.
    if (::close(out) != 0 && ok) {
        qkLogger::log("can not write destination file %s", path.c_str());
        ok = false;
    }
    return ok;
}

// ---- the move list ---------------------------------------------------------

bool qkPackUnpacker::writeMoveList(const std::string& version, const std::vector<std::string>& order) {
    // For version "1.2" and one file "a.txt" the lines are "moves 1", "version 1.2", "a.txt" and
    // "end". One name a line works because isSafeEntryName refuses newlines.
    std::string text = std::string(kListHeader) + "\nversion " + version + "\n";
    for (const std::string& name : order) text += name + "\n";
    text += std::string(kListEnd) + "\n";
    std::string staging = stagingFolder();
    std::string list = staging + kMoveList;
    std::string temporary = list + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The contents are flushed before the rename; otherwise a power cut could leave the final name
    // on a file whose data was lost. The folder is flushed after it, so the list is durable before
    // the first file moves.
    bool ok = fd >= 0 && writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    // Renamed whole: a list is there complete or not at all.
    ok = ok && rename(temporary.c_str(), list.c_str()) == 0 && syncPath(staging, true);
    if (!ok) qkLogger::log("can not write the move list %s", list.c_str());
    return ok;
}

bool qkPackUnpacker::readMoveList(std::string* version, std::vector<std::string>* order) {
    std::string list = stagingFolder() + kMoveList;
    // A missing list gives -1 and is refused below along with an empty one.
    long long length = fileLength(list);
    // Our own file, but read as outside input: a size the list of kMaxEntries
    // longest names could have at most.
    if (length <= 0 || static_cast<unsigned long long>(length) > (kMaxEntries + 3) * (kMaxNameBytes + 16)) return false;
    std::string text(static_cast<size_t>(length), '\0');
    FILE* file = fopen(list.c_str(), "rb");
    bool read = file && fread(&text[0], 1, text.size(), file) == text.size();
    if (file) fclose(file);
    if (!read) return false;
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) return false;  // every line ends in a newline
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const std::string versionTag = "version ";
    // Three lines are the least a list can have: header, version and end. A version line with
    // nothing after the tag is refused.
    if (lines.size() < 3 || lines.front() != kListHeader || lines.back() != kListEnd ||
        lines[1].compare(0, versionTag.size(), versionTag) != 0 || lines[1].size() == versionTag.size())
        return false;
    *version = lines[1].substr(versionTag.size());
    // Names are checked again because move() joins them to the storage folder as they are. On
    // false, version and order may already be partly filled, so callers must not use them.
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        std::string name;
        if (!isSafeEntryName(lines[i].data(), lines[i].size(), &name) || isReserved(name)) return false;
        order->push_back(name);
    }
    return true;
}

// ---- the move --------------------------------------------------------------

qkPackUnpacker::Result qkPackUnpacker::move(const std::vector<std::string>& order, const MoveGate& gate) {
    std::string files = stagingFolder() + kFilesFolder;
    // Storage folders whose entries changed: flushed before the version
    // files move, and again at the end.
    std::set<std::string> touched;
    std::set<std::string> made;
    // Emptying the set after success lets the second flush cover just the folders changed since
    // the first.
    auto flush = [&]() {
        for (const std::string& folder : touched)
            if (!syncPath(folder, true)) {
                qkLogger::log("can not flush %s", folder.c_str());
                return false;
            }
        touched.clear();
        return true;
    };
    bool versionsReached = false;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string& name = order[i];
        // Runs once, ahead of the first version file: the other files' new names must be on disk
        // before a version file can announce them. Without this a power cut could keep the version
        // and lose a file.
        if (!versionsReached && isVersionFile(name)) {
            versionsReached = true;
            if (!flush()) return Result::kFailed;
        }
        // Asked before each entry, folders included, with its place in the order. On a stop the
        // entries before i are in place and the rest stay staged for finishMove.
        if (gate && !gate(i)) return Result::kStopped;
        std::string target = m_folder + name;
        // Folders made here are new entries of their parents.
        for (std::string folder = name.back() == '/' ? target : parentOf(target);
             folder.size() > m_folder.size() && !pathExists(folder); folder = parentOf(folder))
            touched.insert(parentOf(folder));
        // The folders are made after the loop above, which knows new ones by their absence. For
        // "a/b/c.txt" with neither folder present it notes "a/" for the new "b", then the storage
        // folder for the new "a".
        if (!makeFoldersOnce(target, &made)) {
            qkLogger::log("can not create directory %s", parentOf(target).c_str());
            return Result::kFailed;
        }
        if (name.back() == '/') continue;
        std::string source = files + name;
        // This makes the move repeatable: a file gone from staging but present at its target was
        // moved by an earlier run. Missing in both places, it can't be recovered from here.
        if (!pathExists(source)) {
            if (pathExists(target)) continue;  // moved before a kill
            qkLogger::log("the staged entry %s is missing", name.c_str());
            return Result::kFailed;
        }
        // The staging folder lies inside the storage folder, so this is normally a rename within
        // one file system, which replaces an existing file in one step without copying.
        if (rename(source.c_str(), target.c_str()) != 0) {
            qkLogger::log("can not move %s into place: %s", name.c_str(), strerror(errno));
            return Result::kFailed;
        }
        touched.insert(parentOf(target));
    }
    if (!flush()) return Result::kFailed;
    std::string staging = stagingFolder();
    // The list goes first: a staging folder without one is only removed.
    if (unlink((staging + kMoveList).c_str()) != 0 || !syncPath(staging, true) || !removeTree(staging))
        qkLogger::log("can not remove the staging folder %s", staging.c_str());
    // A failed clean-up is logged but does not fail the install, as the entries are in place and
    // flushed. If the list survived, a later finishMove walks it again and skips the files already
    // moved.
    return Result::kInstalled;
}

qkPackUnpacker::Recovery qkPackUnpacker::finishMove(std::string* version) {
    std::string staging = stagingFolder();
    if (!pathExists(staging)) return Recovery::kNothing;
    // Without a list, either the unpack did not get as far as the move or a finished move was cut
    // off while cleaning up. Neither leaves anything to move.
    if (!pathExists(staging + kMoveList)) {
        bool removed = removeTree(staging);
        qkLogger::log("%s the staging folder %s of an unpack that did not end", removed ? "removed" : "can not remove",
                      staging.c_str());
        return Recovery::kNothing;
    }
    std::vector<std::string> order;
    if (!readMoveList(version, &order)) {
        removeTree(staging);
        qkLogger::log("the move list in %s is damaged; the staging folder is removed", staging.c_str());
        return Recovery::kFailed;
    }
    // No gate is passed, so this move can't be stopped half-way by the caller. If it fails, the
    // list stays and the next call tries again; version is then set although the move is not
    // complete.
    if (move(order, nullptr) != Result::kInstalled) return Recovery::kFailed;
    qkLogger::log("finished moving version %s of %s into place", version->c_str(), m_packName.c_str());
    return Recovery::kFinished;
}

}  // namespace qk
