#include "core/bgrx_rows.h"

namespace core {

void CopyBgrxToBgr(const std::uint8_t* source, std::uint8_t* target, std::size_t width) {
    CopyBgrxPixels(source, target, 0, width);
}

}  // namespace core
