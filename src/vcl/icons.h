// Icons: an image from the program's icon resources, shown at a requested size.
#pragma once

#include <functional>
#include <memory>

#include "core/types.h"
#include "platform/windowing.h"

namespace vcl {

class TIcon {
public:
    explicit TIcon(platform::Windows& windows) : FWindows(windows) {}

    // The size of the image taken from a resource that holds several.
    void SetSize(int width, int height);
    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }

    bool Empty() const noexcept { return FResource == 0; }
    int Resource() const noexcept { return FResource; }
    void LoadFromResource(int resource);
    // Copies the other icon's image; the requested size stays this icon's own.
    void Assign(const TIcon& source);

    // The system's icon, made when first asked for; 0 while empty.
    core::HICON Handle();

    std::function<void()> OnChange;

private:
    void Changed();

    platform::Windows& FWindows;
    int FResource = 0;
    int FWidth = 32;
    int FHeight = 32;
    std::unique_ptr<platform::NativeIcon> FHandle;
};

}  // namespace vcl
