// Reading and writing the engine layer's file formats in memory.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "io/qkDocument.h"
#include "io/qkIniFile.h"
#include "io/qkLZW.h"
#include "io/qkStream.h"

namespace {

// A table cache of n records: a trunk per record with an id, a name and two numbers.
std::string documentBytes(int n) {
    // The document only serves to build the tree of trunks; the file's header is put together by
    // hand below.
    qk::qkDocument doc("heroLibInfo");
    qk::qkDocTrunk* root = doc.getRoot();
    for (int i = 0; i < n; ++i) {
        qk::qkDocTrunk* t = root->addTrunk(i);
        t->addInt(1, i);
        t->addString(2, "hero name of moderate length");
        t->addFloat(3, i * 0.5f);
        // The LL suffix is needed: 2^40 does not fit in 32 bits, so the value exercises the wide
        // number format.
        t->addLongLong(4, 1LL << 40);
    }
    // The order is fixed by what loadStream reads: the version text, the number of top-level
    // trunks, then the trunks themselves. The document name goes in front of them.
    qk::qkOutputStream out;
    out.writeString("V0.01");
    out.writeInt(root->getChildrenCount());
    root->writeChildren(&out, 1);
    // The explicit length 12 keeps the terminating zero: 11 letters plus one byte. Without it the
    // string would stop at the zero and the name would run into the version. The size passed with
    // getBuff keeps zero bytes in the body too.
    return std::string("heroLibInfo\0", 12) + std::string(reinterpret_cast<const char*>(out.getBuff()), out.getSize());
}

void BM_DocumentLoad(benchmark::State& state) {
    const std::string bytes = documentBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new stream and a new document per iteration, so each load starts at the first byte and
        // fills an empty tree.
        qk::qkInputStream in;
        in.readFromBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()));
        qk::qkDocument doc("heroLibInfo");
        benchmark::DoNotOptimize(doc.loadStream(&in));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DocumentLoad)->Arg(100)->Arg(10000);

void BM_DocumentWrite(benchmark::State& state) {
    qk::qkDocument doc("heroLibInfo");
    // The tree is built once, untimed, with one string per trunk; the loop measures only the
    // writing into a fresh stream.
    for (int i = 0; i < state.range(0); ++i) doc.getRoot()->addTrunk(i)->addString(2, "hero name of moderate length");
    for (auto _ : state) {
        qk::qkOutputStream out;
        doc.getRoot()->writeChildren(&out, 1);
        benchmark::DoNotOptimize(out.getSize());
    }
}
BENCHMARK(BM_DocumentWrite)->Arg(10000);

void BM_IniParse(benchmark::State& state) {
    std::string text;
    for (int s = 0; s < 200; ++s) {
        // 200 sections of 10 keys, with CRLF line ends and both comment styles, so the parser has
        // to strip a trailing note on each line.
        text += "[section" + std::to_string(s) + "] ; comment\r\n";
        for (int k = 0; k < 10; ++k)
            text += "key" + std::to_string(k) + " = value " + std::to_string(k) + " // note\r\n";
    }
    for (auto _ : state) {
        qk::qkIniFile ini;
        ini.initWithString(text.c_str(), false);
        // Asks for the last key of the last section, which uses the parsed result at the far end
        // of the text.
        benchmark::DoNotOptimize(ini.getItem("section199", "key9", ""));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IniParse);

void BM_LZWCompress(benchmark::State& state) {
    std::mt19937 rng(1);
    std::vector<unsigned char> data(1 << 16);
    // Only the values 0 to 15 occur, so the input has repeats to compress; the fixed seed keeps
    // the 65536 bytes the same on each run.
    for (auto& b : data) b = static_cast<unsigned char>(rng() % 16);
    size_t packed = 0;
    for (auto _ : state) {
        // The coder keeps its state between these free functions, so the order matters: InitLZW,
        // CompressData for each byte, CompressTerm to end the output, then FreeLZW before the next
        // round. The callback receives packed bytes in pieces and only adds up their lengths.
        qk::InitLZW(8, nullptr, nullptr, [&](const unsigned char*, int n) { packed += static_cast<size_t>(n); });
        for (unsigned char b : data) qk::CompressData(b);
        qk::CompressTerm();
        qk::FreeLZW();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_LZWCompress);

}  // namespace
