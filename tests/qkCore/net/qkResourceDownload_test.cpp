// The resource-pack downloader against the scripted content server: version
// checks, resumed and restarted transfers, answers that are not the pack,
// unpacking of hostile and damaged packs as a whole, a move cut short by a
// kill, the bookkeeping file and the message pump, driven by explicit ticks.
#include "net/qkResourceDownload.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unzip.h>

#include <chrono>
#include <set>

#include "engine/services/FileUtils.h"
#include "io/qkIniFile.h"
#include "support/DownloadFixture.h"
#include "support/EngineTest.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"
#include "support/ZipFixture.h"

using qk::qkResourceDownload;
using testsupport::ScriptedHttpServer;
using testsupport::ZipEntry;

namespace {

// Outcome callbacks become strings in one list, so their order and number can be checked in a
// single comparison. Progress reports are kept apart with their numbers, since how many arrive
// depends on the chunks of the transfer.
struct RecordingDelegate : qk::qkResourceDelegate {
    void onNeedUpdate() override { events.push_back("need"); }
    void onError(int code) override { events.push_back("error " + std::to_string(code)); }
    void onProgress(double percent, double downloaded, double total) override {
        progress.push_back({percent, downloaded, total});
    }
    void onSuccess() override { events.push_back("success"); }
    std::vector<std::string> events;
    struct Progress {
        double percent, downloaded, total;
    };
    std::vector<Progress> progress;
};

// Sorts the names, because readdir gives them in no fixed order and the tests compare with literal
// lists. A folder that cannot be opened gives an empty list, the same answer as an empty folder.
std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* e = readdir(dir))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Uses lstat, so a symbolic link counts as present even when its target is gone.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A pack of two files, one in a folder without a folder entry.
std::vector<ZipEntry> smallPack() { return {{"game.js", "var answer = 42;\n"}, {"ini/table.ini", "[a]\nb = 1\n"}}; }

using testsupport::noise;

// Holds one scripted server, the redirected folders, the downloader and its delegate. Table tests
// call freshFolders for each row, so files, bookkeeping, events and log lines of one row cannot
// leak into the next.
class DownloaderTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_GT(server.port(), 0);
        freshFolders();
    }
    // New writable and resource folders (the old ones restored first).
    void freshFolders() {
        dl.reset();
        // The explicit reset matters: assigning the make_unique result alone would build the new
        // folders first and destroy the old ones afterwards, so the old object's restoring would
        // undo the new redirection.
        folders.reset();
        folders = std::make_unique<testsupport::ScopedFileFolders>();
        storage = folders->writable() + "packs/";
        zipPath = storage + "and_main.zip";
        // Made here because tests put old files and packages straight into it before any run.
        mkdir(storage.c_str(), 0755);
        delegate = RecordingDelegate();
        log.clear();
    }
    void TearDown() override {
        dl.reset();
        folders.reset();
        EngineFixture::TearDown();
    }

    // Keeps d as the downloader, pointed at the files of from and the
    // storage path, reporting to the delegate.
    qkResourceDownload& adopt(std::unique_ptr<qkResourceDownload> d, ScriptedHttpServer& from) {
        dl = std::move(d);
        dl->setVersionFileUrl(from.url("and_ver.json").c_str());
        dl->setPackageUrl(from.url("and_main.zip").c_str());
        // This call does more than store a path: it reads the bookkeeping, finishes a move that an
        // earlier run left half done and sweeps away abandoned staging. Files and records meant to
        // be found at a start must therefore exist before it.
        dl->setStoragePath(zipPath.c_str());
        dl->setDelegate(&delegate);
        return *dl;
    }
    // A fresh downloader for the main pack (or the patch pack) of the server.
    qkResourceDownload& make(int packType = 0) {
        // The setters come before any run, as the pack type and the package address are refused
        // while one is under way.
        adopt(std::make_unique<qkResourceDownload>(), server);
        dl->setPackType(packType);
        dl->setConnectionTimeout(5);
        dl->setTransferLimits(1000, 2, 10);
        return *dl;
    }
    // Starts from a default Behaviour, so a stall, drop or trickle set earlier is gone after this
    // call; tests that want one read the behaviour back, change it and set it again. The zip is
    // built in the resource folder, which keeps the storage folder's listing free of it.
    void serve(const std::string& version, const std::vector<ZipEntry>& entries) {
        ScriptedHttpServer::Behaviour b;
        b.versionText = version;
        b.package = testsupport::zipBytes(folders->resources() + "scratch.zip", entries);
        server.setBehaviour(b);
    }
    std::string package() { return server.behaviour().package; }

    // Waits (bounded) for the run's thread, then ticks until the queue is empty.
    bool finish(int timeoutMs = 20000) {
        // The thread only queues messages; the ticks deliver them. The result tells whether the
        // thread ended in time, and the loop's cap keeps a queue that does not drain from hanging
        // the test.
        bool ended = testsupport::waitDownloadThread(*dl, std::chrono::milliseconds(timeoutMs));
        for (int i = 0; i < 10000 && dl->queuedMessages() > 0; ++i) frame(1.0f / 60);
        return ended;
    }
    std::string book(const char* key) {
        qk::qkIniFile* ini = qk::qkIniFile::createWithWritablePath(qkResourceDownload::kBookkeepingFile);
        return ini->getItem(zipPath.c_str(), key, "<none>");
    }
    void setBook(const char* key, const char* value) {
        qk::qkIniFile* ini = qk::qkIniFile::createWithWritablePath(qkResourceDownload::kBookkeepingFile);
        ini->setItem(zipPath.c_str(), key, value);
        // The value has to be flushed before setStoragePath below makes the downloader read its
        // bookkeeping. While no downloader exists yet, the later adopt or make does that reading.
        ini->flush();
        // The downloader reads its bookkeeping when it is given the path.
        if (dl) dl->setStoragePath(zipPath.c_str());
    }

    // Runs an update on a package that counts as downloaded (these bytes)
    // and answers the storage folder's names besides the package.
    std::vector<std::string> unpackDownloaded(const std::string& bytes) {
        testsupport::writeFile(zipPath, bytes);
        // The recorded "2" equals the major of the "2.0" that the callers serve, so the run goes
        // from the version check straight to unpacking these bytes and asks the server for no
        // package.
        setBook(qkResourceDownload::kDownloadVersionKey, "2");
        dl->update();
        EXPECT_TRUE(finish());
        std::vector<std::string> files = listFolder(storage);
        // The zip stays after a failed unpack and is gone after a good one. Dropping its name lets
        // callers state just the files they expect; those that care about the zip check it
        // separately.
        files.erase(std::remove(files.begin(), files.end(), "and_main.zip"), files.end());
        return files;
    }

    ScriptedHttpServer server;
    std::unique_ptr<testsupport::ScopedFileFolders> folders;
    std::string storage, zipPath;
    std::unique_ptr<qkResourceDownload> dl;
    // Declared after dl and therefore destroyed before it, while dl keeps a raw pointer to it.
    // TearDown resets dl beforehand for that reason.
    RecordingDelegate delegate;
    testsupport::LogRecorder log;
};

