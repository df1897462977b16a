#include "app/Unit54.h"

namespace app {
namespace {

vcl::FormDescription Form54Description() {
    vcl::FormDescription d;
    d.caption = "Form54";
    d.clientWidth = 463;
    d.clientHeight = 240;
    d.borderStyle = vcl::TBorderStyle::bsNone;
    d.color = core::clWhite;
    d.scaled = false;  // placed around a window in physical pixels, on any monitor
    return d;
}

}  // namespace

TForm54::TForm54(vcl::TApplication& application) : TForm(application, Form54Description()) {}

}  // namespace app
