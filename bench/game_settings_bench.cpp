// The device-side settings: saving and loading both user-settings documents,
// and sealing and opening the stored password.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/services/FileUtils.h"
#include "shell/platform/CredentialStore.h"
#include "shell/platform/UserSetting.h"

namespace {

// A writable folder of the bench's own, removed at exit.
void benchFolder() {
    static const bool made = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "kelvo-bench-XXXXXX").string();
        char* dir = mkdtemp(templ.data());
        static const std::string* s_dir = new std::string(std::string(dir ? dir : templ.c_str()) + "/");
        engine::FileUtils::shared().setWritablePath(*s_dir);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*s_dir, ignored);
        });
        return true;
    }();
    (void)made;
}

void BM_UserSettingSave(benchmark::State& state) {
    benchFolder();
    kelvo::CUserSetting* settings = kelvo::CUserSetting::GetInstance();
    settings->BindUser(7);
    for (int key = 3; key <= 11; ++key) settings->SetInt(key, key);
    bool saved = true;
    for (auto _ : state) saved = settings->SaveFile() && saved;
    // The documents are on disk (the save writer's) before they are read.
    settings->BindUser(8);
    settings->BindUser(7);
    if (!saved || settings->GetInt(11) != 11) state.SkipWithError("the settings were not saved");
}
BENCHMARK(BM_UserSettingSave);

// Alternating between two roles makes every bind load both documents.
void BM_UserSettingBind(benchmark::State& state) {
    benchFolder();
    kelvo::CUserSetting* settings = kelvo::CUserSetting::GetInstance();
    int role = 7;
    for (auto _ : state) {
        role = role == 7 ? 8 : 7;
        settings->BindUser(role);
        benchmark::DoNotOptimize(settings->GetInt(5));
    }
}
BENCHMARK(BM_UserSettingBind);

void BM_CredentialPut(benchmark::State& state) {
    benchFolder();
    kelvo::FileCredentialStore store;
    for (auto _ : state) benchmark::DoNotOptimize(store.Put("userPwd", "a-password-of-24-letters"));
}
BENCHMARK(BM_CredentialPut);

void BM_CredentialGet(benchmark::State& state) {
    benchFolder();
    kelvo::FileCredentialStore store;
    store.Put("userPwd", "a-password-of-24-letters");
    std::string out;
    for (auto _ : state) benchmark::DoNotOptimize(store.Get("userPwd", out));
}
BENCHMARK(BM_CredentialGet);

}  // namespace
