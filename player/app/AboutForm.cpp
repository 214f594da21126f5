/*
 * Builds the About dialog: the constructor makes a fixed-size dialog form and FormCreate fills it
 * with labels, pictures and a button, all owned by FForm through Add. The background and the icon
 * are drawn in code by the two static picture helpers, so no image file is read. The two
 * underlined labels pass a fixed address to Open, and the Close button closes the form, which
 * leaves ending the loop to whatever OnClose the caller sets.
 */
#include "player/app/AboutForm.h"

#include <cstdio>
#include <fmt/format.h>

#include "core/util/language/BuiltinTexts.h"
#include "core/util/programs/RunProgram.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPicture.h"

namespace {

// TColor values of the form, $00BBGGRR, as 32-bit pixels.
constexpr TColor32 KLinkColor = 0xFF1F66B6; // 11953695
constexpr TColor32 KLineColor = 0xFF0080C0; // 12615680
constexpr TColor32 KTextColor = 0xFFE8EAED;

constexpr const char* KDescription =
    "Лумиво - это новая программа для создания музыкальных слайд-шоу с красивыми эффектами "
    "переходов. Позволяет добавлять неограниченное число фотографий, вставлять подписи и титры, "
    "использовать темы оформления и многое другое. Подготовленные слайд-шоу можно сохранить в "
    "виде EXE-файла, скринсейвера или видео.";

// A failure to open an address only prints the address and the error to stderr; the dialog stays
// open and shows nothing.
void Open(const char* address) {
    if (TStatus opened = OpenUrl(address); !opened)
        fmt::print(stderr, "cannot open {}: {}\n", address, opened.Error());
}

} // namespace

TAboutForm::TAboutForm(TUiSystem& System)
    : FForm(System, {TUiWindow::TKind::Dialog, "О программе...", KWidth, KHeight, false}) {
    // Runs after FForm is built, since every control is added to it.
    FormCreate();
}

void TAboutForm::FormCreate() {
    // Each other font copies this one and changes only style, colour or height, so all share the
    // face.
    const TUiFont tahoma{"Tahoma", 13, 0, KTextColor};
    TUiFont bold = tahoma;
    bold.Style = fsBold;
    TUiFont link = tahoma;
    link.Style = fsBold | fsUnderline;
    link.Color = KLinkColor;
    TUiFont title = bold;
    title.Height = 28;

    FForm.Add(std::make_unique<TUiPicture>(TRect{0, 0, KWidth, KHeight}, SplashPicture()));
    FForm.Add(std::make_unique<TUiLabel>(TRect{80, 24, 520, 64},
                                         std::string(BuiltinText(kTextProductName)), title));
    FForm.Add(std::make_unique<TUiLabel>(TRect{80, 66, 150, 84}, "Версия:", tahoma));
    auto& site =
        FForm.Add(std::make_unique<TUiLabel>(TRect{24, 300, 200, 318}, "Сайт программы", link));
    site.OnClick = [] { Open(KSiteAddress); };
    auto& support = FForm.Add(
        std::make_unique<TUiLabel>(TRect{220, 300, 420, 318}, "Техническая поддержка", link));
    support.OnClick = [] { Open(KSupportAddress); };
    FForm.Add(std::make_unique<TUiPicture>(TRect{0, 335, KWidth, 337}, KLineColor));
    FForm.Add(std::make_unique<TUiPicture>(TRect{24, 24, 56, 56}, IconPicture()));
    FForm.Add(std::make_unique<TUiLabel>(TRect{24, 352, 400, 370},
                                         "Copyright © the reelrunner developers", tahoma));
    auto& description =
        FForm.Add(std::make_unique<TUiLabel>(TRect{24, 110, 526, 290}, KDescription, tahoma));
    description.WordWrap = true;
    FForm.Add(std::make_unique<TUiLabel>(TRect{150, 66, 250, 84},
                                         std::string(BuiltinText(kTextVersion)), tahoma));
    auto& close = FForm.Add(std::make_unique<TUiButton>(
        TRect{440, 348, 526, 374}, std::string(BuiltinText(kTextClose)), tahoma));
    // Setting both flags lets this one button answer the default and the cancel key.
    close.Default = close.Cancel = true;
    close.OnClick = [this] { FForm.Close(); };
}

// Our own picture: a dark blue gradient with soft bands.
TBitmap32 TAboutForm::SplashPicture() {
    TBitmap32 picture;
    if (!picture.SetSize(KWidth, KHeight))
        return picture;
    for (int y = 0; y < KHeight; ++y) {
        // t maps y from 0 up to 254: at y = 195, t = 195 * 255 / 390 = 127, giving channel values
        // 32, 43 and 79. At most t = 254 they reach 45, 59 and 111, so none spills into the next
        // byte.
        const int t = y * 255 / KHeight;
        const TColor32 row = 0xFF000000u | TColor32(20 + t / 10) << 16 | TColor32(28 + t / 8) << 8 |
                             TColor32(48 + t / 4);
        picture.FillRect({0, y, KWidth, y + 1}, row);
    }
    for (int band = 0; band < 5; ++band)
        picture.FillRectBlend({0, 90 + band * 8, KWidth, 92 + band * 8}, 0x1880C0FF);
    return picture;
}

TBitmap32 TAboutForm::IconPicture() {
    TBitmap32 icon;
    // When the size cannot be set, the empty bitmap is returned and drawn as it is.
    if (!icon.SetSize(32, 32))
        return icon;
    icon.Clear(0xFF4A90D9);
    // Each rectangle sits inside the one before, so this order keeps every smaller one visible.
    icon.FillRect({6, 8, 26, 24}, 0xFFFFFFFF);
    icon.FillRect({8, 10, 24, 22}, 0xFF2D6FB3);
    icon.FillRect({12, 14, 20, 20}, 0xFFF0C040);
    return icon;
}
