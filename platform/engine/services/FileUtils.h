// File utilities of the engine stand-in: the writable folder, the resource
// search order and whole-file reads.
//
// A relative resource name is looked up in each search folder in order; the
// first hit wins, so the writable folder placed first lets downloaded files
// replace packaged ones. Relative search folders hang below the resource root.
// All members are thread-safe (one lock); the downloader thread writes files
// while the main thread resolves names.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    // The process instance; created on first use. Never fails.
    static FileUtils& shared();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // The app's writable folder, always ending in "/". Defaults to
    // "$HOME/.kelvo/" (or "/tmp/kelvo/" without HOME); the folder is not
    // created by these calls.
    std::string getWritablePath() const;
    // An empty path restores the default; a "/" is appended when missing.
    // Purges the path cache.
    void setWritablePath(const std::string& path);

    // The folder that relative search folders hang below (default: the
    // process's working folder, "" ). Ends in "/" unless empty.
    std::string getResourceRoot() const;
    void setResourceRoot(const std::string& path);

    // Search folders in lookup order. Each is kept ending in "/" (an empty
    // entry stands for the resource root itself). The default order is {""}.
    std::vector<std::string> getSearchPaths() const;
    void setSearchPaths(const std::vector<std::string>& paths);
    // Adds a folder at the end, or at the front when front is true; a folder
    // already present moves instead of doubling.
    void addSearchPath(const std::string& path, bool front = false);

    // Resolution folders tried inside every search folder, in order (for
    // pictures made for several screen sizes). Each is kept ending in "/"
    // (an empty entry: the search folder itself), without doubles. The
    // default order is {""}. Purges the path cache.
    std::vector<std::string> getSearchResolutionsOrder() const;
    void setSearchResolutionsOrder(const std::vector<std::string>& order);
    // Adds a resolution folder at the end; one already present stays where it is.
    void addSearchResolutionsOrder(const std::string& order);

    // Waits first for the save writer's pending saves of the name
    // (SaveWriter.h), so a file just saved is found and read whole.
    // Absolute names come back unchanged; otherwise the first existing
    // candidate of search folder x resolution folder x name, search folders
    // outermost, both in their order; the name itself when none exists.
    // A relative name with a ".." part gives "" (one log line).
    std::string fullPathForFilename(const std::string& filename);

    // The folder of relativeFile followed by filename; an absolute filename
    // passes unchanged.
    std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const;

    // True for a regular file. A relative name is resolved along the search
    // order first.
    bool isFileExist(const std::string& path);
    bool isAbsolutePath(const std::string& path) const;

    // Reads the whole file (relative names resolved first). False, with out
    // emptied, when the file cannot be opened or read; with the missing-file
    // notice on, a file that cannot be opened logs one line.
    bool getFileData(const std::string& path, std::vector<unsigned char>* out);

    // Replaces the file at fullPath with n bytes of data: writes
    // "<fullPath>.tmp", syncs it and renames it over the old file, so a crash
    // or a full disk leaves the previous file whole. False (temporary file
    // removed, old file untouched) on any failure. Missing folders are not made.
    // A save of the file still pending in the save writer goes first.
    // A "<fullPath>.tmp" already there (a kill between an earlier write and
    // its rename) is removed first, with one log line, and never written
    // through; a folder of that name makes the save fail. Saves of the process
    // run one at a time, so such a temporary is never another thread's.
    static bool writeFileAtomically(const std::string& fullPath, const void* data, size_t n);
    // The start's half of the above: removes every "<name>.tmp" file or link
    // under folder (links are not followed), one log line each, and answers
    // how many went; saves wait for it. Application::run does this for the
    // writable folder.
    static size_t removeStaleTemporaries(const std::string& folder);

    // The missing-file notice (off by default).
    void setPopupNotify(bool notify) { m_popupNotify = notify; }
    bool isPopupNotify() const { return m_popupNotify; }

    // Forgets every resolved name (after a download replaced files).
    void purgeCachedEntries();

private:
    FileUtils();
    std::string searchFolderLocked(const std::string& folder) const;

    mutable std::mutex m_mutex;
    std::string m_writablePath;
    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
    std::vector<std::string> m_resolutionsOrder;
    std::map<std::string, std::string> m_fullPathCache;
    std::atomic<bool> m_popupNotify{false};
};

}  // namespace engine
