// The downloader against Debian's nginx on loopback: the whole road, a
// resume answered with 206, and https with a trusted and an untrusted test
// authority.
#include <sys/stat.h>

#include <chrono>

#include "io/qkIniFile.h"
#include "net/qkResourceDownload.h"
#include "support/DownloadFixture.h"
#include "support/EngineTest.h"
#include "support/NginxServer.h"
#include "support/TestSupport.h"
#include "support/ZipFixture.h"

using qk::qkResourceDownload;

namespace {

// Turns the callbacks into short strings in one list, so a test compares the whole outcome of a
// run, order included, with a single vector. Progress goes to its own list, because the number of
// progress calls depends on how the transfer is cut up.
struct RecordingDelegate : qk::qkResourceDelegate {
    void onNeedUpdate() override { events.push_back("need"); }
    void onError(int code) override { events.push_back("error " + std::to_string(code)); }
    void onProgress(double, double downloaded, double) override { firstDownloaded.push_back(downloaded); }
    void onSuccess() override { events.push_back("success"); }
    std::vector<std::string> events;
    std::vector<double> firstDownloaded;
};

using testsupport::noise;

class NginxDownloadTest : public enginetest::EngineFixture {
protected:
    // Both authorities and the served folder are made before nginx starts, since the server is
    // handed the folder and the first authority's certificate and key. The pack is built outside
    // root and then written into it under the name the downloader asks for. The storage folder is
    // named here but not created.
    void SetUp() override {
        EngineFixture::SetUp();
        root = serverDir.path() + "root/";
        mkdir(root.c_str(), 0755);
        ASSERT_TRUE(trusted.make(serverDir.path(), "trusted"));
        ASSERT_TRUE(stranger.make(serverDir.path(), "stranger"));
        nginx = std::make_unique<testsupport::NginxServer>(serverDir.path(), root, trusted.certFile, trusted.keyFile);
        ASSERT_TRUE(nginx->running()) << nginx->errorLog();
        pack = testsupport::zipBytes(serverDir.path() + "p.zip",
                                     {{"game.js", "var answer = 42;\n"}, {"pic/big.bin", noise(200000, 8)}}, 0);
        testsupport::writeFile(root + "and_main.zip", pack);
        testsupport::writeFile(root + "and_ver.json", "2.0");
        storage = folders.writable() + "packs/";
        zipPath = storage + "and_main.zip";
    }
    // The downloader goes first: it holds a raw pointer to the delegate and may still be talking
    // to nginx.
    void TearDown() override {
        dl.reset();
        nginx.reset();
        EngineFixture::TearDown();
    }
    // Bookkeeping that a test prepares has to be written before this call, because the downloader
    // reads it when setStoragePath hands it the path.
    qkResourceDownload& make(const std::string& base, const std::string& caFile = "") {
        dl = std::make_unique<qkResourceDownload>();
        dl->setVersionFileUrl((base + "and_ver.json").c_str());
        dl->setPackageUrl((base + "and_main.zip").c_str());
        dl->setStoragePath(zipPath.c_str());
        dl->setConnectionTimeout(5);
        dl->setCaFile(caFile.c_str());
        dl->setDelegate(&delegate);
        return *dl;
    }
    // Callbacks reach the delegate from ticks, not from the download thread, so waiting for the
    // thread is not enough: the queue has to be pumped empty afterwards. The loop is capped so
    // that a queue that stays full cannot hang the test.
    bool finish() {
        bool ended = testsupport::waitDownloadThread(*dl, std::chrono::seconds(20));
        for (int i = 0; i < 10000 && dl->queuedMessages() > 0; ++i) frame(1.0f / 60);
        return ended;
    }

