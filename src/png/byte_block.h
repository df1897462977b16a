// The encoder's own byte buffers: the image buffers and the line buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "core/sysutils.h"

namespace png {

using ByteBlock = std::unique_ptr<std::uint8_t[]>;

// Blocks come from the program's allocator, as zlib's state does, so running
// out of memory takes one path wherever it happens: core::EOutOfMemory.
inline ByteBlock CheckedBlock(std::uint8_t* block) {
    if (block == nullptr) throw core::EOutOfMemory();
    return ByteBlock(block);
}

// A zeroed block of `size` bytes (at least one).
inline ByteBlock AllocateZeroedBlock(std::size_t size) {
    return CheckedBlock(new (std::nothrow) std::uint8_t[size != 0 ? size : 1]());
}

// A block of `size` bytes (at least one) left as the allocator hands it
// over, for a caller that writes every byte it later reads: clearing a
// large buffer only to overwrite it costs a pass over the memory.
inline ByteBlock AllocateUninitialisedBlock(std::size_t size) {
    return CheckedBlock(new (std::nothrow) std::uint8_t[size != 0 ? size : 1]);
}

}  // namespace png
