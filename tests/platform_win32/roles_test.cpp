// The program's words for the system's values, as the Win32 side spells them.
#include <gtest/gtest.h>

#include "platform/win32/shell.h"
#include "platform/win32/window.h"

#include <shellapi.h>

namespace {

TEST(DragCommand, IsTheSystemCommandOfTheMoveOrSizeLoop) {
    using platform::DragEdge;
    const struct {
        DragEdge edge;
        WPARAM command;  // SC_MOVE + HTCAPTION, or SC_SIZE + WMSZ_*
    } cases[] = {
        {DragEdge::Move, 0xF012},   {DragEdge::Left, 0xF001},       {DragEdge::Right, 0xF002},
        {DragEdge::Top, 0xF003},    {DragEdge::TopLeft, 0xF004},    {DragEdge::TopRight, 0xF005},
        {DragEdge::Bottom, 0xF006}, {DragEdge::BottomLeft, 0xF007}, {DragEdge::BottomRight, 0xF008},
    };
    for (const auto& c : cases) EXPECT_EQ(win32::DragCommand(c.edge), c.command) << static_cast<int>(c.edge);
}

TEST(NotifyIconFlags, NameEachPartTheRecordGives) {
    const struct {
        platform::NotifyIconParts valid;
        std::uint32_t flags;
    } cases[] = {
        {{}, 0},
        {{.callbackMessage = true}, NIF_MESSAGE},
        {{.icon = true}, NIF_ICON},
        {{.tip = true}, NIF_TIP},
        {{.callbackMessage = true, .icon = true, .tip = true}, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win32::NotifyIconFlags(c.valid), c.flags) << c.valid.callbackMessage << c.valid.icon << c.valid.tip;
}

}  // namespace
