// The resource-pack downloader: compares the content server's version file
// with the local copy's version, downloads the pack with resume into the
// writable folder, installs it there as a whole (qkPackUnpacker) and keeps
// "downloadConfig.ini". Only 200 and 206 answers count, and no transfer
// writes more than the size the server gave for the pack.
//
// All network and file work runs on the downloader's own thread. Results
// reach the main thread as messages that a scheduled pump hands to the
// delegate (at most kMessagesPerTick per tick, oldest first). Settings are
// changed on the main thread while no run is active; a setter called during a
// run asserts and changes nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "base/qkCString.h"
#include "base/qkObject.h"
#include "base/qkThread.h"
#include "net/qkPackUnpacker.h"

namespace engine {
class Scheduler;
}

namespace qk {

class qkIniFile;
class qkListSafe;

// A version file's "major.minor".
struct RES_VER_INFO {
    int major = 0;
    int minor = 0;

    RES_VER_INFO() = default;
    // Read as "%d.%d": both numbers, else both 0.
    explicit RES_VER_INFO(const char* text);

    bool isValid() const { return major > 0 && minor >= 0; }
    // "%d.%d".
    qkCString ToString() const;
    bool operator<(const RES_VER_INFO& other) const {
        return major != other.major ? major < other.major : minor < other.minor;
    }
};

// Told of a run's results on the main thread. Every operation does nothing
// by default.
class qkResourceDelegate {
public:
    virtual void onNeedUpdate() {}
    virtual void onError(int code) { (void)code; }
    virtual void onProgress(double percent, double downloaded, double total) {
        (void)percent;
        (void)downloaded;
        (void)total;
    }
    virtual void onSuccess() {}
    virtual ~qkResourceDelegate() = default;
};

class qkResourceDownload : public qkThread {
public:
    enum ErrorCode {
        kCreateFile = 0,  // the package file can't be created
        kNetwork = 1,     // version file, size, status, transfer longer than the size, or HTTP library
        kNoVersionFileUrl = 2,
        kNoNewVersion = 3,
        kUncompress = 4,  // a refused or damaged pack, or one over the unpack limits
    };
    enum MessageKind {
        kMessageError = 0,
        kMessageDownloaded = 1,
        kMessageProgress = 2,
        kMessageSucceed = 3,
        kMessageNeedUpdate = 4,
    };

    // One message from the thread; owns its payload.
    class Message : public qkObject {
    public:
        Message(int kind, engine::Object* payload) : m_kind(kind), m_payload(payload) {}
        ~Message() override;
        int m_kind;
        engine::Object* m_payload;
    };
    class ErrorInfo : public qkObject {
    public:
        explicit ErrorInfo(int code) : m_code(code) {}
        int m_code;
    };
    class ProgressInfo : public qkObject {
    public:
        ProgressInfo(double percent, double downloaded, double total)
            : m_percent(percent), m_downloaded(downloaded), m_total(total) {}
        double m_percent;
        double m_downloaded;
        double m_total;
    };

    static constexpr const char* kBookkeepingFile = "downloadConfig.ini";
    static constexpr const char* kLocalVersionKey = "local-version-code";
    static constexpr const char* kDownloadVersionKey = "download-version-code";
    static constexpr const char* kZipRemoveFailedKey = "zip_remove_failed";
    // The remote version whose bytes the partial package holds.
    static constexpr const char* kPartialVersionKey = "partial-version-code";
    static constexpr int kMessagesPerTick = 30;
    static constexpr float kIdleInterval = 0.05f;
    static constexpr float kRunInterval = 1.0f / 60;

    // Created on first use with empty settings; the pump is scheduled on the
    // director's scheduler every kIdleInterval.
    static qkResourceDownload* getInstance();

    void setPackageUrl(const char* url);
    void setVersionFileUrl(const char* url);
    // 0 main pack (the version's major), 1 patch pack (its minor).
    void setPackType(int type);
    // Connect time-out in seconds of the version file and the size request; 0: none.
    void setConnectionTimeout(unsigned int seconds);
    // Borrowed; the pump calls it on the main thread. May be set at any time.
    void setDelegate(qkResourceDelegate* delegate) { m_delegate = delegate; }
    // A relative name goes into the writable folder. Derives the storage
    // folder (created when missing), opens the bookkeeping file and puts the
    // folder first in the search order. A pack whose move into place a kill
    // cut short is moved the rest of the way here and recorded as installed;
    // the staging folder of an unpack that did not end is removed.
    void setStoragePath(const char* path);
    // Transfers slower than bytesPerSecond for lowSpeedSeconds end; the
    // version file and the size request end after totalSeconds.
    void setTransferLimits(long bytesPerSecond, long lowSpeedSeconds, long totalSeconds);
    // Certificate authorities that the https peers are checked against; empty:
    // the system's.
    void setCaFile(const char* path);
    // A pack may unpack to totalBytes at most (never past the free space less
    // qkPackUnpacker::kFreeSpaceMargin), an entry over the ratio floor to
    // ratio times its compressed size (0: no ratio bound). Defaults: 1 GiB, 100.
    void setUnpackLimits(unsigned long long totalBytes, unsigned ratio);