// A version needs a major above 0 and a minor of at least 0 to be valid. "0.5" is parsed but
// invalid, "12" lacks the dot and falls back to 0.0, "2.-1" keeps its numbers yet is invalid, and
// a trailing newline does no harm, as version files may end in one.
TEST(ResVerInfo, ParsesValidatesFormatsAndOrders) {
    struct Case {
        const char* text;
        int major, minor;
        bool valid;
        const char* shown;
    } cases[] = {
        {"3.7", 3, 7, true, "3.7"}, {"0.5", 0, 5, false, "0.5"},    {"abc", 0, 0, false, "0.0"},
        {"12", 0, 0, false, "0.0"}, {"2.-1", 2, -1, false, "2.-1"}, {"1.0\n", 1, 0, true, "1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qk::RES_VER_INFO info(c.text);
        EXPECT_EQ(info.major, c.major);
        EXPECT_EQ(info.minor, c.minor);
        EXPECT_EQ(info.isValid(), c.valid);
        EXPECT_STREQ(info.ToString().c_str(), c.shown);
    }
    // The major decides first, so 1.9 comes before 2.0 although its minor is larger; the minor
    // counts only between equal majors. Equal versions are not less than each other.
    EXPECT_TRUE(qk::RES_VER_INFO("1.9") < qk::RES_VER_INFO("2.0"));
    EXPECT_TRUE(qk::RES_VER_INFO("2.1") < qk::RES_VER_INFO("2.3"));
    EXPECT_FALSE(qk::RES_VER_INFO("2.3") < qk::RES_VER_INFO("2.3"));
}

TEST(ResourceAddress, HttpsAnywherePlainHttpOnlyOnLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://cdn.example.org/and_ver.json", true},
        {"http://cdn.example.org/and_ver.json", false},
        {"http://127.0.0.1:8080/a.zip", true},
        {"http://localhost/a.zip", true},
        {"http://[::1]:99/a.zip", true},
        {"HTTP://127.0.0.1/a.zip", true},
        {"http://0x7f.1/a.zip", true},
        {"http://127.0.0.1.evil.org/a.zip", false},
        {"http://user@127.0.0.1/a.zip", false},
        {"ftp://127.0.0.1/a.zip", false},
        {"file:///etc/passwd", false},
        {"https:///nohost", false},
    };
    for (const Case& c : cases) EXPECT_EQ(qkResourceDownload::isAllowedUrl(c.url), c.allowed) << c.url;
}

// Backslashes count as separators, so "..\\evil" is refused like "../evil" and "a\\b.txt" becomes
// "a/b.txt". Two dots are refused as a whole path part, not inside a name such as "a..b". Control
// bytes and DEL are refused, while UTF-8 bytes above 0x7f pass unchanged.
TEST(ResourceEntryName, RefusesEscapesControlsAndCleansSeparators) {
    struct Case {
        std::string name;
        bool safe;
        const char* clean;
    } cases[] = {
        {"a/b.txt", true, "a/b.txt"},
        {"a\\b.txt", true, "a/b.txt"},
        {"a..b", true, "a..b"},
        {"dir/", true, "dir/"},
        {"../evil", false, ""},
        {"/abs", false, ""},
        {"..\\evil", false, ""},
        {"C:x", false, ""},
        {"a/../../b", false, ""},
        {"", false, ""},
        {"a/..", false, ""},
        {"\\abs", false, ""},
        {std::string("a\0b", 3), false, ""},
        {"a\nb", false, ""},
        {"tab\there", false, ""},
        {"del\x7f", false, ""},
        {"caf\xc3\xa9.txt", true, "caf\xc3\xa9.txt"},
    };
    for (const Case& c : cases) {
        std::string clean;
        // The name goes in with its length, so the bytes after an embedded NUL are seen too; as a
        // C string, "a\0b" would look like the harmless name "a".
        EXPECT_EQ(qk::qkPackUnpacker::isSafeEntryName(c.name.data(), c.name.size(), &clean), c.safe) << c.name;
        if (c.safe) {
            EXPECT_EQ(clean, c.clean);
        }
    }
}

// Pack type 0 compares the server's major with main.ver, and type 1 compares the minor with
// patch.ver. With "3.7" on the server, a main version 2 or a patch version 6 gives "need", while 3
// or 7 gives error 3. An invalid server version gives error 1, and a missing local file counts as
// version 0.
TEST_F(DownloaderTest, VersionChecksAsOneTable) {
    struct Case {
        const char* version;
        int packType;
        const char* localFile;  // null: no local version file
        const char* localText;
        std::vector<std::string> events;
        const char* logged;
    } cases[] = {
        {"3.7", 0, "main.ver", "2", {"need"}, "there is a new version: [3]  Type/LocalVer: [0/2]"},
        {"3.7", 0, "main.ver", "3", {"error 3"}, "there is not new version"},
        {"3.7", 1, "patch.ver", "6\n", {"need"}, "there is a new version: [7]  Type/LocalVer: [1/6]"},
        {"3.7", 1, "patch.ver", "7", {"error 3"}, "there is not new version"},
        {"0.5", 0, "main.ver", "0", {"error 1"}, "ERROR: can not get version file content, error code is 0"},
        {"0.5", 1, "patch.ver", "0", {"error 1"}, "ERROR: can not get version file content, error code is 0"},
        {"abc", 0, nullptr, "", {"error 1"}, "ERROR: can not get version file content, error code is 0"},
        {"abc", 1, nullptr, "", {"error 1"}, "ERROR: can not get version file content, error code is 0"},
        {"1.0", 0, nullptr, "", {"need"}, "there is a new version: [1]  Type/LocalVer: [0/0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " type " + std::to_string(c.packType));
        freshFolders();
        if (c.localFile) testsupport::writeFile(folders->resources() + c.localFile, c.localText);
        serve(c.version, smallPack());
        make(c.packType).checkVersion();
        ASSERT_TRUE(finish());
        EXPECT_EQ(delegate.events, c.events);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        // atoi stops at the newline of "6\n", so the expected value is 6, which also checks that
        // getVersion copes with that line end.
        EXPECT_EQ(qkResourceDownload::getVersion(c.packType), c.localFile ? atoi(c.localText) : 0);
    }
}

// A check without an update still sends the HEAD, so a dialog can show the pack's size before the
// user agrees to the download. The size is -1 until then.
TEST_F(DownloaderTest, CheckOnlyRunMeasuresThePackOnItsThread) {
    serve("2.0", smallPack());
    qkResourceDownload& d = make();
    EXPECT_EQ(d.getDownloadFileSize(), -1);
    size_t before = server.requests().size();
    d.checkVersion();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"need"});
    EXPECT_EQ(d.getDownloadFileSize(), static_cast<int>(package().size()));
    EXPECT_EQ(server.countRequests("HEAD", ".zip"), 1u);
    EXPECT_EQ(server.countRequests("GET", ".zip"), 0u);
    // Asking for the size makes no request.
    EXPECT_EQ(d.getDownloadFileSize(), static_cast<int>(package().size()));
    // The two requests are the version file's GET and the package's HEAD; reading the size
    // afterwards must not add a third.
    EXPECT_EQ(server.requests().size(), before + 2);
}

