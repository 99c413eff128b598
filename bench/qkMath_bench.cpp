// Hot paths of the math layer: table trigonometry against the C library,
// colour packing and 4 x 4 matrix products.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "qkCore/qkColor.h"
#include "qkCore/qkMath.h"
#include "qkCore/qkMatrix.h"

namespace {

// Angles spread over several turns, both signs.
std::vector<float> angles() {
    std::vector<float> a(1024);
    for (size_t i = 0; i < a.size(); ++i) a[i] = (static_cast<float>(i) - 512.0f) * 1.37f;
    return a;
}

void BM_TableSinDeg(benchmark::State& state) {
    const std::vector<float> a = angles();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float d : a) sum += qk::qk_sinDeg(d);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_TableSinDeg);

void BM_LibmSinDeg(benchmark::State& state) {
    const std::vector<float> a = angles();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float d : a) sum += std::sin(d * qk::qk_degreesToRadians);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_LibmSinDeg);

void BM_TableAtan2(benchmark::State& state) {
    const std::vector<float> a = angles();
    for (auto _ : state) {
        float sum = 0.0f;
        for (size_t i = 0; i + 1 < a.size(); ++i) sum += qk::qk_atan2(a[i], a[i + 1]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size() - 1));
}
BENCHMARK(BM_TableAtan2);

void BM_LibmAtan2(benchmark::State& state) {
    const std::vector<float> a = angles();
    for (auto _ : state) {
        float sum = 0.0f;
        for (size_t i = 0; i + 1 < a.size(); ++i) sum += std::atan2(a[i], a[i + 1]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size() - 1));
}
BENCHMARK(BM_LibmAtan2);

void BM_ColorPack(benchmark::State& state) {
    std::vector<qk::qkColor> colors;
    for (int i = 0; i < 1024; ++i) colors.emplace_back((i % 256) / 255.0f, 0.5f, 1.2f, (i % 7) / 6.0f);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& c : colors) sum += c.toFloatBits();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(colors.size()));
}
BENCHMARK(BM_ColorPack);

void BM_Matrix4Mul(benchmark::State& state) {
    qk::qkMatrix4 m;
    qk::qkMatrix4 r;
    r.setToRotation(0.0f, 0.0f, 1.0f, 0.5f);
    for (auto _ : state) {
        m.mul(r);
        benchmark::DoNotOptimize(m.val);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Matrix4Mul);

} // namespace
