#include "selector/Unit53.h"

namespace selector {
namespace {

constexpr int BandWidth = 20;

vcl::FormDescription Form53Description() {
    vcl::FormDescription d;
    d.caption = "Select area";
    d.clientWidth = 455;
    d.clientHeight = 232;
    d.borderStyle = vcl::TBorderStyle::bsNone;
    d.minimizeBox = false;
    d.position = vcl::TPosition::poScreenCenter;
    d.formStyle = vcl::TFormStyle::fsStayOnTop;
    d.alphaBlend = true;
    d.alphaBlendValue = 128;
    d.color = core::clBlack;
    d.visible = true;
    // The frame marks physical pixels: it keeps the place and size the user
    // gives it on a monitor of any density.
    d.scaled = false;
    return d;
}

vcl::ControlSpec Shape1Spec() {
    vcl::ControlSpec spec;
    spec.kind = vcl::ControlKind::Shape;
    spec.name = "Shape1";
    spec.bounds = {0, 0, 455, 232};
    return spec;
}

}  // namespace

TForm53::TForm53(vcl::TApplication& application)
    : TForm(application, Form53Description()), Shape1(*this, Shape1Spec()) {
    ScreenSnap = true;
    SnapBuffer = 10;
    OnMouseMove = [this](core::TPoint point) { Shape1MouseMove(point); };
    OnMouseDown = [this](vcl::TMouseButton button, core::TPoint) { Shape1MouseDown(button); };
    OnClose = [this](vcl::TCloseAction& action) { FormClose(action); };
    FormCreate();
}

void TForm53::FormCreate() { FZone = TDragZone::Interior; }

// The right and bottom bands are 19 pixels wide, the left and top ones 20:
// the comparisons are strict. Only the bottom-right corner sizes diagonally.
void TForm53::Shape1MouseMove(core::TPoint point) {
    FormCreate();
    const core::TRect bounds = BoundsRect();
    const int w = bounds.Width();
    const int h = bounds.Height();
    vcl::TCursor cursor = vcl::crSizeAll;
    if (point.X > w - BandWidth && point.Y > h - BandWidth) {
        FZone = TDragZone::BottomRightCorner;
        cursor = vcl::crSizeNWSE;
    } else if (point.X > w - BandWidth) {
        FZone = TDragZone::RightEdge;
        cursor = vcl::crSizeWE;
    } else if (point.X < BandWidth) {
        FZone = TDragZone::LeftEdge;
        cursor = vcl::crSizeWE;
    } else if (point.Y > h - BandWidth) {
        FZone = TDragZone::BottomEdge;
        cursor = vcl::crSizeNS;
    } else if (point.Y < BandWidth) {
        FZone = TDragZone::TopEdge;
        cursor = vcl::crSizeNS;
    }
    SetCursor(cursor);
}

platform::DragEdge TForm53::PressDrag() const {
    using platform::DragEdge;
    switch (FZone) {
        case TDragZone::LeftEdge: return DragEdge::Left;
        case TDragZone::RightEdge: return DragEdge::Right;
        case TDragZone::TopEdge: return DragEdge::Top;
        case TDragZone::BottomEdge: return DragEdge::Bottom;
        case TDragZone::BottomRightCorner: return DragEdge::BottomRight;
        case TDragZone::Interior: break;
    }
    return DragEdge::Move;
}

// Any button starts the same move or resize.
void TForm53::Shape1MouseDown(vcl::TMouseButton) {
    Window().ReleaseCapture();
    Window().RunDragLoop(PressDrag());
}

void TForm53::FormClose(vcl::TCloseAction&) {
    if (Application().MainForm) Application().MainForm->Show();
}

}  // namespace selector
