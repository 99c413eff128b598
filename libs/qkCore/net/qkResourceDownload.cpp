/*
 * Fetches a version file, compares it with the local version and, when the remote one is newer,
 * downloads a zip pack with libcurl and has it unpacked. startRun launches a worker whose Execute
 * runs checkUpdate, download and uncompress in turn; its results go through a locked list that
 * pumpMessages drains on the scheduler's thread, where the delegate is called. m_condition guards
 * the running flag, which doubles as the cancel signal, m_fileLock the open pack, m_multiLock the
 * transfer handle and m_bookLock the ini file. The storage path must be set before a run, because
 * the pack's place and its bookkeeping section derive from it.
 */
#include "net/qkResourceDownload.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/qkList.h"
#include "base/qkLogger.h"
#include "engine/base/Macros.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/services/FileUtils.h"
#include "io/qkIniFile.h"
#include "net/qkUrlRules.h"

namespace qk {

namespace {

// The version file is a few bytes; anything longer is not one.
constexpr size_t kMaxVersionText = 4096;

// libcurl's global set-up has to be complete before the first handle is made; the once flag lets
// several downloaders be constructed without repeating it.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Answers -1 for a missing path and for anything but a regular file, so callers can tell "no file"
// from an empty one.
long long fileLength(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

// Uses lstat so that a symbolic link whose target is gone still counts as existing and gets
// removed.
bool pathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Redirects and other answers without the pack are refused.
bool isPackStatus(long status) { return status == 200 || status == 206; }

// A write callback that takes fewer bytes than offered makes libcurl end the transfer with a write
// error. Text of exactly kMaxVersionText bytes is still accepted; the chunk that would pass it is
// refused whole.
size_t appendText(char* data, size_t size, size_t count, void* out) {
    auto* text = static_cast<std::string*>(out);
    size_t n = size * count;
    if (text->size() + n > kMaxVersionText) return 0;
    text->append(data, n);
    return n;
}

// Claims every byte as handled; without a callback libcurl would print a body to standard output.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

// ---- small types -----------------------------------------------------------

RES_VER_INFO::RES_VER_INFO(const char* text) {
    // Both numbers must be there: "12.7" gives 12 and 7, while "12" alone leaves the members at
    // their initial values.
    int a = 0, b = 0;
    if (text && sscanf(text, "%d.%d", &a, &b) == 2) {
        major = a;
        minor = b;
    }
}

qkCString RES_VER_INFO::ToString() const {
    qkCString text;
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%d.%d", major, minor);
    text = buffer;
    return text;
}

qkResourceDownload::Message::~Message() {
    if (m_payload) m_payload->release();
}

// The scheduled callback that drains the queue.
class qkResourceDownload::Pump : public qkObject {
public:
    explicit Pump(qkResourceDownload* owner) : m_owner(owner) {}
    void tick(float dt) {
        (void)dt;
        m_owner->pumpMessages();
    }

private:
    qkResourceDownload* m_owner;  // borrowed: the downloader owns the pump
};

// ---- main thread -----------------------------------------------------------

qkResourceDownload* qkResourceDownload::getInstance() {
    // The idle tick is scheduled here and not in the constructor, so an instance built directly
    // has no pump until startRun schedules one.
    static qkResourceDownload* s_instance = [] {
        auto* d = new qkResourceDownload();
        d->schedulePump(kIdleInterval);
        return d;
    }();
    return s_instance;
}

qkResourceDownload::qkResourceDownload() : m_messages(new qkListSafe()), m_pump(new Pump(this)) { initCurlOnce(); }

qkResourceDownload::~qkResourceDownload() {
    // The worker has to be over before the list is emptied and released, since it may still be
    // adding messages.
    shutdown();
    // Messages never pumped still hold their producer's reference besides
    // the list's.
    while (qkListNode* head = m_messages->getFirstNode()) {
        auto* message = static_cast<Message*>(head->m_pObject);
        m_messages->removeNode(head, false);
        message->release();
        message->release();
    }
    m_messages->release();
    m_pump->release();
    if (m_bookkeeping) m_bookkeeping->release();
}

// Gate of the setters: the worker reads their fields without a lock, so a change is taken only
// while no run is going on. A refused change leaves the old value in place.
bool qkResourceDownload::settable(const char* what) {
    if (!IsRunning()) return true;
    ENGINE_ASSERT(false, what);
    return false;
}

void qkResourceDownload::setPackageUrl(const char* url) {
    if (settable("qkResourceDownload: package url changed during a run")) m_packageUrl = url ? url : "";
}

void qkResourceDownload::setVersionFileUrl(const char* url) {
    if (settable("qkResourceDownload: version file url changed during a run")) m_versionFileUrl = url ? url : "";
}

// Anything but 1 becomes 0, so the type can pick between the two version files and the two halves
// of the version number.
void qkResourceDownload::setPackType(int type) {
    if (settable("qkResourceDownload: pack type changed during a run")) m_packType = type == 1 ? 1 : 0;
}

void qkResourceDownload::setConnectionTimeout(unsigned int seconds) {
    if (settable("qkResourceDownload: time-out changed during a run")) m_connectionTimeout = seconds;
}

// The low-speed pair takes effect only when both values are above zero. totalSeconds bounds the
// version and size requests, not the pack transfer, whose duration depends on the pack's size.
void qkResourceDownload::setTransferLimits(long bytesPerSecond, long lowSpeedSeconds, long totalSeconds) {
    if (!settable("qkResourceDownload: limits changed during a run")) return;
    m_lowSpeedBytes = bytesPerSecond;
    m_lowSpeedSeconds = lowSpeedSeconds;
    m_totalSeconds = totalSeconds;
}

void qkResourceDownload::setCaFile(const char* path) {
    if (settable("qkResourceDownload: authorities changed during a run")) m_caFile = path ? path : "";
}

void qkResourceDownload::setUnpackLimits(unsigned long long totalBytes, unsigned ratio) {
    if (!settable("qkResourceDownload: unpack limits changed during a run")) return;
    m_unpackLimits.totalBytes = totalBytes;
    m_unpackLimits.ratio = ratio;
}

// Fixes where the pack lies, opens the bookkeeping and completes an install that was interrupted
// while moving files. The path is assigned first because bookkeeping items are filed under it and
// unpacker() is built from it.
void qkResourceDownload::setStoragePath(const char* path) {
    if (!settable("qkResourceDownload: storage path changed during a run")) return;
    engine::FileUtils& files = engine::FileUtils::shared();
    std::string full = path ? path : "";
    // With a writable path of "/data/", "packs/a.zip" becomes "/data/packs/a.zip" and the folder
    // below "/data/packs/", its slash included.
    if (full.empty() || full[0] != '/') full = files.getWritablePath() + full;
    m_packagePath = full.c_str();
    std::string folder = full.substr(0, full.rfind('/') + 1);
    m_storageFolder = folder.c_str();
    qkPackUnpacker::makeFolders(folder);
    {
        std::lock_guard<std::recursive_mutex> lock(m_bookLock);
        if (m_bookkeeping) m_bookkeeping->release();
        m_bookkeeping = qkIniFile::createWithWritablePath(kBookkeepingFile);
        m_bookkeeping->retain();
    }
    files.addSearchPath(folder, true);
    qkLogger::log("qkResourceDownload::setSearchPath [%s]", folder.c_str());
    std::string version;
    // When the move left over from an earlier run is completed here, its version is booked just as
    // after a normal success.
    if (unpacker().finishMove(&version) == qkPackUnpacker::Recovery::kFinished) recordInstalled(version);
}

// Built anew on every call from the current paths, so it follows the last setStoragePath; the
// pack's file name is what follows the last slash.
qkPackUnpacker qkResourceDownload::unpacker() const {
    std::string path = m_packagePath.c_str();
    return qkPackUnpacker(m_storageFolder.c_str(), path.substr(path.rfind('/') + 1), {kBookkeepingFile});
}

// Answers an empty string both for an unset item and before setStoragePath has opened the
// bookkeeping.
std::string qkResourceDownload::bookItem(const char* key) {
    std::lock_guard<std::recursive_mutex> lock(m_bookLock);
    if (!m_bookkeeping) return "";
    return m_bookkeeping->getItem(m_packagePath.c_str(), key, "");
}

// Does nothing before setStoragePath. Pass flush as false when more items follow and a later call
// flushes them together.
void qkResourceDownload::setBookItem(const char* key, const char* value, bool flush) {
    std::lock_guard<std::recursive_mutex> lock(m_bookLock);
    if (!m_bookkeeping) return;
    m_bookkeeping->setItem(m_packagePath.c_str(), key, value);
    if (flush) m_bookkeeping->flush();
}

void qkResourceDownload::checkVersion() { startRun(true); }

void qkResourceDownload::update() { startRun(false); }

// Starts one run and returns once its thread is up; a call during a run is ignored. The pump
// switches to the faster run interval before anything else, so that the messages of the run are
// handed out promptly.
void qkResourceDownload::startRun(bool checkOnly) {
    if (IsRunning()) return;
    schedulePump(kRunInterval);
    if (m_versionFileUrl.empty() || m_packageUrl.empty() || !strstr(m_packageUrl.c_str(), ".zip")) {
        qkLogger::log("no version file url, or no package url, or the package is not a zip file");
        return;
    }
    {
        // Retries a removal that failed after an earlier install, before download() can take the
        // leftover file for a partial pack.
        std::lock_guard<std::recursive_mutex> lock(m_bookLock);
        if (m_bookkeeping && m_bookkeeping->getItemBool(m_packagePath.c_str(), kZipRemoveFailedKey, false))
            removeZipFile();
    }
    // Read here, before the thread exists, so that Execute can compare it without touching the
    // bookkeeping.
    m_downloadedVersion = bookItem(kDownloadVersionKey);
    m_checkOnly = checkOnly;
    if (checkOnly) m_downloadFileSize = -1;
    // The flag is lowered before the launch and raised by Initialise, which also sets m_running.
    // Waiting for it means a shutdown right after this call cannot have its cancel overwritten by
    // a thread that starts late.
    m_condition.Lock();
    m_started = false;
    m_condition.Unlock();
    LaunchThread();
    m_condition.Lock();
    while (!m_started) m_condition.Wait();
    m_condition.Unlock();
}

// Cancels the run and waits for the worker. Messages still queued stay in the list, and no
// delegate is left to hear of them once a later run starts the pump again.
void qkResourceDownload::shutdown() {
    m_condition.Lock();
    m_running = false;
    m_condition.Unlock();
    {
        // Wakes the poll in download() at once instead of after its time-out. The lock keeps the
        // handle alive for the call, because download() clears the pointer under it before freeing
        // the handle.
        std::lock_guard<std::mutex> lock(m_multiLock);
        if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    }
    WaitThread();
    try {
        JoinThread();
    } catch (const ThreadException&) {
        // nothing was launched
    }
    // Cleared only after the worker has ended.
    m_delegate = nullptr;
    unschedulePump();
}

// Forgets the installed, the downloaded and the partial version. The lock is recursive because the
// helpers called here take it again; the items are set unflushed, as removeZipFile flushes at its
// end.
void qkResourceDownload::deleteVersion() {
    std::lock_guard<std::recursive_mutex> lock(m_bookLock);
    setBookItem(kLocalVersionKey, "", false);
    setBookItem(kDownloadVersionKey, "", false);
    setBookItem(kPartialVersionKey, "", false);
    removeZipFile();
}

void qkResourceDownload::pause() {
    // Shared with writeChunk, so the file is never closed in the middle of a write.
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (m_downloading && m_packageFile) {
        fclose(m_packageFile);
        m_packageFile = nullptr;
    }
}

void qkResourceDownload::resume() {
    std::lock_guard<std::mutex> lock(m_fileLock);
    // Append mode continues after the bytes already on disk.
    if (m_downloading && !m_packageFile) m_packageFile = fopen(m_packagePath.c_str(), "ab");
}

// The setters come before update() because the run takes its addresses and paths from their
// fields.
void qkResourceDownload::updateResource(const char* packageUrl, const char* versionFileUrl, const char* storagePath,
                                        qkResourceDelegate* delegate) {
    setPackageUrl(packageUrl);
    setVersionFileUrl(versionFileUrl);
    setStoragePath(storagePath);
    setDelegate(delegate);
    update();
}

void qkResourceDownload::OnUpdateFin() { engine::FileUtils::shared().purgeCachedEntries(); }

int qkResourceDownload::getVersion(int packType) {
    std::vector<unsigned char> data;
    // With no version file found the local version counts as 0, so any positive remote number is
    // newer.
    if (!engine::FileUtils::shared().getFileData(qkPackUnpacker::kVersionFiles[packType == 1 ? 1 : 0], &data)) return 0;
    // The file's bytes carry no terminator, and atoi needs one.
    data.push_back(0);
    return atoi(reinterpret_cast<const char*>(data.data()));
}

// The pump must leave the old scheduler before the pointer changes, because unschedulePump picks
// its scheduler through that pointer. It is scheduled again only if it was running, with the same
// interval.
void qkResourceDownload::setScheduler(engine::Scheduler* scheduler) {
    float interval = m_pumpInterval;
    unschedulePump();
    m_scheduler = scheduler;
    if (interval > 0) schedulePump(interval);
}

void qkResourceDownload::schedulePump(float interval) {
    engine::Scheduler* scheduler = m_scheduler ? m_scheduler : engine::Director::getInstance()->getScheduler();
    // A selector already scheduled only takes the new interval.
    scheduler->scheduleSelector(ENGINE_SCHEDULE_SELECTOR(Pump::tick), m_pump, interval, false);
    // Above zero exactly while the pump is scheduled; setScheduler relies on this.
    m_pumpInterval = interval;
}

void qkResourceDownload::unschedulePump() {
    engine::Scheduler* scheduler = m_scheduler ? m_scheduler : engine::Director::getInstance()->getScheduler();
    scheduler->unscheduleSelector(ENGINE_SCHEDULE_SELECTOR(Pump::tick), m_pump);
    m_pumpInterval = 0;
}

int qkResourceDownload::queuedMessages() const { return m_messages->count(); }

// Hands out at most kMessagesPerTick messages per tick, in list order, and leaves the rest for the
// next one, so a burst of progress messages cannot hold up a frame.
void qkResourceDownload::pumpMessages() {
    for (int handed = 0; handed < kMessagesPerTick; ++handed) {
        // Only this thread removes nodes, so the head read here stays ours.
        qkListNode* head = m_messages->getFirstNode();
        if (!head) return;
        auto* message = static_cast<Message*>(head->m_pObject);
        m_messages->removeNode(head, false);
        message->release();  // the producer's reference, handed over; ours remains
        int kind = message->m_kind;
        if (kind == kMessageError || kind == kMessageSucceed || kind == kMessageNeedUpdate) {
            // The run's last message: its thread is about to end, so a delegate
            // that starts the next run is not turned away as "running".
            WaitThread();
        }
        switch (kind) {
        case kMessageError: {
            // The kind decides the payload's class: errors carry an ErrorInfo, progress a
            // ProgressInfo, and the other kinds none.
            int code = static_cast<ErrorInfo*>(message->m_payload)->m_code;
            if (code == kNoNewVersion) OnUpdateFin();
            if (m_delegate) m_delegate->onError(code);
            break;
        }
        // Booked before the unpacking is known to have worked, so that if it fails or is stopped,
        // the next run finds the versions equal and goes straight to uncompress().
        case kMessageDownloaded: setBookItem(kDownloadVersionKey, m_remoteVersion.c_str(), true); break;
        case kMessageProgress: {
            auto* p = static_cast<ProgressInfo*>(message->m_payload);
            if (m_delegate) m_delegate->onProgress(p->m_percent, p->m_downloaded, p->m_total);
            break;
        }
        case kMessageSucceed:
            recordInstalled(m_remoteVersion);
            if (m_delegate) m_delegate->onSuccess();
            break;
        case kMessageNeedUpdate:
            if (m_delegate) m_delegate->onNeedUpdate();
            break;
        default: break;
        }
        message->release();
    }
}

// Books the version as installed and clears the two download marks, which would otherwise describe
// a pack that is about to be deleted. Nothing is flushed until removeZipFile does it.
void qkResourceDownload::recordInstalled(const std::string& version) {
    std::lock_guard<std::recursive_mutex> lock(m_bookLock);
    setBookItem(kLocalVersionKey, version.c_str(), false);
    setBookItem(kDownloadVersionKey, "", false);
    setBookItem(kPartialVersionKey, "", false);
    OnUpdateFin();
    removeZipFile();
}

// Deletes the pack and notes whether that failed, so that startRun can try again. A pack that is
// not there counts as removed and clears the note.
void qkResourceDownload::removeZipFile() {
    std::string path = m_packagePath.c_str();
    bool failed = false;
    if (pathExists(path)) failed = ::remove(path.c_str()) != 0;
    std::lock_guard<std::recursive_mutex> lock(m_bookLock);
    if (m_bookkeeping) {
        m_bookkeeping->setItemBool(path.c_str(), kZipRemoveFailedKey, failed);
        m_bookkeeping->flush();
    }
    qkLogger::log("remove downloaded zip file %s %s", path.c_str(), failed ? "failed" : "suc");
}

bool qkResourceDownload::isAllowedUrl(const std::string& url) { return qkIsAllowedUrl(url); }

// ---- thread side -----------------------------------------------------------

int qkResourceDownload::Initialise() {
    // Runs on the new thread and releases startRun from its wait.
    m_condition.Lock();
    m_running = true;
    m_started = true;
    m_condition.Signal();
    m_condition.Unlock();
    return 0;
}

// Body of the worker. It answers 0 in every case, since outcomes are reported by messages; a
// cancelled run simply ends without a closing one.
int qkResourceDownload::Execute() {
    if (checkUpdate() != 0) return 0;
    if (m_checkOnly) {
        long long size = requestLength();
        // The field is an int, so a size above 2,147,483,647 is reported as unknown, like a failed
        // request.
        m_downloadFileSize = size > 0 && size <= INT32_MAX ? static_cast<int>(size) : -1;
        if (!isCancelled()) sendMessage(kMessageNeedUpdate, nullptr);
        return 0;
    }
    // Equal versions mean that the whole pack was fetched by an earlier run and only unpacking is
    // left.
    if (m_downloadedVersion != m_remoteVersion) {
        if (!download()) return 0;
        sendMessage(kMessageDownloaded, nullptr);
    }
    // Last look at the cancel flag before files are unpacked.
    if (isCancelled()) return 0;
    switch (uncompress()) {
    case qkPackUnpacker::Result::kInstalled: sendMessage(kMessageSucceed, nullptr); break;
    case qkPackUnpacker::Result::kFailed: sendErrorMessage(kUncompress); break;
    case qkPackUnpacker::Result::kStopped: break;
    }
    return 0;
}

// Lowers the flags at the end of a run, so that pause and resume leave the file alone and the next
// run starts as a full update unless told otherwise.
void qkResourceDownload::CleanUp() {
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        m_downloading = false;
    }
    m_condition.Lock();
    m_running = false;
    m_checkOnly = false;
    m_condition.Signal();
    m_condition.Unlock();
}

// Has a meaning only on the worker, between Initialise and CleanUp; outside a run the flag is down
// as well.
bool qkResourceDownload::isCancelled() {
    m_condition.Lock();
    bool cancelled = !m_running;
    m_condition.Unlock();
    return cancelled;
}

void qkResourceDownload::sendMessage(int kind, engine::Object* payload) {
    // The list's retain happens under its lock; this thread never touches the
    // message again, the pump drops the creator's reference.
    m_messages->addObject(new Message(kind, payload));
}

void qkResourceDownload::sendErrorMessage(int code) { sendMessage(kMessageError, new ErrorInfo(code)); }

void qkResourceDownload::sendProgressMessage(double percent, double downloaded, double total) {
    sendMessage(kMessageProgress, new ProgressInfo(percent, downloaded, total));
}

namespace {

// The options every request of the downloader shares.
void configureRequest(CURL* curl, const std::string& url, const std::string& caFile, unsigned int connectTimeout,
                      long lowSpeedBytes, long lowSpeedSeconds) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its time-outs, which is not safe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is handed back as its own 3xx answer, which the pack requests then refuse by
    // status.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    // Zero leaves libcurl's own connection time-out in force.
    if (connectTimeout > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    if (lowSpeedBytes > 0 && lowSpeedSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    }
    // Makes a status of 400 or above an error of the transfer instead of a body to be read.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
}

}  // namespace

// Answers 0 when the remote version is newer, and otherwise a non-zero code that ends the run.
// Each of those endings has sent its error message, except a cancel.
int qkResourceDownload::checkUpdate() {
    std::string url = m_versionFileUrl.c_str();
    if (url.empty()) {
        sendErrorMessage(kNoVersionFileUrl);
        return 1;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        qkLogger::log("ERROR: can not init curl");
        sendErrorMessage(kNetwork);
        return 3;
    }
    std::string text;
    // Stays in place when the address is not allowed, so that case takes the ordinary network
    // failure path without a request being made.
    CURLcode code = CURLE_UNSUPPORTED_PROTOCOL;
    if (isAllowedUrl(url)) {
        configureRequest(curl, url, m_caFile, m_connectionTimeout, m_lowSpeedBytes, m_lowSpeedSeconds);
        if (m_totalSeconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_totalSeconds);
        abortOnCancel(curl);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendText);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
        code = curl_easy_perform(curl);
    }
    curl_easy_cleanup(curl);
    if (isCancelled()) return 2;  // a cancel sends no message
    RES_VER_INFO remote(text.c_str());
    if (code != CURLE_OK || !remote.isValid()) {
        sendErrorMessage(kNetwork);
        qkLogger::log("ERROR: can not get version file content, error code is %d", static_cast<int>(code));
        return 2;
    }
    int local = getVersion(m_packType);
    // One version file serves both pack types: for "12.7", type 1 compares 7 and type 0 compares
    // 12 with the local number.
    int number = m_packType == 1 ? remote.minor : remote.major;
    m_remoteVersion = std::to_string(number);
    if (local < number) {
        qkLogger::log("there is a new version: [%s]  Type/LocalVer: [%d/%d]", m_remoteVersion.c_str(), m_packType,
                      local);
        return 0;
    }
    sendErrorMessage(kNoNewVersion);
    qkLogger::log("there is not new version");
    return 4;
}

// Asks for the headers alone and reads the announced length. Answers -1 for a refused address, a
// failed request, a status other than 200 or 206, and a length that is missing or zero.
long long qkResourceDownload::requestLength() {
    std::string url = m_packageUrl.c_str();
    if (!isAllowedUrl(url)) return -1;
    CURL* curl = curl_easy_init();
    if (!curl) return -1;
    configureRequest(curl, url, m_caFile, m_connectionTimeout, m_lowSpeedBytes, m_lowSpeedSeconds);
    if (m_totalSeconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_totalSeconds);
    abortOnCancel(curl);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_off_t length = -1;
    if (curl_easy_perform(curl) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (isPackStatus(status))
            curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        else
            qkLogger::log("the package's size request was answered %ld", status);
    }
    curl_easy_cleanup(curl);
    // A length of 0 tells nothing about a pack.
    return length > 0 ? static_cast<long long>(length) : -1;
}

// Brings the pack file to its full length, continuing a partial one where it can. Answers true
// only when the file has exactly the announced size; a failure sends its message here, a cancel
// sends none.
bool qkResourceDownload::download() {
    std::string path = m_packagePath.c_str();
    path = std::string(m_storageFolder.c_str()) + path.substr(path.rfind('/') + 1);
    // Needed before the transfer: it tells whether the file on disk is already complete, bounds
    // what writeChunk accepts and gives the progress its total.
    m_expectedSize = requestLength();
    if (isCancelled()) {
        qkLogger::log("user cancel download package");
        return false;
    }
    if (m_expectedSize <= 0) {
        sendErrorMessage(kNetwork);
        qkLogger::log("error when get download file's length");
        return false;
    }

    // A partial package resumes only when it holds bytes of this very version.
    long long have = fileLength(path);
    if (have > 0 && bookItem(kPartialVersionKey) != m_remoteVersion) {
        qkLogger::log("discard partial package %s of another version", path.c_str());
        ::remove(path.c_str());
        have = 0;
    }
    if (have > m_expectedSize) {
        qkLogger::log("discard partial package %s longer than the package", path.c_str());
        ::remove(path.c_str());
        have = 0;
    }
    // Flushed before the first byte is written, so that after a crash the next run knows which
    // version the partial file belongs to.
    setBookItem(kPartialVersionKey, m_remoteVersion.c_str(), true);
    // The last run may have ended after the final byte but before the download was booked.
    if (have == m_expectedSize) {
        qkLogger::log("succeed downloading package %s", m_packageUrl.c_str());
        return true;
    }

    CURL* easy = curl_easy_init();
    CURLM* multi = easy ? curl_multi_init() : nullptr;
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        sendErrorMessage(kNetwork);
        qkLogger::log("can not init curl");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        // Append keeps the bytes to be continued, while "wb" starts an empty file when there are
        // none.
        m_packageFile = fopen(path.c_str(), have > 0 ? "ab" : "wb");
        if (!m_packageFile) {
            curl_multi_cleanup(multi);
            curl_easy_cleanup(easy);
            sendErrorMessage(kCreateFile);
            qkLogger::log("ERROR: can not create file %s", path.c_str());
            return false;
        }
        m_fileLength = have > 0 ? have : 0;
        m_downloading = true;
    }
    // These describe the coming transfer to onHeader and writeChunk, so they are reset before
    // libcurl can call either.
    m_resumeFrom = m_fileLength;
    m_firstChunk = true;
    m_badRange = false;
    m_transferFault.clear();

