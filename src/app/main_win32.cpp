// The Windows program: the settings window over the real desktop.
#include "app/Unit52.h"
#include "vcl/forms.h"
#include "core/win32/wide_text.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window_api.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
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