// Follows one update from local version 1 to server version 2 and checks each trace it leaves:
// requests, files, progress, bookkeeping, log and search path.
TEST_F(DownloaderTest, WholeRoadUnpacksDeletesTheZipAndKeepsTheBookkeeping) {
    serve("2.0", smallPack());
    testsupport::writeFile(folders->resources() + "main.ver", "1");
    make().update();
    EXPECT_FLOAT_EQ(dl->getPumpInterval(), qkResourceDownload::kRunInterval);
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"success"});
    EXPECT_EQ(server.requestLines(),
              (std::vector<std::string>{"GET /and_ver.json", "HEAD /and_main.zip", "GET /and_main.zip"}));
    EXPECT_EQ(testsupport::readFile(storage + "game.js"), "var answer = 42;\n");
    EXPECT_EQ(testsupport::readFile(storage + "ini/table.ini"), "[a]\nb = 1\n");
    EXPECT_FALSE(exists(zipPath));
    ASSERT_FALSE(delegate.progress.empty());
    EXPECT_DOUBLE_EQ(delegate.progress.back().percent, 100.0);
    EXPECT_DOUBLE_EQ(delegate.progress.back().total, static_cast<double>(package().size()));
    // Compares the file byte for byte, CRLF line ends and key order included. The partial and
    // download records are emptied instead of removed, the local version is now 2, and the
    // failed-removal flag is 0.
    EXPECT_EQ(testsupport::readFile(folders->writable() + "downloadConfig.ini"),
              "[" + zipPath +
                  "]\r\npartial-version-code = \r\ndownload-version-code = \r\nlocal-version-code = 2\r\n"
                  "zip_remove_failed = 0\r\n");
    EXPECT_TRUE(log.contains("qkResourceDownload::setSearchPath [" + storage + "]"));
    EXPECT_TRUE(log.contains("downloading... 100%"));
    EXPECT_TRUE(log.contains("succeed downloading package " + server.url("and_main.zip")));
    EXPECT_TRUE(log.contains("remove downloaded zip file " + zipPath + " suc"));
    // The storage folder stands first among the search paths, so an unpacked file is found ahead
    // of one with the same name elsewhere.
    EXPECT_EQ(engine::FileUtils::shared().getSearchPaths().front(), storage);
    // The unpacked file wins the lookup.
    EXPECT_EQ(engine::FileUtils::shared().fullPathForFilename("game.js"), storage + "game.js");
}

// Covers how much of the road is skipped. A package recorded as downloaded needs just the version
// request, a recorded partial of 600 bytes resumes with a range, and a HEAD answer without a
// length ends the run before any GET.
TEST_F(DownloaderTest, TransferEdgeCasesAsOneTable) {
    enum Kind { Complete, Partial600, HeadWithoutLength };
    struct Case {
        const char* name;
        Kind kind;
        std::vector<std::string> requests;
        std::vector<std::string> events;
    } cases[] = {
        {"complete", Complete, {"GET /and_ver.json"}, {"success"}},
        {"partial 600",
         Partial600,
         {"GET /and_ver.json", "HEAD /and_main.zip", "GET /and_main.zip bytes=600-"},
         {"success"}},
        {"head without length", HeadWithoutLength, {"GET /and_ver.json", "HEAD /and_main.zip"}, {"error 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own server, so its request list starts empty and can be compared whole.
        ScriptedHttpServer fresh;
        freshFolders();
        ScriptedHttpServer::Behaviour b;
        b.versionText = "2.0";
        b.package =
            testsupport::zipBytes(folders->resources() + "s.zip", {{"game.js", noise(3000, 7)}, {"a.txt", "a"}}, 0);
        if (c.kind == HeadWithoutLength) b.headLength = ScriptedHttpServer::HeadLength::Missing;
        fresh.setBehaviour(b);
        adopt(std::make_unique<qkResourceDownload>(), fresh);
        // The downloader already exists at this point, so setBook hands it the path again; without
        // that it would run on the bookkeeping it read in adopt.
        if (c.kind == Complete) {
            testsupport::writeFile(zipPath, b.package);
            setBook(qkResourceDownload::kDownloadVersionKey, "2");
        }
        if (c.kind == Partial600) {
            testsupport::writeFile(zipPath, b.package.substr(0, 600));
            setBook(qkResourceDownload::kPartialVersionKey, "2");
        }
        dl->update();
        ASSERT_TRUE(finish());
        EXPECT_EQ(fresh.requestLines(), c.requests);
        EXPECT_EQ(delegate.events, c.events);
        if (c.events.front() == "success") {
            EXPECT_EQ(testsupport::readFile(storage + "game.js"), noise(3000, 7));
        }
        if (c.kind == HeadWithoutLength) {
            EXPECT_TRUE(log.contains("error when get download file's length"));
        }
        dl.reset();
    }
}

// Shows that one tick delivers at most kMessagesPerTick messages and that the rest wait in order.
// Chunks of 4096 bytes cut 600000 bytes into at least 147 pieces, which is plenty to fill several
// ticks.
TEST_F(DownloaderTest, MoreThanThirtyMessagesGoOutOverSeveralTicksInOrder) {
    serve("2.0", {{"big.bin", noise(600000, 3)}});
    ScriptedHttpServer::Behaviour b = server.behaviour();
    b.trickleBytes = 4096;  // many chunks, each its own progress message
    b.trickleMs = 1;
    server.setBehaviour(b);
    make().update();
    // Let the whole run queue up before any tick.
    dl->WaitThread();
    int queued = dl->queuedMessages();
    ASSERT_GT(queued, 2 * qkResourceDownload::kMessagesPerTick);
    int ticks = 0;
    while (dl->queuedMessages() > 0) {
        int before = dl->queuedMessages();
        frame(1.0f / 60);
        ++ticks;
        EXPECT_EQ(before - dl->queuedMessages(), std::min(before, qkResourceDownload::kMessagesPerTick));
    }
    // The division rounds up, so a last, partly filled tick counts. With 30 messages per tick, 70
    // queued ones need (70 + 29) / 30 = 3 ticks.
    EXPECT_EQ(ticks, (queued + qkResourceDownload::kMessagesPerTick - 1) / qkResourceDownload::kMessagesPerTick);
    // The downloaded count grows strictly from one report to the next, so a swapped or repeated
    // message would show here.
    for (size_t i = 1; i < delegate.progress.size(); ++i)
        EXPECT_LT(delegate.progress[i - 1].downloaded, delegate.progress[i].downloaded);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"success"});
    EXPECT_EQ(testsupport::readFile(storage + "big.bin"), noise(600000, 3));
}

// A downloader may go while its last messages wait for a tick (a test or a
// scene ends right after a run): they go with it (the leak checker sees it).
TEST_F(DownloaderTest, MessagesNeverPumpedGoWithTheDownloader) {
    serve("2.0", {{"a.txt", "A"}});
    make().update();
    dl->WaitThread();
    // WaitThread does not tick, so the messages are still queued when the downloader is destroyed;
    // the delegate must not hear of them.
    ASSERT_GT(dl->queuedMessages(), 0);
    dl.reset();
    EXPECT_TRUE(delegate.events.empty());
}