    configureRequest(easy, m_packageUrl.c_str(), m_caFile, m_connectionTimeout, m_lowSpeedBytes, m_lowSpeedSeconds);
    // An open range: with 600 bytes on disk it reads "600-", the 601st byte to the end.
    std::string range = std::to_string(m_resumeFrom) + "-";
    if (m_resumeFrom > 0) curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // A body announced longer than the pack is refused before it starts;
    // writeChunk bounds one that does not announce its length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_expectedSize));
    abortOnCancel(easy);
    curl_multi_add_handle(multi, easy);
    // writeChunk asks this handle for the response status.
    m_easy = easy;
    {
        // From here until the pointer is cleared, shutdown() can wake the poll below.
        std::lock_guard<std::mutex> lock(m_multiLock);
        m_multi = multi;
    }

    int active = 0;
    curl_multi_perform(multi, &active);
    while (active && !isCancelled()) {
        long wait = -1;
        curl_multi_timeout(multi, &wait);
        // -1 means libcurl has no timer running. Capping the wait at a second bounds the delay
        // before the cancel flag is read again: 250 stays 250, while -1 and 5000 become 1000.
        if (wait < 0 || wait > 1000) wait = 1000;
        int ready = 0;
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), &ready);
        curl_multi_perform(multi, &active);
    }
    CURLcode result = CURLE_OK;
    int left = 0;
    // The outcome of the transfer is found only in this queue. After a cancel it may be empty and
    // result stays CURLE_OK, which is why the cancel is tested before result is judged.
    while (CURLMsg* info = curl_multi_info_read(multi, &left))
        if (info->msg == CURLMSG_DONE) result = info->data.result;

    {
        // Must come before curl_multi_cleanup, or shutdown() could wake a freed handle.
        std::lock_guard<std::mutex> lock(m_multiLock);
        m_multi = nullptr;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Catches answers without a body, such as 204, for which writeChunk was never called to check
    // the status.
    if (result == CURLE_OK && !isPackStatus(status) && m_transferFault.empty())
        m_transferFault = "answered " + std::to_string(status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);

    long long length;
    {
        // Closing writes out what stdio still buffers, so the length is measured only after this
        // block.
        std::lock_guard<std::mutex> lock(m_fileLock);
        if (m_packageFile) fclose(m_packageFile);
        m_packageFile = nullptr;
        m_downloading = false;
    }
    length = fileLength(path);
    if (isCancelled()) {
        qkLogger::log("user cancel download package");
        return false;
    }
    if (result != CURLE_OK || m_badRange || !m_transferFault.empty() || length != m_expectedSize) {
        // A file that is merely too short is kept: with 600 of 1000 bytes there, the next run for
        // the same version asks for the rest.
        if (length > m_expectedSize) ::remove(path.c_str());
        sendErrorMessage(kNetwork);
        std::string why = m_transferFault;
        if (why.empty() && result != CURLE_OK) why = curl_easy_strerror(result);
        if (why.empty() && m_badRange) why = "a range other than the one asked";
        if (why.empty()) why = std::to_string(length) + " of " + std::to_string(m_expectedSize) + " bytes";
        qkLogger::log("error when download package: %s", why.c_str());
        return false;
    }
    qkLogger::log("succeed downloading package %s", m_packageUrl.c_str());
    return true;
}

