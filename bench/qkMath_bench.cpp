// Hot paths of the math layer: table trigonometry against the C library,
// colour packing and 4 x 4 matrix products.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "math/qkColor.h"
#include "math/qkMath.h"
#include "math/qkMatrix.h"

namespace {

// Angles spread over several turns, both signs.
std::vector<float> angles() {
    // The values run from -512 * 1.37 = -701.44 to 511 * 1.37 = 700.07, and the entry at index 512
    // is exactly 0.
    std::vector<float> a(1024);
    for (size_t i = 0; i < a.size(); ++i) a[i] = (static_cast<float>(i) - 512.0f) * 1.37f;
    return a;
}

// Applies fn to neighbouring angles, storing every result: measures
// throughput rather than the latency of a running sum.
template <typename Fn>
void sumAngles(benchmark::State& state, Fn fn) {
    const std::vector<float> a = angles();
    std::vector<float> out(a.size());
    for (auto _ : state) {
        // Stops one short of the end because each call also reads a[i + 1]. 1,024 angles give
        // 1,023 calls, the number reported as items, and the last slot of out stays 0.
        for (size_t i = 0; i + 1 < a.size(); ++i) out[i] = fn(a[i], a[i + 1]);
        // Exposing the buffer and then clobbering memory makes every store count as observable.
        // Without the pair the compiler could drop the loop whose results nobody reads.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size() - 1));
}

void BM_TableSinDeg(benchmark::State& state) {
    sumAngles(state, [](float d, float) { return qk::qk_sinDeg(d); });
}
BENCHMARK(BM_TableSinDeg);

void BM_LibmSinDeg(benchmark::State& state) {
    // The input is in degrees here too, so the conversion to radians is part of the measured cost.
    sumAngles(state, [](float d, float) { return std::sin(d * qk::qk_degreesToRadians); });
}
BENCHMARK(BM_LibmSinDeg);

void BM_TableAtan2(benchmark::State& state) {
    // Neighbours differ by 1.37, so the pairs share a sign except around zero, where (-1.37, 0)
    // and (0, 1.37) put a zero in either argument.
    sumAngles(state, [](float y, float x) { return qk::qk_atan2(y, x); });
}
BENCHMARK(BM_TableAtan2);

void BM_LibmAtan2(benchmark::State& state) {
    sumAngles(state, [](float y, float x) { return std::atan2(y, x); });
}
BENCHMARK(BM_LibmAtan2);

void BM_ColorPack(benchmark::State& state) {
    std::vector<qk::qkColor> colors;
    // The third component lies above 1 on purpose of range, while the first and fourth sweep from
    // 0 to 1 in steps of 1/255 and 1/6.
    for (int i = 0; i < 1024; ++i) colors.emplace_back((i % 256) / 255.0f, 0.5f, 1.2f, (i % 7) / 6.0f);
    std::vector<float> out(colors.size());
    for (auto _ : state) {
        for (size_t i = 0; i < colors.size(); ++i) out[i] = colors[i].toFloatBits();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(colors.size()));
}
BENCHMARK(BM_ColorPack);

void BM_Matrix4Mul(benchmark::State& state) {
    qk::qkMatrix4 m;
    qk::qkMatrix4 r;
    r.setToRotation(0.0f, 0.0f, 1.0f, 0.5f);
    for (auto _ : state) {
        // Each product feeds the next, so this times a chain of dependent multiplications. A pure
        // rotation does not scale, which keeps the entries from growing over millions of
        // iterations.
        m.mul(r);
        benchmark::DoNotOptimize(m.val);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4Mul);

}  // namespace