// Crosses the states a kept partial package can be in with the ways a server can answer. Where the
// run can recover, it starts over with a plain GET; otherwise it ends with error 1 and keeps no
// foreign bytes.
TEST_F(DownloaderTest, PartialAndMisbehavingServersAsOneTable) {
    enum Kind {
        StalePartial,
        UnrecordedPartial,
        RangeIgnored,
        LongerPartial,
        LengthZero,
        Answer416,
        Trickle,
        RedirectGet,
        RedirectBoth,
        EndlessBody,
        LongerThanHead,
    };
    const std::vector<std::string> headGet = {"HEAD /and_main.zip", "GET /and_main.zip"};
    struct Case {
        const char* name;
        Kind kind;
        std::vector<std::string> zipRequests;  // after the version GET
        const char* event;
        const char* logged;  // a fragment of the failure's line
    } cases[] = {
        {"stale partial", StalePartial, headGet, "success", ""},
        {"unrecorded partial", UnrecordedPartial, headGet, "success", ""},
        {"200 to a range", RangeIgnored, {"HEAD /and_main.zip", "GET /and_main.zip bytes=600-"}, "success", ""},
        {"longer partial", LongerPartial, headGet, "success", ""},
        {"length 0", LengthZero, {"HEAD /and_main.zip"}, "error 1", "error when get download file's length"},
        {"416",
         Answer416,
         {"HEAD /and_main.zip", "GET /and_main.zip bytes=600-"},
         "error 1",
         "error when download package: "},
        {"trickle", Trickle, headGet, "error 1", "error when download package: "},
        {"302 with a page to the GET", RedirectGet, headGet, "error 1", "error when download package: answered 302"},
        {"302 with a page to HEAD and GET",
         RedirectBoth,
         {"HEAD /and_main.zip"},
         "error 1",
         "the package's size request was answered 302"},
        {"endless body without a length", EndlessBody, headGet, "error 1",
         "error when download package: the body runs past the "},
        {"body announced longer than HEAD said", LongerThanHead, headGet, "error 1", "error when download package: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer fresh;
        freshFolders();
        ScriptedHttpServer::Behaviour b;
        b.versionText = "3.0";
        b.package = testsupport::zipBytes(folders->resources() + "s.zip", {{"game.js", noise(5000, 11)}}, 0);
        // Unless a case changes it, the row starts with these 600 good bytes on disk. Cases that
        // clear the string start without a package file.
        std::string partial = b.package.substr(0, 600);
        // No downloader exists yet in this switch, so setBook just writes the file, and adopt
        // below reads it together with the partial package.
        switch (c.kind) {
        // The bytes are recorded for version 2 while the server offers 3. Appending to them would
        // mix two packs, so the expected request is a GET without a range.
        case StalePartial:
            partial = noise(600, 5);  // bytes of version 2
            setBook(qkResourceDownload::kPartialVersionKey, "2");
            break;
        // With no record of the version these bytes belong to, they count for nothing and the
        // download starts at byte 0.
        case UnrecordedPartial: partial = noise(600, 5); break;
        // The server answers the range request with 200 and the whole pack. The body must replace
        // the 600 kept bytes, not follow them, or the zip would be damaged.
        case RangeIgnored:
            b.honourRange = false;
            setBook(qkResourceDownload::kPartialVersionKey, "3");
            break;
        // The version matches, but the file is four bytes longer than the pack, so no range could
        // complete it and the transfer starts over.
        case LongerPartial:
            partial = b.package + "tail";
            setBook(qkResourceDownload::kPartialVersionKey, "3");
            break;
        case LengthZero: b.headLength = ScriptedHttpServer::HeadLength::Zero; break;
        case Answer416:
            b.answer416 = true;
            setBook(qkResourceDownload::kPartialVersionKey, "3");
            break;
        // Ten bytes every 100 ms make about 100 bytes a second, which is too slow for the limits
        // set below, so the run has to give up.
        case Trickle:
            partial.clear();
            b.trickleBytes = 10;
            b.trickleMs = 100;
            break;
        // With the HEAD redirected as well, the run stops at the size request and sends no GET.
        // The next case redirects just the GET, so the failure shows one step later.
        case RedirectBoth: b.redirectHead = true; [[fallthrough]];
        case RedirectGet:
            partial.clear();
            b.redirectGet = true;
            break;
        // Sends the same surplus bytes as the endless body, but also announces them in the length.
        // The run has to reject both forms, since the size from the HEAD is the one that counts.
        case LongerThanHead: b.tailInLength = true; [[fallthrough]];
        case EndlessBody:
            partial.clear();
            b.tailBytes = 64LL << 20;
            break;
        }
        if (!partial.empty()) testsupport::writeFile(zipPath, partial);
        fresh.setBehaviour(b);
        adopt(std::make_unique<qkResourceDownload>(), fresh).setTransferLimits(1000, 1, 10);
        auto started = std::chrono::steady_clock::now();
        dl->update();
        ASSERT_TRUE(finish());
        std::vector<std::string> lines = fresh.requestLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "GET /and_ver.json");
        // The first request is the version file, checked above; the rest has to match the row
        // exactly, so an unwanted retry would fail it.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.zipRequests);
        EXPECT_EQ(delegate.events, std::vector<std::string>{c.event});
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        // Never more than the pack's size written.
        for (const RecordingDelegate::Progress& p : delegate.progress) EXPECT_LE(p.downloaded, b.package.size());
        if (std::string(c.event) == "success") {
            EXPECT_EQ(testsupport::readFile(storage + "game.js"), noise(5000, 11));
            EXPECT_FALSE(exists(zipPath));
        } else {
            // Nothing recorded as downloaded, nothing but the pack's bytes
            // kept as the partial package.
            EXPECT_EQ(book(qkResourceDownload::kDownloadVersionKey), "<none>");
            std::string kept = testsupport::readFile(zipPath);
            // Whatever stays on disk has to be a prefix of the real pack. A later run may resume
            // behind it, so a redirect page or surplus bytes in the file would spoil that
            // download.
            EXPECT_EQ(kept, b.package.substr(0, kept.size()));
        }
        if (c.kind == Trickle) {
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
        }
        if (c.kind == EndlessBody) {
            // The server could not send its whole 64 MiB tail, which shows that the downloader
            // broke off the transfer instead of reading and discarding the rest.
            EXPECT_LT(fresh.tailSent(), b.tailBytes);
        }
        dl.reset();
    }
}

// The server drops the connection after 1000 bytes. Those bytes stay on disk with their version
// recorded as partial, and the download record stays unwritten, so the next run can tell a partial
// package from a complete one.
TEST_F(DownloaderTest, DroppedTransferResumesAtTheNextRun) {
    serve("2.0", {{"game.js", noise(20000, 9)}});
    ScriptedHttpServer::Behaviour b = server.behaviour();
    b.dropAfter = 1000;
    server.setBehaviour(b);
    make().update();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"error 1"});
    EXPECT_EQ(testsupport::readFile(zipPath), package().substr(0, 1000));
    EXPECT_EQ(book(qkResourceDownload::kPartialVersionKey), "2");
    EXPECT_EQ(book(qkResourceDownload::kDownloadVersionKey), "<none>");

    b.dropAfter = -1;
    server.setBehaviour(b);
    // Assigning a new value keeps the object's address, so the pointer held by the downloader
    // stays good.
    delegate = RecordingDelegate();
    dl->update();
    ASSERT_TRUE(finish());
    // The second run asks for the part from byte 1000 on, exactly where the first one was cut off.
    EXPECT_EQ(server.requestLines().back(), "GET /and_main.zip bytes=1000-");
    EXPECT_EQ(delegate.events, std::vector<std::string>{"success"});
    EXPECT_EQ(testsupport::readFile(storage + "game.js"), noise(20000, 9));
    EXPECT_GT(delegate.progress.front().downloaded, 1000.0);
}

// Files put into (or expected in) the storage folder: name and bytes; a name
// ending in '/' is a folder.
using Files = std::vector<std::pair<std::string, std::string>>;

