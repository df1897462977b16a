#include "app/folder_chooser.h"

#include "core/sysutils.h"

namespace app {

void BrowseForFolder(platform::System& system, const std::string& title, std::uint32_t flags, std::string& result) {
    platform::FolderDialog dialog;
    dialog.owner = system.App().Window();
    dialog.title = title;
    dialog.fileSystemFoldersOnly = (flags & BIF_RETURNONLYFSDIRS) != 0;
    dialog.onInitialized = [&system](core::HWND window) { BrowseCallback(system, window, BFFM_INITIALIZED, 0, 0); };
    const platform::FolderChoice choice = system.Shell().ChooseFolder(dialog);
    if (choice.outcome == platform::FolderOutcome::PathUnavailable)
        throw core::EInvalidOperation(
            "Windows cannot give the path of the chosen folder, so the output folder stays as it was");
    result = choice.path;
}

// The work area's own left and top are not added: with the task bar at the
// left or top the dialog sits displaced toward it.
int BrowseCallback(platform::System& system, core::HWND dialog, std::uint32_t message, std::intptr_t, std::intptr_t) {
    if (message != BFFM_INITIALIZED) return 0;
    const core::TRect workArea = system.Screen().PrimaryWorkArea();
    const core::TRect outer = system.Windows().OuterRect(dialog).value_or(core::TRect{});
    const int x = workArea.Width() / 2 - outer.Width() / 2;
    const int y = workArea.Height() / 2 - outer.Height() / 2;
    system.Windows().Move(dialog, {x, y, x + outer.Width(), y + outer.Height()});
    return 0;
}

}  // namespace app
