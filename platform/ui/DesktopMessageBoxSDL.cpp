/*
 * Gives the same message box contract through SDL's native message box, which blocks until it is
 * answered. The flags pick an SDL icon and one or two buttons that carry the results 1, 6 or 7 as
 * their ids. The box is parented to the window with keyboard focus. When SDL fails or reports no
 * button, the call falls back to No or OK.
 */
#include "platform/ui/DesktopMessageBox.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <fmt/format.h>

namespace {

enum : int { KOk = 1, KYes = 6, KNo = 7 };

Uint32 IconFlags(int Flags) {
    // SDL has no question icon, so 32, 64 and any other value show information.
    switch (Flags & 0x70) {
    case 16:
        return SDL_MESSAGEBOX_ERROR;
    case 48:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

std::string OneLine(const std::string& Text) {
    std::string line;
    for (const char c : Text)
        if (c == '\n')
            line += " | ";
        else if (c != '\r')
            line += c;
    return line;
}

} // namespace

int ShowDesktopMessageBox(const std::string& Caption, const std::string& Text, int Flags) {
    fmt::print(stderr, "message box: {}\n", OneLine(Text));
    std::fflush(stderr);
    const bool yesNo = (Flags & 0x0F) == 4;
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, KOk,
         "OK"}};
    // The program's boxes speak Russian, so do their buttons.
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, KNo, "Нет"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, KYes, "Да"}};
    SDL_MessageBoxData data{};
    data.flags = IconFlags(Flags);
    // This may be null when no window has keyboard focus; the box is then shown without a parent.
    data.window = SDL_GetKeyboardFocus();
    data.title = Caption.c_str();
    data.message = Text.c_str();
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = yesNo ? yesNoButtons : ok;
    // -1 stays if the call fails, and SDL also reports -1 when the box is closed without a button;
    // both become the default below.
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0)
        fmt::print(stderr, "message box not shown: {}\n", SDL_GetError());
    if (chosen < 0)
        chosen = yesNo ? KNo : KOk;
    return chosen;
}