    const qkCString& getPackageUrl() const { return m_packageUrl; }
    const qkCString& getVersionFileUrl() const { return m_versionFileUrl; }
    const qkCString& getStoragePath() const { return m_packagePath; }
    const qkCString& getStorageFolder() const { return m_storageFolder; }
    unsigned int getConnectionTimeout() const { return m_connectionTimeout; }
    int getPackType() const { return m_packType; }
    qkResourceDelegate* getDelegate() const { return m_delegate; }

    // A run that stops after the version check (and the size request).
    void checkVersion();
    // A run that checks and, when needed, downloads and unpacks.
    void update();
    // Stops the run and waits for it, clears the delegate, stops the pump.
    void shutdown();
    // The size that the last check-only run measured; -1 when unknown. Makes
    // no request.
    int getDownloadFileSize() const { return m_downloadFileSize.load(); }
    // Forgets the downloaded and installed versions and deletes the zip.
    void deleteVersion();
    // Close and reopen the package file while downloading.
    void pause();
    void resume();
    void updateResource(const char* packageUrl, const char* versionFileUrl, const char* storagePath,
                        qkResourceDelegate* delegate);
    // The engine's file lookups forget their cached paths.
    void OnUpdateFin();

    // The local version of a pack type: the first integer of "main.ver" or
    // "patch.ver" along the search order, 0 when missing.
    static int getVersion(int packType);

    // One pump tick (the scheduler's callback).
    void pumpMessages();
    // Messages waiting for the pump.
    int queuedMessages() const;
    // The scheduler the pump runs on (default the director's).
    void setScheduler(engine::Scheduler* scheduler);
    float getPumpInterval() const { return m_pumpInterval; }

    // Instances besides the singleton are for tests; the pump is scheduled by
    // the first run.
    qkResourceDownload();
    ~qkResourceDownload() override;

    // Whether an address may be fetched: https anywhere, http only on a
    // loopback host.
    static bool isAllowedUrl(const std::string& url);

protected:
    int Initialise() override;
    int Execute() override;
    void CleanUp() override;
    // Asked on the thread before each entry of a checked pack moves into
    // place, with the number moved so far; false stops the run there as a
    // kill would (no message, nothing cleaned up). Always true here; tests
    // override it to stand for a kill.
    virtual bool moveStep(size_t moved) {
        (void)moved;
        return true;
    }

private:
    class Pump;

    // Thread side.
    int checkUpdate();
    bool download();
    qkPackUnpacker::Result uncompress();
    qkPackUnpacker unpacker() const;
    long long requestLength();
    void sendMessage(int kind, engine::Object* payload);
    void sendErrorMessage(int code);
    void sendProgressMessage(double percent, double downloaded, double total);
    bool isCancelled();
    void startRun(bool checkOnly);

    // Main thread.
    // The bookkeeping of an installed version; the zip goes.
    void recordInstalled(const std::string& version);
    void removeZipFile();
    void schedulePump(float interval);
    void unschedulePump();
    bool settable(const char* what);

    // Bookkeeping of the package's section, under m_bookLock (both threads).
    std::string bookItem(const char* key);
    void setBookItem(const char* key, const char* value, bool flush);

    // libcurl callbacks.
    static size_t onData(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onTransferProgress(void* self, long long dlTotal, long long dlNow, long long ulTotal, long long ulNow);
    size_t writeChunk(const char* data, size_t size);
    void abortOnCancel(void* curl);

    bool m_checkOnly = false;
    bool m_running = false;  // under m_condition's mutex
    bool m_started = false;  // under m_condition's mutex
    qkResourceDelegate* m_delegate = nullptr;
    unsigned int m_connectionTimeout = 0;
    Condition m_condition;
    qkListSafe* m_messages;
    Pump* m_pump;
    engine::Scheduler* m_scheduler = nullptr;
    float m_pumpInterval = 0;
    std::string m_remoteVersion;
    std::string m_downloadedVersion;
    qkCString m_packagePath;
    qkCString m_storageFolder;
    qkCString m_packageUrl;
    int m_packType = 0;
    qkCString m_versionFileUrl;
    std::mutex m_fileLock;  // the package file, shared with pause and resume
    FILE* m_packageFile = nullptr;
    long long m_fileLength = 0;
    qkIniFile* m_bookkeeping = nullptr;
    std::recursive_mutex m_bookLock;
    long long m_expectedSize = -1;
    bool m_downloading = false;  // under m_fileLock
    std::atomic<int> m_downloadFileSize{-1};
    long m_lowSpeedBytes = 64;
    long m_lowSpeedSeconds = 10;
    long m_totalSeconds = 30;
    std::string m_caFile;
    qkPackUnpacker::Limits m_unpackLimits;
    // Per transfer.
    long long m_resumeFrom = 0;
    bool m_firstChunk = true;
    bool m_badRange = false;
    std::string m_transferFault;  // why a callback stopped the transfer; empty: none
    std::mutex m_multiLock;
    void* m_multi = nullptr;  // the transfer's multi handle, for shutdown's wake-up
    void* m_easy = nullptr;   // the transfer, read by its own callbacks
};

}  // namespace qk
