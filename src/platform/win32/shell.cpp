/*
 * Implements the shell services over Win32: notification-area icons and balloons through
 * Shell_NotifyIcon, the folder browser dialog, opening documents with ShellExecute, and global
 * atoms. Portable records and enums are turned into the Win32 structures. Static assertions tie
 * the portable notification codes to the window messages, so those codes pass through unchanged.
 * The folder dialog hands back an item list that is freed with the task allocator once it has been
 * turned into a path. Win32Shell holds a ComApartment, so COM stays initialised on the creating
 * thread for as long as the shell lives.
 */
#include "platform/win32/shell.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <optional>

#include "core/win32/wide_text.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_handles.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

namespace win32 {
namespace {

// The record's first layout, which every shell takes: 88 bytes on 32-bit
// Windows, with an ANSI tooltip of at most 63 characters.
constexpr DWORD NotifyIconRecordSize = NOTIFYICONDATAA_V1_SIZE;
static_assert(sizeof(void*) != 4 || NotifyIconRecordSize == 88);
// The portable tip field must be exactly as long as the record's tip array, so the memcpy in
// NotifyIcon copies it whole and stays inside szTip.
static_assert(sizeof(platform::NotifyIconData::tip) == NotifyIconRecordSize - offsetof(NOTIFYICONDATAA, szTip));

// The portable mouse codes equal the window messages, so the values pass between the two sides
// without translation.
static_assert(platform::NotifyMouseMoved == WM_MOUSEMOVE && platform::NotifyLeftDown == WM_LBUTTONDOWN &&
              platform::NotifyLeftUp == WM_LBUTTONUP && platform::NotifyLeftDoubleClick == WM_LBUTTONDBLCLK &&
              platform::NotifyRightDown == WM_RBUTTONDOWN && platform::NotifyRightUp == WM_RBUTTONUP &&
              platform::NotifyRightDoubleClick == WM_RBUTTONDBLCLK && platform::NotifyMiddleDown == WM_MBUTTONDOWN &&
              platform::NotifyMiddleUp == WM_MBUTTONUP && platform::NotifyMiddleDoubleClick == WM_MBUTTONDBLCLK);
static_assert(platform::NotifyBalloonClicked == NIN_BALLOONUSERCLICK);

// None, and any value outside the enumeration, falls through to NIIF_NONE.
DWORD BalloonIconFlag(platform::BalloonIcon icon) {
    switch (icon) {
        case platform::BalloonIcon::Information: return NIIF_INFO;
        case platform::BalloonIcon::Warning: return NIIF_WARNING;
        case platform::BalloonIcon::Error: return NIIF_ERROR;
        case platform::BalloonIcon::None: break;
    }
    return NIIF_NONE;
}

// Copies what fits of `text` into a fixed field, always ending it.
template <std::size_t N>
void CopyCut(const std::wstring& text, wchar_t (&field)[N]) {
    // For a field of N = 64 and a 70-character text, 63 characters are copied and field[63] ends
    // them; a shorter text is copied whole.
    const std::size_t length = std::min(text.size(), N - 1);
    std::wmemcpy(field, text.data(), length);
    field[length] = L'\0';
}

// Delete, and any action not listed, falls through to NIM_DELETE.
DWORD NotifyMessageOf(platform::NotifyAction action) {
    switch (action) {
        case platform::NotifyAction::Add: return NIM_ADD;
        case platform::NotifyAction::Modify: return NIM_MODIFY;
        case platform::NotifyAction::Delete: break;
    }
    return NIM_DELETE;
}

// The folder dialog's display-name buffer, the terminating zero included.
constexpr std::size_t ShellPathLength = MAX_PATH + 1;

struct TaskMemoryRelease {
    void operator()(PIDLIST_ABSOLUTE item) const noexcept { ::CoTaskMemFree(item); }
};
// An item list the shell allocated, freed with the task allocator.
using UniqueItemList = UniqueHandle<PIDLIST_ABSOLUTE, TaskMemoryRelease>;

// The dialog calls this for its messages, but only BFFM_INITIALIZED is acted on; lParam carries
// the FolderDialog that ChooseFolder passed. An exception from the handler is swallowed so it does
// not unwind through the system's callback.
int CALLBACK BrowseProc(HWND dialog, UINT message, LPARAM, LPARAM data) {
    if (message != BFFM_INITIALIZED) return 0;
    const auto& folderDialog = *reinterpret_cast<const platform::FolderDialog*>(data);
    try {
        folderDialog.onInitialized(FromHwnd(dialog));
    } catch (const std::exception&) {
        // The dialog stays as the system made it.
    }
    return 0;
}

// The legacy call stops at MAX_PATH; this one gives paths up to the
// system's own limit.
std::optional<std::string> FolderPathOf(PCIDLIST_ABSOLUTE item) {
    // Room for the longest path the system allows, with its terminating zero.
    constexpr DWORD LongestPath = 32768;
    std::wstring path(LongestPath, L'\0');
    if (!::SHGetPathFromIDListEx(item, path.data(), LongestPath, GPFIDL_DEFAULT)) return std::nullopt;
    // The call writes a zero-terminated string into the oversized buffer; cutting at the first
    // zero leaves just the path.
    path.resize(std::wcslen(path.c_str()));
    return Narrow(path);
}

}  // namespace

// Each part present adds its flag: a callbackMessage and a tip alone give NIF_MESSAGE | NIF_TIP.
std::uint32_t NotifyIconFlags(const platform::NotifyIconParts& valid) {
    return (valid.callbackMessage ? NIF_MESSAGE : 0) | (valid.icon ? NIF_ICON : 0) | (valid.tip ? NIF_TIP : 0);
}

// Success includes S_FALSE, meaning COM was already set up on this thread; both need the matching
// CoUninitialize. A failure, such as a different apartment already chosen, leaves FInitialized
// false, and the destructor then does nothing.
ComApartment::ComApartment()
    : FInitialized(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

ComApartment::~ComApartment() {
    if (FInitialized) ::CoUninitialize();
}

bool Win32Shell::NotifyIcon(platform::NotifyAction action, const platform::NotifyIconData& icon) {
    NOTIFYICONDATAA record{};
    record.cbSize = NotifyIconRecordSize;
    record.hWnd = ToHwnd(icon.window);
    record.uID = icon.id;
    record.uFlags = NotifyIconFlags(icon.valid);
    record.uCallbackMessage = icon.callbackMessage;
    record.hIcon = reinterpret_cast<HICON>(icon.icon);
    std::memcpy(record.szTip, icon.tip, sizeof icon.tip);
    // Ends the tip even when the caller filled every byte of it.
    record.szTip[sizeof icon.tip - 1] = '\0';
    return ::Shell_NotifyIconA(NotifyMessageOf(action), &record) != FALSE;
}

// Balloons came with the record's second layout, which every system since
// Windows 2000 takes; Windows 10 and 11 show them as notifications.
bool Win32Shell::ShowBalloon(const platform::NotifyIconData& icon, const platform::Balloon& balloon) {
    // Only NIF_INFO is set, and NIM_MODIFY acts on an icon already added under this window and id.
    NOTIFYICONDATAW record{};
    record.cbSize = NOTIFYICONDATAW_V2_SIZE;
    record.hWnd = ToHwnd(icon.window);
    record.uID = icon.id;
    record.uFlags = NIF_INFO;
    CopyCut(Widen(balloon.title), record.szInfoTitle);
    CopyCut(Widen(balloon.text), record.szInfo);
    record.dwInfoFlags = BalloonIconFlag(balloon.icon);
    return ::Shell_NotifyIconW(NIM_MODIFY, &record) != FALSE;
}

// A cancelled dialog gives a value-initialised FolderChoice. A chosen item that has no file-system
// path gives PathUnavailable with an empty path.
platform::FolderChoice Win32Shell::ChooseFolder(const platform::FolderDialog& dialog) {
    std::wstring displayName(ShellPathLength, L'\0');
    const std::wstring title = Widen(dialog.title);
    BROWSEINFOW browse{};
    browse.hwndOwner = ToHwnd(dialog.owner);
    browse.pszDisplayName = displayName.data();
    browse.lpszTitle = title.c_str();
    browse.ulFlags = dialog.fileSystemFoldersOnly ? BIF_RETURNONLYFSDIRS : 0;
    // The callback is installed only when a handler exists. The dialog's address travels in
    // lParam, and the dialog outlives this modal call.
    if (dialog.onInitialized) {
        browse.lpfn = BrowseProc;
        browse.lParam = reinterpret_cast<LPARAM>(&dialog);
    }
    // Owning the returned list frees it on every path below.
    const UniqueItemList chosen(::SHBrowseForFolderW(&browse));
    if (!chosen) return {};
    const std::optional<std::string> path = FolderPathOf(chosen.get());
    if (!path) return {platform::FolderOutcome::PathUnavailable, ""};
    return {platform::FolderOutcome::Chosen, *path};
}

bool Win32Shell::Open(core::HWND parent, const std::string& document) {
    // Uses the open verb, with no parameters and no working directory.
    const HINSTANCE result =
        ::ShellExecuteW(ToHwnd(parent), L"open", Widen(document).c_str(), nullptr, nullptr, SW_SHOW);
    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// Adding a name that already exists raises its count and returns the same atom; 0 means the atom
// could not be added.
std::uint16_t Win32Shell::AddGlobalAtom(const std::string& name) { return ::GlobalAddAtomW(Widen(name).c_str()); }

// GlobalDeleteAtom returns 0 on success and the atom itself on failure.
std::uint16_t Win32Shell::DeleteGlobalAtom(std::uint16_t atom) { return ::GlobalDeleteAtom(atom); }

}  // namespace win32
