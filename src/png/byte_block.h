// The encoder's own byte buffers: the image buffers and the line buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "core/sysutils.h"

namespace png {

using ByteBlock = std::unique_ptr<std::uint8_t[]>;

// A zeroed block of `size` bytes (at least one). It comes from the program's
// allocator, as zlib's state does, so running out of memory takes one path
// wherever it happens: core::EOutOfMemory.
inline ByteBlock AllocateZeroedBlock(std::size_t size) {
    auto* block = new (std::nothrow) std::uint8_t[size != 0 ? size : 1]();
    if (block == nullptr) throw core::EOutOfMemory();
    return ByteBlock(block);
}

}  // namespace png