// Unpacking is all or nothing: one bad entry means no entry is installed. Refused are names that
// leave the storage folder, repeated names, names that collide with the downloader's own files or
// staging, and a file in place of a folder or the reverse. A wrong checksum or a declared size
// that differs from the content fails as well.
TEST_F(DownloaderTest, UnpackingAsOneTable) {
    // Used both as the state before the run and as the state expected after a failure, so a failed
    // pack must leave the old file's bytes untouched.
    const Files oldGame = {{"game.js", "old body"}};
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        bool truncate;
        bool succeeds;
        std::vector<std::string> files;  // expected in the storage folder (besides the zip)
        Files before;                    // in the storage folder before the run
        Files after;                     // bytes expected after it
    } cases[] = {
        {"../evil after a good entry", {{"ok.txt", "ok"}, {"../evil", "x"}}, false, false, {}, {}, {}},
        {"refused name after a new game.js",
         {{"game.js", "new body"}, {"a\\..\\..\\evil", "x"}},
         false,
         false,
         {"game.js"},
         oldGame,
         oldGame},
        {"/abs", {{"/abs", "x"}}, false, false, {}, {}, {}},
        {"..\\evil", {{"..\\evil", "x"}}, false, false, {}, {}, {}},
        {"C:x", {{"C:x", "x"}}, false, false, {}, {}, {}},
        {"a/../../b", {{"a/../../b", "x"}}, false, false, {}, {}, {}},
        {"empty name", {{"", "x"}}, false, false, {}, {}, {}},
        {"600-byte name", {{std::string(600, 'n'), "x"}}, false, false, {}, {}, {}},
        {"newline in a name", {{"ok.txt", "ok"}, {"a\nb", "x"}}, false, false, {}, {}, {}},
        {"the same name twice", {{"a.txt", "one"}, {"a.txt", "two"}}, false, false, {}, {}, {}},
        {"the pack's own name", {{"and_main.zip", "x"}}, false, false, {}, {}, {}},
        {"into the staging folder", {{"and_main.zip.unpack/files/x", "x"}}, false, false, {}, {}, {}},
        {"into another pack's staging", {{"and_patch.zip.unpack/moves", "x"}}, false, false, {}, {}, {}},
        {"over the bookkeeping", {{"downloadConfig.ini", "[x]\n"}}, false, false, {}, {}, {}},
        {"a name the start sweeps away", {{"script/a.tmp", "x"}}, false, false, {}, {}, {}},
        {"a file where a folder is",
         {{"ok.txt", "ok"}, {"pic", "x"}},
         false,
         false,
         {"pic"},
         {{"pic/", ""}, {"pic/a.png", "png"}},
         {{"pic/a.png", "png"}}},
        {"a folder where a file is",
         {{"ini/table.ini", "x"}},
         false,
         false,
         {"ini"},
         {{"ini", "not a folder"}},
         {{"ini", "not a folder"}}},
        {"no folder entries", {{"a/b/c.txt", "c"}, {"d\\e.txt", "e"}}, false, true, {"a", "d"}, {}, {{"d/e.txt", "e"}}},
        {"folder entry", {{"f/", ""}, {"f/g.txt", "g"}}, false, true, {"f"}, {}, {{"f/g.txt", "g"}}},
        {"empty folder entry", {{"e/", ""}}, false, true, {"e"}, {}, {}},
        {"over 64 KB", {{"big.bin", noise(100000, 1)}}, false, true, {"big.bin"}, {}, {{"big.bin", noise(100000, 1)}}},
        {"replaces the old file",
         {{"game.js", "new body"}},
         false,
         true,
         {"game.js"},
         oldGame,
         {{"game.js", "new body"}}},
        {"empty zip", {}, false, false, {}, {}, {}},
        {"truncated", {{"t.bin", noise(20000, 2)}}, true, false, {}, {}, {}},
        {"bad crc", {{"game.js", "new body", true}}, false, false, {"game.js"}, oldGame, oldGame},
        {"declares more than it holds", {{"short.bin", noise(1000, 3), false, 2000}}, false, false, {}, {}, {}},
        {"declares less than it holds", {{"long.bin", noise(1000, 3), false, 500}}, false, false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolders();
        serve("2.0", smallPack());
        make();
        // A complete package from an earlier run: unpacking starts at once.
        std::string bytes = testsupport::zipBytes(folders->resources() + "u.zip", c.entries);
        ASSERT_FALSE(bytes.empty());
        // A zip keeps its directory of entries at the end, so cutting off the second half removes
        // it.
        if (c.truncate) bytes.resize(bytes.size() / 2);
        // A name ending in '/' makes a folder. Such a row lists the folder ahead of the files
        // inside it, as the loop works in list order.
        for (const auto& file : c.before) {
            if (file.first.back() == '/')
                mkdir((storage + file.first).c_str(), 0755);
            else
                testsupport::writeFile(storage + file.first, file.second);
        }
        EXPECT_EQ(unpackDownloaded(bytes), c.files);
        EXPECT_EQ(delegate.events, std::vector<std::string>{c.succeeds ? "success" : "error 4"});
        if (std::string(c.name) == "newline in a name") {
            // The newline is logged as '?', so an entry name cannot start a log line of its own.
            EXPECT_TRUE(log.contains("refuse zip entry a?b"));
        }
        for (const auto& file : c.after) EXPECT_EQ(testsupport::readFile(storage + file.first), file.second);
        // Nothing beside the storage folder and the bookkeeping.
        EXPECT_EQ(listFolder(folders->writable()), (std::vector<std::string>{"downloadConfig.ini", "packs"}));
        // After a failure the zip and its download record both stay; deleteVersion is what clears
        // them, as the corrupted entry test shows.
        EXPECT_EQ(exists(zipPath), !c.succeeds);
        if (!c.succeeds) {
            EXPECT_EQ(book(qkResourceDownload::kDownloadVersionKey), "2");
        }
    }
}

// Repeats the good cases over the whole road, with the package really downloaded. The backslash in
// "d\\e.txt" must give a folder d, and the file of 100000 bytes is larger than 64 KB.
TEST_F(DownloaderTest, UnpackedFilesHaveTheirBytes) {
    serve("2.0", {{"a/b/c.txt", "c"}, {"d\\e.txt", "e"}, {"big.bin", noise(100000, 1)}});
    make().update();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"success"});
    EXPECT_EQ(testsupport::readFile(storage + "a/b/c.txt"), "c");
    EXPECT_EQ(testsupport::readFile(storage + "d/e.txt"), "e");
    EXPECT_EQ(testsupport::readFile(storage + "big.bin"), noise(100000, 1));
}

// The good entry ok.txt comes before the damaged one, yet the listing after the run must not show
// it: nothing is moved into place until the whole pack has been unpacked and checked.
TEST_F(DownloaderTest, CorruptedEntryLeavesTheOldFileWhole) {
    // The pack served here is never fetched, because the record written below already says that
    // version 2 is downloaded.
    serve("2.0", {});
    make();
    ZipEntry bad{"game.js", noise(30000, 4), true};
    testsupport::writeFile(zipPath, testsupport::zipBytes(folders->resources() + "c.zip", {{"ok.txt", "ok"}, bad}));
    testsupport::writeFile(storage + "game.js", "old body");
    setBook(qkResourceDownload::kDownloadVersionKey, "2");
    dl->update();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"error 4"});
    EXPECT_EQ(testsupport::readFile(storage + "game.js"), "old body");
    EXPECT_EQ(listFolder(storage), (std::vector<std::string>{"and_main.zip", "game.js"}));

    // The update dialog's answer to an unpack error.
    dl->deleteVersion();
    // deleteVersion removes the zip and empties both records, so the next update has to download
    // the package again instead of failing on the same damaged one.
    EXPECT_FALSE(exists(zipPath));
    EXPECT_EQ(book(qkResourceDownload::kDownloadVersionKey), "");
    EXPECT_EQ(book(qkResourceDownload::kLocalVersionKey), "");
}

