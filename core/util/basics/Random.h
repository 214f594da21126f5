#pragma once
// The linear congruential generator every random choice uses: seed := seed * 134775813 + 1
// (mod 2^32); Random(n) is the high 32 bits of n * seed. Sequences repeat exactly for a given seed,
// which the transitions rely on.

#include <cstdint>
#include <mutex>

class TRandom {
  public:
    explicit TRandom(uint32_t seed = 0) : FSeed(seed) {}

    uint32_t Seed() const { return FSeed; }
    void SetSeed(uint32_t seed) { FSeed = seed; }
    // Seeds from the low 32 bits of the monotonic clock in nanoseconds.
    void Randomize();

    // A value in 0 .. n-1 (0 when n <= 0).
    int32_t Random(int32_t n);
    // A value in [0, 1).
    double RandomFloat();

  private:
    void Step() { FSeed = FSeed * 134775813u + 1u; }
    uint32_t FSeed;
};

// The process-wide generator. Every call takes its lock, so the transition worker and the GUI
// thread may both draw from it.
class TSharedRandom {
  public:
    uint32_t Seed();
    void SetSeed(uint32_t seed);
    void Randomize();
    int32_t Random(int32_t n);
    double RandomFloat();

  private:
    std::mutex FLock; // guards FRandom
    TRandom FRandom;
};

TSharedRandom& GlobalRandom();
