// The Windows program: the settings window over the real desktop.
#include "app/Unit52.h"
#include "vcl/forms.h"
#include "core/win32/wide_text.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window_api.h"

namespace {

// Libraries loaded on demand, by the program or by Windows on its behalf
// (theme, window-manager, shell helpers), come from the system folder alone,
// never from the program's folder, where a web page may have dropped a file
// of the same name into Downloads. Windows Vista and 7 without update
// KB2533623 lack the call; there the program goes on with the usual search.
void LoadLibrariesFromTheSystemFolderOnly() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    // kernel32 is loaded in every process: asking for it loads nothing.
    const auto setDefaultDllDirectories =
        reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void (*)()>(
            ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories) setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

// Nothing before this function loads a library: the static initialisers only
// fill the program's own tables.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    LoadLibrariesFromTheSystemFolderOnly();
    try {
        win32::Win32System system;
        vcl::TApplication application(system);
        const std::unique_ptr<app::TForm52> form = app::StartProgram(application);
        if (form) application.Run();
        return 0;
    } catch (const std::exception& error) {
        // Errors of event handlers are shown by the message loop; this one
        // kept the program from starting, or ended it.
        MessageBoxW(nullptr, win32::Widen(vcl::ErrorBoxText(error.what())).c_str(), L"Tivalo", MB_OK | MB_ICONERROR);
        return 1;
    }
}
