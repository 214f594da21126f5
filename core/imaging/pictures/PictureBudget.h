#pragma once
// The one memory budget of the pictures a process loads through LoadPictureToBitmap32: photos,
// backgrounds, theme frames and their masks, text textures, effect and overlay pictures alike.
// A load asks it for the picture's stored bytes (its file, or its archive entry, which may claim
// any part of the archive) before they are read, and then for what the decoder takes (the pixels
// and its own working memory) before the decoder takes it; what was granted counts until the load
// ends. While a TPicturesKept is open, the pixels a load delivers count on until the next load
// begins or the scope closes: the slide being composed scales each picture to the slide's size
// (or draws it and lets it go) before it loads the next. A TPictureHold counts what something
// keeps for longer (a theme frame). Pictures decoded ahead (PicturesAhead.h) count from their
// stored bytes until a load takes them.
//
// What counts never passes the ceiling. A load whose bytes do not fit drops the pictures decoded
// ahead that no load has taken yet, the last planned first (their loads decode them again), and
// waits while pictures ahead are still decoding; a picture that then still does not fit beside
// what cannot be given back (what open scopes keep, the holds, the load's own stored bytes) is
// refused, and the load fails as an undecodable picture does. So the pictures of a process take
// at most the ceiling at once, whatever sizes a show's files or entries claim.
//
// Threads: any thread. One lock guards every field here and the shares of the pictures ahead.
// The scopes and the holds are the GUI thread's, as are the loads outside the pictures ahead.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

class TPicturesAhead;
class TPicturesKept;

class TPictureBudget {
  public:
    // What the renderer's pictures may take at once. A 100-megapixel picture (the decoder's
    // pixel budget, 400 MB) decodes beside its stored bytes and its decoder's own memory, as the
    // largest real pictures need: a TIFF of 12000 x 8000 in strips of 7000 rows takes 924 MB
    // (its file, its pixels and one strip), a progressive 100-megapixel camera JPEG about 700 MB
    // (its coefficients and its file). Beside it stay the renderer's own: the queue of pictures
    // handed over, the slide being composed and the program itself, which at a full-HD screen
    // take some 200 MB, so no show takes the renderer past 1.25 GiB.
    static constexpr int64_t KCeilingBytes = int64_t(960) << 20;

    static TPictureBudget& Process();

    int64_t Ceiling() const;
    // Another ceiling from now on (tests and benchmarks); gives the one before.
    int64_t SetCeiling(int64_t bytes);
    // What counts now, and the most that counted at once since the last reset.
    int64_t Held() const;
    int64_t MostHeld() const;
    void ResetMostHeld();
    // A load begins on the GUI thread: the picture the innermost scope keeps is done with.
    void BeginLoad();

  private:
    friend class TPicturesAhead;
    friend class TPictureHold;
    friend class TPicturesKept;

    TPictureBudget() = default;

    // Counts bytes for a load that runs now (share: what it holds already, grown by bytes once
    // granted); self is the picture ahead that a load waits for, whose share it is.
    bool AdmitNow(std::unique_lock<std::mutex>& lock, int64_t& share, int64_t bytes,
                  std::optional<std::size_t> self);
    void Count(int64_t bytes);
    // A load has ended with pixels of bytes in its share: they stay counted while a scope is
    // open, the rest goes.
    void Deliver(int64_t& share, int64_t pixels);

    mutable std::mutex FLock;
    std::condition_variable FChanged;
    int64_t FCeiling = KCeilingBytes;
    int64_t FHeld = 0;
    int64_t FMostHeld = 0;
    int FLoadsWaiting = 0; // loads running now that wait for room; pictures ahead wait for them
    TPicturesKept* FScope = nullptr;  // the innermost open scope
    TPicturesAhead* FAhead = nullptr; // the pictures ahead that exist, whose room a load may take
};

// Bytes counted in the process's budget for as long as this lives (or until Deliver).
class TPictureHold {
  public:
    TPictureHold() = default;
    ~TPictureHold();
    TPictureHold(TPictureHold&& other) noexcept;
    TPictureHold& operator=(TPictureHold&& other) noexcept;
    TPictureHold(const TPictureHold&) = delete;
    TPictureHold& operator=(const TPictureHold&) = delete;

    // Asks for bytes more for a load that runs now on this thread: granted at once when they
    // fit, else after making room as the budget says; false when they cannot fit.
    [[nodiscard]] bool Ask(int64_t bytes);
    // The load has ended, its picture holding pixels of bytes: they stay counted while a
    // TPicturesKept is open; the rest of the hold goes.
    void Deliver(int64_t pixels);
    int64_t Bytes() const;

  private:
    friend class TPicturesKept;
    int64_t FBytes = 0;
};

// While it is open, the pixels of the last picture a load delivered on this thread stay counted,
// until the next load begins or it closes. Scopes nest; the innermost keeps.
class TPicturesKept {
  public:
    TPicturesKept();
    ~TPicturesKept();
    TPicturesKept(const TPicturesKept&) = delete;
    TPicturesKept& operator=(const TPicturesKept&) = delete;

    // Up to bytes of the picture this scope keeps go on counting in hold, after the next load
    // begins and after the scope closes.
    void Keep(TPictureHold& hold, int64_t bytes);

  private:
    friend class TPictureBudget;
    TPicturesKept* FOuter;
    int64_t FLast = 0; // what the last picture delivered counts
};
