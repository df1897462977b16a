// The program's top-level windows: one object per window, which owns the
// window's handle and receives its messages through HandleMessage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/windowing.h"
#include "platform/win32/window_handles.h"

namespace win32 {

class ChildControl;

// SetWindowPos flags that leave the window order and the activation alone,
// and ones that leave the place, the size and the activation alone.
inline constexpr UINT KeepOrderAndActivation = SWP_NOZORDER | SWP_NOACTIVATE;
inline constexpr UINT KeepPlaceAndActivation = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

HCURSOR SystemCursor(platform::TCursor cursor);

// The WM_SYSCOMMAND command that starts the system's move or size loop for a drag.
WPARAM DragCommand(platform::DragEdge edge);

class Win32Window final : public platform::NativeWindow {
public:
    // The class every window of this kind is made of.
    static WNDCLASSEXW ClassDescription(HINSTANCE instance);

    // A hidden window of `windowClass` at the outer rectangle `outer`.
    Win32Window(const WindowClass& windowClass, const platform::WindowStyle& style, const core::TRect& outer,
                platform::WindowEvents& events);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    core::HWND Handle() const override { return FromHwnd(FHandle.get()); }
    void SetStyle(const platform::WindowStyle& style) override;
    core::TRect Bounds() const override;
    void SetBounds(const core::TRect& outer) override;
    core::TRect ClientRect() const override;
    bool Visible() const override;
    void SetVisible(bool visible) override;
    void BringToFront() override;
    void SetCursor(platform::TCursor cursor) override;
    void RunDragLoop(platform::DragEdge edge) override;
    void ReleaseCapture() override;
    int PixelsPerInch() const override { return static_cast<int>(FDpi); }
    std::unique_ptr<platform::NativeControl> CreateControl(const platform::ControlSpec& spec,
                                                           platform::ControlEvents& events) override;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    // What its controls need of the window.
    HWND Hwnd() const noexcept { return FHandle.get(); }
    int Scale(int pixelsAt96) const noexcept {
        return ::MulDiv(pixelsAt96, static_cast<int>(FDpi), USER_DEFAULT_SCREEN_DPI);
    }
    HFONT ControlFont();  // "Tahoma" at the window's density, made when first asked for
    UniqueFont MakeFont(const platform::FontSpec& font) const;  // at the window's density
    void Attach(ChildControl& control);
    void Detach(ChildControl& control) noexcept;
    void AttachShape();
    void DetachShape() noexcept;
    void AttachPanel(const std::string& name, const core::TRect& designBounds, core::TColor color);
    void DetachPanel(const std::string& name) noexcept;

private:
    UniqueWindow CreateHandle(const platform::WindowStyle& style, const core::TRect& outer);
    void Recreate(const platform::WindowStyle& style);
    void Restyle(const platform::WindowStyle& style);
    void SetBackground(core::TColor color);
    core::TPoint DesignOrigin(const std::string& controlName) const;

    static bool MinimizeOwner(HWND window);
    void PositionChanging(HWND window, WINDOWPOS& position);
    void MousePressed(HWND window, UINT message, LPARAM lParam);
    void Activated(HWND window, WPARAM wParam);
    void DpiChanged(HWND window, UINT dpi, const RECT& suggested);
    void SystemColorsChanged(HWND window) noexcept;
    void EraseBackground(HWND window, HDC dc) const;
    void PaintShape(HWND window) const;
    void Command(HWND from, WORD code);
    ChildControl* ControlOf(HWND control) const;
    bool SetControlCursor(HWND control) const;

    struct Panel {
        std::string name;
        core::TRect designBounds;
        COLORREF color;
        UniqueBrush brush;
    };

    const WindowClass& FClass;
    platform::WindowEvents& FEvents;
    platform::WindowStyle FStyle;
    COLORREF FBackgroundColor = 0;
    UniqueBrush FBackground;
    HCURSOR FCursor;
    UniqueWindow FHandle;
    UINT FDpi = USER_DEFAULT_SCREEN_DPI;
    UniqueFont FFont;
    std::vector<ChildControl*> FControls;  // in creation order, which is the tab order
    int FShapes = 0;
    std::vector<Panel> FPanels;
    int FNextControlId = 100;  // clear of IDOK and IDCANCEL, which dialog keys send
    HWND FFocus = nullptr;     // the control that had the focus when the window was last deactivated
};

}  // namespace win32
