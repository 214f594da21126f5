#pragma once
// What the fuzz targets share: reading choices and numbers off the front of an input, and the
// check that stops a run when a property does not hold (libFuzzer then keeps the input).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

// Aborts with the failed condition, so the fuzzer saves the input that broke it.
#define RR_FUZZ_CHECK(condition)                                                                   \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// The same for two texts that must be equal; both are printed.
#define RR_FUZZ_CHECK_EQUAL(a, b)                                                                  \
    do {                                                                                           \
        const std::string& first_ = (a);                                                           \
        const std::string& second_ = (b);                                                          \
        if (first_ != second_) {                                                                   \
            std::fprintf(stderr, "%s:%d: %s != %s\n<<<%s>>>\n<<<%s>>>\n", __FILE__, __LINE__, #a,  \
                         #b, first_.c_str(), second_.c_str());                                     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Takes values off the front of the input; past its end every value is 0 and every span empty.
class TFuzzInput {
  public:
    TFuzzInput(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

    template <class T> T Take() {
        T value{};
        const size_t count = sizeof value < FSize - FPos ? sizeof value : FSize - FPos;
        std::memcpy(&value, FData + FPos, count);
        FPos += count;
        return value;
    }
    std::span<const uint8_t> TakeBytes(size_t count) {
        if (count > FSize - FPos)
            count = FSize - FPos;
        const std::span<const uint8_t> bytes(FData + FPos, count);
        FPos += count;
        return bytes;
    }
    std::span<const uint8_t> Rest() { return TakeBytes(FSize - FPos); }
    bool Empty() const { return FPos == FSize; }

  private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

inline std::string AsText(std::span<const uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
