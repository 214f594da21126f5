#pragma once
// TAboutForm: the About box of the player: the product's name, version and description over our
// own picture, two links opened in the desktop's browser, and a Close button (Return or Escape).

#include <functional>

#include "platform/ui/UiForm.h"

class TAboutForm {
  public:
    static constexpr int KWidth = 550, KHeight = 390;
    static constexpr const char* KSiteAddress = "https://example.org/reelrunner/";
    static constexpr const char* KSupportAddress = "https://example.org/reelrunner/support/";

    explicit TAboutForm(TUiSystem& System);

    TUiForm& Form() { return FForm; }
    void Show() { FForm.Show(); }

  private:
    void FormCreate();
    static TBitmap32 SplashPicture();
    static TBitmap32 IconPicture();

    TUiForm FForm;
};
