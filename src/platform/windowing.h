// Windows and their controls, as the program makes and drives them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"

namespace platform {

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

enum TCursor : int {
    crDefault = 0,
    crArrow = -2,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crSizeAll = -22,
    crHandPoint = -21
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// What a drag with the mouse does to a window: move it whole, or size it by
// the edge or corner it grabbed.
enum class DragEdge { Move, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// A window message as a window procedure sees it.
struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

// What a top-level window looks like, and whose it is. A change of border
// style makes the system recreate the window at the same outer place and size.
struct WindowStyle {
    // The window it belongs to: an owned window stays in front of its owner,
    // hides while the owner is minimised and has no task-bar button of its
    // own; minimising it minimises the owner. 0: none.
    core::HWND owner = 0;
    std::string caption;
    TBorderStyle border = TBorderStyle::bsSizeable;
    bool systemMenu = true;
    bool minimizeBox = true;
    bool stayOnTop = false;
    bool layered = false;
    std::uint8_t alpha = 255;
    core::TColor color = 0;
    // The window lays out at its monitor's density and takes the size the
    // system suggests when that density changes. One that does not keeps its
    // rectangle in physical pixels on every monitor.
    bool scalesWithDpi = true;
};

// What a window tells its owner object. Coordinates are client coordinates.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void CloseRequested() = 0;
    virtual void MouseMoved(core::TPoint client) = 0;
    virtual void MousePressed(TMouseButton button, core::TPoint client) = 0;
    // A move or resize is about to place the window at `proposed`; the owner may change it.
    virtual void PositionChanging(core::TRect& proposed) = 0;
    // A hotkey registered for the window was pressed; WParam is its identifier.
    virtual void HotKeyPressed(TMessage& message) = 0;
};

// The kinds of child control the program's windows hold.
enum class ControlKind { GroupBox, Label, ComboBox, Edit, Button, HotKey, Shape, Panel, Image };

// A font by face name and height in pixels at 96 pixels per inch (negative:
// character height); an empty name is the window's own font.
struct FontSpec {
    std::string name;
    int height = 0;
};

// Modifier flags of a hot key control's value, in its high byte.
inline constexpr std::uint8_t HotKeyShift = 1, HotKeyControl = 2, HotKeyAlt = 4;

struct ControlSpec {
    ControlKind kind = ControlKind::Label;
    std::string name;
    core::TRect bounds;  // in the parent's client coordinates, at 96 pixels per inch
    std::string text;
    std::vector<std::string> items;  // combo box items
    std::string parentName;          // empty: the window itself
    FontSpec font;
    bool autoSize = false;  // a label sized to its text from its top-left corner
    bool wordWrap = false;
    bool centered = false;
    TCursor cursor = crDefault;
    core::TColor color = 0;    // a panel's background; 0: the window's
    std::uint16_t hotKey = 0;  // a hot key control's value: key code, HotKey* flags in the high byte
    int iconResource = 0;      // an image control's icon
};

// What a control tells its owner object.
class ControlEvents {
public:
    virtual ~ControlEvents() = default;
    virtual void Changed() = 0;
    virtual void Clicked() = 0;
};

class NativeControl {
public:
    virtual ~NativeControl() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;  // does not report a change
    // A hot key control's value: the key code, HotKey* flags in the high byte.
    virtual std::uint16_t HotKeyValue() const { return 0; }
};

class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual core::HWND Handle() const = 0;
    virtual void SetStyle(const WindowStyle& style) = 0;
    virtual core::TRect Bounds() const = 0;  // the outer rectangle
    virtual void SetBounds(const core::TRect& outer) = 0;
    virtual core::TRect ClientRect() const = 0;  // the client area, in screen coordinates
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // Brings the window to the front of the window order and activates it.
    virtual void BringToFront() = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    // Runs the system's modal move or size loop: the window, or the edge
    // it was grabbed by, follows the mouse until its button is released.
    virtual void RunDragLoop(DragEdge edge) = 0;
    virtual void ReleaseCapture() = 0;
    // The density the window lays out its descriptions at, which are made at
    // 96: its monitor's, or 96 for a window that does not scale with it.
    virtual int PixelsPerInch() const = 0;
    virtual std::unique_ptr<NativeControl> CreateControl(const ControlSpec& spec, ControlEvents& events) = 0;
};

// A window that only receives messages: never shown, owned by the thread
// that made it.
class UtilityWindow {
public:
    virtual ~UtilityWindow() = default;
    virtual core::HWND Handle() const = 0;
};

// An icon made from one of the program's icon resources at a given size.
class NativeIcon {
public:
    virtual ~NativeIcon() = default;
    virtual core::HICON Handle() const = 0;
};

// How a window is shown: hidden, shown without taking the activation, or
// shown and activated.
enum class ShowCommand { Hide, ShowNoActivate, Show };

// The desktop's windows: the program's own, and any window by its handle.
class Windows {
public:
    virtual ~Windows() = default;
    virtual std::unique_ptr<NativeWindow> CreateTopLevelWindow(const WindowStyle& style, const core::TRect& bounds,
                                                               WindowEvents& events) = 0;
    virtual std::unique_ptr<UtilityWindow> CreateUtilityWindow(std::function<void(TMessage&)> windowProc) = 0;
    // What the system does with a message the window does not handle.
    virtual std::intptr_t DefaultProcedure(core::HWND window, const TMessage& message) = 0;
    // The session-wide message number registered under a name.
    virtual std::uint32_t RegisterMessage(const std::string& name) = 0;
    virtual std::unique_ptr<NativeIcon> IconFromResource(int resource, core::TSize size) = 0;

    virtual core::HWND Foreground() const = 0;
    virtual core::HWND DesktopWindow() const = 0;
    // The window's outer rectangle; none when the handle is no window.
    virtual std::optional<core::TRect> OuterRect(core::HWND window) const = 0;
    virtual void Show(core::HWND window, ShowCommand command) = 0;
    // To the top of the window order, without activating it.
    virtual void BringToTop(core::HWND window) = 0;
    // Makes the window, hidden or not, the one that takes the user's input.
    virtual void SetForeground(core::HWND window) = 0;
    // Queues a message for the window; it is handled when the window's
    // thread next dispatches messages.
    virtual void Post(core::HWND window, const TMessage& message) = 0;
    virtual void Move(core::HWND window, const core::TRect& outer) = 0;
    // Shows a popup menu at a screen point and waits for it to close; gives
    // the index of the chosen item, or -1.
    virtual int TrackPopupMenu(core::HWND owner, const std::vector<std::string>& captions, core::TPoint at) = 0;
};

}  // namespace platform
