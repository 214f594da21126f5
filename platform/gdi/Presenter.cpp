/*
 * Converts presented rectangles of a bitmap into a 32-bit surface under the surface lock, then
 * passes the written part to Presented, which each subclass fills in. The loop presenter shows at
 * once when it is already on its loop's thread. From any other thread it folds the change into a
 * shared pending record and queues at most one show, which reads the surface and empties the
 * record. The recording presenter counts presents and forwards them. Locks are always taken
 * surface first, pending record second.
 */
#include "platform/gdi/Presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/PixelCodec.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"

namespace {

// Each 4-byte pixel is read with memcpy so the byte pointer needs no particular alignment. The top
// byte, the X byte that carries no colour, is forced to 0xFF so the result is opaque.
void ConvertRow32(const uint8_t* source, TColor32* target, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        TColor32 value;
        std::memcpy(&value, source + 4 * ptrdiff_t(i), 4);
        target[i] = value | 0xFF000000u;
    }
}

// The bytes are stored B, G, R, so source[2] is red and source[0] is blue.
void ConvertRow24(const uint8_t* source, TColor32* target, int32_t count) {
    for (int32_t i = 0; i < count; ++i, source += 3)
        target[i] = Color32(source[2], source[1], source[0]);
}

// A 15- or 16-bit screen shows deeper pixels with its own channels: the top 5 (6 for the green
// of 16 bits) bits of each, widened back by repeating their top bits.
void QuantizeRow(TColor32* Row, int32_t Count, TPixelFormat Screen) {
    // On a 5-6-5 screen green keeps 6 bits; red, blue and every channel of 5-5-5 keep 5.
    const uint32_t greenBits = Screen == pf16bit ? 6 : 5;
    const auto keep = [](uint32_t c, uint32_t bits) {
        const uint32_t top = c >> (8 - bits);
        // The low bits are refilled with the top bits of the kept value. With 5 bits, 0xFF gives
        // top 31 and 248 | 7 = 255, and 0x84 gives top 16 and 128 | 4 = 132. With 6 bits, 0xFF
        // gives 252 | 3 = 255.
        return (top << (8 - bits)) | (top >> (2 * bits - 8));
    };
    for (int32_t i = 0; i < Count; ++i) {
        const TColor32 c = Row[i];
        Row[i] =
            Color32(uint8_t(keep(RedComponent(c), 5)), uint8_t(keep(GreenComponent(c), greenBits)),
                    uint8_t(keep(BlueComponent(c), 5)));
    }
}

} // namespace

// The source is clipped first, then moved and clipped to the target, then recomputed from the
// clipped target so both rectangles have the same size. For example, Rect {0,0,10,10} with Offset
// (-3,0) moves to {-3,0,7,10}, clips to {0,0,7,10}, and reads source {3,0,10,10}. An empty clip or
// a bitmap with no bits writes nothing and returns an empty rectangle.
TRect ConvertDibRect(TConstDibView Source, const TRect& Rect, TPoint Offset, TBitmapView Target) {
    TRect source = IntersectRect(Rect, Source.BoundsRect());
    const TRect moved{source.Left + Offset.X, source.Top + Offset.Y, source.Right + Offset.X,
                      source.Bottom + Offset.Y};
    const TRect target = IntersectRect(moved, Target.BoundsRect());
    if (source.IsEmpty() || target.IsEmpty() || Source.Bits() == nullptr)
        return {};
    source = {target.Left - Offset.X, target.Top - Offset.Y, target.Right - Offset.X,
              target.Bottom - Offset.Y};
    const int32_t count = source.Width();
    const TPixelFormat screen = ScreenDeviceFormat();
    // Only 24- and 32-bit sources are reduced to the screen's channels. Every other format is read
    // through ReadColors as it is.
    const bool quantize = (screen == pf15bit || screen == pf16bit) &&
                          (Source.Format() == pf24bit || Source.Format() == pf32bit);
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* row = Source.Row(source.Top + y);
        TColor32* out = Target.RowPtr(target.Top + y) + target.Left;
        switch (Source.Format()) {
        case pf32bit:
            ConvertRow32(row + 4 * ptrdiff_t(source.Left), out, count);
            break;
        case pf24bit:
            ConvertRow24(row + 3 * ptrdiff_t(source.Left), out, count);
            break;
        default:
            ReadColors(Source, source.Top + y, source.Left, count, out);
            break;
        }
        if (quantize)
            QuantizeRow(out, count, screen);
    }
    return target;
}

