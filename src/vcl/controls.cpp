#include "vcl/controls.h"

namespace vcl {

ControlSpec DescribeControl(ControlKind kind, std::string name, int left, int top, int width, int height,
                            std::string text, std::string parent) {
    ControlSpec spec;
    spec.kind = kind;
    spec.name = std::move(name);
    spec.bounds = {left, top, left + width, top + height};
    spec.text = std::move(text);
    spec.parentName = std::move(parent);
    return spec;
}

ControlSpec DescribeLabel(std::string name, int left, int top, std::string text, std::string parent) {
    ControlSpec spec =
        DescribeControl(ControlKind::Label, std::move(name), left, top, 0, 0, std::move(text), std::move(parent));
    spec.autoSize = true;
    return spec;
}

TControl::TControl(TForm& form, const ControlSpec& spec)
    : FApplication(form.Application()), FName(spec.name), FNative(form.Window().CreateControl(spec, *this)) {}

TControl::~TControl() = default;

void TControl::Changed() {
    if (FOnChange) FApplication.Dispatch(FOnChange);
}

void TControl::Clicked() {
    if (FOnClick) FApplication.Dispatch(FOnClick);
}

TShortCut HotKeyToShortCut(std::uint16_t hotKeyValue) {
    const std::uint8_t flags = static_cast<std::uint8_t>(hotKeyValue >> 8);
    TShortCut shortCut = hotKeyValue & 0xFF;
    if (flags & platform::HotKeyShift) shortCut |= scShift;
    if (flags & platform::HotKeyControl) shortCut |= scCtrl;
    if (flags & platform::HotKeyAlt) shortCut |= scAlt;
    return shortCut;
}

TTimer::TTimer(TApplication& application, unsigned intervalMs, std::function<void()> onTimer)
    : FNative(application.System().App().CreateTimer(
          intervalMs, [&application, handler = std::move(onTimer)] { application.Dispatch(handler); })) {}

}  // namespace vcl
