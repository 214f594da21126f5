/*
 * Runs the planned picture loads on threads of their own and hands each result to the one load
 * that asks for it. Each thread runs Load, which calls LoadPictureFile with an admit callback that
 * goes through Admit. Settle then stores the result and changes the share's count from what it was
 * granted to its pixel bytes. TakePlanned, on the GUI thread, marks a share Wanted, waits until it
 * is Settled and hands its pixels to the process budget through Deliver. The shares, FMostHeld and
 * FClosing change under FProcess.FLock, and each change is followed by notify_all on FChanged so
 * that waiters check again.
 */
#include "core/imaging/pictures/PicturesAhead.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <numeric>
#include <system_error>
#include <utility>

#include "core/model/FileArchive.h"

namespace {

// Set only after every thread has been started, and cleared first in the destructor, so
// TakePlanned only looks in a fully built object.
TPicturesAhead* Current = nullptr; // the GUI thread's only

} // namespace

TPicturesAhead::TPicturesAhead(const std::vector<TPictureLoadPlan>& Plan, int64_t BudgetBytes)
    : FProcess(TPictureBudget::Process()), FBudget(BudgetBytes), FArchive(FileArchive) {
    assert(Current == nullptr);
    // A plan of 10 keeps its first 8 (KMaxAhead); the other 2 match no share, so their loads
    // decode as always.
    const std::size_t count = std::min(Plan.size(), KMaxAhead);
    FPlans.assign(Plan.begin(), Plan.begin() + std::ptrdiff_t(count));
    // Sized before any thread starts, because the threads index FShares by position and it must
    // not reallocate while they run.
    FShares.resize(count);
    {
        const std::lock_guard lock(FProcess.FLock);
        FProcess.FAhead = this;
    }
    FThreads.reserve(count);
    try {
        for (std::size_t i = 0; i < count; ++i)
            FThreads.push_back(std::async(std::launch::async, [this, i, archive = FArchive] {
                try {
                    Settle(i, Load(i, archive, FPlans[i]));
                } catch (...) {
                    Settle(i, {}, std::current_exception());
                }
            }));
    } catch (const std::system_error&) {
        // No thread to be had: the pictures not started yet load as always. None waits for
        // them, as only later pictures wait for earlier ones.
        const std::lock_guard lock(FProcess.FLock);
        // Shares from FThreads.size() on have no thread. Marking them Admitted keeps
        // EarlierWaiting from holding later shares behind them, and Gone makes TakePlanned skip
        // them.
        for (std::size_t i = FThreads.size(); i < count; ++i)
            FShares[i].Admitted = FShares[i].Gone = true;
    }
    Current = this;
}

// The threads end before the pictures nobody took are given back.
TPicturesAhead::~TPicturesAhead() {
    // Clearing Current stops new takes; FClosing makes every Admit return Refused. The notify
    // wakes waiters to see it, and clearing FThreads blocks in each std::async future until its
    // thread ends.
    Current = nullptr;
    {
        const std::lock_guard lock(FProcess.FLock);
        FClosing = true;
    }
    FProcess.FChanged.notify_all();
    FThreads.clear();
    {
        const std::lock_guard lock(FProcess.FLock);
        // What the untaken shares still hold leaves the process count only now, once no thread can
        // change it.
        FProcess.FHeld -= AheadHeld();
        FProcess.FAhead = nullptr;
        FShares.clear();
    }
    FProcess.FChanged.notify_all();
}

int64_t TPicturesAhead::MostHeld() const {
    const std::lock_guard lock(FProcess.FLock);
    return FMostHeld;
}

// True when a share before Index has not been let in. This keeps plan order: share 3 waits while
// share 1 is outside, even if share 3 would fit.
bool TPicturesAhead::EarlierWaiting(std::size_t Index) const {
    return std::any_of(FShares.begin(), FShares.begin() + std::ptrdiff_t(Index),
                       [](const TShare& share) { return !share.Admitted; });
}

