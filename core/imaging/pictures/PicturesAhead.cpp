#include "core/imaging/pictures/PicturesAhead.h"

#include <algorithm>
#include <cassert>
#include <system_error>

#include "core/model/FileArchive.h"

namespace {

TPicturesAhead* Current = nullptr; // the GUI thread's only

int64_t PixelBytes(const TDecodeResult& decoded) {
    return decoded.Ok() ? int64_t(decoded.Bitmap.Width()) * decoded.Bitmap.Height() * 4 : 0;
}

} // namespace

TPicturesAhead::TPicturesAhead(const std::vector<TPictureLoadPlan>& Plan, int64_t BudgetBytes)
    : FBudget(BudgetBytes), FArchive(FileArchive) {
    assert(Current == nullptr);
    const std::size_t count = std::min(Plan.size(), KMaxAhead);
    FShares.resize(count);
    FEntries.reserve(count);
    try {
        for (std::size_t i = 0; i < count; ++i) {
            const TPictureLoadPlan& plan = Plan[i];
            FEntries.push_back(
                {plan, std::async(std::launch::async, [this, i, plan, archive = FArchive] {
                     try {
                         TPictureFileLoad load =
                             LoadPictureFile(archive, plan.FileName, plan.MaxWidth, plan.MaxHeight,
                                             [this, i](int64_t bytes) { return Admit(i, bytes); });
                         Settle(i, PixelBytes(load.Decoded));
                         return load;
                     } catch (...) {
                         Settle(i, 0);
                         throw;
                     }
                 })});
        }
    } catch (const std::system_error&) {
        // No thread to be had: the pictures not started yet load as always. None waits for
        // them, as only later pictures wait for earlier ones.
    }
    Current = this;
}

// The futures of std::async wait for their threads as they go.
TPicturesAhead::~TPicturesAhead() {
    Current = nullptr;
    {
        const std::lock_guard lock(FLock);
        FClosing = true;
    }
    FChanged.notify_all();
}

int64_t TPicturesAhead::MostHeld() const {
    const std::lock_guard lock(FLock);
    return FMostHeld;
}

bool TPicturesAhead::EarlierWaiting(std::size_t Index) const {
    return std::any_of(FShares.begin(), FShares.begin() + std::ptrdiff_t(Index),
                       [](const TShare& share) { return !share.Admitted; });
}

bool TPicturesAhead::Admit(std::size_t Index, int64_t Bytes) {
    std::unique_lock lock(FLock);
    TShare& share = FShares[Index];
    FChanged.wait(lock, [&] {
        const bool inTurn = share.Admitted || !EarlierWaiting(Index);
        const bool fits = FHeld == share.Held || FHeld + Bytes <= FBudget;
        return FClosing || share.Wanted || (inTurn && fits);
    });
    if (FClosing)
        return false;
    share.Admitted = true;
    share.Held += Bytes;
    FHeld += Bytes;
    FMostHeld = std::max(FMostHeld, FHeld);
    lock.unlock();
    FChanged.notify_all();
    return true;
}

void TPicturesAhead::Settle(std::size_t Index, int64_t Bytes) {
    {
        const std::lock_guard lock(FLock);
        TShare& share = FShares[Index];
        share.Admitted = true;
        FHeld += Bytes - share.Held;
        share.Held = Bytes;
    }
    FChanged.notify_all();
}

std::optional<TPictureFileLoad> TPicturesAhead::TakePlanned(const std::string& FileName,
                                                            int32_t MaxWidth, int32_t MaxHeight) {
    if (Current == nullptr || Current->FArchive != FileArchive)
        return std::nullopt;
    TPicturesAhead& ahead = *Current;
    for (std::size_t i = 0; i < ahead.FEntries.size(); ++i) {
        TEntry& entry = ahead.FEntries[i];
        if (!entry.Result.valid() || entry.Plan.FileName != FileName ||
            entry.Plan.MaxWidth != MaxWidth || entry.Plan.MaxHeight != MaxHeight)
            continue;
        ++ahead.FTaken;
        {
            const std::lock_guard lock(ahead.FLock);
            ahead.FShares[i].Wanted = true;
        }
        ahead.FChanged.notify_all();
        TPictureFileLoad load = entry.Result.get();
        // The pixels are the load's from here on.
        ahead.Settle(i, 0);
        return load;
    }
    return std::nullopt;
}
