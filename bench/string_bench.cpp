// qkCString formatting, appending and sharing against std::string.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/qkCString.h"

namespace {

// The counter changes the text on every pass, so no two consecutive results are equal. The cast
// matches the %u in the format.
void BM_qkCString_Format(benchmark::State& state) {
    qk::qkCString s;
    int i = 0;
    for (auto _ : state) {
        s.format("---Msg--- C->S reqId %u %s", static_cast<unsigned>(++i), "gamelogic.main.upgrade");
        benchmark::DoNotOptimize(s.c_str());
    }
}
BENCHMARK(BM_qkCString_Format);

void BM_stdString_Snprintf(benchmark::State& state) {
    std::string s;
    int i = 0;
    // The longest result is 54 characters (21 before the number, up to 10 digits, a space and the
    // 22-character name), so nothing is truncated. The assignment to s below adds a second copy to
    // the measured cost.
    char buffer[256];
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "---Msg--- C->S reqId %u %s", static_cast<unsigned>(++i),
                      "gamelogic.main.upgrade");
        s = buffer;
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_stdString_Snprintf);

void BM_qkCString_AppendChars(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new string per iteration puts construction, all growth from empty and destruction
        // inside the measurement.
        qk::qkCString s("");
        for (int i = 0; i < n; ++i) s += 'x';
        benchmark::DoNotOptimize(s.c_str());
    }
    // Counting characters as items makes the runs of 16 and 1,024 comparable per character, which
    // shows how the append cost changes with length.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_qkCString_AppendChars)->Arg(16)->Arg(1024);

void BM_stdString_AppendChars(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < n; ++i) s += 'x';
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_stdString_AppendChars)->Arg(16)->Arg(1024);

void BM_qkCString_AppendWords(benchmark::State& state) {
    for (auto _ : state) {
        qk::qkCString s("");
        // 64 words of 10 characters build a string of 640.
        for (int i = 0; i < 64; ++i) s += "hero_name;";
        benchmark::DoNotOptimize(s.c_str());
    }
}
BENCHMARK(BM_qkCString_AppendWords);

void BM_stdString_AppendWords(benchmark::State& state) {
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < 64; ++i) s += "hero_name;";
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_stdString_AppendWords);

// A copy shares the block: one counter step, whatever the length.
void BM_qkCString_CopyLong(benchmark::State& state) {
    qk::qkCString original(std::string(200, 'a').c_str());
    for (auto _ : state) {
        // The copy dies at the end of each iteration, so both taking and giving up a share are
        // timed. The original lives on, so the shared block is not freed inside the loop.
        qk::qkCString copy(original);
        benchmark::DoNotOptimize(copy.c_str());
    }
}
BENCHMARK(BM_qkCString_CopyLong);

void BM_stdString_CopyLong(benchmark::State& state) {
    std::string original(200, 'a');
    for (auto _ : state) {
        // 200 characters are too many for the in-object buffer of the common libraries, so every
        // copy allocates, copies the bytes and frees them again.
        std::string copy(original);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_stdString_CopyLong);

void BM_qkCString_Split(benchmark::State& state) {
    qk::qkCString reward("1:1001:5;2:50;3:2002:1;1:1003:2;4:100");
    for (auto _ : state) {
        // Four separators give five pieces, with the colons left inside them. The vector and its
        // strings are destroyed within the iteration, so their cost is counted too.
        std::vector<qk::qkCString> items = reward.split(";");
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_qkCString_Split);

}  // namespace
