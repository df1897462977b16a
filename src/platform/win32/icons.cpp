#include "platform/win32/icons.h"

#include "core/win32/os_error.h"

namespace win32 {
namespace {

class Win32Icon final : public platform::NativeIcon {
public:
    explicit Win32Icon(UniqueIcon icon) noexcept : FIcon(std::move(icon)) {}
    core::HICON Handle() const override { return reinterpret_cast<core::HICON>(FIcon.get()); }

private:
    UniqueIcon FIcon;
};

struct IconRequest {
    int size;
    HICON icon;
};

// The first icon group of the program is its icon.
BOOL CALLBACK LoadFirstIcon(HMODULE module, LPCSTR, LPSTR name, LONG_PTR request) {
    auto& wanted = *reinterpret_cast<IconRequest*>(request);
    wanted.icon = static_cast<HICON>(::LoadImageA(module, name, IMAGE_ICON, wanted.size, wanted.size, LR_SHARED));
    return FALSE;
}

}  // namespace

UniqueIcon LoadIconImage(int resource, core::TSize size) {
    return UniqueIcon(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource),
                                                      IMAGE_ICON, size.cx, size.cy, LR_DEFAULTCOLOR)));
}

std::unique_ptr<platform::NativeIcon> IconFromResource(int resource, core::TSize size) {
    UniqueIcon icon = LoadIconImage(resource, size);
    if (!icon) RaiseLastOSError();
    return std::make_unique<Win32Icon>(std::move(icon));
}

// The system's resource types are numbers that MAKEINTRESOURCE makes narrow
// text here (no UNICODE is defined); the narrow functions take them as they are.
HICON FirstProgramIcon(HINSTANCE instance, int size) {
    IconRequest request{size, nullptr};
    ::EnumResourceNamesA(instance, RT_GROUP_ICON, LoadFirstIcon, reinterpret_cast<LONG_PTR>(&request));
    return request.icon;
}

HICON ApplicationIcon() { return ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)); }

}  // namespace win32
