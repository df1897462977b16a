// The exception classes of the PNG classes. Each failure is raised through
// SignalError with a text of the pnglang table.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "core/sysutils.h"

namespace png {

// The argument names the class, so it cannot take parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TIVALO_PNG_EXCEPTION(Name)        \
    class Name : public core::Exception { \
        using core::Exception::Exception; \
    }
// NOLINTEND(bugprone-macro-parentheses)

TIVALO_PNG_EXCEPTION(EPNGOutMemory);
TIVALO_PNG_EXCEPTION(EPngError);
TIVALO_PNG_EXCEPTION(EPngUnexpectedEnd);
TIVALO_PNG_EXCEPTION(EPngInvalidCRC);
TIVALO_PNG_EXCEPTION(EPngInvalidIHDR);
TIVALO_PNG_EXCEPTION(EPNGMissingMultipleIDAT);
TIVALO_PNG_EXCEPTION(EPNGZLIBError);
TIVALO_PNG_EXCEPTION(EPNGInvalidPalette);
TIVALO_PNG_EXCEPTION(EPNGInvalidFileHeader);
TIVALO_PNG_EXCEPTION(EPNGIHDRNotFirst);
TIVALO_PNG_EXCEPTION(EPNGSizeExceeds);
TIVALO_PNG_EXCEPTION(EPNGUnknownCriticalChunk);
TIVALO_PNG_EXCEPTION(EPNGUnknownCompression);
TIVALO_PNG_EXCEPTION(EPNGUnknownInterlace);
TIVALO_PNG_EXCEPTION(EPNGNoImageData);
TIVALO_PNG_EXCEPTION(EPNGHeaderNotPresent);
TIVALO_PNG_EXCEPTION(EPNGInvalidNewSize);

#undef TIVALO_PNG_EXCEPTION

// Raises an exception of class E carrying the message.
template <class E>
[[noreturn]] void SignalError(std::string_view message) {
    static_assert(std::is_base_of_v<core::Exception, E>);
    throw E(std::string(message));
}

}  // namespace png