    testsupport::TempDir serverDir;
    testsupport::ScopedFileFolders folders;
    testsupport::TestAuthority trusted, stranger;
    std::unique_ptr<testsupport::NginxServer> nginx;
    std::string root, pack, storage, zipPath;
    std::unique_ptr<qkResourceDownload> dl;
    RecordingDelegate delegate;
    testsupport::LogRecorder log;
};

// No local version exists, so the server's major 2 counts as new and the run goes through version
// file, size request and package.
TEST_F(NginxDownloadTest, WholeRoadOverPlainHttpOnLoopback) {
    make(nginx->url("")).update();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"success"});
    EXPECT_EQ(nginx->accessLog(), (std::vector<std::string>{"GET /and_ver.json - 200", "HEAD /and_main.zip - 200",
                                                            "GET /and_main.zip - 200"}));
    EXPECT_EQ(testsupport::readFile(storage + "game.js"), "var answer = 42;\n");
    EXPECT_EQ(testsupport::readFile(storage + "pic/big.bin"), noise(200000, 8));
    struct stat st;
    // The stat has to fail: the zip is deleted once its contents are in place.
    EXPECT_NE(stat(zipPath.c_str(), &st), 0);
    qk::qkIniFile* book = qk::qkIniFile::createWithWritablePath(qkResourceDownload::kBookkeepingFile);
    EXPECT_STREQ(book->getItem(zipPath.c_str(), qkResourceDownload::kLocalVersionKey, "?"), "2");
    // An empty string means the key was written and then emptied; a missing key would give the
    // default "?".
    EXPECT_STREQ(book->getItem(zipPath.c_str(), qkResourceDownload::kDownloadVersionKey, "?"), "");
    // The default is true, so a false answer shows that the flag was really stored.
    EXPECT_FALSE(book->getItemBool(zipPath.c_str(), qkResourceDownload::kZipRemoveFailedKey, true));

    // The installed version is current now (the pack held no main.ver, so
    // the server's next major is what matters).
    testsupport::writeFile(storage + "main.ver", "2");
    delegate.events.clear();
    dl->update();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"error 3"});
}

// A package file of 600 bytes, recorded as version 2 like the server's major, makes the run ask
// for the range from byte 600 on.
TEST_F(NginxDownloadTest, ResumeIsAnsweredWith206) {
    mkdir(storage.c_str(), 0755);
    testsupport::writeFile(zipPath, pack.substr(0, 600));
    {
        qk::qkIniFile* book = qk::qkIniFile::createWithWritablePath(qkResourceDownload::kBookkeepingFile);
        book->setItem(zipPath.c_str(), qkResourceDownload::kPartialVersionKey, "2");
        book->flush();
    }
    make(nginx->url("")).update();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"success"});
    EXPECT_EQ(nginx->accessLog().back(), "GET /and_main.zip bytes=600- 206");
    ASSERT_FALSE(delegate.firstDownloaded.empty());
    // Progress counts the bytes kept from before, so even the first report lies above 600.
    EXPECT_GT(delegate.firstDownloaded.front(), 600.0);
    EXPECT_EQ(testsupport::readFile(storage + "pic/big.bin"), noise(200000, 8));
}

TEST_F(NginxDownloadTest, HttpsWithTheTrustedAuthoritySucceeds) {
    make(nginx->tlsUrl(""), trusted.caFile).update();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"success"});
    EXPECT_EQ(nginx->accessLog(), (std::vector<std::string>{"GET /and_ver.json - 200", "HEAD /and_main.zip - 200",
                                                            "GET /and_main.zip - 200"}));
}

// The certificate check already fails on the version file, so the run ends with error 1 and no
// request for the zip reaches the log.
TEST_F(NginxDownloadTest, HttpsWithAnUntrustedAuthorityFailsBeforeAnyPackageRequest) {
    make(nginx->tlsUrl(""), stranger.caFile).update();
    ASSERT_TRUE(finish());
    EXPECT_EQ(delegate.events, std::vector<std::string>{"error 1"});
    for (const std::string& line : nginx->accessLog()) EXPECT_EQ(line.find(".zip"), std::string::npos) << line;
    EXPECT_TRUE(log.contains("ERROR: can not get version file content, error code is 60"));
}

}  // namespace
