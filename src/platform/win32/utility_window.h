// Hidden windows that only receive messages, each handing every message to
// its procedure.
#pragma once

#include <functional>
#include <memory>

#include "platform/windowing.h"
#include "platform/win32/window_handles.h"

namespace win32 {

// The class of the utility windows.
// The class of every utility window, by which a window of another instance
// of the program is found.
inline constexpr wchar_t UtilityWindowClassName[] = L"TivaloUtilWindow";

class UtilityWindows {
public:
    explicit UtilityWindows(HINSTANCE instance);
    std::unique_ptr<platform::UtilityWindow> Create(std::function<void(platform::TMessage&)> windowProc) const;

private:
    WindowClass FClass;
};

}  // namespace win32