// Guards against a half installed pack that claims to be new. If main.ver were put in place before
// the last entry failed, the local version would read 2, and later checks would report nothing new
// although the other files are old.
TEST_F(DownloaderTest, LateBadEntryAfterTheVersionFileInstallsNothing) {
    // The new version file comes first in each pack; what fails comes last.
    struct Case {
        const char* name;
        ZipEntry last;
    } cases[] = {
        {"bad crc", {"z.bin", noise(30000, 4), true}},
        {"refused name", {"../z.bin", "x"}},
        {"lying size", {"z.bin", noise(3000, 4), false, 6000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolders();
        serve("2.0", {});
        make();
        testsupport::writeFile(storage + "main.ver", "1");
        testsupport::writeFile(storage + "game.js", "old body");
        EXPECT_EQ(unpackDownloaded(testsupport::zipBytes(
                      folders->resources() + "c.zip",
                      {{"main.ver", "2"}, {"game.js", "new body"}, {"pic/a.png", "png"}, c.last})),
                  (std::vector<std::string>{"game.js", "main.ver"}));
        EXPECT_EQ(delegate.events, std::vector<std::string>{"error 4"});
        EXPECT_EQ(testsupport::readFile(storage + "main.ver"), "1");
        EXPECT_EQ(testsupport::readFile(storage + "game.js"), "old body");
        EXPECT_EQ(book(qkResourceDownload::kLocalVersionKey), "<none>");

        // The next check still finds the new version.
        delegate = RecordingDelegate();
        dl->checkVersion();
        ASSERT_TRUE(finish());
        // The old main.ver still says 1 and the server says 2, so the check must answer "need"
        // again.
        EXPECT_EQ(delegate.events, std::vector<std::string>{"need"});
    }
}

// A downloader whose run stops before a given move, as a kill there would.
class KilledWhileMoving : public qkResourceDownload {
public:
    explicit KilledWhileMoving(size_t stopAt) : m_stopAt(stopAt) {}

protected:
    // The argument is the number of moves already made. With m_stopAt = 2 the steps for 0 and 1
    // pass and the step for 2 stops the run, so exactly two entries are in place.
    bool moveStep(size_t moved) override { return moved < m_stopAt; }

private:
    size_t m_stopAt;
};

// A run stopped between moves leaves the storage folder half old and half new. The list of moves
// in the staging folder lets the next start carry on, and main.ver moves last, so the version does
// not change before the other files are there.
TEST_F(DownloaderTest, MoveCutShortByAKillIsFinishedAtTheNextStart) {
    // main.ver is first in the pack and moves last.
    serve("3.0", {{"main.ver", "3"}, {"game.js", "new body"}, {"pic/", ""}, {"pic/a.png", "png"}, {"b.txt", "b"}});
    testsupport::writeFile(storage + "main.ver", "2");
    testsupport::writeFile(storage + "game.js", "old body");
    adopt(std::make_unique<KilledWhileMoving>(2), server).update();
    ASSERT_TRUE(finish());
    // Two entries moved, then nothing more: no message, no clean-up.
    EXPECT_TRUE(delegate.events.empty());
    const std::string staging = storage + "and_main.zip.unpack/";
    // The list names the version, then the entries in the order they move, with main.ver put
    // behind the others although it is first in the pack. The "end" line closes it.
    EXPECT_EQ(testsupport::readFile(staging + "moves"),
              "moves 1\nversion 3\ngame.js\npic/\npic/a.png\nb.txt\nmain.ver\nend\n");
    EXPECT_EQ(testsupport::readFile(storage + "game.js"), "new body");
    // The two moves made were game.js and the folder pic/, so the picture itself is still in
    // staging.
    EXPECT_FALSE(exists(storage + "pic/a.png"));
    EXPECT_EQ(testsupport::readFile(storage + "main.ver"), "2");
    EXPECT_EQ(qkResourceDownload::getVersion(0), 2);
    // The package still counts as downloaded at this point; the record is emptied once the move is
    // complete.
    EXPECT_EQ(book(qkResourceDownload::kDownloadVersionKey), "3");

    // The next start finishes the move and records the version.
    log.clear();
    dl = std::make_unique<qkResourceDownload>();
    // Handing over the path is enough to finish the move; no update is started and the server is
    // not asked.
    dl->setStoragePath(zipPath.c_str());
    EXPECT_TRUE(log.contains("finished moving version 3 of and_main.zip into place"));
    // The listing has neither the staging folder nor the zip, so the late finish also does the
    // clean-up that the stopped run did not reach.
    EXPECT_EQ(listFolder(storage), (std::vector<std::string>{"b.txt", "game.js", "main.ver", "pic"}));
    EXPECT_EQ(testsupport::readFile(storage + "pic/a.png"), "png");
    EXPECT_EQ(testsupport::readFile(storage + "b.txt"), "b");
    EXPECT_EQ(testsupport::readFile(storage + "main.ver"), "3");
    EXPECT_EQ(book(qkResourceDownload::kLocalVersionKey), "3");
    EXPECT_EQ(book(qkResourceDownload::kDownloadVersionKey), "");
    EXPECT_FALSE(exists(zipPath));

    // A start with nothing left to move does nothing.
    log.clear();
    dl->setStoragePath(zipPath.c_str());
    EXPECT_FALSE(log.contains("finished moving"));
}

// Stops the run at each possible point, from before the first move to after the last. Whichever it
// is, the next start must end with the same files and the same recorded version.
TEST_F(DownloaderTest, KillAtEveryMoveEndsWithTheWholePack) {
    const std::vector<ZipEntry> pack = {{"main.ver", "3"}, {"a/b.txt", "b"}, {"c.txt", "c"}};
    // The bound is inclusive: with three entries, stopAt runs from 0 to 3, and at 3 every move is
    // made, main.ver included.
    for (size_t stopAt = 0; stopAt <= pack.size(); ++stopAt) {
        SCOPED_TRACE(stopAt);
        freshFolders();
        serve("3.0", pack);
        testsupport::writeFile(storage + "main.ver", "2");
        adopt(std::make_unique<KilledWhileMoving>(stopAt), server).update();
        ASSERT_TRUE(finish());
        // Until the last move the old version stands.
        EXPECT_EQ(testsupport::readFile(storage + "main.ver"), stopAt < pack.size() ? "2" : "3");
        dl = std::make_unique<qkResourceDownload>();
        dl->setStoragePath(zipPath.c_str());
        EXPECT_EQ(listFolder(storage), (std::vector<std::string>{"a", "c.txt", "main.ver"}));
        EXPECT_EQ(testsupport::readFile(storage + "a/b.txt"), "b");
        EXPECT_EQ(testsupport::readFile(storage + "main.ver"), "3");
        EXPECT_EQ(book(qkResourceDownload::kLocalVersionKey), "3");
    }
}

// This staging folder has unpacked files but no list of moves, so the unpack did not get as far as
// moving. Its files may be cut short, so the start deletes the folder and records no version, and
// the old game.js stays.
TEST_F(DownloaderTest, StagingLeftByAKillWhileUnpackingGoesAtTheNextStart) {
    const std::string staging = storage + "and_main.zip.unpack/";
    ASSERT_TRUE(qk::qkPackUnpacker::makeFolders(staging + "files/pic/"));
    testsupport::writeFile(staging + "files/pic/half.png", noise(32768, 5));
    testsupport::writeFile(storage + "game.js", "old body");
    make();
    EXPECT_FALSE(exists(staging));
    EXPECT_TRUE(log.contains("removed the staging folder " + staging + " of an unpack that did not end"));
    EXPECT_EQ(listFolder(storage), std::vector<std::string>{"game.js"});
    EXPECT_EQ(book(qkResourceDownload::kLocalVersionKey), "<none>");
}

// The limits hold for what a pack says it unpacks to as well as for what it holds. Tested are the
// total over the entries, the free space of the storage and the ratio of unpacked to packed bytes.
// A refused pack leaves just the old game.js.
TEST_F(DownloaderTest, ZipBombsAsOneTable) {
    constexpr unsigned long long kMiB = 1ULL << 20;
    const unsigned long long kNoTotal = ~0ULL;
    // Entries that each say they unpack to almost 4 GiB, enough of them to
    // pass the storage's free space.
    std::vector<ZipEntry> pastTheFreeSpace;
    struct statvfs fs;
    ASSERT_EQ(statvfs(storage.c_str(), &fs), 0);
    // The value 0xffffffff in a zip's 32-bit size field refers to a zip64 record, so the declared
    // size stays below it.
    const unsigned long long kAlmost4GiB = 0xfffffffeULL;
    // Adds entries until their declared sizes pass the free space. With 10 GiB free, the loop runs
    // at 0, about 4 and about 8 GiB and stops at about 12, which gives three entries.
    for (unsigned long long declared = 0; declared <= fs.f_bavail * fs.f_frsize; declared += kAlmost4GiB)
        pastTheFreeSpace.push_back({"f" + std::to_string(pastTheFreeSpace.size()), "tiny", false, kAlmost4GiB});
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        unsigned long long total;  // 0: the default limits
        unsigned ratio;
        const char* logged;  // a fragment of the refusal's line; null: installs
    } cases[] = {
        {"at the total", {{"a.bin", noise(512 << 10, 1)}, {"b.bin", noise(512 << 10, 2)}}, kMiB, 100, nullptr},
        {"one byte past the total",
         {{"a.bin", noise(512 << 10, 1)}, {"b.bin", noise((512 << 10) + 1, 2)}},
         kMiB,
         100,
         "refuse the pack at zip entry b.bin: it unpacks to more than the limit of 1048576 bytes"},
        {"declared past the total, a few bytes stored",
         {{"a.bin", "tiny", false, (1ULL << 30) + 1}},
         0,
         0,
         "refuse the pack at zip entry a.bin: it unpacks to more than the limit of 1073741824 bytes"},
        {"declared past the free space", pastTheFreeSpace, kNoTotal, 0, " bytes free"},
        {"16 MiB of zeros",
         {{"zeros.bin", std::string(16 << 20, '\0')}},
         0,
         0,
         "refuse zip entry zeros.bin: 16777216 bytes from "},
        {"64 KiB of zeros (under the ratio floor)", {{"zeros.bin", std::string(64 << 10, '\0')}}, 0, 0, nullptr},
        {"no ratio bound", {{"zeros.bin", std::string(4 << 20, '\0')}}, kNoTotal, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolders();
        serve("2.0", {});
        make();
        // Rows with a total of 0 leave the downloader's own limits in force; the refusal text
        // shows that its total is 1073741824 bytes, or 1 GiB. Where a total is set, a ratio of 0
        // switches the ratio check off, as the row with 4 MiB of zeros relies on.
        if (c.total > 0) dl->setUnpackLimits(c.total, c.ratio);
        testsupport::writeFile(storage + "game.js", "old body");
        std::vector<std::string> files =
            unpackDownloaded(testsupport::zipBytes(folders->resources() + "b.zip", c.entries));
        EXPECT_EQ(delegate.events, std::vector<std::string>{c.logged ? "error 4" : "success"});
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.logged;
            EXPECT_EQ(files, std::vector<std::string>{"game.js"});
        } else {
            // The extra one is the old game.js, which an installed pack leaves alone as long as it
            // brings no file of that name.
            EXPECT_EQ(files.size(), c.entries.size() + 1);
        }
    }
}

// The entry's unpacked size over its compressed size, rounded up, read from
// the pack's central directory.
unsigned ratioOf(const std::string& zipFile) {
    unzFile zip = unzOpen64(zipFile.c_str());
    unz_file_info64 info{};
    if (!zip || unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return 0;
    unzClose(zip);
    // Adding the compressed size less one makes the integer division round up: 1000 bytes from 300
    // give (1000 + 299) / 300 = 4.
    return static_cast<unsigned>((info.uncompressed_size + info.compressed_size - 1) / info.compressed_size);
}

// The measured ratio is rounded up, so it is the smallest whole limit that lets the entry through.
// A true ratio of 52.3 becomes 53: the limit 53 passes and 52 refuses.
TEST_F(DownloaderTest, EntryRatioAtTheLimitPassesAndOnePastIsRefused) {
    // Text that compresses well but not endlessly.
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i) text += "row " + std::to_string(i % 977) + " = 0,0,0,0,0,0\n";
    testsupport::writeZip(folders->resources() + "r.zip", {{"table.csv", text}});
    unsigned ratio = ratioOf(folders->resources() + "r.zip");
    // Keeps ratio - 1 at 2 or more, well away from 0, which would turn the ratio check off.
    ASSERT_GT(ratio, 2u);
    for (unsigned limit : {ratio, ratio - 1}) {
        SCOPED_TRACE(limit);
        freshFolders();
        serve("2.0", {});
        make();
        dl->setUnpackLimits(1ULL << 30, limit);
        // freshFolders has replaced the resource folder, so the pack is built again from the same
        // text and has the ratio measured above.
        std::vector<std::string> files =
            unpackDownloaded(testsupport::zipBytes(folders->resources() + "r.zip", {{"table.csv", text}}));
        EXPECT_EQ(delegate.events, std::vector<std::string>{limit == ratio ? "success" : "error 4"});
        EXPECT_EQ(files, limit == ratio ? std::vector<std::string>{"table.csv"} : std::vector<std::string>{});
    }
}

// A zip that cannot be removed sets a flag in the bookkeeping, and the next update tries again
// before it downloads. Otherwise the leftover would stand where the new package has to be written.
TEST_F(DownloaderTest, ZipThatCouldNotBeRemovedGoesBeforeTheNextDownload) {
    serve("2.0", smallPack());
    make();
    // A non-empty folder where the zip lies cannot be removed.
    ASSERT_EQ(mkdir(zipPath.c_str(), 0755), 0);
    testsupport::writeFile(zipPath + "/inside", "x");
    dl->deleteVersion();
    EXPECT_TRUE(log.contains("remove downloaded zip file " + zipPath + " failed"));
    EXPECT_EQ(book(qkResourceDownload::kZipRemoveFailedKey), "1");

    // Once the file inside is gone, the folder at the zip's path is empty, and an empty folder can
    // be removed, so the retry succeeds.
    ASSERT_EQ(remove((zipPath + "/inside").c_str()), 0);
    log.clear();
    dl->update();
    ASSERT_TRUE(finish());
    std::vector<std::string> lines = log.lines();
    auto removed = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find("remove downloaded zip file " + zipPath + " suc") != std::string::npos;
    });
    auto fetched = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("succeed downloading package") != std::string::npos;
    });
    ASSERT_NE(removed, lines.end());
    // Compares positions in the log: the removal has to come before the finished download, not
    // merely happen at some time in the run.
    EXPECT_LT(removed - lines.begin(), fetched - lines.begin());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"success"});
    EXPECT_EQ(book(qkResourceDownload::kZipRemoveFailedKey), "0");
}

