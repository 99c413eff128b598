// Throughput of the resource-pack downloader: a 50 MB pack from nginx on
// loopback with its progress messages pumped, and unpacking a pack of 2,000
// small files and one of a single large file.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../tests/support/NginxServer.h"
#include "../tests/support/ZipFixture.h"
#include "engine/services/FileUtils.h"
#include "io/qkIniFile.h"
#include "net/qkResourceDownload.h"

namespace {

struct Counting : qk::qkResourceDelegate {
    void onProgress(double, double, double) override { ++progress; }
    void onError(int code) override { last = code; }
    void onSuccess() override { last = -1; }
    long progress = 0;
    int last = -2;
};

std::string makeFolder(const char* pattern) {
    std::string name = std::string("/tmp/") + pattern + "XXXXXX";
    return std::string(mkdtemp(&name[0])) + "/";
}

std::string noise(size_t size) {
    std::string bytes(size, '\0');
    unsigned seed = 17;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

void putFile(const std::string& path, const std::string& bytes) {
    if (FILE* f = fopen(path.c_str(), "wb")) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
}

// An nginx serving root, a writable folder and a downloader for its pack.
struct Rig {
    Rig() : folder(makeFolder("kelvo-bench-")), root(folder + "root/"), writable(folder + "writable/") {
        mkdir(root.c_str(), 0755);
        mkdir(writable.c_str(), 0755);
        engine::FileUtils::shared().setWritablePath(writable);
        nginx = new testsupport::NginxServer(folder, root);
        putFile(root + "and_ver.json", "2.0");
    }
    ~Rig() {
        delete dl;
        delete nginx;
        std::string command = "rm -rf '" + folder + "'";
        if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", folder.c_str());
    }
    void make() {
        dl = new qk::qkResourceDownload();
        dl->setVersionFileUrl(nginx->url("and_ver.json").c_str());
        dl->setPackageUrl(nginx->url("and_main.zip").c_str());
        dl->setStoragePath((writable + "and_main.zip").c_str());
        dl->setDelegate(&delegate);
    }
    // Runs one update to its end, pumping on this thread.
    void run() {
        dl->update();
        while (dl->IsRunning() || dl->queuedMessages() > 0) {
            dl->pumpMessages();
            sched_yield();
        }
    }
    std::string folder, root, writable;
    testsupport::NginxServer* nginx = nullptr;
    qk::qkResourceDownload* dl = nullptr;
    Counting delegate;
};

void BM_DownloadFromNginx50MB(benchmark::State& state) {
    Rig rig;
    if (!rig.nginx->running()) {
        state.SkipWithError("nginx did not start");
        return;
    }
    // Not a zip: the run ends after the download when unpacking fails at once.
    const size_t size = 50u << 20;
    putFile(rig.root + "and_main.zip", noise(size));
    rig.make();
    for (auto _ : state) {
        rig.dl->deleteVersion();
        rig.delegate.progress = 0;
        rig.run();
        if (rig.delegate.last != qk::qkResourceDownload::kUncompress) state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["progress_messages"] = static_cast<double>(rig.delegate.progress);
}
BENCHMARK(BM_DownloadFromNginx50MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unpacking only: the pack counts as downloaded already.
void unpackBench(benchmark::State& state, const std::vector<testsupport::ZipEntry>& entries, size_t bytes) {
    Rig rig;
    if (!rig.nginx->running()) {
        state.SkipWithError("nginx did not start");
        return;
    }
    std::string pack = testsupport::zipBytes(rig.folder + "p.zip", entries);
    rig.make();
    std::string unpacked;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every run unpacks into a folder of its own, as the game's first
        // unpack does: over the last run's files it would time overwrites.
        if (!unpacked.empty()) std::filesystem::remove_all(unpacked);
        unpacked = rig.writable + "run" + std::to_string(run++) + "/";
        mkdir(unpacked.c_str(), 0755);
        const std::string zipPath = unpacked + "and_main.zip";
        putFile(zipPath, pack);
        {
            qk::qkIniFile* book = qk::qkIniFile::createWithWritablePath(qk::qkResourceDownload::kBookkeepingFile);
            book->retain();
            book->setItem(zipPath.c_str(), qk::qkResourceDownload::kDownloadVersionKey, "2");
            book->flush();
            book->release();
        }
        rig.dl->setStoragePath(zipPath.c_str());
        state.ResumeTiming();
        rig.run();
        if (rig.delegate.last != -1) state.SkipWithError("unpacking failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    // The last run's files, whole (an unpack that failed said so already).
    if (rig.delegate.last != -1) return;
    for (const testsupport::ZipEntry& entry : entries) {
        std::error_code error;
        if (std::filesystem::file_size(unpacked + entry.name, error) != entry.data.size() || error) {
            state.SkipWithError(("not unpacked whole: " + entry.name).c_str());
            break;
        }
    }
}

void BM_Unpack2000SmallFiles(benchmark::State& state) {
    std::vector<testsupport::ZipEntry> entries;
    std::string body = noise(1024);
    for (int i = 0; i < 2000; ++i)
        entries.push_back({"ini/f" + std::to_string(i / 100) + "/" + std::to_string(i), body});
    unpackBench(state, entries, 2000 * body.size());
}
BENCHMARK(BM_Unpack2000SmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackOneLargeFile(benchmark::State& state) {
    const size_t size = 50u << 20;
    unpackBench(state, {{"pic/large.bin", noise(size)}}, size);
}
BENCHMARK(BM_UnpackOneLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