// Sum of every share's Held; callers hold FProcess.FLock.
int64_t TPicturesAhead::AheadHeld() const {
    return std::accumulate(FShares.begin(), FShares.end(), int64_t(0),
                           [](int64_t sum, const TShare& share) { return sum + share.Held; });
}

// Walks from the last share back, so the picture planned latest is dropped first. It frees one
// settled, untaken, unwanted share per call.
bool TPicturesAhead::DropDecoded(std::optional<std::size_t> Self) {
    for (std::size_t i = FShares.size(); i-- > 0;) {
        TShare& share = FShares[i];
        if (i == Self || !share.Settled || share.Gone || share.Wanted)
            continue;
        FProcess.FHeld -= share.Held;
        share.Held = 0;
        share.Result.reset();
        share.Gone = true;
        return true;
    }
    return false;
}

// Held above zero but not Settled means a thread was granted bytes and is still decoding.
bool TPicturesAhead::Decoding(std::optional<std::size_t> Self) const {
    for (std::size_t i = 0; i < FShares.size(); ++i)
        if (i != Self && FShares[i].Held > 0 && !FShares[i].Settled)
            return true;
    return false;
}

// The stored bytes are asked for first, waiting, holding nothing; what the decoder asks next is
// granted only when it fits at once. When it does not, the load is called off, gives back its
// stored bytes and waits again for them together with what its decoder asked, so no picture
// waits for the budget while it holds memory.
TPictureFileLoad TPicturesAhead::Load(std::size_t Index, const TFileArchive* Archive,
                                      const TPictureLoadPlan& Plan) {
    // Example: the stored bytes (10 MB) are granted, then the decoder asks 300 MB, which does not
    // fit now. The load is called off, Release gives the 10 MB back, and learnt becomes 300 MB. On
    // the next try, the stored call waits for 310 MB at once.
    int64_t learnt = 0; // what the decoder asked on a try that found no room
    for (;;) {
        bool stored = true, deferred = false;
        int64_t prepaid = 0, asked = 0;
        const auto admit = [&](int64_t bytes) {
            if (stored) {
                stored = false;
                // The first call is always for the stored bytes. It waits, and also takes what the
                // last try's decoder asked, to use up later.
                if (Admit(Index, bytes + learnt, true) != TAdmission::Granted)
                    return false;
                prepaid = learnt;
                return true;
            }
            asked += bytes;
            // Prepaid bytes are used first. With 300 MB prepaid and decoder asks of 200 and then
            // 150, the first is covered whole and the second asks only 50 more, without waiting.
            const int64_t covered = std::min(bytes, prepaid);
            prepaid -= covered;
            if (covered == bytes)
                return true;
            const TAdmission answer = Admit(Index, bytes - covered, false);
            // Only NotNow leads to another try. Refused (closing, or a wanted share that cannot
            // fit) ends the load with whatever failure LoadPictureFile returns.
            deferred = answer == TAdmission::NotNow;
            return answer == TAdmission::Granted;
        };
        TPictureFileLoad load =
            LoadPictureFile(Archive, Plan.FileName, Plan.MaxWidth, Plan.MaxHeight, admit);
        if (!deferred)
            return load;
        // Admitted goes back to false, so later shares wait behind this one again.
        Release(Index);
        learnt = asked;
    }
}

