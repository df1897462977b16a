// The shell: the notification area, the folder dialog, opening documents,
// and the session's atom table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/types.h"

namespace platform {

// Which of an icon's callback message, image and tooltip a call gives; the
// shell keeps what it has for the others.
struct NotifyIconParts {
    bool callbackMessage = false;
    bool icon = false;
    bool tip = false;
    friend bool operator==(const NotifyIconParts&, const NotifyIconParts&) = default;
};

// One notification-area icon: the window that hears of the mouse over it
// (the callback message, WParam the identifier, LParam one of the Notify*
// events below), its image and its tooltip.
struct NotifyIconData {
    core::HWND window = 0;
    std::uint32_t id = 0;
    NotifyIconParts valid;
    std::uint32_t callbackMessage = 0;
    core::HICON icon = 0;
    char tip[64] = {};
};

enum class NotifyAction { Add, Modify, Delete };

// What the callback message's LParam says the user did over the icon: the
// mouse moved, a button went down or up or was double-clicked, or the user
// clicked the icon's balloon.
inline constexpr std::intptr_t NotifyMouseMoved = 0x200;
inline constexpr std::intptr_t NotifyLeftDown = 0x201, NotifyLeftUp = 0x202, NotifyLeftDoubleClick = 0x203;
inline constexpr std::intptr_t NotifyRightDown = 0x204, NotifyRightUp = 0x205, NotifyRightDoubleClick = 0x206;
inline constexpr std::intptr_t NotifyMiddleDown = 0x207, NotifyMiddleUp = 0x208, NotifyMiddleDoubleClick = 0x209;
inline constexpr std::intptr_t NotifyBalloonClicked = 0x405;

enum class BalloonIcon { None, Information, Warning, Error };

// A message shown from an icon for a while. Texts longer than the record
// holds are cut: the title at 63 characters, the text at 255.
struct Balloon {
    std::string title;
    std::string text;
    BalloonIcon icon = BalloonIcon::None;
};

// What the folder dialog gave: a folder and its path (long ones included),
// nothing (Cancel), or a folder whose path the system cannot give.
enum class FolderOutcome { Cancelled, Chosen, PathUnavailable };
struct FolderChoice {
    FolderOutcome outcome = FolderOutcome::Cancelled;
    std::string path;
    friend bool operator==(const FolderChoice&, const FolderChoice&) = default;
};

// The system's folder dialog.
struct FolderDialog {
    core::HWND owner = 0;
    std::string title;
    bool fileSystemFoldersOnly = false;
    // Runs once the dialog exists, before the user sees it.
    std::function<void(core::HWND dialog)> onInitialized;
};

class Shell {
public:
    virtual ~Shell() = default;
    // False when the shell refused (no task bar yet, say).
    virtual bool NotifyIcon(NotifyAction action, const NotifyIconData& icon) = 0;
    // Shows a balloon from an icon that is there; a click on it reaches the
    // icon's window as its callback message with NotifyBalloonClicked.
    virtual bool ShowBalloon(const NotifyIconData& icon, const Balloon& balloon) = 0;
    virtual FolderChoice ChooseFolder(const FolderDialog& dialog) = 0;
    // Opens a document or an address with its program ("open", shown normally).
    virtual bool Open(core::HWND parent, const std::string& document) = 0;
    // Session-wide atoms, counted by reference: adding a name already there
    // gives the same atom. Deleting gives 0 on success.
    virtual std::uint16_t AddGlobalAtom(const std::string& name) = 0;
    virtual std::uint16_t DeleteGlobalAtom(std::uint16_t atom) = 0;
};

}  // namespace platform
