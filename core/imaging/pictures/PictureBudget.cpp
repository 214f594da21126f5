/*
 * Implements the process's single picture budget, one static object guarded by FLock. A
 * TPictureHold gets bytes through AdmitNow and gives them back on Deliver or in its destructor. A
 * TPicturesKept keeps the last delivered pixels counted until BeginLoad or its own destructor
 * releases them. Each release then calls notify_all on FChanged, so waiting loads re-check. A load
 * runs BeginLoad, then Ask, then Deliver.
 */
#include "core/imaging/pictures/PictureBudget.h"

#include "core/imaging/pictures/PicturesAhead.h"

#include <algorithm>
#include <cassert>
#include <utility>

TPictureBudget& TPictureBudget::Process() {
    // A function-local static is constructed once, on first call, even when several threads call
    // at once.
    static TPictureBudget budget;
    return budget;
}

int64_t TPictureBudget::Ceiling() const {
    const std::lock_guard lock(FLock);
    return FCeiling;
}

int64_t TPictureBudget::SetCeiling(int64_t bytes) {
    {
        const std::lock_guard lock(FLock);
        // After the swap, bytes holds the old ceiling, which is returned. The notification lets a
        // waiting load re-check against a raised ceiling.
        std::swap(FCeiling, bytes);
    }
    FChanged.notify_all();
    return bytes;
}

int64_t TPictureBudget::Held() const {
    const std::lock_guard lock(FLock);
    return FHeld;
}

int64_t TPictureBudget::MostHeld() const {
    const std::lock_guard lock(FLock);
    return FMostHeld;
}

void TPictureBudget::ResetMostHeld() {
    const std::lock_guard lock(FLock);
    // The reset goes to what counts now rather than to zero, since that is where the next maximum
    // starts.
    FMostHeld = FHeld;
}

void TPictureBudget::Count(int64_t bytes) {
    // No lock of its own: callers already hold FLock.
    FHeld += bytes;
    FMostHeld = std::max(FMostHeld, FHeld);
}

// Pictures decoded ahead give way first: a load that runs now is what the slide being composed
// needs, they are what later slides will. Those still decoding are waited for, as they end by
// themselves (a picture ahead never waits for the budget while it holds any of it).
bool TPictureBudget::AdmitNow(std::unique_lock<std::mutex>& lock, int64_t& share, int64_t bytes,
                              std::optional<std::size_t> self) {
    // Raised for the whole wait, so pictures ahead can tell that a load is waiting for room.
    ++FLoadsWaiting;
    bool granted = false;
    for (;;) {
        // Example: with a 960 MB ceiling and 900 MB held, 100 MB does not fit, so room is sought
        // below.
        if (FHeld + bytes <= FCeiling) {
            Count(bytes);
            share += bytes;
            granted = true;
            break;
        }
        // Each dropped picture leads to a re-check right away, without waiting, because dropping
        // one may already be enough.
        if (FAhead != nullptr && FAhead->DropDecoded(self))
            continue;
        // When nothing ahead is decoding, nothing will free room, so the request is refused.
        if (FAhead == nullptr || !FAhead->Decoding(self))
            break;
        // The wait releases FLock and wakes on any notify_all, after which the fit is tested
        // again.
        FChanged.wait(lock);
    }
    --FLoadsWaiting;
    // Wakes pictures ahead that wait for FLoadsWaiting to fall.
    FChanged.notify_all();
    return granted;
}

void TPictureBudget::BeginLoad() {
    {
        const std::lock_guard lock(FLock);
        if (FScope == nullptr)
            return;
        // The innermost scope's last picture stops counting; outer scopes are untouched.
        FHeld -= FScope->FLast;
        FScope->FLast = 0;
    }
    FChanged.notify_all();
}

void TPictureBudget::Deliver(int64_t& share, int64_t pixels) {
    // The caller holds FLock. Example: a share of 500 MB with 320 MB of pixels keeps 320 in the
    // scope and removes 180 from FHeld. With no scope open, all 500 go.
    const int64_t kept = FScope != nullptr ? std::clamp<int64_t>(pixels, 0, share) : 0;
    if (FScope != nullptr)
        FScope->FLast += kept;
    FHeld -= share - kept;
    // Zeroed so that the hold's destructor does not subtract the same bytes again.
    share = 0;
}

TPictureHold::~TPictureHold() {
    if (FBytes == 0)
        return;
    TPictureBudget& budget = TPictureBudget::Process();
    {
        const std::lock_guard lock(budget.FLock);
        budget.FHeld -= FBytes;
    }
    budget.FChanged.notify_all();
}

TPictureHold::TPictureHold(TPictureHold&& other) noexcept
    : FBytes(std::exchange(other.FBytes, 0)) {}

TPictureHold& TPictureHold::operator=(TPictureHold&& other) noexcept {
    if (this != &other) {
        // gone takes this hold's old bytes, and its destructor returns them before the other
        // hold's bytes move in.
        TPictureHold gone(std::move(*this));
        FBytes = std::exchange(other.FBytes, 0);
    }
    return *this;
}

bool TPictureHold::Ask(int64_t bytes) {
    TPictureBudget& budget = TPictureBudget::Process();
    std::unique_lock lock(budget.FLock);
    // nullopt: this load is not a picture ahead, so it waits for no particular one.
    return budget.AdmitNow(lock, FBytes, bytes, std::nullopt);
}

void TPictureHold::Deliver(int64_t pixels) {
    TPictureBudget& budget = TPictureBudget::Process();
    {
        const std::lock_guard lock(budget.FLock);
        budget.Deliver(FBytes, pixels);
    }
    budget.FChanged.notify_all();
}

int64_t TPictureHold::Bytes() const {
    return FBytes;
}

TPicturesKept::TPicturesKept() {
    TPictureBudget& budget = TPictureBudget::Process();
    const std::lock_guard lock(budget.FLock);
    // Scopes form a chain: FOuter remembers the previous innermost scope, which the destructor
    // restores.
    FOuter = std::exchange(budget.FScope, this);
}

TPicturesKept::~TPicturesKept() {
    TPictureBudget& budget = TPictureBudget::Process();
    {
        const std::lock_guard lock(budget.FLock);
        assert(budget.FScope == this);
        // Scopes must close in reverse order of opening, which the assert checks.
        budget.FHeld -= FLast;
        budget.FScope = FOuter;
    }
    budget.FChanged.notify_all();
}

void TPicturesKept::Keep(TPictureHold& hold, int64_t bytes) {
    TPictureBudget& budget = TPictureBudget::Process();
    const std::lock_guard lock(budget.FLock);
    // Example: with FLast at 320 MB, Keep(hold, 500 MB) moves 320. The bytes only change owner, so
    // FHeld stays the same and nobody is notified.
    const int64_t moved = std::clamp<int64_t>(bytes, 0, FLast);
    FLast -= moved;
    hold.FBytes += moved;
}