TPicturesAhead::TAdmission TPicturesAhead::Admit(std::size_t Index, int64_t Bytes, bool Wait) {
    std::unique_lock lock(FProcess.FLock);
    TShare& share = FShares[Index];
    for (;;) {
        if (FClosing)
            return TAdmission::Refused;
        // Once a load waits for this share, the grant goes through the process budget as for a
        // load running now. Plan order and FBudget are ignored, and it never waits here.
        if (share.Wanted) {
            if (!FProcess.AdmitNow(lock, share.Held, Bytes, Index))
                return TAdmission::Refused;
            share.Admitted = true;
            FMostHeld = std::max(FMostHeld, AheadHeld());
            return TAdmission::Granted;
        }
        const bool inTurn = !EarlierWaiting(Index);
        const int64_t ahead = AheadHeld();
        // A share holding everything ahead is let in even past FBudget, so a picture larger than
        // the budget still decodes, alone. room also yields to ordinary loads waiting for the
        // process budget.
        const bool fits = ahead == share.Held || ahead + Bytes <= FBudget;
        const bool room =
            FProcess.FLoadsWaiting == 0 && FProcess.FHeld + Bytes <= FProcess.FCeiling;
        if (inTurn && fits && room) {
            share.Admitted = true;
            share.Held += Bytes;
            FProcess.Count(Bytes);
            FMostHeld = std::max(FMostHeld, AheadHeld());
            lock.unlock();
            FProcess.FChanged.notify_all();
            return TAdmission::Granted;
        }
        if (!Wait)
            return TAdmission::NotNow;
        // Each release, settle, take and close notifies FChanged, so the checks above run again.
        FProcess.FChanged.wait(lock);
    }
}

void TPicturesAhead::Release(std::size_t Index) {
    {
        const std::lock_guard lock(FProcess.FLock);
        TShare& share = FShares[Index];
        FProcess.FHeld -= share.Held;
        share.Held = 0;
        // It keeps its turn: later pictures wait for it as for one not yet let in.
        share.Admitted = false;
    }
    FProcess.FChanged.notify_all();
}

void TPicturesAhead::Settle(std::size_t Index, TPictureFileLoad Load, std::exception_ptr Error) {
    // Computed outside the lock. The count changes from the bytes granted to the pixels kept:
    // granted 310 MB, pixels 96 MB, Count(-214 MB).
    const int64_t pixels = PixelBytes(Load.Decoded.Bitmap);
    {
        const std::lock_guard lock(FProcess.FLock);
        TShare& share = FShares[Index];
        share.Admitted = share.Settled = true;
        FProcess.Count(pixels - share.Held);
        share.Held = pixels;
        FMostHeld = std::max(FMostHeld, AheadHeld());
        share.Result = std::move(Load);
        share.Error = Error;
    }
    FProcess.FChanged.notify_all();
}

std::optional<TPictureFileLoad> TPicturesAhead::TakePlanned(const std::string& FileName,
                                                            int32_t MaxWidth, int32_t MaxHeight) {
    // If FileArchive is no longer the archive the threads read, their pictures may not match this
    // load's, so nothing is taken.
    if (Current == nullptr || Current->FArchive != FileArchive)
        return std::nullopt;
    TPicturesAhead& ahead = *Current;
    std::unique_lock lock(ahead.FProcess.FLock);
    for (std::size_t i = 0; i < ahead.FShares.size(); ++i) {
        TShare& share = ahead.FShares[i];
        const TPictureLoadPlan& plan = ahead.FPlans[i];
        if (share.Gone || plan.FileName != FileName || plan.MaxWidth != MaxWidth ||
            plan.MaxHeight != MaxHeight)
            continue;
        ++ahead.FTaken;
        share.Wanted = true;
        ahead.FProcess.FChanged.notify_all();
        // Waits even when the thread has not been admitted yet. Wanted lets Admit grant it as a
        // load that runs now.
        ahead.FProcess.FChanged.wait(lock, [&] { return share.Settled; });
        share.Gone = true;
        TPictureFileLoad load = std::move(*share.Result);
        share.Result.reset();
        // The pixels are the load's from here on.
        ahead.FProcess.Deliver(share.Held, PixelBytes(load.Decoded.Bitmap));
        lock.unlock();
        ahead.FProcess.FChanged.notify_all();
        // An exception from the decoding thread reaches the load that took the picture.
        if (share.Error)
            std::rethrow_exception(share.Error);
        return load;
    }
    return std::nullopt;
}
