#include "vcl/menus.h"

namespace vcl {

void TPopupMenu::Popup(int x, int y) {
    std::vector<std::string> captions;
    captions.reserve(Items.size());
    for (const TMenuItem& item : Items) captions.push_back(item.Caption());
    platform::Windows& windows = FApplication.System().Windows();
    const core::HWND owner = FApplication.System().App().Window();
    // A menu closes when the user clicks elsewhere, and takes the keyboard,
    // only while its owner is the foreground window; without a message to
    // the owner after it, the next menu would close as soon as it opens.
    windows.SetForeground(owner);
    const int chosen = windows.TrackPopupMenu(owner, captions, {x, y});
    windows.Post(owner, TMessage{});
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < Items.size())
        Items[static_cast<std::size_t>(chosen)].Click(FApplication);
}

}  // namespace vcl
