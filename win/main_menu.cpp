#include "win/main_menu.h"

#include <iterator>

#include "win/commands.h"

namespace flimbrel::win {

namespace {

struct Item {
    Command command;
    const wchar_t* caption;  // with the shortcut's text after a tab
    BYTE modifiers;          // FCONTROL, or none
    WORD key;
};

const Item kFileItems[] = {
    {kResetProgram, L"Reset Program\tF1", 0, VK_F1},
    {kExit, L"Exit\tEsc", 0, VK_ESCAPE},
};
const Item kAnimationItems[] = {
    {kLoadBmps, L"Load BMP's\tCtrl+Z", FCONTROL, 'Z'},
    {kPlay, L"Play\tCtrl+A", FCONTROL, 'A'},
    {kStop, L"Stop\tCtrl+S", FCONTROL, 'S'},
};

HMENU dropDown(const Item* first, const Item* last)
{
    const HMENU menu = CreatePopupMenu();
    for (const Item* item = first; item != last; ++item)
        AppendMenuW(menu, MF_STRING, item->command, item->caption);
    return menu;
}

}  // namespace

HMENU createMainMenu()
{
    const HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP,
                reinterpret_cast<UINT_PTR>(dropDown(std::begin(kFileItems), std::end(kFileItems))), L"File");
    AppendMenuW(bar, MF_POPUP,
                reinterpret_cast<UINT_PTR>(dropDown(std::begin(kAnimationItems), std::end(kAnimationItems))),
                L"Animation");
    AppendMenuW(bar, MF_STRING, kAbout, L"About");
    return bar;
}

HACCEL createShortcuts()
{
    ACCEL table[std::size(kFileItems) + std::size(kAnimationItems)];
    int count = 0;
    const auto add = [&](const auto& items) {
        for (const Item& item : items)
            // FVIRTKEY entries match only when Shift, Ctrl and Alt are exactly as given.
            table[count++] = {static_cast<BYTE>(FVIRTKEY | item.modifiers), item.key, item.command};
    };
    add(kFileItems);
    add(kAnimationItems);
    return CreateAcceleratorTableW(table, count);
}

}  // namespace flimbrel::win