// The server accepts the package request and then stalls. A shutdown has to end the thread without
// waiting for the transfer limits, drop queued messages, let go of the delegate and stop the pump.
TEST_F(DownloaderTest, ShutdownDuringAStalledTransferReturnsPromptlyWithoutAMessage) {
    serve("2.0", smallPack());
    ScriptedHttpServer::Behaviour b = server.behaviour();
    b.stall = true;
    server.setBehaviour(b);
    make().update();
    // Waiting for the GET makes sure that the run is inside the transfer; an earlier shutdown
    // would test a different stage.
    ASSERT_TRUE(server.waitForRequest("GET", ".zip", 10000));
    {
        testsupport::AssertRecorder asserts;
        // Changing the pack type or the package address during a run is refused with an assert,
        // one for each call, and the old values stay. The thread is working with these settings.
        dl->setPackType(1);
        dl->setPackageUrl("http://127.0.0.1/other.zip");
        EXPECT_EQ(asserts.messages().size(), 2u);
        EXPECT_EQ(dl->getPackType(), 0);
        EXPECT_EQ(std::string(dl->getPackageUrl().c_str()), server.url("and_main.zip"));
    }
    auto started = std::chrono::steady_clock::now();
    dl->shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    EXPECT_FALSE(dl->IsRunning());
    EXPECT_EQ(dl->queuedMessages(), 0);
    EXPECT_EQ(dl->getDelegate(), nullptr);
    EXPECT_FLOAT_EQ(dl->getPumpInterval(), 0.0f);
    EXPECT_TRUE(log.contains("user cancel download package"));
    EXPECT_TRUE(delegate.events.empty());

    // The next run starts the pump again.
    b.stall = false;
    server.setBehaviour(b);
    // The shutdown cleared the delegate, so it has to be set again before the next run can report.
    dl->setDelegate(&delegate);
    dl->update();
    EXPECT_FLOAT_EQ(dl->getPumpInterval(), qkResourceDownload::kRunInterval);
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"success"});
}

