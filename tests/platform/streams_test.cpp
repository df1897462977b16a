#include <gtest/gtest.h>

#include "core/sysutils.h"
#include "support/limited_stream.h"

namespace {

TEST(StreamTest, WriteBufferRaisesOnAShortWrite) {
    testsupport::LimitedStream stream(5);
    EXPECT_NO_THROW(stream.WriteBuffer("1234", 4));
    EXPECT_THROW(stream.WriteBuffer("5678", 4), core::EWriteError);
}

}  // namespace
