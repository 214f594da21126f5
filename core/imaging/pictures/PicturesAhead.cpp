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
                         TPictureFileLoad load = Load(i, archive, plan);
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

// The stored bytes are asked for first, waiting, holding nothing; what the decoder asks next is
// granted only when it fits at once. When it does not, the load is called off, gives back its
// stored bytes and waits again for them together with what its decoder asked, so no picture
// waits for the budget while it holds memory.
TPictureFileLoad TPicturesAhead::Load(std::size_t Index, const TFileArchive* Archive,
                                      const TPictureLoadPlan& Plan) {
    int64_t learnt = 0; // what the decoder asked on a try that found no room
    for (;;) {
        bool stored = true, deferred = false;
        int64_t prepaid = 0, asked = 0;
        const auto admit = [&](int64_t bytes) {
            if (stored) {
                stored = false;
                if (Admit(Index, bytes + learnt, true) != TAdmission::Granted)
                    return false;
                prepaid = learnt;
                return true;
            }
            asked += bytes;
            const int64_t covered = std::min(bytes, prepaid);
            prepaid -= covered;
            if (covered == bytes)
                return true;
            const TAdmission answer = Admit(Index, bytes - covered, false);
            deferred = answer == TAdmission::NotNow;
            return answer == TAdmission::Granted;
        };
        TPictureFileLoad load =
            LoadPictureFile(Archive, Plan.FileName, Plan.MaxWidth, Plan.MaxHeight, admit);
        if (!deferred)
            return load;
        Release(Index);
        learnt = asked;
    }
}

TPicturesAhead::TAdmission TPicturesAhead::Admit(std::size_t Index, int64_t Bytes, bool Wait) {
    std::unique_lock lock(FLock);
    TShare& share = FShares[Index];
    const auto ready = [&] {
        const bool inTurn = !EarlierWaiting(Index);
        const bool fits = FHeld == share.Held || FHeld + Bytes <= FBudget;
        return share.Wanted || (inTurn && fits);
    };
    if (Wait)
        FChanged.wait(lock, [&] { return FClosing || ready(); });
    if (FClosing)
        return TAdmission::Closing;
    if (!ready())
        return TAdmission::NotNow;
    share.Admitted = true;
    share.Held += Bytes;
    FHeld += Bytes;
    FMostHeld = std::max(FMostHeld, FHeld);
    lock.unlock();
    FChanged.notify_all();
    return TAdmission::Granted;
}

void TPicturesAhead::Release(std::size_t Index) {
    {
        const std::lock_guard lock(FLock);
        TShare& share = FShares[Index];
        FHeld -= share.Held;
        share.Held = 0;
        // It keeps its turn: later pictures wait for it as for one not yet let in.
        share.Admitted = false;
    }
    FChanged.notify_all();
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