// The same demand for the first request. A cancelled version check must not be logged as a failed
// one, and the run must not go on to the size request.
TEST_F(DownloaderTest, ShutdownDuringAStalledVersionCheckReturnsPromptlyWithoutAMessage) {
    serve("2.0", smallPack());
    ScriptedHttpServer::Behaviour b = server.behaviour();
    b.stallVersion = true;
    server.setBehaviour(b);
    make().checkVersion();
    ASSERT_TRUE(server.waitForRequest("GET", ".json", 10000));
    auto started = std::chrono::steady_clock::now();
    dl->shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    EXPECT_EQ(dl->queuedMessages(), 0);
    EXPECT_FALSE(log.contains("ERROR: can not get version file content"));
    EXPECT_EQ(server.countRequests("HEAD", ".zip"), 0u);
}

// Pausing does not hold the connection open: the run ends with error 1, and the bytes received so
// far stay on disk as a correct beginning of the pack.
TEST_F(DownloaderTest, PauseClosesThePackageSoTheTransferEndsIncomplete) {
    serve("2.0", {{"game.js", noise(20000, 6)}});
    ScriptedHttpServer::Behaviour b = server.behaviour();
    // 100 bytes every 20 ms make about 5000 a second, so the pack of some 20000 bytes takes around
    // four seconds and the pause falls inside the transfer.
    b.trickleBytes = 100;
    b.trickleMs = 20;
    server.setBehaviour(b);
    dl = std::make_unique<qkResourceDownload>();
    dl->setTransferLimits(10, 5, 10);
    // Sets both addresses, the storage path and the delegate and starts the run in one call, so
    // adopt is not used here.
    dl->updateResource(server.url("and_main.zip").c_str(), server.url("and_ver.json").c_str(), zipPath.c_str(),
                       &delegate);
    ASSERT_TRUE(server.waitForRequest("GET", ".zip", 10000));
    dl->pause();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"error 1"});
    EXPECT_TRUE(log.contains("error when download package"));
    long long kept = static_cast<long long>(testsupport::readFile(zipPath).size());
    EXPECT_LT(kept, static_cast<long long>(package().size()));
    EXPECT_EQ(testsupport::readFile(zipPath), package().substr(0, static_cast<size_t>(kept)));
    // Outside a transfer both do nothing.
    dl->pause();
    dl->resume();
    EXPECT_FALSE(dl->IsRunning());
}

// When the delegate hears of the first error, the finished run must no longer count as running, or
// the second check would be dropped and the setPackType before it refused.
TEST_F(DownloaderTest, RunStartedFromTheDelegateIsNotTurnedAway) {
    // The update manager starts its second check from the first one's error.
    struct Chained : RecordingDelegate {
        qkResourceDownload* owner = nullptr;
        void onError(int code) override {
            RecordingDelegate::onError(code);
            // Starts the second check just once; without this test, its own error would start
            // another, and so on.
            if (events.size() == 1) {
                owner->setPackType(1);
                owner->checkVersion();
            }
        }
    } chained;
    serve("2.0", smallPack());
    testsupport::writeFile(folders->resources() + "main.ver", "2");
    make();
    chained.owner = dl.get();
    dl->setDelegate(&chained);
    dl->checkVersion();
    ASSERT_TRUE(finish());
    // The first call may return as soon as the queue is empty, while the check started from the
    // callback is still on its thread. The second call waits for that one and delivers its
    // message.
    ASSERT_TRUE(finish());
    // Both checks find nothing new: main.ver holds 2 like the server's major, and the server's
    // minor 0 equals the 0 that a missing patch file counts as.
    EXPECT_EQ(chained.events, (std::vector<std::string>{"error 3", "error 3"}));
}

// Addresses and path are set, but the package name does not end in .zip. The run is refused before
// a thread starts, so there is neither a request nor anything to wait for.
TEST_F(DownloaderTest, MissingSettingsStartNoRun) {
    dl = std::make_unique<qkResourceDownload>();
    dl->setStoragePath(zipPath.c_str());
    dl->setVersionFileUrl(server.url("and_ver.json").c_str());
    dl->setPackageUrl(server.url("and_main.tar").c_str());
    dl->update();
    EXPECT_FALSE(dl->IsRunning());
    EXPECT_TRUE(log.contains("no version file url, or no package url, or the package is not a zip file"));
    EXPECT_TRUE(server.requests().empty());
}

// Unlike missing settings, a refused address is found within the run, so the delegate gets error 1
// through the queue. The package address still points at the local server, whose empty request
// list shows that the run stopped at the version file.
TEST_F(DownloaderTest, PlainHttpToAFarHostIsRefusedBeforeAnyRequest) {
    serve("2.0", smallPack());
    make();
    dl->setVersionFileUrl("http://content.example.org/and_ver.json");
    dl->checkVersion();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"error 1"});
    EXPECT_TRUE(server.requests().empty());
}

// The shared instance pumps at the idle interval before any run has been started, whereas update
// switches a downloader to the faster run interval. Repeated calls give the same object, and its
// size is -1 because nothing has been measured.
TEST(DownloaderSingleton, PumpsEveryTwentiethOfASecondFromCreation) {
    EXPECT_FLOAT_EQ(qkResourceDownload::getInstance()->getPumpInterval(), qkResourceDownload::kIdleInterval);
    EXPECT_EQ(qkResourceDownload::getInstance(), qkResourceDownload::getInstance());
    EXPECT_EQ(qkResourceDownload::getInstance()->getDownloadFileSize(), -1);
}

}  // namespace
