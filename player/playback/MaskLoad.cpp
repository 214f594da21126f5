#include "player/playback/MaskLoad.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "core/imaging/pictures/TransitionMask.h"
#include "core/util/files/Stream.h"

struct TMaskLoad::TState {
    std::mutex Lock;
    bool Ready = false;
    std::optional<TResult<TGrayBitmap>> Result;
    std::function<void()> OnReady;
};

namespace {

// What the decodes under way hold, over every mask.
struct TMaskMemory {
    std::mutex Lock;
    int64_t Held = 0;
};

// Never destroyed: a decode left running at the process's end still gives its memory back here.
TMaskMemory& MaskMemory() {
    static TMaskMemory* memory = new TMaskMemory;
    return *memory;
}

// What one decode holds of the masks' memory, given back when the hold ends.
class TMaskHold {
  public:
    TMaskHold() = default;
    TMaskHold(TMaskHold&& Other) noexcept : FHeld(std::exchange(Other.FHeld, 0)) {}
    TMaskHold& operator=(TMaskHold&&) = delete;
    ~TMaskHold() {
        TMaskMemory& memory = MaskMemory();
        const std::lock_guard lock(memory.Lock);
        memory.Held -= FHeld;
    }
    // False, taking nothing, when Want does not fit beside what every decode holds.
    bool Take(int64_t Want) {
        TMaskMemory& memory = MaskMemory();
        const std::lock_guard lock(memory.Lock);
        if (memory.Held + Want > KMaskBytes)
            return false;
        memory.Held += Want;
        FHeld += Want;
        return true;
    }

  private:
    int64_t FHeld = 0;
};

} // namespace

namespace {
const char* const KCrowded = "the masks being decoded already hold the memory masks may take";
} // namespace

TMaskLoad::TMaskLoad(std::vector<uint8_t> Bytes, TPoint DrawSize)
    : TMaskLoad(
          int64_t(Bytes.size()),
          [&Bytes](std::vector<uint8_t>& Into) {
              Into = std::move(Bytes);
              return true;
          },
          DrawSize) {}

TMaskLoad::TMaskLoad(int64_t FileBytes,
                     const std::function<bool(std::vector<uint8_t>& Bytes)>& Read, TPoint DrawSize)
    : FState(std::make_shared<TState>()) {
    const auto refuse = [this](std::string Why) {
        FState->Result = TResult<TGrayBitmap>::Fail(std::move(Why));
        FState->Ready = true;
    };
    // The file is held the whole time its decode runs, so it counts before a byte is read.
    TMaskHold fileHold;
    if (!fileHold.Take(FileBytes)) {
        refuse(KCrowded);
        return;
    }
    std::vector<uint8_t> fileBytes;
    if (!Read(fileBytes)) {
        refuse("its file cannot be read");
        return;
    }
    auto decode = [state = FState, bytes = std::move(fileBytes), fileHold = std::move(fileHold),
                   DrawSize]() mutable {
        // Declared first, so it ends last: the memory stays counted until everything the decode
        // took is given back, whether or not anyone still waits for the mask.
        TMaskHold hold = std::move(fileHold);
        bool crowded = false;
        // A mask that does not fit beside the others is refused rather than waited for: the
        // show goes on without it.
        const auto admit = [&hold, &crowded](int64_t Want) {
            crowded = !hold.Take(Want);
            return !crowded;
        };
        TGrayBitmap mask;
        std::string error;
        try {
            error = LoadTransitionMask(TMemoryStream(std::move(bytes)), mask, DrawSize, admit);
        } catch (const std::bad_alloc&) {
            error = "out of memory";
        }
        if (!error.empty() && crowded)
            error = KCrowded;
        const std::lock_guard lock(state->Lock);
        state->Result = error.empty() ? TResult<TGrayBitmap>(std::move(mask))
                                      : TResult<TGrayBitmap>::Fail(std::move(error));
        state->Ready = true;
        if (state->OnReady)
            state->OnReady();
    };
    try {
        std::thread(std::move(decode)).detach();
    } catch (const std::system_error& e) {
        refuse(e.what());
    }
}

TMaskLoad::~TMaskLoad() {
    const std::lock_guard lock(FState->Lock);
    FState->OnReady = nullptr;
}

bool TMaskLoad::Ready() const {
    const std::lock_guard lock(FState->Lock);
    return FState->Ready;
}

void TMaskLoad::SetOnReady(std::function<void()> OnReady) {
    const std::lock_guard lock(FState->Lock);
    if (FState->Ready) {
        if (OnReady)
            OnReady();
        return;
    }
    FState->OnReady = std::move(OnReady);
}

TResult<TGrayBitmap> TMaskLoad::Take() {
    const std::lock_guard lock(FState->Lock);
    if (!FState->Result)
        return TResult<TGrayBitmap>::Fail("the mask is not decoded yet");
    TResult<TGrayBitmap> result = std::move(*FState->Result);
    FState->Result.reset();
    return result;
}

int64_t TMaskLoad::HeldBytes() {
    TMaskMemory& memory = MaskMemory();
    const std::lock_guard lock(memory.Lock);
    return memory.Held;
}