// An equal size returns early and leaves the surface untouched. Negative sizes are treated as 0.
// If the new bitmap cannot be sized, the old surface stays.
void TSurfacePresenter::SetSize(int32_t Width, int32_t Height) {
    std::lock_guard lock(FLock);
    if (Width == FSurface.Width() && Height == FSurface.Height())
        return;
    TBitmap32 resized;
    if (!resized.SetSize(std::max(Width, 0), std::max(Height, 0)))
        return;
    resized.Clear(Color32(0, 0, 0));
    const TRect kept = IntersectRect(resized.BoundsRect(), FSurface.BoundsRect());
    // The overlap of the old and new sizes is anchored at the top-left and copied row by row.
    // Everything else stays black from the Clear.
    for (int32_t y = kept.Top; y < kept.Bottom; ++y)
        std::memcpy(resized.Row(y).data(), FSurface.Row(y).data(),
                    size_t(kept.Width()) * sizeof(TColor32));
    FSurface = std::move(resized);
}

// The changed area is the union of every converted rectangle. Presented is called even when
// nothing was written, for example when Rects is empty. The lock is held throughout, so Presented
// sees the finished surface.
void TSurfacePresenter::Present(TConstDibView Source, std::span<const TRect> Rects, TPoint Offset) {
    std::lock_guard lock(FLock);
    TRect changed;
    for (const TRect& rect : Rects)
        changed = UnionRect(changed, ConvertDibRect(Source, rect, Offset, FSurface.View()));
    Presented(FSurface, changed);
}

// FLock is not recursive, so a Read that presents would block on the lock it already holds.
void TSurfacePresenter::ReadSurface(const std::function<void(const TBitmap32&)>& Read) const {
    std::lock_guard lock(FLock);
    Read(FSurface);
}

TBitmap32 TSurfacePresenter::Snapshot() const {
    std::lock_guard lock(FLock);
    return FSurface.Clone();
}

// Queued is also only read and written under Lock.
struct TLoopPresenter::TPending {
    std::mutex Lock; // guards Owner and Changed
    TLoopPresenter* Owner = nullptr;
    TRect Changed;
    bool Queued = false;
};

TLoopPresenter::TLoopPresenter(TMessageLoop& Loop, TShowEvent Show)
    : FLoop(Loop), FShow(std::move(Show)), FPending(std::make_shared<TPending>()) {
    FPending->Owner = this;
}

// Clearing Owner under the record's lock makes a queued call that runs later find null and skip
// the show.
TLoopPresenter::~TLoopPresenter() {
    std::lock_guard lock(FPending->Lock);
    FPending->Owner = nullptr;
}

// Three presents from the worker before the loop runs give one queued call: the first queues it,
// and the next two only widen Changed, so a single show covers their union.
void TLoopPresenter::Presented(const TBitmap32& Surface, const TRect& Changed) {
    if (TMessageLoop::Current() == &FLoop) {
        if (FShow)
            FShow(Surface, Changed);
        return;
    }
    bool queue = false;
    {
        std::lock_guard lock(FPending->Lock);
        FPending->Changed = UnionRect(FPending->Changed, Changed);
        queue = !FPending->Queued;
        FPending->Queued = true;
    }
    if (queue) {
        // One show per burst of presents; the queued call finds the presenter through the
        // shared record, so a presenter that has gone is simply skipped.
        std::weak_ptr<TPending> pending = FPending;
        // The presenter is made and destroyed on the loop's thread, where this call runs, so
        // the owner read here cannot go while it is shown.
        (void)FLoop.Queue([pending] {
            // The lock fails only when the presenter and every other holder of the record are
            // gone.
            if (const auto record = pending.lock()) {
                TLoopPresenter* owner;
                {
                    std::lock_guard lock(record->Lock);
                    // Queued is reset before the owner is read, so a present arriving after this
                    // point queues a new call instead of being folded into a show that has already
                    // taken Changed.
                    record->Queued = false;
                    owner = record->Owner;
                }
                if (owner)
                    owner->ShowPending();
            }
        });
    }
}

// Changed is taken and emptied while the surface lock is held. A concurrent present therefore
// lands either before, in this show, or after, in a show that it queues itself.
void TLoopPresenter::ShowPending() {
    // Lock order: the surface's lock, then the pending record's (as Presented takes them).
    ReadSurface([&](const TBitmap32& surface) {
        TRect changed;
        {
            std::lock_guard lock(FPending->Lock);
            changed = FPending->Changed;
            FPending->Changed = {};
        }
        if (FShow)
            FShow(surface, changed);
    });
}

TRecordingPresenter::TRecordingPresenter(TFrameEvent OnFrame) : FOnFrame(std::move(OnFrame)) {}

void TRecordingPresenter::Presented(const TBitmap32& Surface, const TRect& Changed) {
    // The count is atomic, so PresentCount can be read from another thread while presents run.
    ++FPresentCount;
    if (FOnFrame)
        FOnFrame(Surface, Changed);
}
