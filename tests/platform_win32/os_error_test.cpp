#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/sysutils.h"
#include "core/win32/os_error.h"
#include "platform/win32/window_api.h"
#include "support/error_message.h"

namespace {

const std::string FailedWithoutReason = "A system call failed without giving a reason.";

// The message of the error raised for a failed call that left `lastError`.
std::string RaisedFor(DWORD lastError, std::optional<DWORD> whenNoneSet) {
    return testsupport::MessageOf<core::EOSError>([&] {
        SetLastError(lastError);
        if (whenNoneSet)
            win32::RaiseLastOSError(*whenNoneSet);
        else
            win32::RaiseLastOSError();
    });
}

TEST(RaiseLastOSError, ReportsTheCallsOwnErrorAndNeverSuccess) {
    const struct {
        const char* what;
        DWORD lastError;
        std::optional<DWORD> whenNoneSet;
        std::string expected;
    } cases[] = {
        {"an error set", ERROR_ACCESS_DENIED, std::nullopt, win32::SystemErrorText(ERROR_ACCESS_DENIED)},
        {"none set", ERROR_SUCCESS, std::nullopt, FailedWithoutReason},
        {"an error set, with a fallback", ERROR_ACCESS_DENIED, ERROR_NOT_ENOUGH_MEMORY,
         win32::SystemErrorText(ERROR_ACCESS_DENIED)},
        {"none set, with a fallback", ERROR_SUCCESS, ERROR_NOT_ENOUGH_MEMORY,
         win32::SystemErrorText(ERROR_NOT_ENOUGH_MEMORY)},
    };
    for (const auto& c : cases) EXPECT_EQ(RaisedFor(c.lastError, c.whenNoneSet), c.expected) << c.what;
    EXPECT_NE(FailedWithoutReason, win32::SystemErrorText(ERROR_SUCCESS));
}

TEST(RaiseLastOSError, AFailureValueWithNoErrorSetIsStillAFailure) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(testsupport::MessageOf<core::EOSError>([] { win32::CheckOS(0); }), FailedWithoutReason);
}

}  // namespace
