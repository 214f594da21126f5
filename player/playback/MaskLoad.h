#pragma once
// A transition mask decoded away from the window's thread, at the cost TransitionMask.h allows,
// and refused when it would not fit beside the masks still decoding: whatever the file claims, a
// mask costs the window nothing and the process at most KMaskBytes, over every object, its file's
// bytes counted with what its decode takes from before they are read until the decode ends.
//
// Threads: made, asked and destroyed on one thread. The decode runs on a thread of its own that
// owns everything it uses: an object destroyed while its decode runs leaves it to end by itself
// and drop its mask, so nobody waits for a mask the show no longer needs.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/imaging/pictures/PictureLoader.h"
#include "core/util/basics/Result.h"
#include "platform/gr32/Geometry.h"

class TMaskLoad {
  public:
    // Reads the mask file of FileBytes through Read once they fit beside what the masks being
    // decoded hold, then starts decoding it for a picture of DrawSize. Read runs on the calling
    // thread; false from it refuses the mask.
    TMaskLoad(int64_t FileBytes, const std::function<bool(std::vector<uint8_t>& Bytes)>& Read,
              TPoint DrawSize);
    // Starts decoding the mask file's bytes, read already, for a picture of DrawSize.
    TMaskLoad(std::vector<uint8_t> Bytes, TPoint DrawSize);
    ~TMaskLoad();
    TMaskLoad(const TMaskLoad&) = delete;
    TMaskLoad& operator=(const TMaskLoad&) = delete;

    bool Ready() const;
    // Called once on the decoding thread when the decode ends, or at once when it has; never
    // after the object is gone.
    void SetOnReady(std::function<void()> OnReady);
    // The mask, or why it was refused; a failure until Ready.
    TResult<TGrayBitmap> Take();
    // What the decodes under way hold of KMaskBytes now, over every object, those whose objects
    // are gone included.
    static int64_t HeldBytes();

  private:
    struct TState;
    std::shared_ptr<TState> FState;
};
