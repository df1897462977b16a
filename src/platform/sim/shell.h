// The simulated desktop's shell: the notification area, the folder dialog,
// opening documents and the session's atom table.
#pragma once

#include "platform/shell.h"

namespace sim {

struct DesktopState;

class SimShell final : public platform::Shell {
public:
    explicit SimShell(DesktopState& state) : FState(state) {}

    bool NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& icon) override;
    bool ShowBalloon(const platform::NotifyIconData& icon, const platform::Balloon& balloon) override;
    platform::FolderChoice ChooseFolder(const platform::FolderDialog& dialog) override;
    bool Open(core::HWND parent, const std::string& document) override;
    std::uint16_t AddGlobalAtom(const std::string& name) override;
    std::uint16_t DeleteGlobalAtom(std::uint16_t atom) override;

private:
    DesktopState& FState;
};

}  // namespace sim
