/*
 * Implements the generator's draws and wraps each in a mutex for the process-wide instance
 * returned by GlobalRandom.
 */
#include "core/util/basics/Random.h"

#include <chrono>

void TRandom::Randomize() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    FSeed =
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(ticks).count());
}

int32_t TRandom::Random(int32_t n) {
    // The seed advances even when n <= 0, so every call uses up one step of the sequence.
    Step();
    if (n <= 0)
        return 0;
    // seed is below 2^32, so n * seed >> 32 lies in 0 .. n-1; with n = 100 and seed 2^31 it gives
    // 50.
    return static_cast<int32_t>((static_cast<uint64_t>(static_cast<uint32_t>(n)) * FSeed) >> 32);
}

double TRandom::RandomFloat() {
    Step();
    return static_cast<double>(FSeed) / 4294967296.0;
}

uint32_t TSharedRandom::Seed() {
    std::lock_guard lock(FLock);
    return FRandom.Seed();
}

void TSharedRandom::SetSeed(uint32_t seed) {
    std::lock_guard lock(FLock);
    FRandom.SetSeed(seed);
}

void TSharedRandom::Randomize() {
    std::lock_guard lock(FLock);
    FRandom.Randomize();
}

int32_t TSharedRandom::Random(int32_t n) {
    std::lock_guard lock(FLock);
    return FRandom.Random(n);
}

double TSharedRandom::RandomFloat() {
    std::lock_guard lock(FLock);
    return FRandom.RandomFloat();
}

TSharedRandom& GlobalRandom() {
    static TSharedRandom instance;
    return instance;
}
