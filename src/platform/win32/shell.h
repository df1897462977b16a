// The shell over Win32: the notification area, the folder dialog, opening
// documents, and the session's atom table.
#pragma once

#include "platform/shell.h"

namespace win32 {

// The NIF_ flags of the parts an icon's record gives.
std::uint32_t NotifyIconFlags(const platform::NotifyIconParts& valid);

// COM on this thread, as the shell's dialogs need it, while the object lives.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool FInitialized;
};

class Win32Shell final : public platform::Shell {
public:
    bool NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& icon) override;
    bool ShowBalloon(const platform::NotifyIconData& icon, const platform::Balloon& balloon) override;
    platform::FolderChoice ChooseFolder(const platform::FolderDialog& dialog) override;
    bool Open(core::HWND parent, const std::string& document) override;
    std::uint16_t AddGlobalAtom(const std::string& name) override;
    std::uint16_t DeleteGlobalAtom(std::uint16_t atom) override;

private:
    ComApartment FCom;
};

}  // namespace win32
