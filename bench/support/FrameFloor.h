#pragma once
// What the transition benchmarks share: the frame sizes they run at (full HD and 4K) and the
// floor any frame costs, one 32-bit frame copied, so each program shows its effects beside it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

// One 32-bit frame copied: what a frame costs at least.
inline void BM_MemcpyFrame(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

inline void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
}
