#pragma once
// TFormLoading: the small borderless box shown centred on the screen while a show is unpacked:
// one of four 261 x 52 pictures, changed every 400 ms back and forth.

#include <memory>

#include "platform/ui/UiForm.h"

class TTimer;
class TUiPicture;

class TFormLoading {
  public:
    static constexpr int KWidth = 261, KHeight = 52, KPictureCount = 4;

    explicit TFormLoading(TUiSystem& System);
    ~TFormLoading();

    void Show() { FForm.Show(); }
    int Shown() const { return FIndex; }
    // One tick of the animation: the next index from Index going in Direction (0 forward,
    // 1 backward), which may turn; from 0 the ticks show 1, 2, 3, 2, 1, 0, 0, 1, ...
    static void Step(int& Index, int& Direction);
    static TBitmap32 Picture(int Index);

  private:
    void TimerTimer();

    TUiForm FForm;
    TUiPicture* FPicture = nullptr;
    std::unique_ptr<TTimer> FTimer;
    int FIndex = 0;
    int FDirection = 0; // 0 while the lit mark walks right, 1 while it walks back
};
