// x86 processors with SSSE3 drop the unused bytes of four pixels in one shuffle.
#include "core/bgrx_rows.h"

namespace core {
namespace {

typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));

__attribute__((target("ssse3"))) void CopyBgrxToBgrSsse3(const std::uint8_t* source, std::uint8_t* target,
                                                         std::size_t width) {
    // A round stores 16 bytes for four pixels' 12; the other 4 are the next
    // round's, so rounds run while 16 bytes fit in the row.
    std::size_t x = 0;
    for (; 3 * x + 16 <= 3 * width; x += 4) {
        Bytes16 pixels;
        std::memcpy(&pixels, source + 4 * x, sizeof pixels);
        const Bytes16 packed =
            __builtin_shufflevector(pixels, pixels, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15);
        std::memcpy(target + 3 * x, &packed, sizeof packed);
    }
    CopyBgrxPixels(source, target, x, width);
}

}  // namespace

BgrxToBgr ChooseBgrxToBgr() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") ? CopyBgrxToBgrSsse3 : CopyBgrxToBgr;
}

}  // namespace core
