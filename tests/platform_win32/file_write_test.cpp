#include <gtest/gtest.h>

#include <string>

#include "core/sysutils.h"
#include "core/win32/os_error.h"
#include "platform/win32/file_write.h"
#include "platform/win32/window_api.h"
#include "support/error_message.h"
#include "support/test_folder.h"

namespace {

// A handle the test closes when done with it.
class Handle {
public:
    explicit Handle(HANDLE handle) : FHandle(handle) {}
    ~Handle() {
        if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return FHandle; }

private:
    HANDLE FHandle;
};

// A byte pipe whose writes never wait: once its buffer is full, the system
// accepts a write and takes none of it. Nobody reads but the test.
class NonBlockingPipe {
public:
    NonBlockingPipe()
        : FName(L"\\\\.\\pipe\\tivalo-write-test-" + std::to_wstring(GetCurrentProcessId())),
          FWriter(CreateNamedPipeW(FName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, Capacity,
                                   Capacity, 0, nullptr)),
          FReader(CreateFileW(FName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}

    static constexpr DWORD Capacity = 4096;

    bool IsOpen() const { return FWriter.get() != INVALID_HANDLE_VALUE && FReader.get() != INVALID_HANDLE_VALUE; }
    HANDLE Writer() const { return FWriter.get(); }

    std::string ReadAvailable() const {
        std::string text(Capacity, '\0');
        DWORD read = 0;
        if (!ReadFile(FReader.get(), text.data(), Capacity, &read, nullptr)) return {};
        text.resize(read);
        return text;
    }

private:
    std::wstring FName;
    Handle FWriter;
    Handle FReader;
};

TEST(WriteToFileTest, WritesEveryByteOrRaises) {
    NonBlockingPipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    const std::string fits = "a piece with room in the pipe";
    EXPECT_NO_THROW(win32::WriteToFile(pipe.Writer(), fits.data(), fits.size()));
    EXPECT_EQ(pipe.ReadAvailable(), fits);

    // The system says yes but takes nothing: a short write never passes for a whole one.
    const std::string tooMuch(64 * NonBlockingPipe::Capacity, 'x');
    EXPECT_EQ(testsupport::MessageOf<core::EWriteError>(
                  [&] { win32::WriteToFile(pipe.Writer(), tooMuch.data(), tooMuch.size()); }),
              "Stream write error");

    // A refused write carries the system's text.
    testsupport::TestFolder folder;
    const Handle readOnly(CreateFileW((folder.Path() / "read-only").wstring().c_str(), GENERIC_READ, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(readOnly.get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(testsupport::MessageOf<core::EOSError>([&] { win32::WriteToFile(readOnly.get(), "x", 1); }),
              win32::SystemErrorText(ERROR_ACCESS_DENIED));
}

}  // namespace
