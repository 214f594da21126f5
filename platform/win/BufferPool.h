#pragma once
// Receive buffers for message payloads. A buffer lives while one handler runs; the pool keeps the
// last one returned, so a stream of equal-sized pictures does not page in fresh memory for every
// message. Loop thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct TBuffer {
    std::unique_ptr<std::uint8_t[]> Data; // uninitialised; the reader fills Size bytes
    std::size_t Size = 0;
    std::size_t Capacity = 0;
    std::span<const std::uint8_t> Bytes() const { return {Data.get(), Size}; }
};

class TBufferPool {
  public:
    // A buffer of Size bytes: the kept one when it fits without wasting more than half of it.
    TBuffer Take(std::size_t Size) {
        TBuffer buffer;
        if (FSpare.Data && FSpare.Capacity >= Size && FSpare.Capacity / 2 <= Size)
            buffer = std::move(FSpare);
        else
            buffer = {std::make_unique_for_overwrite<std::uint8_t[]>(Size), 0, Size};
        buffer.Size = Size;
        return buffer;
    }
    // Takes a buffer back after its handler has run; the newest one is kept.
    void Give(TBuffer&& Buffer) {
        if (Buffer.Data)
            FSpare = std::move(Buffer);
    }

  private:
    TBuffer FSpare;
};
