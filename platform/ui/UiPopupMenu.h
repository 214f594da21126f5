#pragma once
// A pop-up menu as a control asks for one: the items and what each does. The desktop port shows
// it at a screen point and calls the chosen item's handler.

#include <functional>
#include <string>
#include <vector>

struct TUiMenuItem {
    std::string Caption;
    std::function<void()> OnClick;
};

struct TUiPopupMenu {
    std::vector<TUiMenuItem> Items;
};
