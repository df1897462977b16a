// The region selector: a translucent grey rectangle, always on top, that the
// user moves by its interior and resizes by its edge bands.
#pragma once

#include "vcl/controls.h"

namespace selector {

// Where the mouse was last seen over the selector, which decides what a
// press does: the interior moves the window, an edge band or the
// bottom-right corner sizes it from there.
enum class TDragZone { Interior, LeftEdge, RightEdge, TopEdge, BottomEdge, BottomRightCorner };

class TForm53 : public vcl::TForm {
public:
    explicit TForm53(vcl::TApplication& application);

    vcl::TShape Shape1;  // fills the client area; its mouse events are the form's

    void FormCreate();
    void Shape1MouseMove(core::TPoint point);
    void Shape1MouseDown(vcl::TMouseButton button);
    void FormClose(vcl::TCloseAction& action);

    // The drag a press starts, from the zone the mouse was last seen in.
    platform::DragEdge PressDrag() const;
    TDragZone Zone() const noexcept { return FZone; }

private:
    TDragZone FZone = TDragZone::Interior;
};

}  // namespace selector