// Called by libcurl once per header line. It only notes a range that starts elsewhere than asked
// and still accepts the line; writeChunk then refuses the body before anything reaches the file.
size_t qkResourceDownload::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* d = static_cast<qkResourceDownload*>(self);
    size_t n = size * count;
    static const char kName[] = "content-range:";
    // sizeof counts the terminator, so at least two characters must follow the name. Header names
    // are compared without regard to case.
    if (n > sizeof kName && strncasecmp(data, kName, sizeof kName - 1) == 0) {
        // Header data has no terminator, so sscanf needs a copy. "Content-Range: bytes
        // 600-999/1000" gives a start of 600.
        std::string value(data + sizeof kName - 1, n - (sizeof kName - 1));
        long long start = -1;
        if (sscanf(value.c_str(), " bytes %lld-", &start) != 1 || start != d->m_resumeFrom) d->m_badRange = true;
    }
    return n;
}

size_t qkResourceDownload::onData(char* data, size_t size, size_t count, void* self) {
    return static_cast<qkResourceDownload*>(self)->writeChunk(data, size * count);
}

// Appends one piece of the body and reports progress. Answering fewer bytes than offered is how it
// stops the transfer, since libcurl takes that as a write error.
size_t qkResourceDownload::writeChunk(const char* data, size_t size) {
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (!m_packageFile) return 0;
    // The status and range are judged once, on the first piece, when all response headers have
    // arrived and the file is still untouched.
    if (m_firstChunk) {
        m_firstChunk = false;
        if (m_badRange) return 0;
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(m_easy), CURLINFO_RESPONSE_CODE, &status);
        if (!isPackStatus(status)) {
            // A redirect's page or any other answer is not the pack.
            m_transferFault = "answered " + std::to_string(status);
            return 0;
        }
        // Appending a whole pack behind the old bytes would spoil the file, so it is emptied
        // first. Buffered output is flushed before the cut, and append mode then writes from the
        // new end, offset 0.
        if (m_resumeFrom > 0 && status == 200) {
            // The server ignored the range and sends the whole pack again.
            if (fflush(m_packageFile) != 0 || ftruncate(fileno(m_packageFile), 0) != 0) return 0;
            m_fileLength = 0;
            qkLogger::log("the server sent the whole package again");
        }
    }
    // Bounds the file to the announced size: with 900 of 1000 bytes there, a piece of 200 is
    // refused whole and nothing of it is written.
    if (static_cast<long long>(size) > m_expectedSize - m_fileLength) {
        m_transferFault = "the body runs past the " + std::to_string(m_expectedSize) + " bytes of the package";
        return 0;
    }
    size_t written = fwrite(data, 1, size, m_packageFile);
    m_fileLength += static_cast<long long>(written);
    // A short write, as on a full disk, is passed on as it is and ends the transfer; the bytes
    // that did get written are already counted.
    if (written != size) return written;
    double percent = m_expectedSize > 0 ? static_cast<double>(m_fileLength) * 100.0 / m_expectedSize : 0;
    sendProgressMessage(percent, static_cast<double>(m_fileLength), static_cast<double>(m_expectedSize));
    qkLogger::log("downloading... %d%%", static_cast<int>(percent));
    return size;
}

void qkResourceDownload::abortOnCancel(void* curl) {
    // The library calls this at least once a second, so shutdown is noticed
    // within about a second in every request.
    curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_XFERINFOFUNCTION, onTransferProgress);
    curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_XFERINFODATA, this);
}

// A non-zero answer makes libcurl abort the transfer.
int qkResourceDownload::onTransferProgress(void* self, long long, long long, long long, long long) {
    return static_cast<qkResourceDownload*>(self)->isCancelled() ? 1 : 0;
}

// The unpacker calls back while it installs, and moveStep's answer is handed on to it. Execute
// turns the result into the closing message of the run.
qkPackUnpacker::Result qkResourceDownload::uncompress() {
    return unpacker().install(m_packagePath.c_str(), m_remoteVersion, m_unpackLimits,
                              [this](size_t moved) { return moveStep(moved); });
}

}  // namespace qk
