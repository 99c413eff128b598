// Installs a downloaded resource pack as a whole. Every entry is checked
// (name, sizes, ratio, CRC) and unpacked into a staging folder inside the
// storage folder; only a pack that passed all of it is moved into place,
// from a move list written before the first move, with the version files
// last. A failed pack leaves the storage folder as it was; a move cut short
// by a kill is finished by finishMove() at the next start.
//
// On disk, beside the pack "<name>.zip" in the storage folder:
//   "<name>.zip.unpack/files/..."  the staged entries
//   "<name>.zip.unpack/moves"      the move list (written whole, then renamed)
// The move list is text, one item a line:
//   "moves 1", "version <text>", one line per entry in move order (a folder
//   entry ends in '/'), "end".
//
// Not thread-safe: one instance per call site, used by one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qk {

class qkPackUnpacker {
public:
    // A pack may not unpack to more than this in all (a setting of the
    // downloader), nor past the storage's free space less kFreeSpaceMargin.
    static constexpr unsigned long long kDefaultTotalBytes = 1ULL << 30;
    // An entry may not unpack to more than this many times its compressed size...
    static constexpr unsigned kDefaultRatio = 100;
    // ...unless it unpacks to at most this (a small table of blanks is no bomb).
    static constexpr unsigned long long kRatioFloor = 64ULL << 10;
    static constexpr unsigned long long kFreeSpaceMargin = 64ULL << 20;
    static constexpr unsigned long long kMaxEntries = 100000;
    // Longest entry name, in bytes.
    static constexpr size_t kMaxNameBytes = 511;
    static constexpr const char* kStagingSuffix = ".unpack";
    static constexpr const char* kMoveList = "moves";
    // Moved after every other entry: their content says which version is installed.
    static constexpr const char* kVersionFiles[2] = {"main.ver", "patch.ver"};

    struct Limits {
        unsigned long long totalBytes = kDefaultTotalBytes;
        unsigned ratio = kDefaultRatio;
    };
    enum class Result {
        kInstalled,  // every entry is in place and on disk
        kFailed,     // one log line says why
        kStopped,    // the move gate stopped it, as a kill would
    };
    enum class Recovery {
        kNothing,   // no move was left (a staging folder without a list is removed)
        kFinished,  // the move is done; *version holds its version
        kFailed,    // the list stays for the next start; one log line says why
    };
    // Asked before each move with the number of entries moved so far; false
    // stops the install there, leaving everything as a kill would.
    using MoveGate = std::function<bool(size_t moved)>;

    // folder: the storage folder, ending in '/'; packName: the pack's file
    // name in it (its staging folder is named after it). Top-level entry
    // names in reserved (files the caller keeps there), the pack's own name
    // and any name ending in kStagingSuffix are refused.
    qkPackUnpacker(std::string folder, std::string packName, std::vector<std::string> reserved = {});

    // Unpacks the pack at zipPath into place; version goes into the move
    // list. A staging folder left by an earlier call is replaced. When a move
    // itself fails the answer is kFailed and the list stays for finishMove.
    Result install(const std::string& zipPath, const std::string& version, const Limits& limits,
                   const MoveGate& gate = nullptr);

    // Finishes a move list left behind (entries already moved are skipped)
    // and removes the staging folder; a staging folder without a list is
    // only removed.
    Recovery finishMove(std::string* version);

    // "<folder><packName>.unpack/".
    std::string stagingFolder() const;

    // Whether a zip entry name, after backslashes became slashes, is a safe
    // relative path (no "..", no root or drive, no control characters); the
    // cleaned name in *clean.
    static bool isSafeEntryName(const char* name, size_t length, std::string* clean);
    // Creates every missing folder of path up to its last '/'; false when one
    // can not be made or is not a folder.
    static bool makeFolders(const std::string& path);

private:
    struct Entry {
        std::string name;  // cleaned; a folder ends in '/'
        unsigned long long size = 0;
    };

    bool readEntries(void* zip, unsigned long long zipLength, const Limits& limits, std::vector<Entry>* entries);
    bool checkSizes(const Entry& entry, unsigned long long compressed, unsigned long long zipLength,
                    const Limits& limits, unsigned long long bound, unsigned long long* total);
    bool stage(void* zip, const std::vector<Entry>& entries);
    bool stageFile(void* zip, const Entry& entry, const std::string& path);
    bool writeMoveList(const std::string& version, const std::vector<std::string>& order);
    bool readMoveList(std::string* version, std::vector<std::string>* order);
    Result move(const std::vector<std::string>& order, const MoveGate& gate);
    bool isReserved(const std::string& entry) const;
    bool inTheWay(const Entry& entry) const;

    std::string m_folder;
    std::string m_packName;
    std::vector<std::string> m_reserved;
};

}  // namespace qk
